// What the board's cards and columns do. Every refusal of the core goes to the
// shell's error line and leaves the board as it was until the next reload.
// Starting, continuing and exporting run under the card's own busy mark, so
// a second press while the first one's calls run does nothing.
import { errorText, invoke } from "../../../bridge";
import type { Candidate, Role } from "../../records";
import { profileHash, reportHash } from "../../routes";
import { navigate, type MainShellState } from "../../useMainShell";
import { isReadOnly } from "../roleFacts";
import type { InterviewContext, PipelineCandidate, PipelineStage } from "./pipelineRecords";
import { startArguments } from "./startArguments";
import type { PipelineViewState } from "./usePipelineViewState";

/** Read by the report view, which exports the named candidate's report once. */
export const AUTO_EXPORT_REPORT_KEY = "quorel:auto-export-report";

export function pipelineActions(
  shell: MainShellState,
  role: Role,
  view: PipelineViewState,
  candidatesById: ReadonlyMap<number, Candidate>,
) {
  const reportError = (reason: unknown) => shell.setError(errorText(reason));

  /** A drop on the card's own column is sent too; the core keeps the stage. */
  const changeStage = async (candidateId: number, stage: PipelineStage) => {
    view.setDraggedId(null);
    if (!shell.isCurrentRole(role.id) || isReadOnly(role)) return;
    shell.setError(null);
    try {
      await invoke("update_candidate_pipeline_stage", { input: { candidate_id: candidateId, pipeline_stage: stage } });
      void shell.loadRoleData(role.id);
      void shell.refreshDashboard();
    } catch (reason) {
      reportError(reason);
    }
  };

  const startInterview = (row: PipelineCandidate) =>
    view.whileCardBusy(row.id, async () => {
      const candidate = candidatesById.get(row.id);
      if (!candidate) return;
      shell.setError(null);
      try {
        const ctx = await invoke<InterviewContext>("start_interview_session", { ...startArguments(candidate) });
        await invoke("open_interview_overlay", { ctx });
        await shell.loadRoleData(candidate.role_id);
      } catch (reason) {
        reportError(reason);
      }
    });

  // The role data is not reloaded: resuming changes nothing the board shows.
  const continueInterview = (row: PipelineCandidate) =>
    view.whileCardBusy(row.id, async () => {
      if (!row.session_id) return;
      shell.setError(null);
      try {
        const ctx = await invoke<InterviewContext>("resume_interview_session", { sessionId: row.session_id });
        await invoke("open_interview_overlay", { ctx });
      } catch (reason) {
        reportError(reason);
      }
    });

  /** The candidate's latest report, under the row's role or else the shown one. */
  const openReport = (row: PipelineCandidate) => {
    const roleId = row.role_id || role.id;
    if (!roleId) return;
    shell.setError(null);
    navigate(reportHash(roleId, row.id));
  };

  const exportPdf = (row: PipelineCandidate) =>
    view.whileCardBusy(row.id, async () => {
      try {
        await invoke("authorize_action", { action: "export_reports" });
      } catch (reason) {
        reportError(reason);
        return;
      }
      window.sessionStorage.setItem(AUTO_EXPORT_REPORT_KEY, String(row.id));
      openReport(row);
    });

  const openProfile = (row: PipelineCandidate) => navigate(profileHash(row.role_id || role.id, row.id));

  return { changeStage, startInterview, continueInterview, openReport, exportPdf, openProfile };
}

export type PipelineActions = ReturnType<typeof pipelineActions>;
