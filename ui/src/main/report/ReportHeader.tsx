// Who and what the report is about, with the way to the candidate's profile.
import { profileHash } from "../routes";
import { navigate } from "../useMainShell";
import { sessionLine } from "./reportFacts";
import type { CandidateReportPayload } from "./reportRecords";

export function ReportHeader({ payload }: { payload: CandidateReportPayload }) {
  const { candidate, role, session } = payload;
  return (
    <header className="quorel-report-header">
      <div>
        <h2 className="quorel-report-title">
          <span dir="auto">{candidate.name}</span> <span className="quorel-report-muted">|</span>{" "}
          <span dir="auto">{role.title}</span>
        </h2>
        <p className="quorel-report-muted">{sessionLine(session)}</p>
      </div>
      <button type="button" onClick={() => navigate(profileHash(role.id, candidate.id))}>
        View Full Profile
      </button>
    </header>
  );
}
