// The overlay's top bar, which also moves the window: who is interviewed for
// what, the round, the mode and language badges, and whether audio runs.
import { DragRegion } from "../shell/DragRegion";
import { Logo } from "../theme/Logo";
import { languageName, languageTag, useLanguage, type ContentLanguage } from "../i18n";
import type { InterviewContext } from "./records";
import { modeLabel, overlayTitle, roundNumber, type CaptureStatus } from "./screenLabels";

export interface OverlayTopBarProps {
  context: InterviewContext | null;
  language: ContentLanguage;
  status: CaptureStatus;
  onOpenProfile: () => void;
}

export function OverlayTopBar({ context, language, status, onOpenProfile }: OverlayTopBarProps) {
  const { t } = useLanguage();
  const statusText = status === "idle" ? "Idle" : status === "paused" ? t("pause") : t("listening");
  return (
    <DragRegion className="ov-topbar">
      <div className="ov-topbar-start">
        <div className="ov-title-row">
          <Logo height={24} />
          <h1 className="ov-title" id="overlay-title">
            {overlayTitle(context)}
          </h1>
        </div>
        <div className="ov-badges">
          {context && (
            <span className="ov-badge ov-badge--round">
              {t("round")} {roundNumber(context)}
            </span>
          )}
          <span className="ov-badge ov-badge--mode">{modeLabel(context)}</span>
          <span className="ov-badge ov-badge--language">
            {languageTag(language)} · {languageName(language)}
          </span>
        </div>
      </div>
      <div className="ov-topbar-end">
        <span className={`ov-status ov-status--${status}`} data-status={status}>
          <span className="ov-status-dot" aria-hidden="true" />
          {statusText}
        </span>
        {context && (
          <button type="button" className="ov-profile-link" onClick={onOpenProfile}>
            View candidate profile
          </button>
        )}
      </div>
    </DragRegion>
  );
}
