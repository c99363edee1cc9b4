// The overlay's top bar, which also moves the window: who is interviewed for
// what, the round, the mode and language badges, and whether audio runs.
import { useRef } from "react";
import { DragRegion } from "../shell/DragRegion";
import { Logo } from "../theme/Logo";
import { languageName, languageTag, useLanguage, type ContentLanguage } from "../i18n";
import type { InterviewContext } from "./records";
import { modeLabel, overlayTitle, roundNumber, type CaptureStatus } from "./screenLabels";
import { useSteppedPhase } from "./useSteppedPhase";

// The live dot blinks: bright, then dimmed, 0.8 s each.
const LIVE_BLINK_MS = 1600;

function StatusDot({ live }: { live: boolean }) {
  const dot = useRef<HTMLSpanElement>(null);
  useSteppedPhase(dot, 2, LIVE_BLINK_MS, live);
  return <span className="ov-status-dot" ref={dot} aria-hidden="true" />;
}

export interface OverlayTopBarProps {
  context: InterviewContext | null;
  language: ContentLanguage;
  status: CaptureStatus;
  onOpenProfile: () => void;
}

export function OverlayTopBar({ context, language, status, onOpenProfile }: OverlayTopBarProps) {
  const { t, formatNumber } = useLanguage();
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
              {t("round")} {formatNumber(roundNumber(context))}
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
          <StatusDot live={status === "live"} />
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
