// Who the overlay takes to be speaking, the button that switches it, and the
// voice meter under it.
import type { ActiveVoice } from "./useVoiceMeter";
import type { Speaker } from "./transcriptEntry";

export interface SpeakerBannerProps {
  manualSpeaker: Speaker;
  onToggleSpeaker: () => void;
  activeVoice: ActiveVoice;
  voiceLevel: number;
}

const VOICE_LABEL: Record<ActiveVoice, string> = {
  none: "Waiting…",
  candidate: "🎤 Candidate speaking",
  interviewer: "🎤 You are speaking",
};

export function SpeakerBanner({ manualSpeaker, onToggleSpeaker, activeVoice, voiceLevel }: SpeakerBannerProps) {
  const interviewer = manualSpeaker === "interviewer";
  return (
    <>
      <div className={`ov-speaker ov-speaker--${manualSpeaker}`}>
        <span className="ov-speaker-dot" aria-hidden="true" />
        <span className="ov-speaker-text">{interviewer ? "🎤 You are speaking" : "🎤 Candidate is speaking"}</span>
        <button type="button" className="ov-speaker-switch" title="Toggle speaker (Tab)" onClick={onToggleSpeaker}>
          Switch to {interviewer ? "Candidate" : "You"} <kbd className="ov-key">Tab</kbd>
        </button>
      </div>
      <div className="ov-voice">
        <div className="ov-voice-track">
          <div
            className={`ov-voice-bar ov-voice-bar--${activeVoice}`}
            style={{ width: activeVoice === "none" ? "100%" : `${Math.max(voiceLevel, 15)}%` }}
          />
        </div>
        <div className="ov-voice-label">{VOICE_LABEL[activeVoice]}</div>
      </div>
    </>
  );
}
