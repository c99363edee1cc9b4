// The main window as the page mounts it, for view tests that reach their view
// through its routes under a fake bridge.
import { render } from "@testing-library/react";
import { expect, vi } from "vitest";
import { LanguageProvider } from "../i18n";
import { MainShell } from "../main/MainShell";
import type { Role } from "../main/records";
import { ConfirmationProvider } from "../shell/confirmation/ConfirmationProvider";
import { ThemeProvider } from "../theme";
import type { UserProfile } from "../types";
import { installFakeBridge, type BridgeHandlers, type FakeBridge } from "./fakeBridge";

export const EMPTY_PIPELINE = { stats: {}, average_score: null, strongest_candidate: null, common_gaps: [], time_to_hire_days: null };

/**
 * A bridge answering the main window's loads for `role` with an empty
 * dashboard and a role without candidates; `handlers` answer everything else
 * and may replace these.
 */
export function installMainBridge(role: Role, handlers: BridgeHandlers = {}): FakeBridge {
  return installFakeBridge({
    get_main_dashboard: () => ({ overview: {}, velocity: {}, roles: [] }),
    get_admin_interview_mode: () => "auto",
    get_role: () => role,
    list_candidates_for_role: () => [],
    get_role_pipeline_dashboard: () => EMPTY_PIPELINE,
    get_candidate_comparison_data: () => [],
    ...handlers,
  });
}

export function renderMainShell(profile: UserProfile) {
  return render(
    <ThemeProvider>
      <LanguageProvider>
        <ConfirmationProvider>
          <MainShell profile={profile} onSwitchRole={() => {}} onUserChanged={() => {}} />
        </ConfirmationProvider>
      </LanguageProvider>
    </ThemeProvider>,
  );
}

/** Checks that the core would have taken every call, then undoes what a main-window test left behind. */
export function leaveMainShell(bridge: FakeBridge) {
  expect(bridge.refused).toEqual([]);
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__QUOREL_IPC__;
  window.history.replaceState(null, "", window.location.pathname);
}
