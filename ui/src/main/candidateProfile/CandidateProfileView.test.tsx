import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PAGE_LANGUAGE_KEY } from "../../i18n";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT } from "../../test/directionRuns";
import { answerConfirmation } from "../../test/confirmation";
import type { BridgeHandlers, FakeBridge } from "../../test/fakeBridge";
import { installMainBridge, leaveMainShell, renderMainShell } from "../../test/mainShell";
import { roleRecord } from "../../test/roleRecord";
import { installSystemScheme } from "../../theme/testSupport";
import type { UserProfile } from "../../types";
import type { CandidateProfilePayload, ProfileCandidate, ProfileSession } from "./profileRecords";

const ADA: UserProfile = { id: 1, name: "Ada", email: "", role: "admin", created_by: null, created_at: "t", updated_at: "t" };
const IVAN: UserProfile = { ...ADA, id: 2, name: "Ivan", role: "interviewer" };
const HANNA: UserProfile = { ...ADA, id: 4, name: "Hanna", role: "hiring_manager" };

function candidate(overrides: Partial<ProfileCandidate> = {}): ProfileCandidate {
  return {
    id: 3,
    role_id: 7,
    name: "Sam Otieno",
    email: "sam@example.com",
    status: "active",
    is_archived: false,
    pipeline_stage: "in_progress",
    preferred_language: "en",
    manager_notes: "Strong on incidents",
    profile_json: '{"source":"referral"}',
    final_decision: "",
    resume_text: "Ten years of platform work.",
    resume_file_path: "",
    resume_analysis_json: "{}",
    sme_analysis_json: "{}",
    analysis_error: "",
    ...overrides,
  };
}

function round(id: number, overrides: Partial<ProfileSession> = {}): ProfileSession {
  return {
    id,
    session_number: id,
    session_type: "technical",
    status: "completed",
    archived_at: "",
    completed_at: "2026-03-01 10:00:00",
    final_scores_json: '{"overall":4}',
    decision: "Hire",
    interviewer_id: 1,
    interviewer_name: "Ada",
    interviewer_type: "hiring_manager",
    duration_minutes: 40,
    ai_summary_text: `Summary of round ${id}`,
    follow_up_at: "",
    ...overrides,
  };
}

const LIVE = (id: number, interviewerId: number) =>
  round(id, { status: "in_progress", completed_at: "", final_scores_json: "", decision: "", interviewer_id: interviewerId });

function payload(sessions: ProfileSession[] = [], overrides: Partial<ProfileCandidate> = {}, roleStatus = "active"): CandidateProfilePayload {
  return { role: roleRecord({ id: 7, title: "Platform Engineer", status: roleStatus }), candidate: candidate(overrides), sessions };
}

/** An interview context with every field the overlay's command takes. */
function interviewContext(sessionId: number) {
  return {
    session_id: sessionId,
    candidate_id: 3,
    candidate_name: "Sam Otieno",
    role_id: 7,
    role_title: "Platform Engineer",
    role_seniority: "Senior",
    questions: [],
    resume_analysis_json: "{}",
    resume_text: "",
    primary_language: "en",
    preferred_language: "ar",
    interview_language: "en",
    suggestion_language: "ar",
    interviewer_type: "hiring_manager",
    question_mode: "auto",
    interviewer_name: "Omar",
    session_type: "technical",
    session_number: 2,
    started_at: "2026-03-02 09:00:00",
    target_duration_minutes: 45,
    previous_sessions_summary: "",
    company_context: "",
    role_profile: {},
  };
}

let bridge: FakeBridge;

async function openProfile(
  shown: CandidateProfilePayload | ((args: Record<string, unknown>) => unknown),
  profile: UserProfile = ADA,
  handlers: BridgeHandlers = {},
  hash = "#/roles/7/candidates/3/profile",
) {
  window.history.replaceState(null, "", hash);
  bridge = installMainBridge(roleRecord({ id: 7, title: "Platform Engineer" }), {
    get_candidate_profile: typeof shown === "function" ? shown : () => shown,
    list_roles: () => [roleRecord({ id: 7 }), roleRecord({ id: 9, title: "Data Engineer" }), roleRecord({ id: 11, status: "closed" })],
    ...handlers,
  });
  renderMainShell(profile);
}

const shownProfile = () => screen.findByRole("region", { name: "Interview History" });
const buttons = (name: string | RegExp) => screen.queryAllByRole("button", { name });
const errorLine = () => screen.queryByRole("alert")?.textContent ?? null;
const insightLine = () => screen.queryByText(/^AI insight:/)?.closest("p")?.textContent ?? null;

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

