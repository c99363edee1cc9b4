import { act, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { exportReport } from "../../reports/exportReport";
import type { BridgeHandlers, FakeBridge } from "../../test/fakeBridge";
import { installMainBridge, leaveMainShell, renderMainShell } from "../../test/mainShell";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT } from "../../test/directionRuns";
import { roleRecord } from "../../test/roleRecord";
import { installSystemScheme } from "../../theme/testSupport";
import type { UserProfile } from "../../types";
import { AUTO_EXPORT_REPORT_KEY } from "../role/pipeline/pipelineActions";
import { reportPayload } from "./reportFixture";
import type { CandidateReportPayload } from "./reportRecords";

vi.mock("../../reports/exportReport", () => ({ exportReport: vi.fn(() => Promise.resolve()) }));

const ADA: UserProfile = { id: 1, name: "Ada", email: "", role: "admin", created_by: null, created_at: "t", updated_at: "t" };
const IVAN: UserProfile = { ...ADA, id: 2, name: "Ivan", role: "hiring_manager" };
const HANNA: UserProfile = { ...ADA, id: 4, name: "Hanna", role: "hiring_manager" };

let bridge: FakeBridge;

async function openReport(
  report: CandidateReportPayload | ((args: Record<string, unknown>) => unknown),
  profile: UserProfile = ADA,
  handlers: BridgeHandlers = {},
  hash = "#/roles/7/candidates/3/sessions/21/report",
) {
  window.history.replaceState(null, "", hash);
  const answer = typeof report === "function" ? report : () => report;
  bridge = installMainBridge(roleRecord({ id: 7, title: "Platform Engineer" }), {
    get_session_report: answer,
    get_candidate_report: answer,
    list_roles: () => [roleRecord({ id: 7 }), roleRecord({ id: 9, title: "Data Engineer" }), roleRecord({ id: 11, status: "closed" })],
    ...handlers,
  });
  renderMainShell(profile);
}

const shownReport = () => screen.findByRole("region", { name: "Score Breakdown" });
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const errorLine = () => screen.queryByRole("alert")?.textContent ?? null;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((done, fail) => ((resolve = done), (reject = fail)));
  return { promise, resolve, reject };
}

