// The breakdown panel: the score form for the current question (category,
// rationale, 1-5 stars, Submit) and the round's suggestion history with
// Restore for skipped questions. Category values stay English; the page
// language only changes how they are shown.
//
// Props: `scoring` from useScoring; `flow` from useSuggestions;
// `hasContext`, whether an interview is running (the stars need one).
import { useId } from "react";
import { EnglishText, type TextKey, useLanguage } from "../../i18n";
import type { QuestionAskedEntry } from "../records";
import { RUBRIC_CATEGORIES, type RubricCategory } from "../suggestions/questionCategory";
import type { SuggestionFlow } from "../suggestions/useSuggestions";
import type { ScoringState } from "./useScoring";
import "../suggestions/flowControls.css";
import "./scoring.css";

const CATEGORY_TEXT: Record<RubricCategory, TextKey> = {
  Technical: "technical",
  Communication: "communication",
  "Culture Fit": "cultureFit",
  Leadership: "leadership",
  "Problem Solving": "problemSolving",
};

const STARS = [1, 2, 3, 4, 5];

export interface BreakdownPanelProps {
  scoring: ScoringState;
  flow: Pick<SuggestionFlow, "historyGroups" | "restoreSkipped">;
  hasContext: boolean;
}

export function BreakdownPanel({ scoring, flow, hasContext }: BreakdownPanelProps) {
  const { t, formatNumber } = useLanguage();
  const categoryId = useId();
  const rationaleId = useId();
  const { form, savingScore } = scoring;
  const { used, skipped, ignored } = flow.historyGroups;
  return (
    <section className="bp-panel" aria-label={t("breakdown")}>
      <div className="bp-form">
        <label className="bp-field" htmlFor={categoryId}>
          <span className="bp-label">{t("category")}</span>
          <select
            id={categoryId}
            className="flow-input"
            value={form.category}
            onChange={(event) => scoring.setCategory(event.target.value as RubricCategory)}
          >
            {RUBRIC_CATEGORIES.map((category) => (
              <option key={category} value={category}>
                {t(CATEGORY_TEXT[category])}
              </option>
            ))}
          </select>
        </label>
        <label className="bp-field" htmlFor={rationaleId}>
          <span className="bp-label">{t("rationale")}</span>
          {/* Two lines, so the placeholder shows whole in the narrow column. */}
          <textarea
            id={rationaleId}
            className="flow-input bp-rationale"
            rows={2}
            dir="auto"
            placeholder="Evidence or concern behind the score"
            value={form.rationale}
            onChange={(event) => scoring.setRationale(event.target.value)}
          />
        </label>
      </div>
      <div className="bp-stars">
        {STARS.map((star) => (
          <button
            key={star}
            type="button"
            className={form.stars >= star ? "bp-star bp-on" : "bp-star"}
            aria-label={`${t("score")} ${star} — ${t(CATEGORY_TEXT[form.category])}`}
            aria-pressed={form.stars >= star}
            disabled={!hasContext || savingScore}
            onClick={() => scoring.chooseStars(star)}
          >
            ★
          </button>
        ))}
      </div>
      <div className="bp-submit">
        <button
          type="button"
          className="flow-button flow-confirm"
          disabled={!hasContext || savingScore || form.stars === 0}
          onClick={() => void scoring.submitScore()}
        >
          <EnglishText>{savingScore ? "Saving…" : "Submit score"}</EnglishText>
        </button>
        {scoring.currentScore > 0 && (
          <span className="bp-last">
            <EnglishText>
              Last saved: {formatNumber(scoring.currentScore)}/{formatNumber(5)}
            </EnglishText>
          </span>
        )}
      </div>
      {form.message !== null && (
        <p className="bp-message" role="status">
          {form.message}
        </p>
      )}
      <h3 className="flow-heading bp-history-heading">
        Suggestion history · Used {used.length} · Skipped {skipped.length} · Ignored {ignored.length}
      </h3>
      <HistoryGroup title="Used" entries={used} />
      <HistoryGroup title="Skipped" entries={skipped} onRestore={flow.restoreSkipped} />
      <HistoryGroup title="Ignored" entries={ignored} />
    </section>
  );
}

function HistoryGroup({
  title,
  entries,
  onRestore,
}: {
  title: string;
  entries: QuestionAskedEntry[];
  onRestore?: (text: string) => void;
}) {
  const { directionOfText } = useLanguage();
  return (
    <section className="bp-group" aria-label={title}>
      <h4 className="bp-label">{title}</h4>
      {entries.length === 0 ? (
        <p className="bp-none">None</p>
      ) : (
        <ul className="bp-entries">
          {entries.map((entry, index) => (
            <li key={`${index}:${entry.text}`} className="bp-entry">
              <span className="bp-entry-text">
                <bdi dir={directionOfText(entry.text)}>{entry.text}</bdi>
              </span>
              {onRestore && (
                <button type="button" className="flow-button flow-small" onClick={() => onRestore(entry.text)}>
                  Restore
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
