// The row of controls at the foot of the overlay. Suggest, Score, Notes and
// Stop belong to the suggestion and ending parts; the bar only draws them.
import { useLanguage } from "../i18n";
import { notesCountSuffix } from "./scoring/overlayNote";

export interface ActionBarProps {
  hasContext: boolean;
  listening: boolean;
  suggestLoading: boolean;
  coolingDown: boolean;
  /** Ctrl/Cmd+S runs it too, also while the button is disabled for not listening. */
  onSuggest: () => void;
  breakdownOpen: boolean;
  onToggleBreakdown: () => void;
  notesOpen: boolean;
  notesCount: number;
  onToggleNotes: () => void;
  muted: boolean;
  onToggleMute: () => void;
  stopDisabled: boolean;
  onStop: () => void;
}

export function ActionBar(props: ActionBarProps) {
  const { t, formatNumber } = useLanguage();
  const suggestText = props.suggestLoading ? t("thinking") : props.coolingDown ? "Please wait" : t("suggestNow");
  const suggestDisabled = !props.hasContext || !props.listening || props.suggestLoading || props.coolingDown;
  return (
    <div className="ov-actions">
      <button type="button" className="ov-btn ov-btn--main" disabled={suggestDisabled} onClick={props.onSuggest}>
        💡 {suggestText} <kbd className="ov-key">⌘S</kbd>
      </button>
      <button
        type="button"
        className={`ov-btn ov-btn--plain${props.breakdownOpen ? " is-active" : ""}`}
        aria-pressed={props.breakdownOpen}
        onClick={props.onToggleBreakdown}
      >
        ⭐ {t("score")}
      </button>
      <button
        type="button"
        className={`ov-btn ov-btn--plain${props.notesOpen ? " is-active" : ""}`}
        aria-pressed={props.notesOpen}
        onClick={props.onToggleNotes}
      >
        📝 {t("notes")}
        {notesCountSuffix(props.notesCount, formatNumber)}
      </button>
      <button type="button" className="ov-btn ov-btn--plain" onClick={props.onToggleMute}>
        {props.muted ? `▶ ${t("resumeAction")}` : `⏸ ${t("pause")}`} <kbd className="ov-key">⌘M</kbd>
      </button>
      <button
        type="button"
        className="ov-btn ov-btn--stop"
        title={t("endInterview")}
        disabled={props.stopDisabled}
        onClick={props.onStop}
      >
        ⏹ {t("stop")}
      </button>
    </div>
  );
}
