// The overlay's top bar, which also moves the window: who is interviewed for
// what, the round, the mode and language badges, and whether audio runs.
import { useRef } from "react";
import { DragRegion } from "../shell/DragRegion";
import { Logo } from "../theme/Logo";
import { languageName, languageTag, useLanguage, type ContentLanguage } from "../i18n";
import type { InterviewContext } from "./records";
import { modeLabel, roundNumber, type CaptureStatus } from "./screenLabels";
import { useSteppedPhase } from "./useSteppedPhase";

// The live dot blinks: bright, then dimmed, 0.8 s each.
const LIVE_BLINK_MS = 1600;

function StatusDot({ live }: { live: boolean }) {
  const dot = useRef<HTMLSpanElement>(null);
  useSteppedPhase(dot, 2, LIVE_BLINK_MS, live);
  return <span className="ov-status-dot" ref={dot} aria-hidden="true" />;
}

/**
 * "Interview Overlay" until a round runs, then "{candidate} · {role}". The
 * name and the role are isolated from each other, each in its own direction:
 * the name always shows, and a role too long for the bar is cut at its own
 * end, an English role on an Arabic page included.
 */
function OverlayTitle({ context }: { context: InterviewContext | null }) {
  const { directionOfText } = useLanguage();
  return (
    <h1 className="ov-title" id="overlay-title">
      {context ? (
        <>
          <bdi className="ov-title-name" dir={directionOfText(context.candidate_name)}>
            {context.candidate_name}
          </bdi>
          <span className="ov-title-separator"> · </span>
          <bdi className="ov-title-role" dir={directionOfText(context.role_title)}>
            {context.role_title}
          </bdi>
        </>
      ) : (
        <span>Interview Overlay</span>
      )}
    </h1>
  );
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
          <OverlayTitle context={context} />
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
