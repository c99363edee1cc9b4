import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PAGE_LANGUAGE_KEY } from "../../i18n";
import { directionRunsOf, LEFT_TO_RIGHT } from "../../test/directionRuns";
import { answerConfirmation } from "../../test/confirmation";
import { installFakeBridge, type BridgeHandlers } from "../../test/fakeBridge";
import { renderMainShell } from "../../test/mainShell";
import { installSystemScheme } from "../../theme/testSupport";
import type { UserProfile } from "../../types";
import { FIRST_SCREENFUL } from "./useGrowingCount";

const PROFILES: Record<string, UserProfile> = Object.fromEntries(
  ["admin", "recruiter", "hiring_manager", "interviewer"].map((role, index) => [
    role,
    { id: index + 1, name: "Ada", email: "", role, created_by: null, created_at: "t", updated_at: "t" },
  ]),
);

function role(id: number, title: string, status: string, extra: Record<string, unknown> = {}) {
  return { role: { id, title, status, seniority: "Senior", location: null, work_mode: null, primary_language: null, ...extra }, total_candidates: id * 10 };
}

function dashboard(roles: ReturnType<typeof role>[] = []) {
  return {
    overview: { active_roles: 12, active_candidates: 34, closing_roles: 1, closing_candidates: 5, closed_roles: 2, deleted_roles: 3 },
    velocity: { average_time_to_hire_days: 6.6, interviews_this_week: 4, qualified_candidates: 7, rejected_candidates: 8, pending_candidates: 19 },
    roles,
  };
}

function renderDashboard(roleName: string, handlers: BridgeHandlers = {}) {
  const bridge = installFakeBridge({ get_main_dashboard: () => dashboard(), get_admin_interview_mode: () => "auto", ...handlers });
  renderMainShell(PROFILES[roleName]!);
  return bridge;
}

const loaded = () => screen.findByText("Pipeline Velocity", { selector: "h3" });

