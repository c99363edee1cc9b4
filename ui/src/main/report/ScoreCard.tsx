// The overall score, the decision and the interview date side by side.
import { decisionText, interviewDateLine, stars } from "./reportFacts";
import type { ReportSession } from "./reportRecords";

export function ScoreCard({ session, overall }: { session: ReportSession; overall: number | null }) {
  return (
    <section className="quorel-report-card quorel-report-scorecard" aria-label="Score card">
      <div>
        <h3 className="quorel-report-label">Overall Score</h3>
        <p className="quorel-report-overall">{overall === null ? "—/5" : `${overall.toFixed(1)}/5`}</p>
        <p className="quorel-report-stars" aria-hidden="true">
          {stars(overall)}
        </p>
      </div>
      <div>
        <h3 className="quorel-report-label">Decision</h3>
        <p className="quorel-report-decision">{decisionText(session)}</p>
        {Boolean(session.decision_overridden) && <p className="quorel-report-badge">(overridden by manager)</p>}
      </div>
      <div>
        <h3 className="quorel-report-label">Interview Date</h3>
        <p>{interviewDateLine(session)}</p>
        {(session.follow_up_at ?? "") !== "" && <p>Follow-up: {session.follow_up_at}</p>}
      </div>
    </section>
  );
}
