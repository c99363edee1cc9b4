// Who and what the report is about, with the way to the candidate's profile.
import { useLanguage, WrittenLines } from "../../i18n";
import { profileHash } from "../routes";
import { navigate } from "../useMainShell";
import { interviewerName, interviewerTypeLabel, sessionLine } from "./reportFacts";
import type { CandidateReportPayload } from "./reportRecords";

export function ReportHeader({ payload }: { payload: CandidateReportPayload }) {
  const { candidate, role, session } = payload;
  const { directionOfText } = useLanguage();
  return (
    <header className="quorel-report-header">
      <div>
        <h2 className="quorel-report-title">
          <span dir={directionOfText(candidate.name)}>{candidate.name}</span> <span className="quorel-report-muted">|</span>{" "}
          <span dir={directionOfText(role.title)}>{role.title}</span>
        </h2>
        <p className="quorel-report-muted">
          {sessionLine(session)} · By <WrittenLines text={interviewerName(session)} /> ({interviewerTypeLabel(session)})
        </p>
      </div>
      <button type="button" onClick={() => navigate(profileHash(role.id, candidate.id))}>
        View Full Profile
      </button>
    </header>
  );
}
