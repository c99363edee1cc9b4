import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge, type BridgeHandlers } from "../test/fakeBridge";
import type { UserProfile } from "../types";
import { useMainShell } from "./useMainShell";

const ADA: UserProfile = { id: 1, name: "Ada", email: "", role: "recruiter", created_by: null, created_at: "t", updated_at: "t" };
const DASHBOARD = { overview: {}, velocity: {}, roles: [] };

function role(id: number) {
  return { id, title: `Role ${id}`, status: "active", seniority: "Senior", location: null, work_mode: null, primary_language: null };
}

/** Replies held back until a test releases them, keyed by command and argument. */
function heldReplies() {
  const held = new Map<string, (value: unknown) => void>();
  return {
    hold: (key: string) => new Promise((resolve) => held.set(key, resolve)),
    release: async (key: string, value: unknown) => {
      await waitFor(() => expect(held.has(key)).toBe(true));
      await act(async () => held.get(key)!(value));
    },
  };
}

/** Lets every answered call's continuation run; waitFor cannot poll under fake timers. */
async function settle() {
  for (let turn = 0; turn < 10; turn++) await act(async () => {});
}

async function goTo(hash: string) {
  await act(async () => {
    window.location.hash = hash;
    window.dispatchEvent(new HashChangeEvent("hashchange"));
  });
}

function start(hash: string, handlers: BridgeHandlers) {
  window.history.replaceState(null, "", hash === "" ? window.location.pathname : hash);
  const bridge = installFakeBridge({ get_main_dashboard: () => DASHBOARD, ...handlers });
  return { bridge, hook: renderHook(() => useMainShell(ADA)) };
}

const commands = (bridge: FakeBridge) => bridge.calls.map((call) => call.command);

