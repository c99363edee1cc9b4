// The editor of the role's texts, closing date and hiring target, with the
// question bank the user will be interviewing from.
import { TextArea, TextInput } from "../../forms/TextField";
import { EnglishText } from "../../i18n";
import type { RoleViewState } from "./useRoleViewState";
import { QuestionBankList } from "./QuestionBankList";
import type { ListedBank } from "./questionBank";

export interface RoleEditorProps {
  roleView: RoleViewState;
  bank: ListedBank;
  busy: boolean;
  onSave: () => void;
}

export function RoleEditor({ roleView, bank, busy, onSave }: RoleEditorProps) {
  const { details, editDetails } = roleView;
  return (
    <section className="quorel-card quorel-role-editor" aria-label="Role editor">
      <div className="quorel-role-fields">
        <label>
          Job Description
          <TextArea rows={8} value={details.jdText} onChange={(event) => editDetails({ jdText: event.target.value })} />
        </label>
        <label>
          Notes &amp; Interviewer Briefing
          <TextArea
            rows={4}
            placeholder="Assigned topic, specific questions, what to probe, culture fit notes…"
            value={details.notes}
            onChange={(event) => editDetails({ notes: event.target.value })}
          />
        </label>
        <label>
          Interview Context (applies to all candidates)
          <TextArea
            rows={5}
            placeholder="Company values, culture notes, what to probe in every candidate for this role..."
            value={details.interviewContext}
            onChange={(event) => editDetails({ interviewContext: event.target.value })}
          />
        </label>
        <p className="quorel-role-fields__hint" dir="auto">Set once here and it will be reused across the full candidate pipeline.</p>
        <div className="quorel-role-fields quorel-role-fields--grid">
          <label>
            Closing Date (Optional)
            <TextInput
              type="date"
              value={details.closingDate}
              onChange={(event) => editDetails({ closingDate: event.target.value })}
            />
          </label>
          <label>
            Hiring Target
            <TextInput
              type="number"
              min={1}
              value={details.hiringTarget}
              onChange={(event) => editDetails({ hiringTarget: event.target.value })}
            />
          </label>
        </div>
      </div>
      <div className="quorel-row-actions">
        <button type="button" className="quorel-primary-btn" disabled={busy || !roleView.detailsChanged} onClick={onSave}>
          <EnglishText>{busy ? "Saving…" : "Save Role Details"}</EnglishText>
        </button>
      </div>
      <QuestionBankList bank={bank} />
    </section>
  );
}
