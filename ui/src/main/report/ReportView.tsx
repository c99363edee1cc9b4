// The main window's page for one interview round's report. English only, in
// its own fixed dark palette whatever the page's language and theme.
import { useEffect, useMemo, type ReactNode } from "react";
import { WrittenLines } from "../../i18n";
import type { UserProfile } from "../../types";
import { roleHash, type ReportTarget } from "../routes";
import { navigate, type MainShellState } from "../useMainShell";
import { AiSummary } from "./AiSummary";
import { readCustomScores } from "./customScores";
import { ManagerNotes } from "./ManagerNotes";
import { QuestionsAsked } from "./QuestionsAsked";
import { reportActions } from "./reportActions";
import { ReportActionsSection } from "./ReportActionsSection";
import { isReportReadOnly } from "./reportFacts";
import { ReportHeader } from "./ReportHeader";
import {
  breakdownEntries,
  overallScore,
  questionRows,
  questionScores,
  readFinalScores,
  readHighlights,
  readQuestionLog,
  summaryLists,
} from "./reportReading";
import { ScoreBreakdown } from "./ScoreBreakdown";
import { ScoreCard } from "./ScoreCard";
import { TranscriptHighlights } from "./TranscriptHighlights";
import { readTranscriptLines } from "./transcriptMoments";
import { REPORT_TOAST_MS, useReportView } from "./useReportView";
import "./report-view.css";

export interface ReportViewProps {
  target: ReportTarget;
  profile: UserProfile;
  shell: Pick<MainShellState, "showToast">;
}

function Frame({ children }: { children: ReactNode }) {
  return (
    <section className="quorel-view quorel-report-view" data-view="report" dir="ltr" lang="en">
      {children}
    </section>
  );
}

export function ReportView({ target, profile, shell }: ReportViewProps) {
  const state = useReportView(target);
  const { payload, error, toast } = state;
  const session = payload?.session;
  const scores = useMemo(() => readFinalScores(session?.final_scores_json), [session?.final_scores_json]);
  const customScores = useMemo(() => readCustomScores(session?.custom_category_scores_json), [session?.custom_category_scores_json]);
  const lines = useMemo(() => readTranscriptLines(session?.transcript_json), [session?.transcript_json]);
  const log = useMemo(() => readQuestionLog(session?.questions_asked_json), [session?.questions_asked_json]);
  const highlights = useMemo(() => readHighlights(session?.transcript_summary), [session?.transcript_summary]);
  const actions = payload ? reportActions(state, payload, (text) => shell.showToast(text, REPORT_TOAST_MS)) : null;

  const { autoExport, autoExportDone } = state;
  useEffect(() => {
    if (!autoExport || !actions) return;
    autoExportDone();
    void actions.exportPdf();
  }, [autoExport, actions, autoExportDone]);

  const back = (
    <button type="button" className="quorel-report-back" onClick={() => navigate(roleHash(target.roleId))}>
      ← Back to Role
    </button>
  );
  const errorLine = error !== null && (
    <p className="quorel-report-error" role="alert">
      {error}
    </p>
  );

  if (state.loading && !payload) {
    return (
      <Frame>
        <p>Loading candidate report…</p>
      </Frame>
    );
  }
  if (!payload || !actions) {
    return (
      <Frame>
        {back}
        {errorLine}
      </Frame>
    );
  }

  const readOnly = isReportReadOnly(payload, profile);
  const sessionRecord = payload.session;
  return (
    <Frame>
      {toast !== null && (
        <div className="quorel-floating-note quorel-report-toast" role="status">
          {toast}
        </div>
      )}
      {back}
      <ReportHeader payload={payload} />
      {errorLine}
      {readOnly && (
        <p className="quorel-report-readonly" role="note">
          Read-only report · Only <WrittenLines text={(sessionRecord.interviewer_name ?? "").trim() || "the interviewer"} /> or
          an admin can edit these scores and notes.
        </p>
      )}
      <ScoreCard session={sessionRecord} overall={overallScore(scores)} />
      <ScoreBreakdown
        entries={breakdownEntries(scores, customScores)}
        locked={readOnly}
        busy={state.busy}
        onAdd={actions.addScore}
      />
      <AiSummary summary={sessionRecord.ai_summary_text ?? ""} lists={summaryLists(scores)} />
      <TranscriptHighlights highlights={highlights} lines={lines} log={log} />
      <QuestionsAsked rows={questionRows(log, questionScores(scores), state.ratings)} />
      <ManagerNotes
        notes={state.notes}
        onChange={state.setNotes}
        onSave={() => void actions.saveNotes()}
        locked={readOnly}
        busy={state.busy}
      />
      <ReportActionsSection state={state} actions={actions} moveTargets={state.moveTargets} profile={profile} locked={readOnly} />
    </Frame>
  );
}