describe("DashboardView", () => {
  beforeEach(() => {
    localStorage.clear();
    installSystemScheme(false);
    window.history.replaceState(null, "", "#/dashboard");
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    delete window.__QUOREL_IPC__;
    window.history.replaceState(null, "", window.location.pathname);
  });

  it.each([
    ["recruiter", true],
    ["hiring_manager", false],
  ])("shows the empty box to a %s, with the create button: %s", async (who, canCreate) => {
    renderDashboard(who);
    expect(await screen.findByText("No active roles yet")).toBeTruthy();
    expect(screen.queryByText("+ Create your first role") !== null).toBe(canCreate);
    expect(screen.queryByText("New Role +") !== null).toBe(canCreate);
    if (canCreate) {
      fireEvent.click(screen.getByText("+ Create your first role"));
      expect(screen.getByRole("heading", { name: "New Role +" })).toBeTruthy();
    }
  });

  it("keeps the English sentences of the empty box and of an empty archive one left-to-right run each", async () => {
    renderDashboard("recruiter", { list_archived_candidates: () => [] });
    await screen.findByText("No active roles yet");
    const empty = "Create a role to start tracking candidates and interview pipelines.";
    expect(directionRunsOf(empty)).toEqual([LEFT_TO_RIGHT]);
    fireEvent.click(screen.getByText("All Archived Candidates"));
    await screen.findByRole("dialog", { name: "Archived Candidates" });
    expect(directionRunsOf("No archived candidates.")).toEqual([LEFT_TO_RIGHT]);
  });

  it("lists open roles with their facts and shows an untrusted title as text", async () => {
    const title = "<img src=x onerror=alert(1)>";
    renderDashboard("admin", {
      get_main_dashboard: () =>
        dashboard([
          role(1, title, "active", { location: " Riyadh ", work_mode: "", seniority: "Senior" }),
          role(2, "Closed one", "closed"),
        ]),
    });
    expect(await screen.findByText(title)).toBeTruthy();
    expect(document.querySelector("img[src='x']")).toBeNull();
    expect(screen.getByText("Riyadh · Senior")).toBeTruthy();
    expect(screen.getByText("10 candidates")).toBeTruthy();
    expect(screen.queryByText("Closed one")).toBeNull();
  });

  describe("Email All Candidates", () => {
    const roles = [role(1, "A", "active"), role(2, "B", "closing_soon"), role(3, "C", "closed")];
    const mailed = (bridge: ReturnType<typeof renderDashboard>) => bridge.argsOf("plugin:mail|open");

    it("hands the mail program one link with every address in role order, duplicates kept", async () => {
      const bridge = renderDashboard("admin", {
        get_main_dashboard: () => dashboard(roles),
        list_candidates_for_role: ({ roleId }) =>
          roleId === 1
            ? [{ email: " sam@x.io " }, { email: "" }, { email: null }]
            : [{ email: "rana+1@x.io" }, { email: "sam@x.io" }],
      });
      await loaded();
      fireEvent.click(screen.getByText("Email All Candidates"));
      await waitFor(() => expect(mailed(bridge)).toHaveLength(1));
      expect(mailed(bridge)[0]).toEqual({
        link: "mailto:?bcc=sam%40x.io%2Crana%2B1%40x.io%2Csam%40x.io&subject=Hiring%20process%20update",
      });
      expect(bridge.argsOf("list_candidates_for_role")).toEqual([
        { roleId: 1 },
        { roleId: 2 },
      ]);
      expect(bridge.refused).toEqual([]);
      expect(screen.queryByRole("alert")).toBeNull();
    });

    it("says in the error line that no mail program opened the link", async () => {
      renderDashboard("admin", {
        get_main_dashboard: () => dashboard(roles),
        list_candidates_for_role: () => [{ email: "a@x.io" }],
        "plugin:mail|open": () => Promise.reject("No application is registered as handling this file"),
      });
      await loaded();
      fireEvent.click(screen.getByText("Email All Candidates"));
      expect(await screen.findByText("No mail program opened the message")).toBeTruthy();
    });

    it("says so when no address is left, and opens nothing", async () => {
      const bridge = renderDashboard("admin", {
        get_main_dashboard: () => dashboard(roles),
        list_candidates_for_role: () => [{ email: "  " }],
      });
      await loaded();
      fireEvent.click(screen.getByText("Email All Candidates"));
      expect(await screen.findByText("No candidate email addresses found")).toBeTruthy();
      expect(mailed(bridge)).toEqual([]);
    });

    it("puts a refused list in the error line and opens nothing", async () => {
      const bridge = renderDashboard("admin", {
        get_main_dashboard: () => dashboard(roles),
        list_candidates_for_role: ({ roleId }) => (roleId === 2 ? Promise.reject("Role 2 not found") : [{ email: "a@x.io" }]),
      });
      await loaded();
      fireEvent.click(screen.getByText("Email All Candidates"));
      expect(await screen.findByText("Role 2 not found")).toBeTruthy();
      expect(mailed(bridge)).toEqual([]);
    });
  });

  it.each([
    ["admin", ["Restore", "Permanently Delete"]],
    ["recruiter", ["→ View Role"]],
  ])("offers a deleted role's recovery to %s as %j", async (who, actions) => {
    renderDashboard(who, { get_main_dashboard: () => dashboard([role(4, "Gone", "deleted")]) });
    await loaded();
    fireEvent.click(screen.getByText("Show Closed Roles"));
    const card = screen.getByText("Gone").closest("article")!;
    expect(within(card).getAllByRole("button").map((b) => b.textContent)).toEqual(actions);
  });

  it("restores a deleted role and permanently deletes one only after the confirmation", async () => {
    const bridge = renderDashboard("admin", { get_main_dashboard: () => dashboard([role(4, "Gone", "deleted")]) });
    await loaded();
    fireEvent.click(screen.getByText("Show Closed Roles"));
    fireEvent.click(screen.getByText("Permanently Delete"));
    expect(await answerConfirmation("Cancel")).toBe("Permanently delete Gone and all candidate data? This cannot be undone.");
    expect(bridge.calls.map((c) => c.command)).not.toContain("permanently_delete_role");
    fireEvent.click(screen.getByText("Permanently Delete"));
    await answerConfirmation("Confirm");
    await waitFor(() => expect(bridge.calls.at(-1)?.command).toBe("get_main_dashboard"));
    fireEvent.click(screen.getByText("Restore"));
    await waitFor(() => expect(bridge.calls.at(-1)?.command).toBe("get_main_dashboard"));
    expect(bridge.calls.filter((c) => c.command.endsWith("_role"))).toEqual([
      { command: "permanently_delete_role", args: { roleId: 4 } },
      { command: "restore_role", args: { roleId: 4 } },
    ]);
  });

  it("reopens a closed role for those who may edit roles", async () => {
    const bridge = renderDashboard("recruiter", {
      get_main_dashboard: () => dashboard([role(5, "Paused", "closed")]),
      reopen_role: () => role(5, "Paused", "active").role,
    });
    await loaded();
    fireEvent.click(screen.getByText("Show Closed Roles"));
    fireEvent.click(screen.getByText("Reopen Role"));
    expect(await screen.findByText("Role marked Active")).toBeTruthy();
    expect(bridge.calls.find((c) => c.command === "reopen_role")?.args).toEqual({ roleId: 5 });
  });

  it("writes Arabic digits everywhere but the pending count of the pace card", async () => {
    localStorage.setItem(PAGE_LANGUAGE_KEY, "ar");
    renderDashboard("admin");
    const pace = (await screen.findByText("سرعة مسار التوظيف", { selector: "h3" })).closest("section")!;
    const pairs = Array.from(pace.querySelectorAll("dd")).map((dd) => dd.textContent);
    expect(pairs).toEqual(["٧ days", "٤", "٧", "٨", "19"]);
    const values = Array.from(document.querySelectorAll(".quorel-stat-card__value")).map((v) => v.textContent);
    expect(values).toEqual(["١٢", "١", "٢", "٤"]);
    expect(document.querySelectorAll(".quorel-stat-card__detail")[3]!.textContent).toBe("٧ مؤهل · ١٩ قيد الانتظار");
  });

  it("keeps the mode the core returns when the administrator changes it", async () => {
    const bridge = renderDashboard("admin", { set_admin_interview_mode: () => "recruiter" });
    await loaded();
    const select = screen.getByRole("combobox", { name: "Interview mode" }) as HTMLSelectElement;
    fireEvent.change(select, { target: { value: "recruiter" } });
    await waitFor(() => expect(select.value).toBe("recruiter"));
    expect(bridge.calls.at(-1)).toEqual({ command: "set_admin_interview_mode", args: { mode: "recruiter" } });
  });

  describe("a long list of roles", () => {
    const many = (count: number, candidates = (id: number) => id * 10) =>
      dashboard(
        Array.from({ length: count }, (_, index) => ({ ...role(index + 1, `Role ${index + 1}`, "active"), total_candidates: candidates(index + 1) })),
      );
    const titles = () => Array.from(document.querySelectorAll(".quorel-role-card-title")).map((title) => title.textContent);

    it("shows the first screenful at once and then every card, in order from the top, none moved", async () => {
      const count = FIRST_SCREENFUL * 4 + 7;
      renderDashboard("admin", { get_main_dashboard: () => many(count) });
      await loaded();
      const first = titles();
      expect(first.length).toBeGreaterThanOrEqual(FIRST_SCREENFUL);
      const firstCard = document.querySelector(".quorel-role-card");
      await waitFor(() => expect(titles()).toHaveLength(count));
      expect(titles()).toEqual(Array.from({ length: count }, (_, index) => `Role ${index + 1}`));
      expect(document.querySelector(".quorel-role-card")).toBe(firstCard);
      // The last card opens its own role.
      const last = screen.getByText(`Role ${count}`).closest("article")!;
      fireEvent.click(within(last).getByText("→ View Role"));
      await waitFor(() => expect(window.location.hash).toBe(`#/roles/${count}`));
    });

    it("applies a refresh to the cards in place, with no Loading line meanwhile", async () => {
      let replies = 0;
      let answer: (reply: unknown) => void = () => {};
      renderDashboard("admin", {
        get_main_dashboard: () =>
          ++replies === 1 ? many(40) : new Promise((resolve) => (answer = resolve)),
      });
      await loaded();
      await waitFor(() => expect(titles()).toHaveLength(40));
      const card = screen.getByText("Role 33").closest("article")!;
      expect(within(card).getByText("330 candidates")).toBeTruthy();

      act(() => {
        window.location.hash = "#/dashboard/";
      });
      await waitFor(() => expect(replies).toBe(2));
      expect(screen.queryByText("Loading...")).toBeNull();
      expect(titles()).toHaveLength(40);

      await act(async () => answer(many(40, (id) => (id === 33 ? 7 : id * 10))));
      expect(within(card).getByText("7 candidates")).toBeTruthy();
      expect(screen.getByText("Role 33").closest("article")).toBe(card);
      expect(titles()).toHaveLength(40);
    });
  });

  describe("archived candidates", () => {
    const archived = [
      { id: 8, role_id: 1, name: "Sam", email: "sam@x.io", status: "archived" },
      { id: 9, role_id: 1, name: "Rana", email: "", status: "archived" },
    ];

    /** Opens the dialog from the dashboard as an administrator, with what the bridge was asked until then forgotten. */
    async function openArchived(handlers: BridgeHandlers = {}) {
      const bridge = renderDashboard("admin", { list_archived_candidates: () => archived, ...handlers });
      await loaded();
      fireEvent.click(screen.getByText("All Archived Candidates"));
      const dialog = await screen.findByRole("dialog", { name: "Archived Candidates" });
      bridge.calls.length = 0;
      return { bridge, dialog };
    }

    const rowLines = (dialog: HTMLElement) =>
      within(dialog).queryAllByRole("listitem").map((row) => row.firstElementChild!.textContent);
    const rowOf = (dialog: HTMLElement, name: string) =>
      within(dialog).getAllByRole("listitem").find((row) => row.firstElementChild!.textContent!.startsWith(name))!;
    const alerts = () => screen.queryAllByRole("alert");

    it("writes a candidate as name · address, and by name alone without an address", async () => {
      const { dialog } = await openArchived();
      expect(rowLines(dialog)).toEqual(["Sam · sam@x.io", "Rana"]);
    });

    it("restores a candidate: unarchived, the dashboard refreshed, the row gone", async () => {
      const { bridge, dialog } = await openArchived();
      fireEvent.click(within(rowOf(dialog, "Sam")).getByText("Restore"));
      expect(await screen.findByText("Candidate unarchived")).toBeTruthy();
      expect(rowLines(dialog)).toEqual(["Rana"]);
      expect(bridge.calls.map((c) => c.command)).toEqual(["unarchive_candidate", "get_main_dashboard"]);
      expect(bridge.calls[0]!.args).toEqual({ candidateId: 8 });
    });

    it("deletes a candidate for good once confirmed: the soft delete, the permanent one, the dashboard refreshed, the row gone", async () => {
      const { bridge, dialog } = await openArchived();
      fireEvent.click(within(rowOf(dialog, "Rana")).getByText("Delete Permanently"));
      expect(await answerConfirmation("Confirm")).toBe("Permanently delete Rana? This cannot be undone.");
      await waitFor(() => expect(rowLines(dialog)).toEqual(["Sam · sam@x.io"]));
      expect(bridge.calls).toEqual([
        { command: "delete_candidate", args: { candidateId: 9 } },
        { command: "permanently_delete_candidate", args: { candidateId: 9 } },
        { command: "get_main_dashboard", args: {} },
      ]);
      expect(alerts()).toEqual([]);
    });

    it("sends nothing when the permanent deletion is not confirmed", async () => {
      const { bridge, dialog } = await openArchived();
      fireEvent.click(within(rowOf(dialog, "Rana")).getByText("Delete Permanently"));
      await answerConfirmation("Cancel");
      expect(bridge.calls).toEqual([]);
      expect(rowLines(dialog)).toEqual(["Sam · sam@x.io", "Rana"]);
    });

    // Once the soft delete went through the candidate has changed, so the dashboard reloads.
    it.each([
      ["Restore", "unarchive_candidate", "Failed to unarchive candidate: disk I/O error", ["unarchive_candidate"]],
      ["Delete Permanently", "delete_candidate", "403 Forbidden: interviewer cannot perform archive_candidate", ["delete_candidate"]],
      ["Delete Permanently", "permanently_delete_candidate", "403 Forbidden: recruiter cannot perform delete_candidate", [
        "delete_candidate",
        "permanently_delete_candidate",
        "get_main_dashboard",
      ]],
    ])("shows why %s was refused by %s inside the dialog and keeps the row", async (button, command, text, sent) => {
      const { bridge, dialog } = await openArchived({ [command]: () => Promise.reject(text) });
      fireEvent.click(within(rowOf(dialog, "Rana")).getByText(button));
      if (button === "Delete Permanently") await answerConfirmation("Confirm");
      expect((await within(dialog).findByRole("alert")).textContent).toBe(text);
      await waitFor(() => expect(bridge.calls.map((c) => c.command)).toEqual(sent));
      expect(alerts()).toHaveLength(1);
      expect(rowLines(dialog)).toEqual(["Sam · sam@x.io", "Rana"]);
    });

    it("shows no permanent deletion without the right to delete candidates", async () => {
      renderDashboard("recruiter", { list_archived_candidates: () => [] });
      await loaded();
      fireEvent.click(screen.getByText("All Archived Candidates"));
      const dialog = await screen.findByRole("dialog", { name: "Archived Candidates" });
      expect(within(dialog).getByText("No archived candidates.")).toBeTruthy();
    });
  });
});
