import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConfirmationProvider } from "../shell/confirmation/ConfirmationProvider";
import { answerConfirmation, openConfirmation } from "../test/confirmation";
import { directionRunsOf, RIGHT_TO_LEFT } from "../test/directionRuns";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import type { UserProfile } from "../types";
import { AdminPanel } from "./AdminPanel";
import type { ArchivedCandidate, AuditLogEntry } from "./records";

const LOADS = ["list_team_users", "get_audit_log", "list_archived_candidates"];

function member(id: number, name: string, role: string): UserProfile {
  return { id, name, email: `${name.toLowerCase()}@example.sa`, role, created_by: null, created_at: "", updated_at: "" };
}

const USERS = [member(1, "Huda", "admin"), member(2, "Omar", "recruiter")];
const ARCHIVED: ArchivedCandidate[] = [{ id: 9, name: "Sami", email: "sami@example.sa" }];
const AUDIT: AuditLogEntry[] = [
  { id: 3, user_name: "Huda", action: "create_role", entity_type: "role", entity_id: "12", created_at: "2026-12-01 09:00:00" },
  { id: 2, user_name: "", action: "migrate", entity_type: "database", entity_id: null, created_at: "2026-11-30 08:00:00" },
];

let bridge: FakeBridge;
afterEach(() => {
  expect(bridge.refused).toEqual([]);
  vi.restoreAllMocks();
});

function installPanelBridge(overrides: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  bridge = installFakeBridge({
    list_team_users: () => USERS,
    get_audit_log: () => AUDIT,
    list_archived_candidates: () => ARCHIVED,
    ...overrides,
  });
  return bridge;
}

async function openPanel(onClose: (changed: boolean) => void = () => {}) {
  render(<AdminPanel onClose={onClose} />, { wrapper: ConfirmationProvider });
  await act(async () => {});
}

const commands = () => bridge.calls.map((call) => call.command);
const archivedRows = () => [...document.querySelectorAll<HTMLElement>(".quorel-admin-row")];
const rowOf = (text: string) => archivedRows().find((row) => row.textContent!.includes(text))!;

/** Opens the panel, and deletes the archived Sami for good, as confirmed. */
async function deleteSamiConfirmed() {
  const onClose = vi.fn();
  const user = userEvent.setup();
  await openPanel(onClose);
  await user.click(within(rowOf("Sami")).getByRole("button", { name: "Delete Permanently" }));
  await answerConfirmation("Confirm");
  return { onClose, user };
}

const archivedLines = () => archivedRows().map((row) => row.querySelector(".quorel-admin-text")!.textContent);

