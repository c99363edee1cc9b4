// The AI's rubric scores and the manager's own, each with a bar, and the
// fields that add one more.
import { useState } from "react";
import { TextInput } from "../../forms/TextField";
import { WrittenLines } from "../../i18n";
import { ReportCard } from "./ReportCard";
import { scoreText } from "./reportFacts";
import type { BreakdownEntry } from "./reportReading";

const DEFAULT_VALUE = "3.5";

export interface ScoreBreakdownProps {
  entries: BreakdownEntry[];
  locked: boolean;
  busy: boolean;
  onAdd: (label: string, value: string) => Promise<boolean>;
}

export function ScoreBreakdown({ entries, locked, busy, onAdd }: ScoreBreakdownProps) {
  const [label, setLabel] = useState("");
  const [value, setValue] = useState(DEFAULT_VALUE);
  const add = async () => {
    if (await onAdd(label, value)) {
      setLabel("");
      setValue(DEFAULT_VALUE);
    }
  };
  return (
    <ReportCard label="Score Breakdown">
      {entries.length === 0 && <p className="quorel-report-muted">No scores available.</p>}
      {entries.map((entry, index) => (
        <div key={index} className="quorel-report-score">
          <div className="quorel-report-score-head">
            <span>
              <WrittenLines text={entry.label} />
              {entry.addedByManager && <span className="quorel-report-badge"> (added by manager)</span>}
            </span>
            <span>{scoreText(entry.score)}</span>
          </div>
          <div className="quorel-report-bar">
            <div style={{ width: `${Math.min(100, Math.max(0, (entry.score / 5) * 100))}%` }} />
          </div>
          {entry.note !== "" && (
            <p className="quorel-report-text quorel-report-muted">
              <WrittenLines text={entry.note} />
            </p>
          )}
        </div>
      ))}
      <div className="quorel-report-row quorel-control-row">
        <TextInput
          aria-label="Custom category"
          placeholder="Add category (e.g. Leadership)"
          value={label}
          disabled={locked}
          onChange={(e) => setLabel(e.target.value)}
        />
        <TextInput
          aria-label="Custom score"
          className="quorel-report-value"
          placeholder="3.5"
          value={value}
          disabled={locked}
          onChange={(e) => setValue(e.target.value)}
        />
        <button type="button" disabled={locked || busy} onClick={() => void add()}>
          Add Score
        </button>
      </div>
    </ReportCard>
  );
}
