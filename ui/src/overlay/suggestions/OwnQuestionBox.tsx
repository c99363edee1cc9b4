// The interviewer's own question: typed, recorded in the round's question log
// and made the current question. Enter asks it; Tab in the input moves the
// focus as usual (the overlay's key listener leaves text inputs alone).
//
// Props: `flow` from useSuggestions.
import { useId } from "react";
import { useLanguage } from "../../i18n";
import type { SuggestionFlow } from "./useSuggestions";
import "./flowControls.css";
import "./suggestions.css";

export function OwnQuestionBox({ flow }: { flow: SuggestionFlow }) {
  const { t } = useLanguage();
  const headingId = useId();
  const empty = flow.ownQuestionInput.trim() === "";
  return (
    <section className="oq-box" aria-labelledby={headingId}>
      <h2 className="flow-heading" id={headingId}>
        {t("askMyQuestion")}
      </h2>
      <div className="oq-row">
        {/* Two lines, so the placeholder shows whole in the narrow window;
            Enter still asks rather than breaking the line. */}
        <textarea
          className="flow-input oq-input"
          rows={2}
          dir="auto"
          aria-labelledby={headingId}
          placeholder="Type a custom question to ask the candidate..."
          value={flow.ownQuestionInput}
          onChange={(event) => flow.setOwnQuestionInput(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              void flow.askOwnQuestion();
            }
          }}
        />
        <button type="button" className="flow-button flow-main" disabled={empty} onClick={() => void flow.askOwnQuestion()}>
          {t("askMyQuestion")}
        </button>
      </div>
      {flow.ownQuestionConfirmation !== "" && (
        <span className="flow-chip oq-confirmation" role="status">
          {flow.ownQuestionConfirmation}
        </span>
      )}
    </section>
  );
}
