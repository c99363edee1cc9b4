// The AI's summary of the round and its three lists.
import { WrittenLines } from "../../i18n";
import { ReportCard } from "./ReportCard";
import type { SummaryLists } from "./reportReading";

// Each item reads in its own direction; the list and its bullets keep the
// view's, so a bullet stays beside its item's text.
function SummaryList({ title, items }: { title: string; items: string[] }) {
  return (
    <div>
      <h4 className="quorel-report-subtitle">{title}</h4>
      {items.length === 0 ? (
        <p className="quorel-report-muted">None recorded.</p>
      ) : (
        <ul>
          {items.map((item, index) => (
            <li key={index} className="quorel-report-text">
              <WrittenLines text={item} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function AiSummary({ summary, lists }: { summary: string; lists: SummaryLists }) {
  return (
    <ReportCard label="AI Summary">
      {summary.trim() !== "" && (
        <p className="quorel-report-text">
          <WrittenLines text={summary} />
        </p>
      )}
      <SummaryList title="Strengths" items={lists.strengths} />
      <SummaryList title="Weaknesses" items={lists.weaknesses} />
      <SummaryList title="Resume vs Reality" items={lists.gaps} />
    </ReportCard>
  );
}
