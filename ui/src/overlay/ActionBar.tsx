// The row of controls at the foot of the overlay. Suggest, Score, Notes and
// Stop belong to the suggestion and ending parts; the bar only draws them.
import { useLanguage } from "../i18n";

export interface ActionBarProps {
  suggestLoading: boolean;
  coolingDown: boolean;
  suggestDisabled: boolean;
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

/** " (n)" after the notes label once there are notes. */
export function notesCountSuffix(count: number): string {
  return count > 0 ? ` (${count})` : "";
}

export function ActionBar(props: ActionBarProps) {
  const { t } = useLanguage();
  const suggestText = props.suggestLoading ? t("thinking") : props.coolingDown ? "Please wait" : t("suggestNow");
  return (
    <div className="ov-actions">
      <button type="button" className="ov-btn ov-btn--main" disabled={props.suggestDisabled} onClick={props.onSuggest}>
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
        {notesCountSuffix(props.notesCount)}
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
