// A stand-in for the overlay's live-transcript base in tests of the parts
// built over it. Tests drive its state (context, transcript, listening...)
// from outside through `control`; the hook hands the parts an OverlayBase
// whose operations read the newest state, as the real base's do. The
// operations that reach the core (question history, stopping capture) make
// their calls through the bridge, so the fake bridge records and checks them.
import { useMemo, useSyncExternalStore } from "react";
import { invoke } from "../bridge";
import type { OverlayBase } from "../overlay/overlayBase";
import type { InterviewContext, QuestionAskedEntry } from "../overlay/records";
import type { Speaker } from "../overlay/transcriptEntry";
import { entryLanguage, transcriptLine, transcriptLines } from "../overlay/transcriptLines";

type BaseStateKey =
  | "context"
  | "transcript"
  | "questionHistory"
  | "listening"
  | "muted"
  | "interviewLanguage"
  | "contextArrivals";

/** The base's state, plus the banner text the real screen would show. */
export type FakeBaseState = Pick<OverlayBase, BaseStateKey> & { error: string | null };

type Operations = Omit<OverlayBase, BaseStateKey>;

export function createFakeOverlayBase(initial: Partial<FakeBaseState> = {}) {
  let state: FakeBaseState = {
    context: null,
    transcript: [],
    questionHistory: [],
    listening: false,
    muted: false,
    interviewLanguage: "en",
    contextArrivals: 0,
    error: null,
    ...initial,
  };
  const subscribers = new Set<() => void>();
  const set = (patch: Partial<FakeBaseState>) => {
    state = { ...state, ...patch };
    subscribers.forEach((notify) => notify());
  };
  const subscribe = (notify: () => void) => {
    subscribers.add(notify);
    return () => subscribers.delete(notify);
  };

  const record = { errors: [] as Array<string | null>, saved: [] as string[][], cleared: 0 };

  const operations: Operations = {
    refreshQuestionHistory: async () => {
      if (!state.context) return;
      try {
        const list = await invoke<QuestionAskedEntry[] | null>("list_question_history", {
          sessionId: String(state.context.session_id),
        });
        set({ questionHistory: list ?? [] });
      } catch {
        // The old list stays.
      }
    },
    stopCapture: async () => {
      await invoke("stop_groq_transcription").catch(() => {});
      await invoke("stop_system_audio_capture").catch(() => {});
    },
    transcriptLines: () => transcriptLines(state.transcript),
    recentWindow: (windowMs) => {
      const since = Date.now() - windowMs;
      return state.transcript
        .filter((entry) => entry.at >= since)
        .map(transcriptLine)
        .join("\n");
    },
    showError: (text) => {
      record.errors.push(text);
      set({ error: text });
    },
    markLastEntry: (speaker) => {
      const last = state.transcript.at(-1);
      if (last) set({ transcript: [...state.transcript.slice(0, -1), { ...last, speaker }] });
    },
    pulseVoice: () => {},
    clearListening: () => {
      record.cleared += 1;
      set({ listening: false });
    },
    showsRound: (round) => state.context?.session_id === round,
    markSaved: (round, lines) => {
      if (state.context?.session_id === round) record.saved.push(lines);
    },
    log: async () => {},
  };

  /** The base as the parts see it, plus the banner text the real screen would show. */
  function useBase(): OverlayBase & { error: string | null } {
    const snapshot = useSyncExternalStore(subscribe, () => state);
    return useMemo(() => ({ ...snapshot, ...operations }), [snapshot]);
  }

  const control = {
    get state() {
      return state;
    },
    set,
    record,
    /** Appends an utterance heard `at` (now by default). */
    say(text: string, speaker: Speaker = "candidate", at = Date.now()) {
      set({ transcript: [...state.transcript, { text, at, speaker, language: entryLanguage(text) }] });
    },
    /** A new "interview-context" event: the transcript starts afresh. */
    arrive(context: InterviewContext) {
      set({ context, transcript: [], contextArrivals: state.contextArrivals + 1 });
    },
  };
  return { useBase, control };
}
