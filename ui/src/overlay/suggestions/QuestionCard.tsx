// The current question: the AI suggestion on show with its actions, or the
// question last asked / the prepared one with Prev and Next. Every text is
// drawn as text; line breaks in questions are kept. The AI's topic, focus
// area, rationale and pacing each read in their own direction, whatever the
// page's language.
//
// Props: `flow` from useSuggestions; `listening` from the base (Next
// suggestion needs it); `contextTargetMinutes`, the context's target length,
// used when a suggestion does not carry one.
import { EnglishText, useLanguage, WrittenLines } from "../../i18n";
import type { SuggestionFlow } from "./useSuggestions";
import { questionDirection } from "./questionDirection";
import { REVISIONS, type Suggestion } from "./suggestion";
import { questionChip, suggestionTimeLine } from "./suggestionTexts";
import "./flowControls.css";
import "./suggestions.css";

export interface QuestionCardProps {
  flow: SuggestionFlow;
  listening: boolean;
  contextTargetMinutes: number | undefined;
}

export function QuestionCard({ flow, listening, contextTargetMinutes }: QuestionCardProps) {
  const { suggestion } = flow;
  return (
    <section className="qc-card" ref={flow.questionCardRef} aria-label="Current question">
      <div className="qc-head">
        <h2 className="flow-heading">Current question</h2>
        <span className="flow-chip">{questionChip(suggestion, flow.overrideSet, flow.currentPrepared)}</span>
      </div>
      {suggestion ? (
        <SuggestionBody
          flow={flow}
          suggestion={suggestion}
          listening={listening}
          contextTargetMinutes={contextTargetMinutes}
        />
      ) : flow.loading ? (
        <div className="qc-placeholders" aria-busy="true">
          <div className="qc-placeholder" style={{ width: "88%" }} />
          <div className="qc-placeholder" style={{ width: "64%" }} />
          <div className="qc-placeholder" style={{ width: "72%" }} />
        </div>
      ) : (
        <CurrentQuestionBody flow={flow} />
      )}
    </section>
  );
}

function QuestionText({ text }: { text: string }) {
  const dir = questionDirection(text);
  return (
    <p className={`qc-question qc-${dir}`} dir={dir}>
      <WrittenLines text={text} />
    </p>
  );
}

/** The focus area (the AI's or the role's) in its own direction, inside its English label's line. */
function FocusArea({ area }: { area: string }) {
  return (
    <EnglishText>
      Testing: <WrittenLines text={area} />
    </EnglishText>
  );
}

function SuggestionBody({
  flow,
  suggestion,
  listening,
  contextTargetMinutes,
}: QuestionCardProps & { suggestion: Suggestion }) {
  const { directionOfText } = useLanguage();
  const timeLine = suggestionTimeLine(suggestion, contextTargetMinutes);
  const revisionsDisabled = flow.loading || flow.coolingDown || flow.revisionInFlight !== null;
  return (
    <>
      {suggestion.focus_area !== "" && (
        <span className="flow-chip flow-focus-chip">
          <FocusArea area={suggestion.focus_area} />
        </span>
      )}
      {suggestion.current_topic !== "" && (
        <p className="qc-muted">
          <bdi dir={directionOfText(suggestion.current_topic)}>{suggestion.current_topic}</bdi>
        </p>
      )}
      <QuestionText text={suggestion.question} />
      {suggestion.rationale !== "" && (
        <p className="qc-rationale">
          <bdi dir={directionOfText(suggestion.rationale)}>{suggestion.rationale}</bdi>
        </p>
      )}
      {timeLine !== null && <p className="qc-time">{timeLine}</p>}
      {suggestion.pacing_note && (
        <p className="qc-pacing">
          <WrittenLines text={suggestion.pacing_note} />
        </p>
      )}
      {!suggestion.exhausted && (
        <div className="qc-actions">
          <button type="button" className="flow-button flow-confirm" disabled={flow.loading} onClick={() => void flow.takeSuggestion()}>
            Ask This
          </button>
          <button
            type="button"
            className="flow-button"
            disabled={flow.loading || !listening}
            title="Get a different AI suggestion for the next question"
            onClick={() => void flow.nextSuggestion()}
          >
            Next suggestion
          </button>
          <button type="button" className="flow-button" onClick={() => void flow.skipSuggestion()}>
            Skip
          </button>
          {REVISIONS.map((revision) => (
            <button
              key={revision.id}
              type="button"
              className="flow-button flow-small"
              title={revision.instruction}
              disabled={revisionsDisabled}
              onClick={() => void flow.revise(revision.id)}
            >
              {flow.revisionInFlight === revision.id ? "…" : revision.label}
            </button>
          ))}
        </div>
      )}
    </>
  );
}

function CurrentQuestionBody({ flow }: { flow: SuggestionFlow }) {
  const noQuestions = flow.preparedQuestions.length === 0;
  return (
    <>
      <p className="qc-muted">
        {flow.focusArea !== "" ? <FocusArea area={flow.focusArea} /> : <WrittenLines text={flow.topicLine} />}
      </p>
      <QuestionText text={flow.currentQuestionText} />
      <div className="qc-actions">
        <button type="button" className="flow-button flow-small" disabled={noQuestions} onClick={flow.previousQuestion}>
          Prev
        </button>
        <button type="button" className="flow-button flow-small" disabled={noQuestions} onClick={flow.nextQuestion}>
          Next
        </button>
      </div>
    </>
  );
}