describe("ReportView", () => {
  beforeEach(() => {
    localStorage.clear();
    sessionStorage.clear();
    installSystemScheme(false);
    vi.mocked(exportReport).mockReset().mockResolvedValue(undefined);
  });
  afterEach(() => leaveMainShell(bridge));

  it.each([
    ["a round", "#/roles/7/candidates/3/sessions/21/report", "get_session_report", { roleId: 7, candidateId: 3, sessionId: 21 }],
    ["round 0", "#/roles/7/candidates/3/sessions/0/report", "get_candidate_report", { roleId: 7, candidateId: 3 }],
    ["no round", "#/roles/7/candidates/3/report", "get_candidate_report", { roleId: 7, candidateId: 3 }],
  ])("loads %s with %s and the move targets together", async (_, hash, command, args) => {
    await openReport(reportPayload(), ADA, {}, hash);
    await shownReport();
    expect(bridge.argsOf(command)).toEqual([args]);
    expect(bridge.argsOf("list_roles")).toEqual([{ includeClosed: false }]);
    expect(screen.getByText("Ivan").closest("p")!.textContent).toBe("Session 2 · technical deep dive · By Ivan (hiring manager)");
    await userEvent.click(button("Move to Another Role"));
    const choice = screen.getByRole("combobox", { name: "Move to Another Role" });
    expect(within(choice).getAllByRole("option").map((option) => option.textContent)).toEqual(["Select role…", "Data Engineer"]);
  });

  it("moves the candidate and opens the new role, the toast outliving the view", async () => {
    await openReport(reportPayload());
    await shownReport();
    await userEvent.click(button("Move to Another Role"));
    expect(button("Move Candidate").disabled).toBe(true);
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Move to Another Role" }), "Data Engineer");
    await userEvent.click(button("Move Candidate"));
    expect(bridge.argsOf("move_candidate_to_role")).toEqual([{ input: { candidate_id: 3, new_role_id: 9 } }]);
    await vi.waitFor(() => expect(window.location.hash).toBe("#/roles/9"), { timeout: 30000 });
    expect(screen.getByRole("status").textContent).toBe("Candidate moved");
  });

  it("shows moments without scores and the questions without paired scores", async () => {
    await openReport(reportPayload());
    await shownReport();
    const moments = within(screen.getByRole("region", { name: "Transcript Highlights" }));
    expect(moments.getAllByText(/Moment \d/).map((caption) => caption.textContent)).toEqual([
      "[EN] Moment 1",
      "[AR] Moment 2",
      "[EN] Moment 3 · AI suggestion context",
    ]);
    expect(moments.getByText("أبدأ بقياس الحمل").closest("article")!.getAttribute("dir")).toBe("rtl");
    const questions = within(screen.getByRole("region", { name: "Questions Asked & Scores" }));
    expect(questions.getAllByRole("listitem").map((row) => row.textContent)).toEqual([
      "Q1: How do you size a queue? (Technical)—/5",
      "Q2: Tell me about an outage—/5",
    ]);
    await userEvent.type(moments.getByRole("textbox", { name: "Search transcript" }), "bounded");
    expect(moments.getAllByText(/Moment \d/).map((caption) => caption.textContent)).toEqual(["[EN] Moment 3 · AI suggestion context"]);
  });

  it("reads a moment's words in the direction of its words' scripts, its box and caption as tagged", async () => {
    const switched = "نعيد المحاولة بمفتاح idempotency نفسه، ثم نراجع السجل.";
    // Tagged Arabic for its one Arabic word, as the overlay stores it.
    const english = "Let's retry with the same مفتاح idempotency key.";
    const transcript = [
      `[candidate][AR/EN] ${switched}`,
      "[candidate][AR] أبدأ بقياس الحمل",
      "[interviewer][EN] Why retry?",
      `[candidate][AR] ${english}`,
    ];
    await openReport(reportPayload({ transcript_json: JSON.stringify(transcript) }));
    await shownReport();
    const box = (text: string) => screen.getByText(text).closest("article")!;
    expect([switched, "أبدأ بقياس الحمل", "Why retry?", english].map((text) => box(text).getAttribute("dir"))).toEqual([
      "ltr",
      "rtl",
      "ltr",
      "rtl",
    ]);
    expect([switched, "أبدأ بقياس الحمل", "Why retry?", english].map((text) => directionRunsOf(text))).toEqual(
      [RIGHT_TO_LEFT, RIGHT_TO_LEFT, LEFT_TO_RIGHT, LEFT_TO_RIGHT].map((run) => [run]),
    );
    expect(box(switched).querySelector(".quorel-report-caption")!.getAttribute("dir")).toBe("ltr");
    expect(box(switched).querySelector(".quorel-report-text")!.textContent).toBe(switched);
  });

  it("lays out each line the AI wrote and each question asked in its own direction", async () => {
    const finalScores = { overall: 3.8, technical: { score: 4, note: "Solid on queues.\nيحتاج إلى أمثلة أكثر." } };
    const questions = [{ text: "كيف تحدد حجم الطابور؟", status: "asked", category: "Technical" }];
    await openReport(
      reportPayload({
        ai_summary_text: "A careful engineer.\r\nمهندس دقيق في عمله.",
        final_scores_json: JSON.stringify(finalScores),
        questions_asked_json: JSON.stringify(questions),
      }),
    );
    await shownReport();
    const lines = ["A careful engineer.", "مهندس دقيق في عمله.", "Solid on queues.", "يحتاج إلى أمثلة أكثر.", "كيف تحدد حجم الطابور؟"];
    expect(lines.map((line) => directionRunsOf(line))).toEqual(
      [LEFT_TO_RIGHT, RIGHT_TO_LEFT, LEFT_TO_RIGHT, RIGHT_TO_LEFT, RIGHT_TO_LEFT].map((run) => [run]),
    );
    // The text itself, line breaks included, is unchanged.
    expect(screen.getByRole("region", { name: "AI Summary" }).querySelector("p")!.textContent).toBe(
      "A careful engineer.\r\nمهندس دقيق في عمله.",
    );
  });

  it("keeps the summary lists in the view's direction, each item reading in its own beside its bullet", async () => {
    const items = {
      key_strengths: ["Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", "Clear on retries"],
      key_weaknesses: ["الـ consumer group عندنا يسوي rebalance كل ما يطيح pod."],
      resume_vs_reality_gaps: ["Call عبدالرحمن القحطاني on Sunday."],
    };
    await openReport(reportPayload({ final_scores_json: JSON.stringify({ overall: 4, ...items }) }));
    await shownReport();
    const summary = screen.getByRole("region", { name: "AI Summary" });
    const lists = [...summary.querySelectorAll("ul")];
    expect(lists.map((list) => [...list.querySelectorAll("li")].map((item) => item.textContent))).toEqual(Object.values(items));
    // Only the view sets a direction above the items: the bullets stay on its side.
    expect([...summary.querySelectorAll("ul, li")].filter((box) => box.closest("[dir]") !== summary.closest("[dir]"))).toEqual([]);
    expect(Object.values(items).flat().map((item) => directionRunsOf(item, summary))).toEqual(
      [RIGHT_TO_LEFT, LEFT_TO_RIGHT, RIGHT_TO_LEFT, LEFT_TO_RIGHT].map((run) => [run]),
    );
  });

  it("reads the interviewer's name, a custom category and a role to move to by the line rule", async () => {
    // Rule and first letter disagree on both: the title and the category read right to left.
    const name = "Eng. سارة عبدالله الحربي";
    const category = "Ownership والقيادة في الفريق";
    const title = "Lead مهندس المنصات والبنية";
    await openReport(reportPayload({ interviewer_name: name, custom_category_scores_json: JSON.stringify([{ label: category, score: 4 }]) }), ADA, {
      list_roles: () => [roleRecord({ id: 9, title })],
    });
    await shownReport();
    expect(directionRunsOf(name)).toEqual([RIGHT_TO_LEFT]);
    expect(directionRunsOf(category)).toEqual([RIGHT_TO_LEFT]);
    await userEvent.click(button("Move to Another Role"));
    expect(screen.getByRole("option", { name: title }).getAttribute("dir")).toBe("rtl");
  });

  it.each([
    ["a round", "#/roles/7/candidates/3/sessions/21/report"],
    ["the latest round", "#/roles/7/candidates/3/report"],
  ])("shows each asked question's rubric score for %s, a score of 3 or less marking a gap", async (_, hash) => {
    const ratings = [
      { id: 1, session_id: 21, question_text: "How do you size a queue?", category: "Technical", score: 4, rationale: "" },
      { id: 2, session_id: 21, question_text: "Tell me about an outage", category: "Communication", score: 2, rationale: "" },
    ];
    await openReport(reportPayload(), ADA, { get_session_rubric_scores: () => ratings }, hash);
    await shownReport();
    expect(bridge.argsOf("get_session_rubric_scores")).toEqual([{ sessionId: 21 }]);
    const questions = within(screen.getByRole("region", { name: "Questions Asked & Scores" }));
    expect(questions.getAllByRole("listitem").map((row) => row.textContent)).toEqual([
      "Q1: How do you size a queue? (Technical)4/5",
      "Q2: Tell me about an outage ← gap area2/5",
    ]);
  });

  it("shows a scored prepared question and the own question asked after it, each with its score, and exports both", async () => {
    const prepared = "How do you keep a suite from flaking?";
    const own = "Tell me about a release you stopped.";
    const asked = Date.UTC(2026, 2, 1, 10, 0, 20) / 1000;
    const payload = reportPayload({
      final_scores_json: JSON.stringify({ overall: 3.5, interviewer_question_scores: [4, 0, 0] }),
      questions_asked_json: JSON.stringify([{ text: own, status: "custom", at: String(asked), rationale: "", category: "" }]),
    });
    const rated = (id: number, question_text: string, score: number, asked_at: string) =>
      ({ id, session_id: 21, question_text, category: "Technical", score, rationale: "", asked_at });
    const ratings = [rated(1, prepared, 4, "2026-03-01 10:00:05"), rated(2, own, 2, "2026-03-01 10:00:40")];
    await openReport(payload, ADA, { get_session_rubric_scores: () => ratings });
    await shownReport();
    const questions = within(screen.getByRole("region", { name: "Questions Asked & Scores" }));
    expect(questions.getAllByRole("listitem").map((row) => row.textContent)).toEqual([
      `Q1: ${prepared}4/5`,
      `Q2: ${own} ← gap area2/5`,
    ]);
    await userEvent.click(button("Export PDF"));
    await vi.waitFor(() => expect(exportReport).toHaveBeenCalledTimes(1), { timeout: 30000 });
    expect(vi.mocked(exportReport).mock.calls[0]![0].keyQuestions).toEqual([prepared, own]);
  });

  it("shows the report without scores on its questions when the rubric scores do not load", async () => {
    await openReport(reportPayload(), ADA, {
      get_session_rubric_scores: () => {
        throw "403 Forbidden";
      },
    });
    await shownReport();
    const questions = within(screen.getByRole("region", { name: "Questions Asked & Scores" }));
    expect(questions.getAllByRole("listitem").map((row) => row.textContent)).toEqual([
      "Q1: How do you size a queue? (Technical)—/5",
      "Q2: Tell me about an outage—/5",
    ]);
    expect(errorLine()).toBeNull();
  });

  it("marks gaps only on scored fallback rows, a 0 showing no score", async () => {
    await openReport(reportPayload({ questions_asked_json: "[]" }));
    await shownReport();
    const questions = within(screen.getByRole("region", { name: "Questions Asked & Scores" }));
    expect(questions.getAllByRole("listitem").map((row) => row.textContent)).toEqual([
      "Q1: Question 1—/5",
      "Q2: Question 25/5",
      "Q3: Question 3 ← gap area1/5",
      "Q4: Question 4—/5",
    ]);
  });

  describe("the read-only rule", () => {
    it.each([
      ["neither interviewer nor admin", HANNA, "active"],
      ["a closed role, even for its interviewer", IVAN, "closed"],
    ])("%s: edits disabled, export and share not", async (_, profile, roleStatus) => {
      await openReport(reportPayload({}, roleStatus), profile);
      await shownReport();
      expect(screen.getByRole("note").textContent).toBe(
        "Read-only report · Only Ivan or an admin can edit these scores and notes.",
      );
      // The name in the header and in the note, each a run of its own.
      expect(directionRunsOf("Ivan")).toEqual([LEFT_TO_RIGHT, LEFT_TO_RIGHT]);
      for (const name of ["Edit Decision", "Schedule Follow-up", "Move to Another Role", "Reject & Send Email", "Add Score", "Save Notes"]) {
        expect(button(name).disabled, name).toBe(true);
      }
      for (const field of ["Custom category", "Custom score", "Manager Notes"]) {
        expect((screen.getByRole("textbox", { name: field }) as HTMLInputElement).disabled, field).toBe(true);
      }
      expect(button("Export PDF").disabled).toBe(false);
      expect(button("Share").disabled).toBe(false);
      expect((screen.getByRole("textbox", { name: "Search transcript" }) as HTMLInputElement).disabled).toBe(false);
      await userEvent.click(button("Export PDF"));
      await vi.waitFor(() => expect(exportReport).toHaveBeenCalledTimes(1), { timeout: 30000 });
    });

    it("names the interviewer generically when the round has no name", async () => {
      await openReport(reportPayload({ interviewer_name: "" }), HANNA);
      await shownReport();
      expect(screen.getByRole("note").textContent).toContain("Only the interviewer or an admin");
    });
  });

  describe("the board's automatic export", () => {
    it("exports once for the candidate the board named, and the key is gone", async () => {
      sessionStorage.setItem(AUTO_EXPORT_REPORT_KEY, "3");
      await openReport(reportPayload({ manager_notes: "Keep warm" }), ADA, {}, "#/roles/7/candidates/3/report");
      await shownReport();
      expect(await screen.findByRole("status")).toHaveProperty("textContent", "Report downloaded");
      expect(exportReport).toHaveBeenCalledTimes(1);
      expect(vi.mocked(exportReport).mock.calls[0]![0]).toMatchObject({ candidateName: "Sam Otieno", managerNotes: "Keep warm" });
      expect(bridge.argsOf("authorize_action")).toEqual([{ action: "export_reports" }]);
      expect(sessionStorage.getItem(AUTO_EXPORT_REPORT_KEY)).toBeNull();
      await userEvent.type(screen.getByRole("textbox", { name: "Manager Notes" }), "!");
      expect(exportReport).toHaveBeenCalledTimes(1);
    });

    it("leaves another candidate's key alone and exports nothing", async () => {
      sessionStorage.setItem(AUTO_EXPORT_REPORT_KEY, "30");
      await openReport(reportPayload());
      await shownReport();
      expect(sessionStorage.getItem(AUTO_EXPORT_REPORT_KEY)).toBe("30");
      expect(exportReport).not.toHaveBeenCalled();
    });

    it("removes the key also when the report does not load", async () => {
      sessionStorage.setItem(AUTO_EXPORT_REPORT_KEY, "3");
      await openReport(() => Promise.reject("No interview session found for candidate 3"));
      expect(await screen.findByRole("alert")).toHaveProperty("textContent", "No interview session found for candidate 3");
      expect(button("← Back to Role")).toBeTruthy();
      expect(sessionStorage.getItem(AUTO_EXPORT_REPORT_KEY)).toBeNull();
      expect(exportReport).not.toHaveBeenCalled();
    });
  });

  describe("exporting", () => {
    it("says the report downloaded only once the writer resolved", async () => {
      const writing = deferred<void>();
      vi.mocked(exportReport).mockReturnValue(writing.promise);
      await openReport(reportPayload());
      await shownReport();
      await userEvent.click(button("Export PDF"));
      await vi.waitFor(() => expect(exportReport).toHaveBeenCalledTimes(1), { timeout: 30000 });
      expect(screen.queryByRole("status")).toBeNull();
      await act(async () => writing.resolve());
      expect(screen.getByRole("status").textContent).toBe("Report downloaded");
    });

    it("shows a failed write, and a refused authorisation without writing", async () => {
      vi.mocked(exportReport).mockRejectedValue(new Error("disk full"));
      let allowed = true;
      await openReport(reportPayload(), ADA, {
        authorize_action: () => (allowed ? null : Promise.reject("403 Forbidden: cannot perform export_reports")),
      });
      await shownReport();
      await userEvent.click(button("Export PDF"));
      await vi.waitFor(() => expect(errorLine()).toBe("PDF export failed: disk full"), { timeout: 30000 });
      expect(screen.queryByRole("status")).toBeNull();
      allowed = false;
      await userEvent.click(button("Export PDF"));
      await vi.waitFor(() => expect(errorLine()).toBe("403 Forbidden: cannot perform export_reports"), { timeout: 30000 });
      expect(exportReport).toHaveBeenCalledTimes(1);
    });
  });

  it("starts the choice at Yes for a stored decision that is none of the four, and saves it", async () => {
    await openReport(reportPayload({ decision: "Hire" }), ADA, {
      update_report_decision: ({ input }) => reportPayload({ decision: (input as { decision: string }).decision, decision_overridden: true }).session,
    });
    await shownReport();
    await userEvent.click(button("Edit Decision"));
    expect((screen.getByRole("combobox", { name: "Decision" }) as HTMLSelectElement).value).toBe("Yes");
    await userEvent.click(button("Save Decision"));
    expect(bridge.argsOf("update_report_decision")).toEqual([{ input: { session_id: 21, decision: "Yes", overridden: true } }]);
    expect(await screen.findByText("(overridden by manager)")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("Decision updated");
  });

  it.each([
    ["a@b.c?bcc=x@y.z", "mailto:?subject="],
    ["", "mailto:?subject="],
    [" sam@example.com ", "mailto:sam%40example.com?subject="],
  ])("rejects and hands the mail program for %j a link starting %s", async (email, start) => {
    await openReport(reportPayload({}, "active", email), ADA, {
      update_report_decision: () => reportPayload({ decision: "No", decision_overridden: true }).session,
    });
    await shownReport();
    await userEvent.click(button("Reject & Send Email"));
    await vi.waitFor(() => expect(bridge.argsOf("plugin:mail|open")).toHaveLength(1), { timeout: 30000 });
    expect(bridge.argsOf("update_report_decision")).toEqual([{ input: { session_id: 21, decision: "No", overridden: true } }]);
    const link = bridge.argsOf("plugin:mail|open")[0]!.link as string;
    expect(link.startsWith(start)).toBe(true);
    expect(link).not.toContain("bcc");
    expect(decodeURIComponent(link.split("&body=")[1]!)).toContain("Thank you for interviewing for Platform Engineer.");
    await vi.waitFor(() => expect(screen.getByRole("status").textContent).toBe("Decision set to No"));
    expect(errorLine()).toBeNull();
  });

  it("sets the decision and says so when no mail program opened the rejection mail", async () => {
    await openReport(reportPayload(), ADA, {
      update_report_decision: () => reportPayload({ decision: "No", decision_overridden: true }).session,
      "plugin:mail|open": () => Promise.reject("No application is registered as handling this file"),
    });
    await shownReport();
    await userEvent.click(button("Reject & Send Email"));
    await vi.waitFor(() => expect(errorLine()).toBe("No mail program opened the message"), { timeout: 30000 });
    expect(screen.getByRole("status").textContent).toBe("Decision set to No");
  });

  it("refuses a custom score out of range and stores an accepted one after what reads", async () => {
    await openReport(reportPayload(), ADA, {
      update_report_custom_scores: ({ input }) =>
        reportPayload({ custom_category_scores_json: (input as { custom_category_scores_json: string }).custom_category_scores_json }).session,
    });
    await shownReport();
    const label = screen.getByRole("textbox", { name: "Custom category" });
    const value = screen.getByRole("textbox", { name: "Custom score" });
    await userEvent.type(label, "Leadership");
    await userEvent.clear(value);
    await userEvent.type(value, "5.5");
    await userEvent.click(button("Add Score"));
    expect(errorLine()).toBe("Custom score needs a label and a value from 1–5.");
    expect(bridge.argsOf("update_report_custom_scores")).toEqual([]);
    await userEvent.clear(value);
    await userEvent.type(value, "3.5");
    await userEvent.click(button("Add Score"));
    expect(bridge.argsOf("update_report_custom_scores")).toEqual([
      {
        input: {
          session_id: 21,
          custom_category_scores_json: '[{"label":"Ownership","score":4,"note":"from the panel"},{"label":"Leadership","score":3.5}]',
        },
      },
    ]);
    const breakdown = within(screen.getByRole("region", { name: "Score Breakdown" }));
    const added = (await breakdown.findByText("Leadership")).closest(".quorel-report-score")!;
    expect(added.querySelector(".quorel-report-score-head")!.textContent).toBe("Leadership (added by manager)3.5/5");
    expect(breakdown.getAllByText("(added by manager)")).toHaveLength(2);
    expect((label as HTMLInputElement).value).toBe("");
    expect((value as HTMLInputElement).value).toBe("3.5");
    expect(errorLine()).toBeNull();
  });

  it("drops a load answered after the route moved on", async () => {
    const first = deferred<CandidateReportPayload>();
    await openReport((args) => (args.sessionId === 21 ? first.promise : reportPayload({ id: 22, session_number: 3 })));
    act(() => window.history.replaceState(null, "", "#/roles/7/candidates/3/sessions/22/report"));
    await act(async () => window.dispatchEvent(new HashChangeEvent("hashchange")));
    expect(await screen.findByText(/^Session 3 ·/)).toBeTruthy();
    await act(async () => first.resolve(reportPayload({ id: 21, session_number: 2 })));
    expect(screen.queryByText(/^Session 2 ·/)).toBeNull();
    expect(screen.getByText(/^Session 3 ·/)).toBeTruthy();
  });

  it("shows summaries, transcripts and notes as text", async () => {
    const markup = '<img src=x onerror="window.__hit=1"><b>bold</b>';
    await openReport(reportPayload({ ai_summary_text: markup, transcript_summary: markup, manager_notes: markup, transcript_json: JSON.stringify([markup]) }));
    await shownReport();
    expect(document.querySelector(".quorel-report-view img, .quorel-report-view b")).toBeNull();
    expect(screen.getAllByText(markup).length).toBeGreaterThanOrEqual(3);
  });
});
