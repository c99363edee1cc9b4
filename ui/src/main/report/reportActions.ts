// What the report view's buttons do. Every edit replaces the held round with
// the one the core returns, so everything derived from it follows.
import { errorText, invoke } from "../../bridge";
import { exportReport } from "../../reports/exportReport";
import { mailLink, rejectionMailSubject } from "../candidateProfile/rejectionMail";
import { NO_MAIL_PROGRAM, openMailLink } from "../openMailLink";
import { roleHash } from "../routes";
import { navigate } from "../useMainShell";
import { readCustomScores, withCustomScore, CUSTOM_SCORE_REFUSED } from "./customScores";
import { reportExportInput } from "./reportExportMapping";
import { reportRejectionBody, shareText } from "./reportFacts";
import type { CandidateReportPayload, ReportSession } from "./reportRecords";
import { readFinalScores } from "./reportReading";
import type { ReportViewState } from "./useReportView";

/** `announce` shows a toast that outlives the view, for the move that leaves it. */
export function reportActions(state: ReportViewState, payload: CandidateReportPayload, announce: (text: string) => void) {
  const { session, candidate, role } = payload;
  const sessionId = session.id;

  const edit = (command: string, input: Record<string, unknown>, toast: string) =>
    state.run(async () => {
      const updated = await invoke<ReportSession>(command, { input: { session_id: sessionId, ...input } });
      state.replaceSession(updated);
      state.showToast(toast);
    });

  const saveNotes = () => edit("update_report_manager_notes", { manager_notes: state.notes }, "Notes saved");

  const saveDecision = () =>
    edit("update_report_decision", { decision: state.decisionChoice, overridden: true }, "Decision updated");

  const saveFollowUp = () =>
    edit(
      "schedule_report_follow_up",
      { follow_up_at: state.followUp },
      state.followUp === "" ? "Follow-up cleared" : "Follow-up scheduled",
    );

  /** Resolves whether the score was stored; a refused value sends nothing. */
  const addScore = async (label: string, value: string): Promise<boolean> => {
    const written = withCustomScore(session.custom_category_scores_json, label, value);
    if (written === null) {
      state.setError(CUSTOM_SCORE_REFUSED);
      return false;
    }
    return edit("update_report_custom_scores", { custom_category_scores_json: written }, "Custom score added");
  };

  const moveCandidate = (newRoleId: number) =>
    state.run(async () => {
      await invoke("move_candidate_to_role", { input: { candidate_id: candidate.id, new_role_id: newRoleId } });
      navigate(roleHash(newRoleId));
      announce("Candidate moved");
    });

  const reject = () =>
    state.run(async () => {
      const updated = await invoke<ReportSession>("update_report_decision", {
        input: { session_id: sessionId, decision: "No", overridden: true },
      });
      state.replaceSession(updated);
      state.setDecisionChoice("No");
      const link = mailLink(candidate.email, rejectionMailSubject(role.title), reportRejectionBody(candidate.name, role.title));
      if (!(await openMailLink(link))) state.setError(NO_MAIL_PROGRAM);
      state.showToast("Decision set to No");
    });

  const authorized = async (): Promise<boolean> => {
    state.setError(null);
    try {
      await invoke("authorize_action", { action: "export_reports" });
      return true;
    } catch (reason) {
      state.setError(errorText(reason));
      return false;
    }
  };

  const share = async () => {
    if (!(await authorized())) return;
    const address = window.location.href;
    const text = shareText(payload, readFinalScores(session.final_scores_json).overall, address);
    try {
      await navigator.clipboard.writeText(text);
      state.showToast("Share text copied");
    } catch {
      state.showToast(address);
    }
  };

  /** "Report downloaded" only once the file is on disk. */
  const exportPdf = async () => {
    if (!(await authorized())) return;
    try {
      await exportReport(
        reportExportInput(payload, readCustomScores(session.custom_category_scores_json), state.notes, state.ratings),
      );
      state.showToast("Report downloaded");
    } catch (reason) {
      state.setError(`PDF export failed: ${errorText(reason)}`);
    }
  };

  return { saveNotes, saveDecision, saveFollowUp, addScore, moveCandidate, reject, share, exportPdf };
}

export type ReportActions = ReturnType<typeof reportActions>;
