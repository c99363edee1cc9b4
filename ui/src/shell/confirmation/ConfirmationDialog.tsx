// The page's own question before an action: the question as the heading, an
// optional line to fill in, and Cancel and Confirm in the page language. It
// is drawn over everything, dialogs included, and has the keyboard of every
// dialog (useModalDialog): focus starts on its first control, Cancel when it
// has no field, Escape cancels, Tab stays inside, and Enter confirms from the
// field.
import { useState } from "react";
import { useLanguage } from "../../i18n";
import { TextInput } from "../../forms/TextField";
import { ModalDialog } from "../ModalDialog";
import { CONFIRMATION_TEXTS, type QuestionKey, type QuestionValues } from "./confirmationTexts";
import { useQuestionText } from "./QuestionText";
import "./confirmation.css";

export interface ConfirmationDialogProps {
  question: QuestionKey;
  values: QuestionValues;
  /** The starting text of the line to fill in; null for a question without one. */
  initialAnswer: string | null;
  /** The text confirmed ("" without a field), or null when cancelled. */
  onAnswer: (answer: string | null) => void;
}

export function ConfirmationDialog({ question, values, initialAnswer, onAnswer }: ConfirmationDialogProps) {
  const { t, lang } = useLanguage();
  const text = useQuestionText(CONFIRMATION_TEXTS[lang][question], values);
  const [answer, setAnswer] = useState(initialAnswer ?? "");
  const cancel = () => onAnswer(null);
  return (
    <ModalDialog
      title={text.drawn}
      onClose={cancel}
      closeButton={false}
      layerClassName="quorel-dialog-layer quorel-confirmation-layer"
      cardClassName="quorel-dialog quorel-confirmation"
    >
      <form
        className="quorel-confirmation__form"
        onSubmit={(event) => {
          event.preventDefault();
          onAnswer(answer);
        }}
      >
        {initialAnswer !== null && (
          <TextInput aria-label={text.plain} value={answer} onChange={(event) => setAnswer(event.target.value)} />
        )}
        <div className="quorel-row-actions quorel-confirmation__buttons">
          <button type="button" onClick={cancel}>
            {t("cancel")}
          </button>
          <button type="submit" className="quorel-primary-btn">
            {t("confirm")}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