describe("CandidateProfileView", () => {
  beforeEach(() => {
    localStorage.clear();
    installSystemScheme(false);
  });
  afterEach(() => leaveMainShell(bridge));

  it("loads the profile and the move targets together", async () => {
    await openProfile(payload([round(1)]));
    await shownProfile();
    expect(bridge.argsOf("get_candidate_profile")).toEqual([{ roleId: 7, candidateId: 3 }]);
    expect(bridge.argsOf("list_roles")).toEqual([{ includeClosed: false }]);
    await userEvent.click(screen.getByRole("button", { name: "Move to Another Role" }));
    const choice = screen.getByRole("combobox", { name: "Move to Another Role" });
    expect(within(choice).getAllByRole("option").map((option) => option.textContent)).toEqual(["Select role…", "Data Engineer"]);
  });

  it.each([
    ["a shown profile", () => payload([round(1)]), shownProfile],
    ["a profile the core does not find", () => null, () => screen.findByText("Profile not found")],
  ])("offers one way back from %s, the header's, to the role", async (_, shown, loaded) => {
    await openProfile(shown);
    await loaded();
    const backs = buttons("← Back");
    expect(backs).toHaveLength(1);
    expect(backs[0]!.closest(".quorel-main-header")).not.toBeNull();
    await userEvent.click(backs[0]!);
    expect(window.location.hash).toBe("#/roles/7");
  });

  describe("who may start, resume and end rounds", () => {
    it.each([
      ["its interviewer", true, true, IVAN],
      ["another interviewer", false, false, { ...IVAN, id: 8 }],
      ["an admin", true, true, ADA],
    ])("a live round of user 2 seen by %s: Resume enabled %s, End Session %s", async (_, resumes, ends, who) => {
      await openProfile(payload([round(1), LIVE(2, 2)]), who);
      await shownProfile();
      const starts = [...buttons("Start Interview"), ...buttons("+ Start New Round")];
      expect(starts.length).toBeGreaterThanOrEqual(4);
      expect(starts.every((button) => (button as HTMLButtonElement).disabled)).toBe(true);
      expect((screen.getByRole("button", { name: "Resume" }) as HTMLButtonElement).disabled).toBe(!resumes);
      expect(buttons("End Session")).toHaveLength(ends ? 1 : 0);
    });

    it("ends a live round early only once confirmed, then reloads the profile", async () => {
      let loads = 0;
      await openProfile(() => (++loads === 1 ? payload([LIVE(2, 2)]) : payload([round(2)])), ADA, {
        end_interview_early: () => null,
      });
      await shownProfile();
      await userEvent.click(screen.getByRole("button", { name: "End Session" }));
      expect(await answerConfirmation("Cancel")).toBe("End session 2 early?");
      expect(bridge.argsOf("end_interview_early")).toEqual([]);
      await userEvent.click(screen.getByRole("button", { name: "End Session" }));
      await answerConfirmation("Confirm");
      expect(bridge.argsOf("end_interview_early")).toEqual([{ sessionId: 2 }]);
      expect(await screen.findByText("Session ended early")).toBeTruthy();
      expect(loads).toBe(2);
    });

    it("resumes a round into the overlay with the context the core returned", async () => {
      const ctx = interviewContext(2);
      await openProfile(payload([LIVE(2, 2)]), IVAN, { resume_interview_session: () => ctx });
      await shownProfile();
      await userEvent.click(screen.getByRole("button", { name: "Resume" }));
      expect(bridge.argsOf("resume_interview_session")).toEqual([{ sessionId: 2 }]);
      expect(bridge.argsOf("open_interview_overlay")).toEqual([{ ctx }]);
    });
  });

  it("shows its round's report once it is stored, in place: Resume gives way to View Report", async () => {
    const reload = deferred<CandidateProfilePayload>();
    let loads = 0;
    await openProfile(() => (++loads === 1 ? payload([LIVE(2, 1)]) : reload.promise));
    await shownProfile();
    expect(buttons("Resume")).toHaveLength(1);

    await act(async () => bridge.emit("interview-report-saved", { reportId: 5, candidateId: 4, roleId: 7 }));
    expect(loads).toBe(1);
    await act(async () => bridge.emit("interview-report-saved", { reportId: 2, candidateId: 3, roleId: 7 }));
    expect(loads).toBe(2);
    // The profile stays up while it loads again.
    expect(screen.queryByText("Loading...")).toBeNull();
    expect(buttons("Resume")).toHaveLength(1);
    await act(async () => reload.resolve(payload([round(2)])));
    expect(await screen.findByRole("button", { name: "View Report" })).toBeTruthy();
    expect(buttons("Resume")).toHaveLength(0);
  });

  it("locks editing on a closed role but still compares its rounds", async () => {
    await openProfile(payload([round(1), round(2)], {}, "closed"), ADA, { compare_interview_sessions: () => "Round 2 was sharper." });
    await shownProfile();
    expect(screen.getByRole("note").textContent).toBe("This candidate belongs to a closed or deleted role and is read-only.");
    for (const name of ["Start Interview", "+ Start New Round"]) {
      expect(buttons(name).every((button) => (button as HTMLButtonElement).disabled)).toBe(true);
    }
    const header = within(document.querySelector<HTMLElement>(".quorel-cprofile-header")!);
    for (const name of ["Reject", "Archive", "Edit"]) {
      expect(header.getByRole("button", { name })).toHaveProperty("disabled", true);
    }
    expect((screen.getByRole("textbox", { name: "Add Note" }) as HTMLTextAreaElement).disabled).toBe(true);
    await userEvent.click(screen.getByRole("checkbox", { name: "Select session 2 for comparison" }));
    await userEvent.click(screen.getByRole("checkbox", { name: "Select session 1 for comparison" }));
    expect(bridge.argsOf("compare_interview_sessions")).toEqual([{ sessionIds: [1, 2] }]);
    await waitFor(() => expect(insightLine()).toBe("AI insight: Round 2 was sharper."));
  });

  describe("the start round dialog", () => {
    it("opens a first round as a 30-minute screening", async () => {
      await openProfile(payload([]));
      await shownProfile();
      await userEvent.click(buttons("Start Interview")[0]!);
      const dialog = screen.getByRole("dialog", { name: "Round 1" });
      expect(within(dialog).getByText("This will be the candidate's first interview round.")).toBeTruthy();
      const [type, length, language] = within(dialog).getAllByRole("combobox") as HTMLSelectElement[];
      expect([type!.value, length!.value, language!.value]).toEqual(["screening", "30", "en"]);
      expect((within(dialog).getByRole("textbox") as HTMLInputElement).value).toBe("Ada");
    });

    it("opens a later round as a 45-minute technical one in the candidate's language, and starts it", async () => {
      let profileLoads = 0;
      await openProfile(
        () => {
          profileLoads += 1;
          return payload([round(1, { session_type: "screening" })], { preferred_language: "ar" });
        },
        ADA,
        { start_interview_session: () => interviewContext(9) },
      );
      await shownProfile();
      await userEvent.click(buttons("+ Start New Round")[0]!);
      const dialog = screen.getByRole("dialog", { name: "Round 2" });
      expect(within(dialog).getByText("Previous sessions:").closest("p")!.textContent).toBe(
        "Previous sessions: Round 1 (Screening)",
      );
      const [type, length, language] = within(dialog).getAllByRole("combobox") as HTMLSelectElement[];
      expect([type!.value, length!.value, language!.value]).toEqual(["technical", "45", "ar"]);
      await userEvent.clear(within(dialog).getByRole("textbox"));
      await userEvent.type(within(dialog).getByRole("textbox"), "  Omar ");
      await userEvent.click(within(dialog).getByRole("button", { name: "Start Interview · Round 2" }));
      expect(bridge.argsOf("start_interview_session")).toEqual([
        { candidateId: 3, sessionType: "technical", interviewerName: "Omar", suggestionLanguage: "ar", plannedDurationMinutes: 45 },
      ]);
      expect(bridge.argsOf("open_interview_overlay")).toEqual([{ ctx: interviewContext(9) }]);
      await shownProfile();
      expect(screen.queryByRole("dialog")).toBeNull();
      expect(profileLoads).toBe(2);
    });

    it("stays open with the core's refusal inside it when the round does not start", async () => {
      await openProfile(payload([]), ADA, {
        start_interview_session: () => {
          throw "This candidate already has an interview in progress";
        },
      });
      await shownProfile();
      await userEvent.click(buttons("Start Interview")[0]!);
      await userEvent.click(screen.getByRole("button", { name: "Start Interview · Round 1" }));
      const dialog = screen.getByRole("dialog", { name: "Round 1" });
      expect(within(dialog).getByRole("alert").textContent).toBe("This candidate already has an interview in progress");
      expect(screen.getAllByRole("alert")).toHaveLength(1);
      expect(bridge.argsOf("open_interview_overlay")).toEqual([]);
    });
  });

  it("drops a comparison reply that arrives after the selection changed", async () => {
    const replies = [deferred<string>(), deferred<string>()];
    let asked = 0;
    await openProfile(payload([round(1), round(2), round(3)]), ADA, {
      compare_interview_sessions: () => replies[asked++]!.promise,
    });
    await shownProfile();
    const pick = (n: number) => userEvent.click(screen.getByRole("checkbox", { name: `Select session ${n} for comparison` }));
    await pick(3);
    await pick(1);
    expect(screen.getByText("AI insight: Comparing sessions…")).toBeTruthy();
    await pick(2);
    expect(bridge.argsOf("compare_interview_sessions")).toEqual([{ sessionIds: [1, 3] }, { sessionIds: [1, 2, 3] }]);
    await act(async () => replies[1]!.resolve("All three agree."));
    await act(async () => replies[0]!.resolve("Only one and three."));
    expect(insightLine()).toBe("AI insight: All three agree.");
    expect(screen.queryByText(/Only one and three/)).toBeNull();
    await pick(2);
    await pick(1);
    expect(screen.queryByText(/AI insight/)).toBeNull();
  });

  it("counts hires over completed, unarchived rounds and shows the final decision", async () => {
    await openProfile(
      payload(
        [round(1, { decision: "Strong Hire" }), round(2, { decision: "No Hire" }), round(3, { decision: "Hire", archived_at: "2026-03-05 09:00:00" }), LIVE(4, 1)],
        { final_decision: "MORE INFO" },
      ),
    );
    await shownProfile();
    expect(screen.getByText("1 of 2 rounds recommend hire · Current: MORE INFO")).toBeTruthy();
  });

  it("sends a final decision, reloads and toasts it", async () => {
    await openProfile(payload([round(1)]), HANNA);
    await shownProfile();
    await userEvent.click(screen.getByRole("button", { name: "More Info" }));
    expect(bridge.argsOf("set_candidate_final_decision")).toEqual([{ input: { candidate_id: 3, decision: "more_info" } }]);
    expect(await screen.findByText("Final decision: more info")).toBeTruthy();
    expect(bridge.argsOf("get_candidate_profile")).toHaveLength(2);
  });

  describe("Your Input", () => {
    it.each(["", "5.1", "-1"])("refuses the score %j and sends nothing", async (score) => {
      await openProfile(payload([round(1)]), IVAN);
      await shownProfile();
      if (score) await userEvent.type(screen.getByRole("spinbutton", { name: "Score" }), score);
      await userEvent.click(screen.getByRole("button", { name: "Submit" }));
      expect(errorLine()).toBe("Score must be between 0 and 5");
      expect(bridge.argsOf("submit_candidate_input")).toEqual([]);
    });

    it("sends a score in range with the decision and notes", async () => {
      await openProfile(payload([round(1)]), IVAN);
      await shownProfile();
      await userEvent.type(screen.getByRole("spinbutton", { name: "Score" }), "4.5");
      await userEvent.selectOptions(screen.getByRole("combobox", { name: "Decision" }), "Strong Yes");
      await userEvent.type(screen.getByRole("textbox", { name: "Notes" }), "Clear thinker");
      await userEvent.click(screen.getByRole("button", { name: "Submit" }));
      expect(bridge.argsOf("submit_candidate_input")).toEqual([
        { input: { candidate_id: 3, score: 4.5, decision: "Strong Yes", notes: "Clear thinker" } },
      ]);
      expect(await screen.findByText("Your input was saved")).toBeTruthy();
    });
  });

  it.each([
    ["a@b.c?bcc=x@y.z", "mailto:?subject="],
    ["sam@example.com", "mailto:sam%40example.com?subject="],
  ])("the rejection mail for %j hands %s… to the mail program, after the override and the reject", async (email, start) => {
    await openProfile(payload([round(1), round(2)], { email }), ADA, { reject_candidate: () => candidate({ email, status: "rejected" }) });
    await shownProfile();
    await userEvent.click(screen.getByRole("button", { name: "Send Rejection Email" }));
    expect(bridge.argsOf("update_report_decision")).toEqual([{ input: { session_id: 2, decision: "No", overridden: true } }]);
    expect(bridge.argsOf("reject_candidate")).toEqual([{ candidateId: 3 }]);
    const mailed = bridge.argsOf("plugin:mail|open");
    expect(mailed).toHaveLength(1);
    const link = mailed[0]!.link as string;
    expect(link.startsWith(start)).toBe(true);
    expect(link).not.toContain("bcc");
    await vi.waitFor(() => expect(bridge.argsOf("get_candidate_profile")).toHaveLength(2));
    expect(errorLine()).toBeNull();
  });

  it("says the candidate was rejected when no mail program opened the rejection mail, after the reload", async () => {
    await openProfile(payload([round(1)]), ADA, {
      reject_candidate: () => candidate({ status: "rejected" }),
      "plugin:mail|open": () => Promise.reject("No application is registered as handling this file"),
    });
    await shownProfile();
    await userEvent.click(screen.getByRole("button", { name: "Send Rejection Email" }));
    await vi.waitFor(() => expect(bridge.argsOf("get_candidate_profile")).toHaveLength(2));
    await vi.waitFor(() => expect(errorLine()).toBe("Sam Otieno was rejected, but no mail program opened the message"));
    expect(bridge.argsOf("reject_candidate")).toEqual([{ candidateId: 3 }]);
  });

  it("drops a late load of the previous candidate", async () => {
    const first = deferred<CandidateProfilePayload>();
    await openProfile((args) => (args.candidateId === 3 ? first.promise : payload([], { id: 4, name: "Lina Haddad" })));
    await act(async () => {
      window.location.hash = "#/roles/7/candidates/4/profile";
    });
    expect(await screen.findByRole("heading", { name: "Lina Haddad" })).toBeTruthy();
    await act(async () => first.resolve(payload([], { name: "Sam Otieno" })));
    expect(screen.getByRole("heading", { name: "Lina Haddad" })).toBeTruthy();
    expect(screen.queryByText("Sam Otieno")).toBeNull();
  });

  it("saves the notes and lets the toast go after 2,600 ms", async () => {
    await openProfile(payload([round(1)]), ADA, {
      update_candidate_manager_notes: (args) => candidate({ manager_notes: (args.input as { manager_notes: string }).manager_notes }),
    });
    await shownProfile();
    const notes = screen.getByRole("textbox", { name: "Add Note" });
    await userEvent.clear(notes);
    await userEvent.type(notes, "Call back in May");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await act(async () => screen.getByRole("button", { name: "Save Notes" }).click());
    expect(bridge.argsOf("update_candidate_manager_notes")).toEqual([{ input: { candidate_id: 3, manager_notes: "Call back in May" } }]);
    expect(screen.getByRole("status").textContent).toBe("Manager notes saved");
    await act(async () => vi.advanceTimersByTime(2599));
    expect(screen.queryByRole("status")).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("saves an edited name and e-mail with the stored profile JSON", async () => {
    await openProfile(payload([]), ADA, {
      update_candidate_profile: (args) => {
        const { name, email } = args.input as { name: string; email: string };
        return candidate({ name, email });
      },
    });
    await shownProfile();
    await userEvent.click(screen.getByRole("button", { name: "Edit" }));
    const name = screen.getByRole("textbox", { name: "Name" });
    await userEvent.clear(name);
    await userEvent.type(name, "Sam O.");
    await userEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(bridge.argsOf("update_candidate_profile")).toEqual([
      { input: { candidate_id: 3, name: "Sam O.", email: "sam@example.com", profile_json: '{"source":"referral"}' } },
    ]);
    expect(await screen.findByRole("heading", { name: "Sam O." })).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("Profile updated");
  });

  it("archives only once the user agrees, then tells the role's list", async () => {
    await openProfile(payload([]), ADA, { archive_candidate: () => candidate({ is_archived: true }) });
    await shownProfile();
    const listLoads = bridge.argsOf("list_candidates_for_role").length;
    const header = within(document.querySelector<HTMLElement>(".quorel-cprofile-header")!);
    await userEvent.click(header.getByRole("button", { name: "Archive" }));
    expect(await answerConfirmation("Cancel")).toBe("Archive Sam Otieno? The candidate can be restored later.");
    expect(bridge.argsOf("archive_candidate")).toEqual([]);
    await userEvent.click(header.getByRole("button", { name: "Archive" }));
    await answerConfirmation("Confirm");
    expect(bridge.argsOf("archive_candidate")).toEqual([{ candidateId: 3 }]);
    expect(await header.findByRole("button", { name: "Unarchive" })).toBeTruthy();
    expect(header.getByText("Archived").className).toContain("quorel-status-pill--closed");
    expect(bridge.argsOf("list_candidates_for_role").length).toBe(listLoads + 1);
  });

  it("shows untrusted text as text", async () => {
    const markup = "<img src=x onerror=alert(1)>";
    await openProfile(payload([round(1, { ai_summary_text: markup })], { name: markup, resume_text: markup }));
    await shownProfile();
    expect(document.querySelector("img[src='x']")).toBeNull();
    expect(screen.getAllByText(markup).length).toBeGreaterThanOrEqual(3);
  });

  it("reads the candidate's name, a round's interviewer, the rounds' comparison and a role to move to by the line rule", async () => {
    // Each reads right to left by its words, left to right by its first letter.
    const name = "Eng. سارة عبدالله الحربي";
    const interviewer = "Dr. خالد بن فهد";
    const insight = "Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.";
    const title = "Lead مهندس المنصات والبنية";
    await openProfile(payload([round(1, { interviewer_name: interviewer }), round(2)], { name }), ADA, {
      compare_interview_sessions: () => insight,
      list_roles: () => [roleRecord({ id: 9, title })],
    });
    await shownProfile();
    for (const session of [1, 2]) {
      await userEvent.click(screen.getByRole("checkbox", { name: `Select session ${session} for comparison` }));
    }
    await waitFor(() => expect(insightLine()).toBe(`AI insight: ${insight}`));
    expect(document.querySelector(".quorel-round p")!.textContent).toBe(
      `Interviewer: ${interviewer} (hiring manager) · You · Technical · 40 Duration`,
    );
    expect([name, interviewer, insight].map((text) => directionRunsOf(text))).toEqual([
      [RIGHT_TO_LEFT],
      [RIGHT_TO_LEFT],
      [RIGHT_TO_LEFT],
    ]);
    await userEvent.click(screen.getByRole("button", { name: "Move to Another Role" }));
    expect(screen.getByRole("option", { name: title }).getAttribute("dir")).toBe("rtl");
  });

  it("lays out each line of the resume and of a round's summary in its own direction", async () => {
    const resume = "سيرة ذاتية مختصرة.\nTen years of platform work.";
    const summary = "Good on incidents.\nجيد في إدارة الحوادث.";
    await openProfile(payload([round(1, { ai_summary_text: summary })], { resume_text: resume }));
    await shownProfile();
    // The resume shows twice: as parsed, and under the analysis still pending.
    expect(resume.split("\n").map((line) => directionRunsOf(line))).toEqual([
      [RIGHT_TO_LEFT, RIGHT_TO_LEFT],
      [LEFT_TO_RIGHT, LEFT_TO_RIGHT],
    ]);
    expect(summary.split("\n").map((line) => directionRunsOf(line))).toEqual([[LEFT_TO_RIGHT], [RIGHT_TO_LEFT]]);
    expect(document.querySelector(".quorel-resume-text")!.textContent).toBe(resume);
  });

  describe("on an Arabic page", () => {
    beforeEach(() => localStorage.setItem(PAGE_LANGUAGE_KEY, "ar"));
    const shownArabicProfile = () => screen.findByRole("region", { name: "سجل المقابلات" });

    it("asks before ending a round early in Arabic, with the round's number in Arabic digits", async () => {
      await openProfile(payload([LIVE(2, 1)]));
      await shownArabicProfile();
      await userEvent.click(screen.getByRole("button", { name: "إنهاء الجلسة" }));
      expect(await answerConfirmation("إلغاء")).toBe("هل تريد إنهاء الجلسة ٢ مبكرًا؟");
      expect(bridge.argsOf("end_interview_early")).toEqual([]);
    });

    it("writes a round's score and the top of its scale in Arabic digits", async () => {
      await openProfile(payload([round(1)]));
      await shownArabicProfile();
      expect(screen.getByText(/^الدرجة /).textContent).toBe("الدرجة ٤٫٠/٥");
    });

    it("lists the earlier rounds with the Arabic comma", async () => {
      await openProfile(payload([round(1, { session_type: "screening" }), round(2)]), ADA);
      await shownArabicProfile();
      await userEvent.click(screen.getAllByRole("button", { name: "+ Start New Round" })[0]!);
      const dialog = screen.getByRole("dialog", { name: "الجولة ٣" });
      expect(within(dialog).getByText("Previous sessions:").closest("p")!.textContent).toBe(
        "Previous sessions: الجولة ١ (الفرز الأولي)، الجولة ٢ (تقني)",
      );
    });

    it("reads the match card's domain and summary as one Arabic sentence when the summary is Arabic", async () => {
      const summary = "يملك خبرة في أنظمة الدفع من البداية للنهاية.";
      await openProfile(payload([], { sme_analysis_json: JSON.stringify({ match_percentage: 68, role_dna: { domain: "Payments", summary } }) }));
      await shownArabicProfile();
      expect(screen.getByText("Payments").parentElement!.getAttribute("dir")).toBe("rtl");
    });

    it("writes the expert analysis's evidence scores in Arabic digits", async () => {
      const activities = [
        { activity: "Own the test strategy", importance: "important", evidence_strength: "strong", score: 0.92 },
        { activity: "Review releases", importance: "important", evidence_strength: "weak", score: 0.35 },
      ];
      await openProfile(payload([], { sme_analysis_json: JSON.stringify({ match_percentage: 68, role_dna: { core_activities: activities } }) }));
      await shownArabicProfile();
      const chips = ["strong", "weak"].map((strength) => screen.getByText(new RegExp(`^${strength} · `)).textContent);
      expect(chips).toEqual(["strong · ٩٢%\u061C", "weak · ٣٥%\u061C"]);
    });

    it.each([
      [
        "without resume text or rounds",
        payload([], { resume_text: "" }),
        ADA,
        ["No parsed resume text.", "No resume text stored yet. Upload or paste a resume to analyze.", "No interview sessions yet."],
      ],
      [
        "for an interviewer on a closed role",
        payload([], {}, "closed"),
        IVAN,
        ["This candidate belongs to a closed or deleted role and is read-only.", "Final decision is restricted to hiring managers and admins."],
      ],
    ])("keeps each English sentence %s one left-to-right run", async (_, shown, profile, sentences) => {
      await openProfile(shown, profile);
      await shownArabicProfile();
      expect(sentences.map((sentence) => directionRunsOf(sentence))).toEqual(sentences.map(() => [LEFT_TO_RIGHT]));
    });
  });

  describe("the analysis section", () => {
    const expert = (match: number) => JSON.stringify({ match_percentage: match, overall_fit_score: match / 100, fit_category: "" });

    it.each([
      [70, true],
      [69, false],
    ])("draws a %i %% match in the accent colour: %s", async (match, accented) => {
      await openProfile(payload([], { sme_analysis_json: expert(match) }));
      await shownProfile();
      const card = document.querySelector(".quorel-match-card")!;
      expect(card.textContent).toContain(`${match}%`);
      expect(card.classList.contains("quorel-match-card--strong")).toBe(accented);
    });

    it.each([
      ["", "⏳ No analysis available"],
      ["AI request failed: 429 Too Many Requests", "⏳ Analysis pending - AI rate limit reached"],
      ["AI request failed: 500 Internal Server Error", "⏳ Analysis pending"],
    ])("pending with the error %j says %j", async (error, headline) => {
      await openProfile(payload([], { analysis_error: error }));
      const section = await screen.findByRole("region", { name: "AI Analysis" });
      expect(within(section).getByText(headline)).toBeTruthy();
      if (error) expect(within(section).getByText(error)).toBeTruthy();
    });

    it.each([
      ["None", false],
      ["NONE", false],
      ["high", true],
    ])("a domain mismatch of severity %s is shown: %s", async (severity, shown) => {
      const analysis = JSON.stringify({
        match_percentage: 55,
        domain_mismatch: { candidate_domain: "Games", role_domain: "Payments", severity, reasoning: "Different risk." },
      });
      await openProfile(payload([], { sme_analysis_json: analysis }));
      await shownProfile();
      expect(screen.queryByText("Domain Mismatch") !== null).toBe(shown);
    });

    it("falls back to the short analysis, each strength once", async () => {
      const short = JSON.stringify({ strengths: ["Go", "Mentoring"], confirmed_skills: ["Go"], gaps_vs_jd: [], red_flags: [], experience_level: "" });
      await openProfile(payload([], { resume_analysis_json: short }));
      const section = await screen.findByRole("region", { name: "AI Analysis" });
      expect(within(section).getByText("Experience Level: Unknown")).toBeTruthy();
      expect(within(section).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["🟢 Go", "🟢 Mentoring"]);
      expect(within(section).getByText("No gaps identified.")).toBeTruthy();
    });

    it("keeps a list's marks on the page's side, each item reading in its own direction", async () => {
      const strengths = ["Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", "Call عبدالرحمن القحطاني on Sunday."];
      const short = JSON.stringify({ strengths, confirmed_skills: [], gaps_vs_jd: [], red_flags: [], experience_level: "" });
      await openProfile(payload([], { resume_analysis_json: short }));
      const section = await screen.findByRole("region", { name: "AI Analysis" });
      expect(within(section).getAllByRole("listitem").map((item) => item.getAttribute("dir"))).toEqual([null, null]);
      expect(strengths.map((item) => directionRunsOf(item, section))).toEqual([[RIGHT_TO_LEFT], [LEFT_TO_RIGHT]]);
    });

    it.each([
      ["an Arabic line full of Latin terms", "يعني basically الـ cache invalidation هي أصعب شي.", RIGHT_TO_LEFT],
      ["an English line that holds an Arabic name", "Ref: Nasser Al-Qahtani (ناصر القحطاني), ex-Careem.", LEFT_TO_RIGHT],
    ])("reads every title, tool, domain and evidence of the expert analysis by the line rule: %s", async (_, line, run) => {
      const analysis = {
        match_percentage: 68,
        role_dna: { tools_required: [line], core_activities: [{ activity: line }] },
        tools_found: [{ tool: line }],
        hard_skills_verified: [{ skill: line }],
        transferable_skills: [{ candidate_skill: line, role_requirement: line }],
        domain_mismatch: { candidate_domain: line, role_domain: line, severity: "high" },
        gaps: [{ gap: line }],
        red_flags: [{ flag: line }],
        hidden_strengths: [{ strength: line, evidence: line }],
      };
      await openProfile(payload([], { sme_analysis_json: JSON.stringify(analysis) }));
      const section = await screen.findByRole("region", { name: "AI Analysis" });
      expect(directionRunsOf(line, section)).toEqual(Array(12).fill(run));
    });

    it("reads the text behind each label of the expert analysis by the line rule, the label a run of its own", async () => {
      // Alone it reads right to left; with "Probe:" counted in, its first word would be Latin.
      const line = "كيف تعاملت مع memory leak في JVM؟";
      const analysis = {
        match_percentage: 68,
        overqualification_check: { is_overqualified: true, risk: line, mitigation: line },
        hard_skills_verified: [{ skill: "Go", skeptical_reading: line, verification_question: line }],
        transferable_skills: [{ candidate_skill: "Go", role_requirement: "Java", risk: line, probe_question: line }],
        gaps: [{ gap: "Java", interview_focus: line }],
      };
      await openProfile(payload([], { sme_analysis_json: JSON.stringify(analysis) }));
      const section = await screen.findByRole("region", { name: "AI Analysis" });
      expect(directionRunsOf(line, section)).toEqual(Array(7).fill(RIGHT_TO_LEFT));
      const labels = ["Risk:", "Mitigation:", "Skeptical reading:", "Probe:", "Interview focus:"];
      expect(labels.map((label) => directionRunsOf(label, section).length)).toEqual([2, 1, 1, 2, 1]);
      expect(labels.flatMap((label) => directionRunsOf(label, section))).toEqual(Array(7).fill(LEFT_TO_RIGHT));
      const paragraphs = [...section.querySelectorAll("p")].filter((paragraph) => paragraph.textContent!.endsWith(line));
      expect(paragraphs.map((paragraph) => paragraph.textContent)).toEqual(
        ["Risk", "Mitigation", "Skeptical reading", "Probe", "Risk", "Probe", "Interview focus"].map((label) => `${label}: ${line}`),
      );
    });

    it("leaves out a labelled paragraph whose text is empty", async () => {
      const analysis = { match_percentage: 68, gaps: [{ gap: "Java", interview_focus: "" }] };
      await openProfile(payload([], { sme_analysis_json: JSON.stringify(analysis) }));
      const section = await screen.findByRole("region", { name: "AI Analysis" });
      expect(section.textContent).not.toContain("Interview focus");
    });

    it("re-analyzes with the id as text, then reloads", async () => {
      await openProfile(payload([]), ADA, { analyze_resume: () => ({}) });
      await shownProfile();
      await userEvent.click(screen.getByRole("button", { name: "🔄 Re-analyze" }));
      expect(bridge.argsOf("analyze_resume")).toEqual([{ candidateId: "3" }]);
      expect(await screen.findByText("Resume analysis complete")).toBeTruthy();
      expect(bridge.argsOf("get_candidate_profile")).toHaveLength(2);
    });
  });
});
