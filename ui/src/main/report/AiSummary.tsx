// The AI's summary of the round and its three lists.
import { useLanguage, WrittenLines } from "../../i18n";
import { ReportCard } from "./ReportCard";
import type { SummaryLists } from "./reportReading";

function SummaryList({ title, items }: { title: string; items: string[] }) {
  const { directionOfText } = useLanguage();
  return (
    <div>
      <h4 className="quorel-report-subtitle">{title}</h4>
      {items.length === 0 ? (
        <p className="quorel-report-muted">None recorded.</p>
      ) : (
        <ul>
          {items.map((item, index) => (
            <li key={index} dir={directionOfText(item)} className="quorel-report-text">
              {item}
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
