import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LanguageProvider } from "../i18n";
import { ConfirmationProvider } from "../shell/confirmation/ConfirmationProvider";
import { reloadPage } from "../shell/reloadPage";
import { PROFILE_CACHE_KEY } from "../storage";
import { installFakeBridge, type BridgeHandlers } from "../test/fakeBridge";
import { roleRecord } from "../test/roleRecord";
import { ThemeProvider } from "../theme";
import { installSystemScheme } from "../theme/testSupport";
import type { UserProfile } from "../types";
import { MainShell } from "./MainShell";
import { SHORTCUTS_TEXT } from "./MenuPanel";

vi.mock("../shell/reloadPage", () => ({ reloadPage: vi.fn() }));

const ADA: UserProfile = { id: 1, name: "Ada", email: "", role: "admin", created_by: null, created_at: "t", updated_at: "t" };
const REA: UserProfile = { ...ADA, id: 2, name: "Rea", role: "recruiter" };
const DASHBOARD = { overview: {}, velocity: {}, roles: [] };

function renderShell(profile = ADA, handlers: BridgeHandlers = {}) {
  const bridge = installFakeBridge({ get_main_dashboard: () => DASHBOARD, get_admin_interview_mode: () => "auto", ...handlers });
  const onSwitchRole = vi.fn();
  const onUserChanged = vi.fn();
  render(
    <ThemeProvider>
      <LanguageProvider>
        <ConfirmationProvider>
          <MainShell profile={profile} onSwitchRole={onSwitchRole} onUserChanged={onUserChanged} />
        </ConfirmationProvider>
      </LanguageProvider>
    </ThemeProvider>,
  );
  return { bridge, onSwitchRole, onUserChanged };
}

const openMenu = (label = "Menu") => {
  fireEvent.click(screen.getByRole("button", { name: label }));
  return screen.getByRole("dialog", { name: label });
};