describe("AdminPanel", () => {
  it("opens with exactly the three loads and shows what they return", async () => {
    installPanelBridge();
    await openPanel();
    expect(bridge.calls).toEqual(LOADS.map((command) => ({ command, args: {} })));
    expect(screen.getAllByRole("textbox", { name: "Member name" }).map((field) => (field as HTMLInputElement).value))
      .toEqual(["Huda", "Omar"]);
    expect(archivedLines()).toEqual(["Sami · sami@example.sa"]);
    expect(screen.getAllByRole("textbox").every((field) => field.getAttribute("dir") === "auto")).toBe(true);
  });

  it("gives a member's long name and address whole, on hover and to assistive technology", async () => {
    const name = "Jonathan Alexander Wellington-Smythe";
    const email = "jonathan.wellington-smythe@example.co.uk";
    installPanelBridge({ list_team_users: () => [{ ...member(4, "Jonathan", "recruiter"), name, email }] });
    await openPanel();
    for (const [field, value] of [["Member name", name], ["Member email", email]]) {
      expect(screen.getByRole("textbox", { name: field, description: value })).toHaveProperty("title", value);
    }
  });

  it("shows one error and no lists when any load is refused", async () => {
    installPanelBridge({ get_audit_log: () => Promise.reject("403 Forbidden: recruiter cannot perform manage_users") });
    await openPanel();
    expect(screen.getAllByRole("alert").map((line) => line.textContent)).toEqual([
      "403 Forbidden: recruiter cannot perform manage_users",
    ]);
    expect(screen.queryAllByRole("textbox", { name: "Member name" })).toEqual([]);
    expect(screen.getByText("No archived candidates.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Export All Data" })).toBeTruthy();
    expect(screen.queryAllByRole("listitem")).toEqual([]);
  });

  it("keeps the lists it has when a later load is refused", async () => {
    let auditRefused = false;
    installPanelBridge({ get_audit_log: () => (auditRefused ? Promise.reject("Failed to read audit log") : AUDIT) });
    const user = userEvent.setup();
    await openPanel();
    auditRefused = true;
    await user.click(within(rowOf("Sami")).getByRole("button", { name: "Restore" }));
    expect(screen.getByRole("alert").textContent).toBe("Failed to read audit log");
    expect(archivedLines()).toEqual(["Sami · sami@example.sa"]);
    expect(screen.getAllByRole("listitem")).toHaveLength(2);
  });

  it("drops a load that a newer one overtook", async () => {
    let answerFirst: (users: UserProfile[]) => void = () => {};
    let loads = 0;
    installPanelBridge({
      list_team_users: () => (++loads === 1 ? new Promise((resolve) => (answerFirst = resolve)) : USERS),
    });
    const user = userEvent.setup();
    render(<AdminPanel onClose={() => {}} />, { wrapper: ConfirmationProvider });
    await user.type(screen.getByRole("textbox", { name: "Name" }), "Lina");
    await user.click(screen.getByRole("button", { name: "Add Member" }));
    expect(screen.getAllByRole("textbox", { name: "Member name" })).toHaveLength(2);
    await act(async () => answerFirst([member(7, "Stale", "admin")]));
    expect(screen.queryByDisplayValue("Stale")).toBeNull();
    expect(screen.getAllByRole("textbox", { name: "Member name" })).toHaveLength(2);
  });

  it("saves a member's new role at once and clears the new member row", async () => {
    installPanelBridge();
    const user = userEvent.setup();
    await openPanel();
    await user.type(screen.getByRole("textbox", { name: "Name" }), "Lina");
    await user.selectOptions(screen.getByRole("combobox", { name: "New member role" }), "admin");
    await user.selectOptions(screen.getByRole("combobox", { name: "Role of Omar" }), "hiring_manager");

    expect(bridge.calls.at(-4)).toEqual({
      command: "save_team_user",
      args: { input: { id: 2, name: "Omar", email: "omar@example.sa", role: "hiring_manager" } },
    });
    expect(commands().slice(-3)).toEqual(LOADS);
    expect((screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement).value).toBe("");
    expect((screen.getByRole("combobox", { name: "New member role" }) as HTMLSelectElement).value).toBe("interviewer");
  });

  it("adds a member from the new member row and shows a refusal", async () => {
    let refusal: string | null = null;
    installPanelBridge({ save_team_user: () => (refusal ? Promise.reject(refusal) : null) });
    const user = userEvent.setup();
    await openPanel();
    await user.type(screen.getByRole("textbox", { name: "Name" }), "Lina");
    await user.type(screen.getByRole("textbox", { name: "Email" }), "lina@example.sa");
    await user.click(screen.getByRole("button", { name: "Add Member" }));
    expect(bridge.calls.at(-4)).toEqual({
      command: "save_team_user",
      args: { input: { name: "Lina", email: "lina@example.sa", role: "interviewer" } },
    });

    refusal = "Role must be recruiter, hiring_manager, admin, or interviewer";
    await user.type(screen.getByRole("textbox", { name: "Name" }), "Rami");
    await user.click(screen.getByRole("button", { name: "Add Member" }));
    expect(screen.getByRole("alert").textContent).toBe(refusal);
    expect((screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement).value).toBe("Rami");
  });

  it("restores an archived candidate with unarchive, then reloads", async () => {
    installPanelBridge();
    const user = userEvent.setup();
    await openPanel();
    await user.click(within(rowOf("Sami")).getByRole("button", { name: "Restore" }));
    expect(bridge.calls.slice(3)).toEqual([
      { command: "unarchive_candidate", args: { candidateId: 9 } },
      ...LOADS.map((command) => ({ command, args: {} })),
    ]);
  });

  it("asks before removing a member or deleting a candidate, and does nothing when declined", async () => {
    installPanelBridge();
    const user = userEvent.setup();
    await openPanel();
    await user.click(within(rowOf("Sami")).getByRole("button", { name: "Delete Permanently" }));
    const questions = [await answerConfirmation("Cancel")];
    await user.click(screen.getAllByRole("button", { name: "Remove" })[1]!);
    questions.push(await answerConfirmation("Cancel"));
    expect(questions).toEqual([
      "Permanently delete Sami and all sessions? This cannot be undone.",
      "Remove Omar from the team?",
    ]);
    expect(commands()).toEqual(LOADS);

    await user.click(screen.getAllByRole("button", { name: "Remove" })[1]!);
    await answerConfirmation("Confirm");
    expect(bridge.calls.slice(3)).toEqual([
      { command: "remove_team_user", args: { userId: 2 } },
      ...LOADS.map((command) => ({ command, args: {} })),
    ]);
  });

  it.each([
    ["Remove", "remove_team_user", "Cannot remove the active admin", []],
    ["Restore", "unarchive_candidate", "Failed to restore candidate: disk I/O error", []],
    ["Delete Permanently", "delete_candidate", "403 Forbidden: interviewer cannot perform archive_candidate", []],
    ["Delete Permanently", "permanently_delete_candidate", "403 Forbidden: recruiter cannot perform delete_candidate", [
      "delete_candidate",
    ]],
    ["Export All Data", "bulk_export_all_data", "403 Forbidden: recruiter cannot perform manage_users", []],
  ])("shows why %s was refused by %s and does not reload", async (button, command, text, sentBefore) => {
    installPanelBridge({ [command]: () => Promise.reject(text) });
    const user = userEvent.setup();
    await openPanel();
    await user.click(screen.getAllByRole("button", { name: button })[0]!);
    if (openConfirmation()) await answerConfirmation("Confirm");
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect(commands()).toEqual([...LOADS, ...sentBefore, command]);
    expect(archivedLines()).toEqual(["Sami · sami@example.sa"]);
  });

  it("deletes an archived candidate for good once confirmed: the soft delete, then the permanent one, then reloads", async () => {
    let archived = ARCHIVED;
    installPanelBridge({
      list_archived_candidates: () => archived,
      permanently_delete_candidate: () => {
        archived = [];
        return null;
      },
    });
    const { onClose, user } = await deleteSamiConfirmed();
    expect(bridge.calls.slice(3)).toEqual([
      { command: "delete_candidate", args: { candidateId: 9 } },
      { command: "permanently_delete_candidate", args: { candidateId: 9 } },
      ...LOADS.map((command) => ({ command, args: {} })),
    ]);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("No archived candidates.")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "✕ Close" }));
    expect(onClose).toHaveBeenCalledWith(true);
  });

  it("tells the page under it that a candidate changed when only the soft delete went through", async () => {
    installPanelBridge({ permanently_delete_candidate: () => Promise.reject("Failed to permanently delete sessions: disk I/O error") });
    const { onClose, user } = await deleteSamiConfirmed();
    await user.click(screen.getByRole("button", { name: "✕ Close" }));
    expect(onClose).toHaveBeenCalledWith(true);
  });

  it("shows where the export went", async () => {
    installPanelBridge({ bulk_export_all_data: () => "/home/huda/Quorel/quorel-export.json" });
    const user = userEvent.setup();
    await openPanel();
    await user.click(screen.getByRole("button", { name: "Export All Data" }));
    expect(screen.getByRole("status").textContent).toBe("Exported to /home/huda/Quorel/quorel-export.json");
    expect(commands()).toEqual([...LOADS, "bulk_export_all_data"]);
  });

  it("writes audit lines with System for no user and no # without an entity, all as text", async () => {
    installPanelBridge({
      get_audit_log: () => [
        ...AUDIT,
        { id: 1, user_name: "<img src=x onerror=alert(1)>", action: "x", entity_type: "user", entity_id: 0, created_at: "t" },
      ],
    });
    const { container } = render(<AdminPanel onClose={() => {}} />, { wrapper: ConfirmationProvider });
    await act(async () => {});
    expect(screen.getAllByRole("listitem").map((line) => line.textContent)).toEqual([
      "Huda · create_role · role #12 · 2026-12-01 09:00:00",
      "System · migrate · database · 2026-11-30 08:00:00",
      "<img src=x onerror=alert(1)> · x · user #0 · t",
    ]);
    expect(container.querySelector("img")).toBeNull();
  });

  it.each([
    ["an address", "sami@example.sa", "Sami · sami@example.sa"],
    ["no address", null, "Sami"],
    ["an empty address", "", "Sami"],
  ])("writes an archived candidate with %s", async (_, email, line) => {
    installPanelBridge({ list_archived_candidates: () => [{ id: 9, name: "Sami", email }] });
    await openPanel();
    expect(archivedLines()).toEqual([line]);
  });

  it("reads the names of archived candidates and of audit lines by the line rule", async () => {
    // Right to left by its words, left to right by its first letter.
    const name = "Eng. سارة عبدالله الحربي";
    installPanelBridge({
      list_archived_candidates: () => [{ id: 9, name, email: "sara@example.sa" }],
      get_audit_log: () => [{ ...AUDIT[0]!, user_name: name }],
    });
    await openPanel();
    expect(archivedLines()).toEqual([`${name} · sara@example.sa`]);
    expect(directionRunsOf(name)).toEqual([RIGHT_TO_LEFT, RIGHT_TO_LEFT]);
  });

  it("closes from its button and from Escape", async () => {
    installPanelBridge();
    const onClose = vi.fn();
    const user = userEvent.setup();
    render(<AdminPanel onClose={onClose} />, { wrapper: ConfirmationProvider });
    await act(async () => {});
    await user.click(screen.getByRole("button", { name: "✕ Close" }));
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