describe("useMainShell", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => {
    vi.useRealTimers();
    delete window.__QUOREL_IPC__;
    window.history.replaceState(null, "", window.location.pathname);
  });

  it.each(["", "#/"])("starts the hash %j at the dashboard", async (hash) => {
    const { bridge, hook } = start(hash, {});
    await waitFor(() => expect(hook.result.current.dashboard).toEqual(DASHBOARD));
    expect(window.location.hash).toBe("#/dashboard");
    expect(hook.result.current.view).toBe("list");
    expect(bridge.refused).toEqual([]);
  });

  it("opens a role's view for a report hash whose session is not a number", async () => {
    const { bridge, hook } = start("#/roles/7/candidates/3/sessions/x/report", { get_role: () => role(7) });
    await waitFor(() => expect(hook.result.current.view).toBe("detail"));
    expect(hook.result.current.role?.id).toBe(7);
    expect(hook.result.current.reportTarget).toBeNull();
    expect(bridge.calls.filter((c) => c.command !== "get_main_dashboard")).toEqual([
      { command: "get_role", args: { id: 7 } },
      { command: "list_candidates_for_role", args: { roleId: 7 } },
      { command: "get_role_pipeline_dashboard", args: { roleId: 7 } },
      { command: "get_candidate_comparison_data", args: { roleId: 7 } },
    ]);
  });

  it("leaves the dashboard showing for a hash that names no role", async () => {
    const { bridge, hook } = start("#/roles/abc", {});
    await waitFor(() => expect(commands(bridge)).toContain("get_main_dashboard"));
    expect(hook.result.current.view).toBe("list");
    expect(commands(bridge)).not.toContain("get_role");
  });

  it("keeps the new role form through a hash of no route and leaves it for the dashboard", async () => {
    const { hook } = start("#/dashboard", {});
    act(() => hook.result.current.setView("form"));
    await goTo("#/nowhere");
    expect(hook.result.current.view).toBe("form");
    await goTo("#/dashboard");
    expect(hook.result.current.view).toBe("list");
  });

  it("returns to the dashboard when a role cannot be loaded, and keeps the report view", async () => {
    const { hook } = start("#/roles/9", { get_role: (args) => Promise.reject(`Role ${args.id} not found`) });
    await waitFor(() => expect(hook.result.current.error).toBe("Role 9 not found"));
    expect(hook.result.current.view).toBe("list");
    await goTo("#/roles/9/candidates/3/report");
    expect(hook.result.current.view).toBe("report");
    expect(hook.result.current.reportTarget).toEqual({ roleId: 9, candidateId: 3 });
  });

  it("stores no role data and shows the refusal when the candidate list is refused", async () => {
    const { hook } = start("#/roles/7", {
      get_role: () => role(7),
      list_candidates_for_role: () => Promise.reject("403 Forbidden: interviewer cannot perform view_candidates"),
      get_role_pipeline_dashboard: () => ({ stats: {} }),
    });
    await waitFor(() => expect(hook.result.current.error).toBe("403 Forbidden: interviewer cannot perform view_candidates"));
    expect(hook.result.current.roleData).toEqual({ candidates: [], pipeline: null, comparison: [] });
    expect(hook.result.current.view).toBe("detail");
  });

  it("counts a refused comparison as no rows", async () => {
    const { hook } = start("#/roles/7", {
      get_role: () => role(7),
      list_candidates_for_role: () => [{ id: 1, name: "Sam" }],
      get_role_pipeline_dashboard: () => ({ stats: {} }),
      get_candidate_comparison_data: () => Promise.reject("no rows"),
    });
    await waitFor(() => expect(hook.result.current.roleData.candidates).toHaveLength(1));
    expect(hook.result.current.roleData).toEqual({ candidates: [{ id: 1, name: "Sam" }], pipeline: { stats: {} }, comparison: [] });
    expect(hook.result.current.error).toBeNull();
  });

  // Role 1 was asked for first, role 2 second: whatever role 1's replies do
  // afterwards, role 2's header and data stay.
  it.each([
    ["role 1 itself answers late", ["go:2", "get_role:2", "list:2", "get_role:1"]],
    ["role 1's candidates answer late", ["get_role:1", "go:2", "get_role:2", "list:2", "list:1"]],
  ])("a superseded role reply is dropped when %s", async (_, steps) => {
    const replies = heldReplies();
    const { bridge, hook } = start("#/roles/1", {
      get_role: (args) => replies.hold(`get_role:${args.id}`),
      list_candidates_for_role: (args) => replies.hold(`list:${args.roleId}`),
      get_role_pipeline_dashboard: (args) => ({ role: args.roleId }),
      get_candidate_comparison_data: () => [],
    });
    await waitFor(() => expect(commands(bridge)).toContain("get_role"));
    for (const step of steps) {
      const [kind, text] = step.split(":");
      const id = Number(text);
      if (kind === "go") await goTo(`#/roles/${id}`);
      else await replies.release(step, kind === "get_role" ? role(id) : [{ id: id * 10, role_id: id }]);
    }
    await act(async () => {});
    expect(hook.result.current.role?.id).toBe(2);
    expect(hook.result.current.roleData.candidates).toEqual([{ id: 20, role_id: 2 }]);
    expect(hook.result.current.roleData.pipeline).toEqual({ role: 2 });
    expect(hook.result.current.view).toBe("detail");
  });

  describe("interview-ended", () => {
    const handlers = {
      get_role: (args: Record<string, unknown>) => role(Number(args.id)),
      list_candidates_for_role: () => [],
      get_role_pipeline_dashboard: () => ({}),
      get_candidate_comparison_data: () => [],
    };

    it("shows Report Saved for three seconds and opens the session's report", async () => {
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
      const { bridge, hook } = start("#/dashboard", handlers);
      await settle();
      await act(async () => bridge.emit("interview-ended", { reportId: 41, candidateId: 3, roleId: 7 }));
      await settle();
      expect(hook.result.current.toast).toBe("Report Saved");
      expect(window.location.hash).toBe("#/roles/7/candidates/3/sessions/41/report");
      // The document announces the hash change from a timer of its own.
      act(() => vi.advanceTimersByTime(0));
      await settle();
      expect(hook.result.current.view).toBe("report");
      expect(hook.result.current.reportTarget).toEqual({ roleId: 7, candidateId: 3, sessionId: 41 });
      act(() => vi.advanceTimersByTime(2999));
      expect(hook.result.current.toast).toBe("Report Saved");
      act(() => vi.advanceTimersByTime(1));
      expect(hook.result.current.toast).toBeNull();
      expect(bridge.refused).toEqual([]);
    });

    it("opens the role's view without a toast when there is no report id", async () => {
      const { bridge, hook } = start("#/dashboard", handlers);
      await act(async () => bridge.emit("interview-ended", { reportId: null, candidateId: 3, roleId: 7 }));
      await waitFor(() => expect(window.location.hash).toBe("#/roles/7"));
      await waitFor(() => expect(hook.result.current.view).toBe("detail"));
      expect(hook.result.current.role?.id).toBe(7);
      expect(hook.result.current.toast).toBeNull();
    });

    it.each([
      ["once the role's view is open", {}, "#/roles/7", "detail"],
      [
        "where the window is when the role cannot be read",
        { get_role: () => Promise.reject("Role 7 not found") },
        "#/dashboard",
        "list",
      ],
    ])("tells why the report could not be written, %s", async (_, refusals, hash, view) => {
      const { hook, bridge } = start("#/dashboard", { ...handlers, ...refusals });
      await waitFor(() => expect(hook.result.current.dashboardLoading).toBe(false));
      await act(async () =>
        bridge.emit("interview-ended", { reportId: null, candidateId: 3, roleId: 7, reportError: "Chat service timed out" }),
      );
      await waitFor(() => expect(hook.result.current.view).toBe(view));
      await waitFor(() => expect(window.location.hash).toBe(hash));
      await act(async () => {});
      expect(hook.result.current.error).toBe(
        "The report could not be written: Chat service timed out\nThe interview's transcript is saved.",
      );
      expect(hook.result.current.toast).toBeNull();
    });

    it("without a payload reloads only the current role's data and the dashboard", async () => {
      const { bridge, hook } = start("#/roles/5", handlers);
      await waitFor(() => expect(hook.result.current.role?.id).toBe(5));
      bridge.calls.length = 0;
      await act(async () => bridge.emit("interview-ended", undefined));
      await waitFor(() => expect(commands(bridge)).toContain("get_main_dashboard"));
      expect(commands(bridge)).not.toContain("get_role");
      expect(bridge.calls.find((c) => c.command === "list_candidates_for_role")?.args).toEqual({ roleId: 5 });
      expect(window.location.hash).toBe("#/roles/5");
      expect(hook.result.current.view).toBe("detail");
    });

    it("shows nothing and goes nowhere when the role cannot be read", async () => {
      const { bridge, hook } = start("#/dashboard", { ...handlers, get_role: () => Promise.reject("Role 7 not found") });
      await waitFor(() => expect(hook.result.current.dashboardLoading).toBe(false));
      bridge.calls.length = 0;
      await act(async () => bridge.emit("interview-ended", { reportId: 41, candidateId: 3, roleId: 7 }));
      await act(async () => {});
      expect(commands(bridge)).toEqual(["get_role"]);
      expect(hook.result.current.error).toBeNull();
      expect(hook.result.current.toast).toBeNull();
      expect(window.location.hash).toBe("#/dashboard");
      expect(hook.result.current.view).toBe("list");
    });
  });

  // A report that lands after its overlay closed: the window stays where it
  // is, and the views that show the round load again.
  describe("interview-report-saved", () => {
    it.each([
      ["the shown role's round", "#/roles/7", 7, ["get_candidate_comparison_data", "get_role_pipeline_dashboard", "list_candidates_for_role"]],
      ["a round whose role is not known", "#/roles/7", null, ["get_candidate_comparison_data", "get_role_pipeline_dashboard", "list_candidates_for_role"]],
      ["another role's round", "#/roles/7", 8, []],
      ["a round, with the dashboard shown", "#/dashboard", 7, ["get_main_dashboard"]],
    ])("%s: reloads only what shows it, in place", async (_, hash, roleId, reloaded) => {
      let listed: unknown[] = [];
      const { bridge, hook } = start(hash, {
        get_role: (args: Record<string, unknown>) => role(Number(args.id)),
        list_candidates_for_role: () => listed,
        get_role_pipeline_dashboard: () => ({}),
        get_candidate_comparison_data: () => [],
      });
      await waitFor(() => expect(hook.result.current.dashboardLoading).toBe(false));
      if (hash !== "#/dashboard") await waitFor(() => expect(hook.result.current.roleData.pipeline).toEqual({}));
      bridge.calls.length = 0;
      listed = [{ id: 3, role_id: 7 }];
      await act(async () => bridge.emit("interview-report-saved", { reportId: 41, candidateId: 3, roleId }));
      await settle();
      expect(commands(bridge).sort()).toEqual(reloaded);
      if (reloaded.includes("list_candidates_for_role")) expect(hook.result.current.roleData.candidates).toEqual(listed);
      expect(window.location.hash).toBe(hash);
      expect(hook.result.current.view).toBe(hash === "#/dashboard" ? "list" : "detail");
      expect(hook.result.current.toast).toBeNull();
      expect(bridge.refused).toEqual([]);
    });
  });
});
