import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answerConfirmation, openConfirmation } from "../../test/confirmation";
import type { BridgeHandlers, FakeBridge } from "../../test/fakeBridge";
import { directionRunsOf, LEFT_TO_RIGHT, OWN_DIRECTION, RIGHT_TO_LEFT } from "../../test/directionRuns";
import { installMainBridge, leaveMainShell, renderMainShell } from "../../test/mainShell";
import { roleRecord } from "../../test/roleRecord";
import { installSystemScheme } from "../../theme/testSupport";
import type { UserProfile } from "../../types";
import type { Role } from "../records";
import { hiringTargetFrom } from "./roleDraft";

function user(role: string): UserProfile {
  return { id: 1, name: "Ada", email: "", role, created_by: null, created_at: "t", updated_at: "t" };
}

const BANK = JSON.stringify([
  { category: "screening", text_en: "Why this team?" },
  { category: "deep_dive", text_en: "Walk through a migration." },
]);

function role(overrides: Partial<Role> = {}): Role {
  return roleRecord({
    id: 7,
    title: "Platform Engineer",
    notes: "Probe on-call",
    closing_date: "2027-01-31",
    hiring_target: 2,
    recruiter_bank_json: JSON.stringify([{ category: "screening", text_en: "Notice period?" }]),
    hiring_manager_bank_json: BANK,
    ...overrides,
  });
}

let bridge: FakeBridge;

/** The role view of `shown` at #/roles/7, for a user of `userRole`. */
async function openRoleView(shown: Role, userRole = "recruiter", handlers: BridgeHandlers = {}) {
  window.history.replaceState(null, "", "#/roles/7");
  bridge = installMainBridge(shown, {
    get_main_dashboard: () => ({
      overview: {},
      velocity: {},
      roles: [{ role: shown, total_candidates: 3, hired_candidates: 1, progress_percent: 50 }],
    }),
    get_role_pipeline_dashboard: () => ({
      stats: { not_started: 2, completed: 1 },
      average_score: 3.25,
      strongest_candidate: "Sam",
      common_gaps: [],
      time_to_hire_days: null,
    }),
    ...handlers,
  });
  renderMainShell(user(userRole));
  await screen.findByText("Role Progress");
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });

