// Who the overlay takes to be speaking, the button that switches it, and the
// voice meter under it.
import { useLayoutEffect } from "react";
import type { Speaker } from "./transcriptEntry";
import { useVoiceMeter, type ActiveVoice } from "./useVoiceMeter";
import type { VoicePulses } from "./voicePulses";

export interface SpeakerBannerProps {
  manualSpeaker: Speaker;
  onToggleSpeaker: () => void;
  voicePulses: VoicePulses;
}

const VOICE_LABEL: Record<ActiveVoice, string> = {
  none: "Waiting…",
  candidate: "🎤 Candidate speaking",
  interviewer: "🎤 You are speaking",
};

// Connected before any effect of the overlay sends its first pulse.
function VoiceMeter({ pulses }: { pulses: VoicePulses }) {
  const { activeVoice, level, pulse, reset } = useVoiceMeter();
  useLayoutEffect(() => pulses.connect({ pulse, reset }), [pulses, pulse, reset]);
  return (
    <div className="ov-voice">
      <div className="ov-voice-track">
        <div
          className={`ov-voice-bar ov-voice-bar--${activeVoice}`}
          style={{ width: activeVoice === "none" ? "100%" : `${Math.max(level, 15)}%` }}
        />
      </div>
      <div className="ov-voice-label">{VOICE_LABEL[activeVoice]}</div>
    </div>
  );
}

export function SpeakerBanner({ manualSpeaker, onToggleSpeaker, voicePulses }: SpeakerBannerProps) {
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
      <VoiceMeter pulses={voicePulses} />
    </>
  );
}