describe("MainShell", () => {
  beforeEach(() => {
    localStorage.clear();
    installSystemScheme(false);
    window.history.replaceState(null, "", "#/dashboard");
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    delete window.__QUOREL_IPC__;
    window.history.replaceState(null, "", window.location.pathname);
  });

  it("shows a role's title as text, with no markup made from it", async () => {
    window.history.replaceState(null, "", "#/roles/7");
    const title = "<img src=x onerror=alert(1)>";
    renderShell(ADA, { get_role: () => ({ id: 7, title, status: "active", seniority: "Senior", primary_language: null }) });
    // The header and the role view both name the role.
    expect(await screen.findAllByRole("heading", { name: title })).toHaveLength(2);
    expect(document.querySelector("img[src='x']")).toBeNull();
    expect(screen.getByRole("button", { name: "← Back" })).toBeTruthy();
  });

  it("goes back from a role to the dashboard", async () => {
    window.history.replaceState(null, "", "#/roles/7");
    renderShell(ADA, { get_role: () => ({ id: 7, title: "Analyst", status: "active", seniority: "Mid", primary_language: null }) });
    fireEvent.click(await screen.findByRole("button", { name: "← Back" }));
    expect(window.location.hash).toBe("#/dashboard");
    expect(screen.queryByRole("heading", { name: "Analyst" })).toBeNull();
    expect(screen.queryByRole("button", { name: "← Back" })).toBeNull();
  });

  it("turns the shell right-to-left in Arabic, with the pill offering English", async () => {
    renderShell();
    const pill = screen.getByRole("button", { name: "Toggle language" });
    expect([pill.textContent, pill.title]).toEqual(["🇬🇧 العربية", "Switch to Arabic"]);
    fireEvent.click(pill);
    expect([pill.textContent, pill.title]).toEqual(["🇸🇦 EN", "Switch to English"]);
    expect(document.querySelector(".quorel-app-shell")!.getAttribute("dir")).toBe("rtl");
    expect(document.documentElement.dir).toBe("rtl");
    const menu = openMenu("القائمة");
    expect(within(menu).getByText("دليل المساعدة")).toBeTruthy();
    // The texts dictionary has none of these; they stay English on an Arabic page.
    for (const english of ["Theme", "Role", "Switch Role", "Switch User", "Admin Panel", "Shortcuts"]) {
      expect(within(menu).getByText(english)).toBeTruthy();
    }
    expect(menu.querySelector(".quorel-menu-panel__shortcuts")!.textContent).toBe(SHORTCUTS_TEXT);
  });

  it("opens the help guide and Switch Role from the menu, closing the menu", async () => {
    const { onSwitchRole } = renderShell();
    fireEvent.click(within(openMenu()).getByText("Help Guide"));
    expect(screen.queryByRole("dialog", { name: "Menu" })).toBeNull();
    expect(screen.getByRole("heading", { name: "Help Guide" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /close/i }));
    fireEvent.click(within(openMenu()).getByText("Switch Role"));
    expect(onSwitchRole).toHaveBeenCalledOnce();
    expect(screen.queryByRole("dialog", { name: "Menu" })).toBeNull();
  });

  it("switches the active user from the list of users", async () => {
    const { bridge, onUserChanged } = renderShell(ADA, {
      list_user_choices: () => [ADA, REA],
      switch_active_user: () => REA,
    });
    fireEvent.click(within(openMenu()).getByText("Switch User"));
    const dialog = await screen.findByRole("dialog", { name: "Switch User" });
    fireEvent.click(within(dialog).getByText("Rea").closest("button")!);
    await waitFor(() => expect(onUserChanged).toHaveBeenCalledWith(REA));
    expect(screen.queryByRole("dialog", { name: "Switch User" })).toBeNull();
    expect(bridge.calls.at(-1)).toEqual({ command: "switch_active_user", args: { userId: 2 } });
    expect(bridge.refused).toEqual([]);
  });

  it("keeps the user list open and shows the refusal in it when switching fails", async () => {
    renderShell(ADA, { list_user_choices: () => [REA], switch_active_user: () => Promise.reject("User 2 not found") });
    fireEvent.click(within(openMenu()).getByText("Switch User"));
    fireEvent.click((await screen.findByText("Rea")).closest("button")!);
    const dialog = screen.getByRole("dialog", { name: "Switch User" });
    expect((await within(dialog).findByRole("alert")).textContent).toBe("User 2 not found");
    expect(screen.getAllByRole("alert")).toHaveLength(1);
  });

  it("changes the test role: the core, both stored copies, then a reload", async () => {
    const { bridge } = renderShell(REA);
    const select = within(openMenu()).getByRole("combobox", { name: "Switch test role" }) as HTMLSelectElement;
    expect(select.value).toBe("recruiter");
    fireEvent.change(select, { target: { value: "interviewer" } });
    await waitFor(() => expect(reloadPage).toHaveBeenCalledOnce());
    expect(bridge.calls.at(-1)).toEqual({ command: "update_user_role", args: { role: "interviewer" } });
    expect(localStorage.getItem("user_role")).toBe("interviewer");
    expect(JSON.parse(localStorage.getItem(PROFILE_CACHE_KEY)!).role).toBe("interviewer");
  });

  it("shows a refused test role change in the menu, which stays open", async () => {
    renderShell(REA, { update_user_role: () => Promise.reject("Role switching is disabled") });
    const menu = openMenu();
    fireEvent.change(within(menu).getByRole("combobox", { name: "Switch test role" }), { target: { value: "admin" } });
    expect((await within(menu).findByRole("alert")).textContent).toBe("Role switching is disabled");
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    expect(localStorage.getItem("user_role")).toBeNull();
  });

  describe("the new role form", () => {
    const CREATED = roleRecord({ id: 41, title: "Backend Engineer", company_context: null });

    const openForm = async () => {
      fireEvent.click(await screen.findByRole("button", { name: "New Role +" }));
      return screen.findByPlaceholderText("e.g. Senior Frontend Engineer");
    };

    const goTo = async (hash: string) => {
      await act(async () => {
        window.history.replaceState(null, "", hash);
        window.dispatchEvent(new HashChangeEvent("hashchange"));
      });
    };

    it("survives a hash of no route, leaves on the dashboard's, and keeps its draft through Back", async () => {
      renderShell();
      fireEvent.change(await openForm(), { target: { value: "Data Engineer" } });
      expect(screen.getByRole("heading", { name: "New Role +" })).toBeTruthy();

      await goTo("#/nowhere");
      expect(screen.getByPlaceholderText("e.g. Senior Frontend Engineer")).toBeTruthy();
      await goTo("#/dashboard");
      expect(screen.queryByPlaceholderText("e.g. Senior Frontend Engineer")).toBeNull();
      expect(await screen.findByText("No active roles yet")).toBeTruthy();

      expect((await openForm()) as HTMLInputElement).toHaveProperty("value", "Data Engineer");
      fireEvent.click(screen.getByRole("button", { name: "← Back" }));
      expect(screen.queryByPlaceholderText("e.g. Senior Frontend Engineer")).toBeNull();
      expect((await openForm()) as HTMLInputElement).toHaveProperty("value", "Data Engineer");
    });

    it("leaves for the dashboard on Cancel, emptied", async () => {
      renderShell();
      fireEvent.change(await openForm(), { target: { value: "Data Engineer" } });
      fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
      expect(await screen.findByText("No active roles yet")).toBeTruthy();
      expect((await openForm()) as HTMLInputElement).toHaveProperty("value", "");
    });

    it.each([
      ["saved", () => ({ ...CREATED, company_context: "Values" }), null],
      ["refused", () => Promise.reject("Role 41 is closed"), "Role 41 is closed"],
    ])("opens the created role's view with its interview context %s", async (_, saveContext, shownError) => {
      const { bridge } = renderShell(ADA, {
        create_role_and_generate: () => CREATED,
        update_role_details: saveContext,
        get_role: () => CREATED,
      });
      fireEvent.change(await openForm(), { target: { value: "Backend Engineer" } });
      fireEvent.change(screen.getByPlaceholderText("Paste the job description here…"), { target: { value: "Build services" } });
      fireEvent.change(screen.getByPlaceholderText(/^Company values/), { target: { value: "Values" } });
      const dashboardLoads = bridge.calls.filter((c) => c.command === "get_main_dashboard").length;
      fireEvent.click(screen.getByRole("button", { name: "Create Intelligent Role" }));

      await waitFor(() => expect(window.location.hash).toBe("#/roles/41"));
      expect(document.querySelector(".quorel-main-header__title")?.textContent).toBe("Backend Engineer");
      expect(screen.queryByPlaceholderText("e.g. Senior Frontend Engineer")).toBeNull();
      const commands = bridge.calls.map((c) => c.command);
      expect(commands.slice(commands.indexOf("create_role_and_generate"), commands.indexOf("create_role_and_generate") + 3)).toEqual([
        "create_role_and_generate",
        "update_role_details",
        "get_main_dashboard",
      ]);
      expect(commands.filter((c) => c === "get_main_dashboard").length).toBeGreaterThan(dashboardLoads);
      await waitFor(() => expect(commands).toContain("list_candidates_for_role"));
      if (shownError === null) expect(screen.queryByRole("alert")).toBeNull();
      else expect(screen.getByRole("alert").textContent).toBe(shownError);
      expect(localStorage.getItem("quorel:role-language:41")).toBe("en");
      expect(bridge.refused).toEqual([]);
    });
  });

  describe("the admin panel", () => {
    const LISTS = { list_team_users: () => [ADA], get_audit_log: () => [], list_archived_candidates: () => [] };

    it("opens from the menu for a user who manages users, and closes back to the page", async () => {
      const { bridge } = renderShell(ADA, LISTS);
      fireEvent.click(within(openMenu()).getByRole("button", { name: "Admin Panel" }));
      expect(screen.queryByRole("dialog", { name: "Menu" })).toBeNull();
      const panel = await screen.findByRole("dialog", { name: "Admin Panel" });
      await waitFor(() => expect(within(panel).getByRole("textbox", { name: "Member name" })).toHaveProperty("value", "Ada"));
      expect(bridge.calls.map((c) => c.command)).toEqual(expect.arrayContaining(Object.keys(LISTS)));
      fireEvent.click(within(panel).getByRole("button", { name: "✕ Close" }));
      expect(screen.queryByRole("dialog", { name: "Admin Panel" })).toBeNull();
      expect(screen.getByRole("heading", { name: "QUOREL DASHBOARD" })).toBeTruthy();
      expect(bridge.refused).toEqual([]);
    });

    it("closed after restoring a candidate, shows the dashboard's new figures", async () => {
      let restored = false;
      renderShell(ADA, {
        ...LISTS,
        list_archived_candidates: () => (restored ? [] : [{ id: 9, name: "Sami", email: "" }]),
        unarchive_candidate: () => {
          restored = true;
          return null;
        },
        get_main_dashboard: () => ({ ...DASHBOARD, overview: { active_candidates: restored ? 1 : 0 } }),
      });
      const detail = () => document.querySelector(".quorel-stat-card__detail")?.textContent;
      await waitFor(() => expect(detail()).toBe("0 candidates"));
      fireEvent.click(within(openMenu()).getByRole("button", { name: "Admin Panel" }));
      const panel = await screen.findByRole("dialog", { name: "Admin Panel" });
      fireEvent.click(await within(panel).findByRole("button", { name: "Restore" }));
      await waitFor(() => expect(within(panel).queryByRole("button", { name: "Restore" })).toBeNull());
      fireEvent.click(within(panel).getByRole("button", { name: "✕ Close" }));
      await waitFor(() => expect(detail()).toBe("1 candidates"));
    });

    it("is not offered without manage_users", () => {
      renderShell(REA);
      expect(within(openMenu()).queryByRole("button", { name: "Admin Panel" })).toBeNull();
    });
  });

  it("lets every text field of the form and the admin panel take its direction from its value in Arabic", async () => {
    localStorage.setItem("quorel-language", "ar");
    renderShell(ADA, {
      classify_role: () => ({ role_category: "data", question_complexity: "deep_technical" }),
      list_team_users: () => [ADA],
      get_audit_log: () => [],
      list_archived_candidates: () => [],
    });
    fireEvent.click(await screen.findByRole("button", { name: "+ وظيفة جديدة" }));
    fireEvent.change(await screen.findByPlaceholderText("Paste the job description here…"), { target: { value: "x" } });
    fireEvent.click(screen.getByRole("button", { name: "Analyze Role" }));
    await screen.findByRole("textbox", { name: "Editable Role Intelligence Profile" });
    fireEvent.click(within(openMenu("القائمة")).getByRole("button", { name: "Admin Panel" }));
    await screen.findByRole("textbox", { name: "Member name" });
    const fields = [...document.querySelectorAll("input, textarea")];
    expect(fields.length).toBeGreaterThanOrEqual(8);
    expect(fields.filter((field) => field.getAttribute("dir") !== "auto")).toEqual([]);
  });

  it("reads the interview mode for an administrator only", async () => {
    const admin = renderShell(ADA);
    await waitFor(() => expect(admin.bridge.calls.map((c) => c.command)).toContain("get_admin_interview_mode"));
    await act(async () => {});
    document.body.innerHTML = "";
    const recruiter = renderShell(REA);
    await waitFor(() => expect(recruiter.bridge.calls.map((c) => c.command)).toContain("get_main_dashboard"));
    expect(recruiter.bridge.calls.map((c) => c.command)).not.toContain("get_admin_interview_mode");
  });
});