describe("RoleView", () => {
  beforeEach(() => {
    localStorage.clear();
    installSystemScheme(false);
  });
  afterEach(() => leaveMainShell(bridge));

  it.each([
    ["active", "Close Role", null, false],
    ["closing_soon", "Close Role", "Closing-soon roles remain interviewable but do not accept new candidates.", true],
    ["closed", "Reopen Role", "This role is read-only. Reopen it to edit the pipeline.", true],
    ["deleted", null, "This role is read-only. Reopen it to edit the pipeline.", true],
  ])("a %s role offers %s, notes %j, locks editing: %s", async (status, lifecycleButton, notice, locked) => {
    await openRoleView(role({ status }));
    const offered = ["Close Role", "Reopen Role"].filter((name) => screen.queryByRole("button", { name }));
    expect(offered).toEqual(lifecycleButton ? [lifecycleButton] : []);
    expect(screen.queryByRole("note")?.textContent ?? null).toBe(notice);
    expect(button("Edit Role")).toHaveProperty("disabled", locked);
    expect(button("Generate Questions")).toHaveProperty("disabled", locked);
    expect(button("+ Add Candidate")).toHaveProperty("disabled", status !== "active");
    expect(screen.getByRole("combobox", { name: "Role status" })).toHaveProperty("disabled", status === "deleted");
  });

  it("shows progress, stage counts and figures from the dashboard row and the pipeline", async () => {
    await openRoleView(role());
    expect(screen.getByText("1/2 Hired · 50%")).toBeTruthy();
    expect(screen.getByText("Closing date: 2027-01-31")).toBeTruthy();
    const tiles = Array.from(document.querySelectorAll(".quorel-role-progress .quorel-role-tile"));
    expect(tiles.map((tile) => tile.textContent)).toEqual(["Not Started2", "In Progress0", "Pending Review0", "Completed1"]);
    const figures = Array.from(document.querySelectorAll(".quorel-role-figure dd")).map((dd) => dd.textContent);
    expect(figures).toEqual(["3.3/5", "Sam", "—", "—"]);
  });

  it.each(["en", "ar"])("reads the strongest candidate and each common gap in its own direction, page in %s", async (language) => {
    localStorage.setItem("quorel-language", language);
    const name = "Eng. سارة عبدالله الحربي";
    const gaps = ["Kafka هو الخيار الأفضل لأن الرسائل لا تضيع أبداً.", "Terraform state", "Kubernetes غير مثبت في الإنتاج"];
    await openRoleView(role(), "recruiter", {
      get_role_pipeline_dashboard: () => ({
        stats: {},
        average_score: null,
        strongest_candidate: name,
        common_gaps: gaps,
        time_to_hire_days: null,
      }),
    });
    const figures = Array.from(document.querySelectorAll(".quorel-role-figure dd"));
    expect(figures[2]!.textContent).toBe(gaps.join(" · "));
    // The figures keep the page's direction.
    expect(figures.map((figure) => figure.getAttribute("dir"))).toEqual([null, null, null, null]);
    expect([name, ...gaps].map((text) => directionRunsOf(text))).toEqual(
      [RIGHT_TO_LEFT, RIGHT_TO_LEFT, LEFT_TO_RIGHT, RIGHT_TO_LEFT].map((run) => [run]),
    );
  });

  describe("the question bank under Edit Role", () => {
    it.each([
      ["recruiter", "auto", "Recruiter Screening Bank (1) — auto-selected"],
      ["admin", "recruiter", "Recruiter Screening Bank (1) — auto-selected"],
      ["admin", "auto", "Technical Deep-Dive Bank (2) — auto-selected"],
    ])("a %s in interview mode %s sees %j", async (who, mode, heading) => {
      await openRoleView(role(), who, { get_admin_interview_mode: () => mode });
      await userEvent.setup().click(button("Edit Role"));
      expect(await screen.findByRole("heading", { name: heading })).toBeTruthy();
    });

    it("lists an object bank of the general column when the chosen one is empty", async () => {
      const general = JSON.stringify({ questions: [{ category: "behavioral", text_en: "Tell me about a conflict." }] });
      await openRoleView(role({ hiring_manager_bank_json: "", question_bank_json: general }), "admin");
      await userEvent.setup().click(button("Edit Role"));
      expect(screen.getByRole("heading", { name: "Technical Deep-Dive Bank (1) — auto-selected" })).toBeTruthy();
      expect(document.querySelector(".quorel-question-bank__list")!.textContent).toBe("1. [behavioral]Tell me about a conflict.");
    });
  });

  describe("the role lifecycle", () => {
    it("calls nothing when closing is declined", async () => {
      await openRoleView(role());
      const before = bridge.calls.length;
      await userEvent.setup().click(button("Close Role"));
      expect(await answerConfirmation("Cancel")).toBe("Close Platform Engineer? It will become read-only.");
      expect(bridge.calls.length).toBe(before);
      expect(window.location.hash).toBe("#/roles/7");
    });

    it("closes the role after the confirmation and returns to the dashboard", async () => {
      await openRoleView(role(), "recruiter", { close_role: () => role({ status: "closed" }) });
      await userEvent.setup().click(button("Close Role"));
      await answerConfirmation("Confirm");
      expect(await screen.findByText("Role closed — moved out of Active")).toBeTruthy();
      expect(bridge.argsOf("close_role")).toEqual([{ roleId: 7 }]);
      expect(window.location.hash).toBe("#/dashboard");
      expect(screen.queryByText("Role Progress")).toBeNull();
    });

    it.each([
      ["keeps the old closing date when the date prompt is cancelled", "Cancel", "2027-01-31"],
      ["sends the closing date typed when it is confirmed", "Confirm", "2027-03-01"],
    ])("%s, and closes the editor", async (_, answer, sent) => {
      await openRoleView(role(), "recruiter", { update_role_lifecycle: () => role({ status: "closing_soon" }) });
      const ui = userEvent.setup();
      await ui.click(button("Edit Role"));
      await ui.selectOptions(screen.getByRole("combobox", { name: "Role status" }), "closing_soon");
      expect(screen.getByRole("textbox", { name: "Optional closing date (YYYY-MM-DD)" })).toHaveProperty("value", "2027-01-31");
      expect(await answerConfirmation(answer, "2027-03-01")).toBe("Optional closing date (YYYY-MM-DD)");
      expect(await screen.findByText("Role marked Closing Soon")).toBeTruthy();
      expect(bridge.argsOf("update_role_lifecycle")).toEqual([
        { input: { role_id: 7, status: "closing_soon", closing_date: sent } },
      ]);
      expect(screen.queryByRole("region", { name: "Role editor" })).toBeNull();
      expect(button("Edit Role")).toHaveProperty("disabled", true);
    });

    it("reopens a closed role", async () => {
      await openRoleView(role({ status: "closed" }), "recruiter", { reopen_role: () => role() });
      await userEvent.setup().click(button("Reopen Role"));
      expect(await screen.findByText("Role marked Active")).toBeTruthy();
      expect(bridge.argsOf("reopen_role")).toEqual([{ roleId: 7 }]);
      expect(button("Edit Role")).toHaveProperty("disabled", false);
    });
  });

  it.each([
    [0, 1],
    [-3, 1],
    ["-3", 1],
    ["x", 1],
    ["", 1],
    [null, 1],
    ["2.7", 2],
    [4, 4],
  ])("stores the hiring target entry %j as %j", (entry, stored) => {
    expect(hiringTargetFrom(entry)).toBe(stored);
  });

  it("saves the edited details with a target of at least 1 and takes the role the core returns", async () => {
    await openRoleView(role(), "recruiter", {
      update_role_details: ({ input }) => role({ notes: (input as { notes: string }).notes, hiring_target: 1 }),
    });
    const ui = userEvent.setup();
    await ui.click(button("Edit Role"));
    const save = button("Save Role Details");
    expect(save).toHaveProperty("disabled", true);
    const notes = screen.getByRole("textbox", { name: "Notes & Interviewer Briefing" });
    await ui.clear(notes);
    await ui.type(notes, "Probe incident reviews");
    const target = screen.getByRole("spinbutton", { name: "Hiring Target" });
    await ui.clear(target);
    await ui.type(target, "0");
    await ui.click(save);
    expect(bridge.argsOf("update_role_details")).toEqual([
      {
        input: {
          id: 7,
          jd_text: "Build services",
          notes: "Probe incident reviews",
          company_context: "",
          closing_date: "2027-01-31",
          hiring_target: 1,
        },
      },
    ]);
    expect(button("Save Role Details")).toHaveProperty("disabled", true);
    expect((target as HTMLInputElement).value).toBe("1");
    expect(screen.getByText("1/1 Hired · 50%")).toBeTruthy();
  });

  describe("a reply that arrives after the user moved to another role", () => {
    const analyst = role({ id: 8, title: "Data Analyst" });

    it.each([
      [
        "saved details",
        "update_role_details",
        async (ui: ReturnType<typeof userEvent.setup>) => {
          await ui.type(screen.getByRole("textbox", { name: "Notes & Interviewer Briefing" }), "!");
          await ui.click(button("Save Role Details"));
        },
      ],
      [
        "a lifecycle change",
        "update_role_lifecycle",
        async (ui: ReturnType<typeof userEvent.setup>) => {
          await ui.selectOptions(screen.getByRole("combobox", { name: "Role status" }), "closing_soon");
          await answerConfirmation("Confirm", "2027-02-01");
        },
      ],
    ])("leaves the other role shown after %s", async (_, command, start) => {
      let answer: (value: unknown) => void = () => {};
      await openRoleView(role(), "recruiter", {
        get_role: ({ id }) => (id === 8 ? analyst : role()),
        [command]: () => new Promise((resolve) => (answer = resolve)),
      });
      const ui = userEvent.setup();
      await ui.click(button("Edit Role"));
      await start(ui);
      expect(bridge.argsOf(command)).toHaveLength(1);
      await act(async () => {
        window.location.hash = "#/roles/8";
        window.dispatchEvent(new HashChangeEvent("hashchange"));
      });
      expect(await screen.findAllByRole("heading", { name: "Data Analyst" })).toHaveLength(2);
      // Role 7's reply: its notes and status must not land on role 8.
      await act(async () => answer(role({ notes: "changed", status: "closing_soon" })));
      for (let turn = 0; turn < 5; turn++) await act(async () => {});
      expect(screen.getAllByRole("heading", { name: "Data Analyst" })).toHaveLength(2);
      expect(screen.queryByRole("heading", { name: "Platform Engineer" })).toBeNull();
      expect((screen.getByRole("textbox", { name: "Notes & Interviewer Briefing" }) as HTMLTextAreaElement).value).toBe(
        "Probe on-call",
      );
    });
  });

  it("gives every text field of the editor and the company its own direction", async () => {
    await openRoleView(role());
    const ui = userEvent.setup();
    await ui.click(button("Edit Role"));
    await ui.click(button(/Company Details/));
    const fields = Array.from(document.querySelectorAll(".quorel-role-view input:not([type=date]), .quorel-role-view textarea"));
    expect(fields.length).toBe(10);
    expect(fields.filter((field) => field.getAttribute("dir") !== "auto")).toEqual([]);
  });

  it("saves the company context as typed and clears its toast after 2.5 seconds", async () => {
    await openRoleView(role({ company_name: "Acme" }), "recruiter", { update_role_context: () => role({ company_name: "Acme Labs" }) });
    const ui = userEvent.setup();
    await ui.click(button(/Company Details/));
    await ui.type(screen.getByRole("textbox", { name: "Company Name" }), " Labs");
    await ui.selectOptions(screen.getByRole("combobox", { name: "Work Mode" }), "hybrid");
    // The toast's timer starts with the reply; user-event itself waits on real timers.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await act(async () => fireEvent.click(button("Save Context")));
    expect(bridge.argsOf("update_role_context")).toEqual([
      {
        roleId: 7,
        companyName: "Acme Labs",
        companyDescription: "",
        targetMarket: "",
        techStack: "",
        employeeCount: "",
        workMode: "hybrid",
        location: "",
      },
    ]);
    expect(screen.getByText("Company context saved")).toBeTruthy();
    expect((screen.getByRole("textbox", { name: "Company Name" }) as HTMLInputElement).value).toBe("Acme Labs");
    await act(async () => vi.advanceTimersByTime(2499));
    expect(screen.queryByText("Company context saved")).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByText("Company context saved")).toBeNull();
  });

  describe("a save keeps what is typed and not saved in the other part of the role", () => {
    const typedNotes = "Probe on-call, then hiring loops";
    // Each reply holds what its save sent and, of the other part, what was stored.
    const handlers = {
      update_role_context: () => role({ company_name: "Acme Labs" }),
      update_role_details: () => role({ company_name: "Acme", notes: typedNotes }),
    };

    it.each([
      ["Save Context", "update_role_context"],
      ["Save Role Details", "update_role_details"],
    ])("%s", async (saveButton, command) => {
      await openRoleView(role({ company_name: "Acme" }), "recruiter", handlers);
      const ui = userEvent.setup();
      await ui.click(button("Edit Role"));
      await ui.click(button(/Company Details/));
      const notes = screen.getByRole("textbox", { name: "Notes & Interviewer Briefing" }) as HTMLTextAreaElement;
      const companyName = screen.getByRole("textbox", { name: "Company Name" }) as HTMLInputElement;
      await ui.type(notes, ", then hiring loops");
      await ui.type(companyName, " Labs");
      await ui.click(button(saveButton));
      expect(bridge.argsOf(command)).toHaveLength(1);
      expect([notes.value, companyName.value]).toEqual([typedNotes, "Acme Labs"]);
      // The editor still offers to save its text while it is unsaved.
      expect(button("Save Role Details")).toHaveProperty("disabled", command === "update_role_details");
    });
  });

  describe("the hiring report", () => {
    const report = {
      role_id: 7,
      role_title: "Platform Engineer",
      role_status: "active",
      generated_at: "2026-12-12 21:00:00",
      total_candidates: 2,
      active_candidates: 1,
      archived_candidates: 1,
      hired_count: 0,
      rejected_count: 0,
      candidates: [
        {
          candidate_id: 1,
          name: "<img src=x onerror=alert(1)>",
          email: "",
          match_percentage: 82,
          fit_category: "strong_fit",
          experience_level: "",
          pipeline_stage: "completed",
          final_decision: "",
          overall_score: 4.25,
          session_decision: "Strong Hire",
          summary: "Line one\nLine two",
          is_archived: false,
        },
        {
          candidate_id: 2,
          name: "Rana",
          email: "rana@x.io",
          match_percentage: 40,
          fit_category: "",
          experience_level: "senior",
          pipeline_stage: "not_started",
          final_decision: "MORE INFO",
          session_decision: "",
          summary: "",
          is_archived: true,
        },
      ],
    };

    it("puts a refusal in the error line and generates nothing", async () => {
      await openRoleView(role(), "recruiter", {
        authorize_action: () => Promise.reject("403 Forbidden: recruiter cannot perform export_reports"),
      });
      await userEvent.setup().click(button("📊 Generate Report"));
      expect((await screen.findByRole("alert")).textContent).toBe("403 Forbidden: recruiter cannot perform export_reports");
      expect(bridge.argsOf("authorize_action")).toEqual([{ action: "export_reports" }]);
      expect(bridge.argsOf("generate_role_report")).toEqual([]);
      expect(screen.queryByRole("dialog")).toBeNull();
    });

    it("shows the report as text, prints it and closes", async () => {
      const print = vi.spyOn(window, "print").mockImplementation(() => {});
      await openRoleView(role(), "recruiter", { generate_role_report: () => report });
      const ui = userEvent.setup();
      await ui.click(button("📊 Generate Report"));
      const dialog = await screen.findByRole("dialog", { name: "Role Hiring Report" });
      expect(bridge.argsOf("generate_role_report")).toEqual([{ roleId: 7 }]);
      expect(within(dialog).getByText("Platform Engineer").closest("p")!.textContent).toBe(
        "Platform Engineer · active · generated 2026-12-12 21:00:00",
      );
      const blocks = Array.from(dialog.querySelectorAll("article")).map((block) =>
        Array.from(block.children).map((line) => line.textContent),
      );
      expect(blocks).toEqual([
        [
          "<img src=x onerror=alert(1)>",
          "Resume Match 82% · strong fit",
          "No email · level n/a · stage completed",
          "Decision: Strong Hire · Score 4.3/5",
          "Line one\nLine two",
        ],
        ["Rana", "Resume Match 40%", "rana@x.io · senior · stage not_started · Archived", "Decision: MORE INFO"],
      ]);
      expect(dialog.querySelector("img")).toBeNull();
      // The fit label alone is isolated: its separator belongs to the line around it.
      expect(directionRunsOf("strong fit", dialog)).toEqual([OWN_DIRECTION]);
      expect((dialog.querySelectorAll("article")[1] as HTMLElement).style.opacity).toBe("0.65");
      await ui.click(within(dialog).getByRole("button", { name: "Print" }));
      expect(print).toHaveBeenCalledOnce();
      await ui.click(within(dialog).getByRole("button", { name: "Close" }));
      expect(screen.queryByRole("dialog")).toBeNull();
    });
  });

  it("hands the comparison rows to the comparison view and shows a refusal", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    let refuse = false;
    const rows = [{ candidate_id: 3, name: "Sam", sessions: [{ session_number: 1, scores: [{ category: "Technical", score: 4 }] }] }];
    await openRoleView(role(), "recruiter", {
      get_candidates_for_comparison: () => (refuse ? Promise.reject("Role 7 not found") : rows),
    });
    const ui = userEvent.setup();
    await ui.click(button("📊 Compare Candidates"));
    expect(bridge.argsOf("get_candidates_for_comparison")).toEqual([{ roleId: 7 }]);
    expect(log).toHaveBeenCalledWith("Candidate comparison rows:", 1, rows);
    expect(screen.getByRole("dialog").textContent).toContain("Platform Engineer — Candidate Comparison");
    await ui.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));
    expect(document.querySelector("[data-view='compare']")).toBeNull();
    refuse = true;
    await ui.click(button("📊 Compare Candidates"));
    expect((await screen.findByRole("alert")).textContent).toBe("Role 7 not found");
    refuse = false;
    await ui.click(button("📊 Compare Candidates"));
    await ui.click(within(screen.getByRole("dialog")).getByRole("button", { name: "View Profile →" }));
    expect(window.location.hash).toBe("#/roles/7/candidates/3/profile");
    expect(document.querySelector("[data-view='compare']")).toBeNull();
  });

  it("opens the archived candidates of this role, or shows the refusal", async () => {
    let refuse = false;
    await openRoleView(role(), "recruiter", {
      list_archived_candidates_for_role: () =>
        refuse ? Promise.reject("Role 7 not found") : [{ id: 3, role_id: 7, name: "Sam", email: "sam@x.io", status: "archived" }],
    });
    const ui = userEvent.setup();
    await ui.click(button("Archived Candidates"));
    const dialog = await screen.findByRole("dialog", { name: "Archive · Platform Engineer" });
    expect(within(dialog).getByRole("listitem").firstElementChild!.textContent).toBe("Sam · sam@x.io");
    expect(bridge.argsOf("list_archived_candidates_for_role")).toEqual([{ roleId: 7 }]);
    await ui.click(within(dialog).getByRole("button", { name: "Close" }));
    refuse = true;
    await ui.click(button("Archived Candidates"));
    expect((await screen.findByRole("alert")).textContent).toBe("Role 7 not found");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("deletes an archived candidate of the role for good and reloads the role's lists and the dashboard", async () => {
    await openRoleView(role(), "admin", {
      list_archived_candidates_for_role: () => [{ id: 3, role_id: 7, name: "Sam", email: "sam@x.io", status: "archived" }],
    });
    const ui = userEvent.setup();
    await ui.click(button("Archived Candidates"));
    const dialog = await screen.findByRole("dialog", { name: "Archive · Platform Engineer" });
    bridge.calls.length = 0;
    await ui.click(within(dialog).getByRole("button", { name: "Delete Permanently" }));
    expect(await answerConfirmation("Confirm")).toBe("Permanently delete Sam? This cannot be undone.");
    await within(dialog).findByText("No archived candidates.");
    expect(bridge.calls.map((call) => call.command).sort()).toEqual([
      "delete_candidate",
      "get_candidate_comparison_data",
      "get_main_dashboard",
      "get_role_pipeline_dashboard",
      "list_candidates_for_role",
      "permanently_delete_candidate",
    ]);
    expect(bridge.calls.slice(0, 2)).toEqual([
      { command: "delete_candidate", args: { candidateId: 3 } },
      { command: "permanently_delete_candidate", args: { candidateId: 3 } },
    ]);
    expect(screen.queryAllByRole("alert")).toEqual([]);
  });

  it("reads the role's title in the headings of the comparison, the hiring report and the archived list by the line rule", async () => {
    // Right to left by its words, left to right by its first letter.
    const title = "Lead مهندس المنصات والبنية";
    await openRoleView(role({ title }), "recruiter", {
      get_candidates_for_comparison: () => [],
      generate_role_report: () => ({
        role_id: 7,
        role_title: title,
        role_status: "active",
        generated_at: "2026-12-12 21:00:00",
        total_candidates: 0,
        active_candidates: 0,
        archived_candidates: 0,
        hired_count: 0,
        rejected_count: 0,
        candidates: [],
      }),
      list_archived_candidates_for_role: () => [],
    });
    const ui = userEvent.setup();
    const titleRunsOfDialog = () => directionRunsOf(title, screen.getByRole("dialog"));
    for (const opener of ["📊 Compare Candidates", "📊 Generate Report", "Archived Candidates"]) {
      await ui.click(button(opener));
      await screen.findByRole("dialog");
      expect(titleRunsOfDialog(), opener).toEqual([RIGHT_TO_LEFT]);
      await ui.click(within(screen.getByRole("dialog")).getByRole("button", { name: /Close/ }));
    }
  });

  it("deletes the role without asking and returns to the dashboard", async () => {
    await openRoleView(role(), "admin");
    await userEvent.setup().click(button("Delete Role"));
    expect(bridge.argsOf("delete_role")).toEqual([{ id: 7 }]);
    expect(openConfirmation()).toBeNull();
    expect(window.location.hash).toBe("#/dashboard");
  });

  // At a thousand roles the dashboard's reply is tens of megabytes: one per change.
  it.each([
    ["Close Role", { close_role: () => role({ status: "closed" }) }],
    ["Delete Role", {}],
  ])("%s from the role's view asks for the dashboard once", async (action, handlers) => {
    await openRoleView(role(), "admin", handlers);
    const before = bridge.argsOf("get_main_dashboard").length;
    await userEvent.setup().click(button(action));
    if (openConfirmation()) await answerConfirmation("Confirm");
    await screen.findByRole("heading", { name: "Active Roles" });
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(window.location.hash).toBe("#/dashboard");
    expect(bridge.argsOf("get_main_dashboard").length - before).toBe(1);
  });

  it("stores the role with its new questions", async () => {
    const fresh = JSON.stringify([{ category: "deep_dive", text_en: "New one" }]);
    await openRoleView(role(), "admin", { regenerate_role_questions: () => role({ hiring_manager_bank_json: fresh }) });
    const ui = userEvent.setup();
    await ui.click(button("Edit Role"));
    await ui.click(button("Generate Questions"));
    expect(await screen.findByRole("heading", { name: "Technical Deep-Dive Bank (1) — auto-selected" })).toBeTruthy();
    expect(bridge.argsOf("regenerate_role_questions")).toEqual([{ id: 7 }]);
  });
});
