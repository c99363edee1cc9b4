// The main window's state and the operations its views share: the hash router,
// the dashboard and role-data loaders, the toast, the error line, the busy
// flag and the events the core sends to the main window.
//
// Replies arrive in any order. Every route resolution, role-data load and
// dashboard refresh takes a generation number when it starts and applies its
// reply only while that number is still the latest, so a slow reply for an
// earlier route never lands under a later one: the later route wins.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { errorText, invoke, listen } from "../bridge";
import { readRoleLanguage, asContentLanguage, type ContentLanguage } from "../i18n";
import { usePaintProbe } from "../paintProbe";
import { EMPTY_NEW_ROLE_DRAFT, type NewRoleDraft } from "../roles/newRoleDraft";
import type { UserProfile } from "../types";
import {
  NO_ROLE_DATA,
  type Candidate,
  type CandidateComparison,
  type InterviewEnded,
  type MainDashboard,
  type ReportSaved,
  type Role,
  type RoleData,
  type RolePipelineDashboard,
} from "./records";
import {
  DASHBOARD_HASH,
  hashPath,
  parseRoute,
  profileHash,
  reportHash,
  roleHash,
  type ProfileTarget,
  type ReportTarget,
} from "./routes";
import { usePipelineViewState } from "./role/pipeline/usePipelineViewState";
import type { RoleDraft } from "./role/roleDraft";
import { useRoleViewState } from "./role/useRoleViewState";

/** What the archived candidates dialog lists: every role's, or the current role's only. */
export interface ArchivedList {
  candidates: Candidate[];
  forCurrentRole: boolean;
}

export type ShellView = "list" | "detail" | "form" | "add-candidate" | "report" | "profile";

export const REPORT_SAVED_TOAST_MS = 3000;

/** Navigation only sets the hash; the hash-change handler resolves it. */
export function navigate(hash: string): void {
  window.location.hash = hash;
}

// The replies each view is complete with, for a benchmark's paint probe.
const DASHBOARD_REPLIES = ["get_main_dashboard"] as const;
const ROLE_REPLIES = [
  "get_role",
  "list_candidates_for_role",
  "get_role_pipeline_dashboard",
  "get_candidate_comparison_data",
] as const;

function generation() {
  const ref = { current: 0 };
  return { next: () => ++ref.current, isLatest: (tag: number) => tag === ref.current };
}

type Generation = ReturnType<typeof generation>;

/** The role's interview language: its own when valid, else the one stored for it, else "mixed". */
function roleLanguageOf(role: Role): ContentLanguage {
  return asContentLanguage(role.primary_language) ?? readRoleLanguage(role.id);
}

