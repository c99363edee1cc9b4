// The bar that shows whose voice was heard last: full on a pulse, then a
// flickering decay over 3 s. It ticks only while a voice is active.
import { useCallback, useEffect, useRef, useState } from "react";
import type { Speaker } from "./transcriptEntry";

export type ActiveVoice = Speaker | "none";

const TICK_MS = 200;
const FADE_MS = 3000;
const LOWEST_LEVEL = 15;

export interface VoiceMeter {
  activeVoice: ActiveVoice;
  /** Width of the bar in percent, 0..100. */
  level: number;
  pulse: (speaker: Speaker) => void;
  reset: () => void;
}

export function useVoiceMeter(): VoiceMeter {
  const [activeVoice, setActiveVoice] = useState<ActiveVoice>("none");
  const [level, setLevel] = useState(0);
  const startedAt = useRef(0);
  // A new pulse for the same voice must restart the ticking too.
  const [pulses, setPulses] = useState(0);

  const pulse = useCallback((speaker: Speaker) => {
    startedAt.current = Date.now();
    setLevel(100);
    setActiveVoice(speaker);
    setPulses((count) => count + 1);
  }, []);

  const reset = useCallback(() => {
    setActiveVoice("none");
    setLevel(0);
  }, []);

  useEffect(() => {
    if (activeVoice === "none") return;
    const timer = setInterval(() => {
      const elapsed = Date.now() - startedAt.current;
      if (elapsed >= FADE_MS) {
        setActiveVoice("none");
        setLevel(0);
        return;
      }
      const flicker = 55 + Math.random() * 45;
      setLevel(Math.max(LOWEST_LEVEL, Math.round(flicker * (1 - elapsed / FADE_MS))));
    }, TICK_MS);
    return () => clearInterval(timer);
  }, [activeVoice, pulses]);

  return { activeVoice, level, pulse, reset };
}
