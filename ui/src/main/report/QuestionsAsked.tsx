// The questions the round asked or scored, each with the interviewer's score
// where the round holds one.
import { useLanguage } from "../../i18n";
import { ReportCard } from "./ReportCard";
import { GAP_SCORE, type QuestionRow } from "./reportReading";

export function QuestionsAsked({ rows }: { rows: QuestionRow[] }) {
  const { directionOfText } = useLanguage();
  return (
    <ReportCard label="Questions Asked & Scores">
      {rows.length === 0 && <p className="quorel-report-muted">No questions recorded.</p>}
      <ol className="quorel-report-questions">
        {rows.map((row, index) => {
          const gap = row.score !== null && row.score <= GAP_SCORE;
          return (
            <li key={index} className={gap ? "quorel-report-question quorel-report-gap" : "quorel-report-question"}>
              <span dir="auto" className="quorel-report-text">
                Q{index + 1}: <bdi dir={directionOfText(row.label)}>{row.label}</bdi>
                {row.category !== "" && ` (${row.category})`}
                {gap && " ← gap area"}
              </span>
              <span>{row.score === null ? "—/5" : `${row.score}/5`}</span>
            </li>
          );
        })}
      </ol>
    </ReportCard>
  );
}