export function useMainShell(profile: UserProfile) {
  const [view, setViewState] = useState<ShellView>("list");
  const [dashboard, setDashboard] = useState<MainDashboard | null>(null);
  const [dashboardLoading, setDashboardLoading] = useState(true);
  const [role, setRoleState] = useState<Role | null>(null);
  const [roleData, setRoleData] = useState<RoleData>(NO_ROLE_DATA);
  const [roleLanguage, setRoleLanguage] = useState<ContentLanguage>("mixed");
  const [reportTarget, setReportTarget] = useState<ReportTarget | null>(null);
  const [profileTarget, setProfileTarget] = useState<ProfileTarget | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [toast, setToast] = useState<string | null>(null);
  const [adminInterviewMode, setAdminInterviewMode] = useState("auto");
  const [archived, setArchived] = useState<ArchivedList | null>(null);
  // Kept here, not in the form, so leaving by the back button keeps what was typed.
  const [newRoleDraft, setNewRoleDraft] = useState<NewRoleDraft>(EMPTY_NEW_ROLE_DRAFT);
  // Rows of the comparison view while it is open; apart from the role data,
  // whose comparison rows the candidate cards read.
  const [comparisonRows, setComparisonRows] = useState<CandidateComparison[] | null>(null);
  const roleView = useRoleViewState();
  const { copyFrom } = roleView;
  const pipelineView = usePipelineViewState();

  // Handlers run outside React's render and must see the state of the moment.
  const viewRef = useRef(view);
  const roleRef = useRef(role);
  const [routes] = useState<Generation>(generation);
  const [roleLoads] = useState<Generation>(generation);
  const [dashboardLoads] = useState<Generation>(generation);

  usePaintProbe("dashboard", dashboard, DASHBOARD_REPLIES);
  usePaintProbe("role", roleData, ROLE_REPLIES);

  const setView = useCallback((next: ShellView) => {
    viewRef.current = next;
    setViewState(next);
  }, []);

  const takeRole = useCallback(
    (next: Role, only?: RoleDraft) => {
      roleRef.current = next;
      setRoleState(next);
      setRoleLanguage(roleLanguageOf(next));
      copyFrom(next, only);
    },
    [copyFrom],
  );

  /** Whether `roleId` is the current role now, not when the caller's render ran. */
  const isCurrentRole = useCallback((roleId: number) => roleRef.current?.id === roleId, []);

  const clearRole = useCallback(() => {
    roleLoads.next();
    roleRef.current = null;
    setRoleState(null);
    setRoleData(NO_ROLE_DATA);
  }, [roleLoads]);

  // A toast's end belongs to it: a newer toast lives its own lifetime, and
  // nothing is left to fire once the window's page is gone.
  const toastTimer = useRef<number | undefined>(undefined);
  const showToast = useCallback((text: string, lifetimeMs: number | null) => {
    setToast(text);
    window.clearTimeout(toastTimer.current);
    toastTimer.current = lifetimeMs === null ? undefined : window.setTimeout(() => setToast(null), lifetimeMs);
  }, []);
  useEffect(() => () => window.clearTimeout(toastTimer.current), []);

  /** Resolves false when the core refused; the refusal goes to the error line unless `quiet`. */
  const refreshDashboard = useCallback(
    async (quiet = false): Promise<boolean> => {
      const tag = dashboardLoads.next();
      setDashboardLoading(true);
      setError(null);
      try {
        const reply = await invoke<MainDashboard>("get_main_dashboard");
        if (dashboardLoads.isLatest(tag)) setDashboard(reply);
        return true;
      } catch (reason) {
        if (!quiet && dashboardLoads.isLatest(tag)) setError(errorText(reason));
        return false;
      } finally {
        if (dashboardLoads.isLatest(tag)) setDashboardLoading(false);
      }
    },
    [dashboardLoads],
  );

  /** The three calls at once; a refused comparison counts as no rows. */
  const loadRoleData = useCallback(
    async (roleId: number, quiet = false): Promise<boolean> => {
      const tag = roleLoads.next();
      try {
        const [candidates, pipeline, comparison] = await Promise.all([
          invoke<Candidate[]>("list_candidates_for_role", { roleId }),
          invoke<RolePipelineDashboard>("get_role_pipeline_dashboard", { roleId }),
          invoke<CandidateComparison[]>("get_candidate_comparison_data", { roleId }).catch(() => []),
        ]);
        if (roleLoads.isLatest(tag)) setRoleData({ candidates, pipeline, comparison });
        return true;
      } catch (reason) {
        if (!quiet && roleLoads.isLatest(tag)) setError(errorText(reason));
        return false;
      }
    },
    [roleLoads],
  );

  /** Fetches the role for a route; null when the route was superseded meanwhile. */
  const fetchRouteRole = useCallback(
    async (tag: number, roleId: number): Promise<Role | null> => {
      const fetched = await invoke<Role>("get_role", { id: roleId });
      if (!routes.isLatest(tag)) return null;
      takeRole(fetched);
      void loadRoleData(fetched.id);
      return fetched;
    },
    [routes, takeRole, loadRoleData],
  );

  const resolveRoute = useCallback(async () => {
    const tag = routes.next();
    // Whatever the previous route was still loading belongs to it.
    roleLoads.next();
    const route = parseRoute(window.location.hash);
    const reportError = (reason: unknown) => routes.isLatest(tag) && setError(errorText(reason));

    if (route.report) {
      setReportTarget(route.report);
      setProfileTarget(null);
      setView("report");
      await fetchRouteRole(tag, route.report.roleId).catch(reportError);
      return;
    }
    setReportTarget(null);
    if (route.profile) {
      setProfileTarget(route.profile);
      setView("profile");
      await fetchRouteRole(tag, route.profile.roleId).catch(reportError);
      return;
    }
    setProfileTarget(null);
    if (route.viewHint === "list") {
      setView("list");
      clearRole();
      void refreshDashboard();
      return;
    }
    if (route.roleId !== null) {
      try {
        if (await fetchRouteRole(tag, route.roleId)) setView("detail");
      } catch (reason) {
        if (!routes.isLatest(tag)) return;
        setError(errorText(reason));
        setView("list");
      }
      return;
    }
    if (viewRef.current !== "form" && viewRef.current !== "add-candidate") setView("list");
    if (hashPath(window.location.hash) === "/") clearRole();
  }, [routes, roleLoads, setView, fetchRouteRole, clearRole, refreshDashboard]);

  const onInterviewEnded = useCallback(
    async (payload: InterviewEnded | null | undefined) => {
      const { reportId = null, candidateId = null, roleId = null, reportError } = payload ?? {};
      const tag = routes.next();
      roleLoads.next();
      try {
        if (roleId !== null) {
          const fetched = await invoke<Role>("get_role", { id: roleId });
          if (!routes.isLatest(tag)) return;
          takeRole(fetched);
          if (!(await loadRoleData(fetched.id, true))) return;
        } else if (roleRef.current) {
          if (!(await loadRoleData(roleRef.current.id, true))) return;
        }
        if (!(await refreshDashboard(true)) || !routes.isLatest(tag)) return;
        if (reportId !== null && candidateId !== null && roleId !== null) {
          showToast("Report Saved", REPORT_SAVED_TOAST_MS);
          navigate(reportHash(roleId, candidateId, reportId));
          return;
        }
        if (roleId !== null) navigate(roleHash(roleId));
        setView("detail");
      } catch {
        // The interview already ended in its own window; nothing here to tell.
      } finally {
        // Only now: the loads above clear the error line.
        if (reportError) {
          setError(`The report could not be written: ${reportError}\nThe interview's transcript is saved.`);
        }
      }
    },
    [routes, roleLoads, takeRole, loadRoleData, refreshDashboard, showToast, setView],
  );

  // A round's report can land after its overlay closed, which had already
  // sent this window to the round's role (an overlay closed from the desktop
  // while its page had the report written): what shows the round loads again,
  // in place. The candidate profile follows the same event itself.
  const onReportSaved = useCallback(
    (payload: ReportSaved | null | undefined) => {
      const { roleId = null } = payload ?? {};
      const shown = roleRef.current;
      if (shown && (roleId === null || roleId === shown.id)) void loadRoleData(shown.id, true);
      if (viewRef.current === "list") void refreshDashboard(true);
    },
    [loadRoleData, refreshDashboard],
  );

  // Start-up: the empty hash means the dashboard; then the route, now and on
  // every change. In the commit that mounts the shell, so that the core is
  // asked while the engine lays out and paints the frame, not after.
  useLayoutEffect(() => {
    if (hashPath(window.location.hash) === "/") {
      window.history.replaceState(null, "", DASHBOARD_HASH);
    }
    if (parseRoute(window.location.hash).viewHint !== "list") void refreshDashboard();
    void resolveRoute();
    const onHashChange = () => void resolveRoute();
    window.addEventListener("hashchange", onHashChange);
    return () => window.removeEventListener("hashchange", onHashChange);
  }, [resolveRoute, refreshDashboard]);

  useEffect(() => {
    const unlistenEnded = listen<InterviewEnded | null>("interview-ended", (event) => void onInterviewEnded(event.payload));
    const unlistenReport = listen<ReportSaved | null>("interview-report-saved", (event) => onReportSaved(event.payload));
    const unlistenProfile = listen<ProfileTarget>("navigate-candidate-profile", ({ payload }) => {
      if (payload) navigate(profileHash(payload.roleId, payload.candidateId));
    });
    return () => {
      unlistenEnded();
      unlistenReport();
      unlistenProfile();
    };
  }, [onInterviewEnded, onReportSaved]);

  useEffect(() => {
    if (profile.role !== "admin") return;
    let current = true;
    invoke<string>("get_admin_interview_mode").then(
      (mode) => current && setAdminInterviewMode(mode),
      (reason) => current && setError(errorText(reason)),
    );
    return () => {
      current = false;
    };
  }, [profile.id, profile.role]);

  /** Leaves the current view the way its back button does. */
  const goBack = useCallback(() => {
    const from = viewRef.current;
    if (from === "add-candidate" || from === "report" || from === "profile") {
      const current = roleRef.current;
      navigate(current ? roleHash(current.id) : DASHBOARD_HASH);
      setView(current ? "detail" : "list");
      setReportTarget(null);
      setProfileTarget(null);
      return;
    }
    navigate(DASHBOARD_HASH);
    setView("list");
    clearRole();
    setError(null);
  }, [setView, clearRole]);

  const openRole = useCallback(
    (next: Role) => {
      takeRole(next);
      setError(null);
      navigate(roleHash(next.id));
      setView("detail");
      void loadRoleData(next.id);
    },
    [takeRole, setView, loadRoleData],
  );

  /**
   * Leaves the current role for the dashboard. Moving there loads it; a page
   * already there (the user went on while the core answered) refreshes it.
   */
  const leaveRoleForDashboard = useCallback(() => {
    clearRole();
    setView("list");
    if (window.location.hash === DASHBOARD_HASH) void refreshDashboard();
    else navigate(DASHBOARD_HASH);
  }, [clearRole, setView, refreshDashboard]);

  return {
    view,
    setView,
    dashboard,
    dashboardLoading,
    refreshDashboard,
    role,
    replaceRole: takeRole,
    isCurrentRole,
    leaveRoleForDashboard,
    roleData,
    loadRoleData,
    openRole,
    roleLanguage,
    setRoleLanguage,
    reportTarget,
    profileTarget,
    busy,
    setBusy,
    error,
    setError,
    toast,
    showToast,
    adminInterviewMode,
    setAdminInterviewMode,
    archived,
    setArchived,
    newRoleDraft,
    setNewRoleDraft,
    comparisonRows,
    setComparisonRows,
    roleView,
    pipelineView,
    goBack,
  };
}

export type MainShellState = ReturnType<typeof useMainShell>;
