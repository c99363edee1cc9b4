// The way from the overlay's transcript and speaker controls to its voice
// meter. The meter's level changes five times a second while a voice is
// heard, so its state lives in the meter alone: the rest of the overlay, with
// a transcript of thousands of lines, only sends it pulses and is not drawn
// again at each tick.
import type { Speaker } from "./transcriptEntry";

export interface VoiceMeterControls {
  pulse: (speaker: Speaker) => void;
  reset: () => void;
}

export interface VoicePulses extends VoiceMeterControls {
  /** The meter that takes the pulses from now on; returns its disconnection. Without a meter, pulses are dropped. */
  connect: (meter: VoiceMeterControls) => () => void;
}

export function createVoicePulses(): VoicePulses {
  let meter: VoiceMeterControls | null = null;
  return {
    pulse: (speaker) => meter?.pulse(speaker),
    reset: () => meter?.reset(),
    connect(next) {
      meter = next;
      return () => {
        if (meter === next) meter = null;
      };
    },
  };
}
