// The candidate profile view's data and its one-at-a-time commands.
//
// The payload and the move targets load together. Each load takes a number
// when it starts and applies its reply only while that number is the latest
// and the view still shows the same candidate, so a slow reply for the
// previous candidate (or a load overtaken by a reload) never lands. A report
// of the candidate's that is stored meanwhile (its overlay may have closed
// before it landed) loads the profile again in place.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText, invoke, listen } from "../../bridge";
import type { ReportSaved, Role } from "../records";
import type { ProfileTarget } from "../routes";
import type { MainShellState } from "../useMainShell";
import type { CandidateProfilePayload, ProfileCandidate } from "./profileRecords";

export const PROFILE_TOAST_MS = 2600;

export interface RunOptions {
  /** The view goes away with the work's success, so it stays busy. */
  keepBusy?: boolean;
  showError?: (text: string | null) => void;
}

export function useCandidateProfile(target: ProfileTarget, shell: MainShellState) {
  const { roleId, candidateId } = target;
  const { setError, showToast, loadRoleData, refreshDashboard } = shell;
  const [payload, setPayload] = useState<CandidateProfilePayload | null>(null);
  const [moveTargets, setMoveTargets] = useState<Role[]>([]);
  const [loading, setLoading] = useState(true);
  const [busy, setBusyState] = useState(false);
  const busyRef = useRef(false);
  const loads = useRef(0);

  /** A quiet load keeps the shown profile and the error line until its reply lands, and reports no refusal. */
  const load = useCallback(
    async (quiet = false) => {
      const tag = ++loads.current;
      if (!quiet) {
        setLoading(true);
        setError(null);
      }
      try {
        const [profile, roles] = await Promise.all([
          invoke<CandidateProfilePayload>("get_candidate_profile", { roleId, candidateId }),
          invoke<Role[]>("list_roles", { includeClosed: false }),
        ]);
        if (tag !== loads.current) return;
        setPayload(profile);
        setMoveTargets(roles.filter((role) => role.status === "active" && role.id !== roleId));
      } catch (reason) {
        if (!quiet && tag === loads.current) setError(errorText(reason));
      } finally {
        if (tag === loads.current) setLoading(false);
      }
    },
    [roleId, candidateId, setError],
  );

  useEffect(() => {
    void load();
    // Whatever is still loading belongs to the candidate being left.
    return () => {
      loads.current += 1;
    };
  }, [load]);

  useEffect(
    () =>
      listen<ReportSaved | null>("interview-report-saved", ({ payload }) => {
        const reported = payload?.candidateId ?? null;
        if (reported === null || reported === candidateId) void load(true);
      }),
    [load, candidateId],
  );

  const setBusy = useCallback((next: boolean) => {
    busyRef.current = next;
    setBusyState(next);
  }, []);

  /**
   * Runs one command at a time: a press while another runs does nothing. The
   * refusal goes to the view's error line, or to `showError` for work a
   * dialog asked for; resolves whether the work succeeded.
   */
  const run = useCallback(
    async (work: () => Promise<void>, { keepBusy = false, showError = setError }: RunOptions = {}): Promise<boolean> => {
      if (busyRef.current) return false;
      setBusy(true);
      showError(null);
      let succeeded = false;
      try {
        await work();
        succeeded = true;
      } catch (reason) {
        showError(errorText(reason));
      } finally {
        if (!(succeeded && keepBusy)) setBusy(false);
      }
      return succeeded;
    },
    [setBusy, setError],
  );

  const replaceCandidate = useCallback((candidate: ProfileCandidate) => {
    setPayload((current) => (current ? { ...current, candidate } : current));
  }, []);

  const toast = useCallback((text: string) => showToast(text, PROFILE_TOAST_MS), [showToast]);

  /** The role's candidate list and the dashboard show what just changed. */
  const changed = useCallback(() => {
    void loadRoleData(roleId, true);
    void refreshDashboard(true);
  }, [loadRoleData, refreshDashboard, roleId]);

  return { roleId, candidateId, payload, moveTargets, loading, busy, load, run, replaceCandidate, toast, changed };
}

export type CandidateProfileState = ReturnType<typeof useCandidateProfile>;
