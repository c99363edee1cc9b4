// The hiring manager's private notes on the round.
import { TextArea } from "../../forms/TextField";
import { ReportCard } from "./ReportCard";

export interface ManagerNotesProps {
  notes: string;
  onChange: (notes: string) => void;
  onSave: () => void;
  locked: boolean;
  busy: boolean;
}

export function ManagerNotes({ notes, onChange, onSave, locked, busy }: ManagerNotesProps) {
  return (
    <ReportCard label="Manager Notes">
      <TextArea
        aria-label="Manager Notes"
        rows={5}
        placeholder="Private notes for the hiring manager (not included in AI summary)…"
        value={notes}
        disabled={locked}
        onChange={(e) => onChange(e.target.value)}
      />
      <div className="quorel-report-row">
        <button type="button" className="quorel-report-primary" disabled={locked || busy} onClick={onSave}>
          Save Notes
        </button>
      </div>
    </ReportCard>
  );
}
