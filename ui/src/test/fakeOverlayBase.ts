// A stand-in for the overlay's live-transcript base in tests of the parts
// built over it. Tests drive its state (context, transcript, listening...)
// from outside through `control`; the hook hands the parts an OverlayBase
// whose operations read the newest state, as the real base's do. The
// operations that reach the core (question history, stopping capture) make
// their calls through the bridge, so the fake bridge records and checks them.
import { useMemo, useSyncExternalStore } from "react";
import { invoke } from "../bridge";
import type { OverlayBase } from "../overlay/overlayBase";
import type { InterviewContext, InterviewQuestion, QuestionAskedEntry } from "../overlay/records";
import type { Speaker, TranscriptEntry } from "../overlay/transcriptEntry";

export interface FakeBaseState {
  context: InterviewContext | null;
  transcript: TranscriptEntry[];
  questionHistory: QuestionAskedEntry[];
  listening: boolean;
  muted: boolean;
  interviewLanguage: string;
  contextArrivals: number;
  error: string | null;
}

type Operations = Omit<OverlayBase, keyof Omit<FakeBaseState, "error">>;

const ARABIC = /[\u0600-\u06FF]/;

/** The stored line form: speaker and language tags, a space, the text. */
export function lineOf(entry: TranscriptEntry): string {
  return `[${entry.speaker}][${entry.language === "ar" ? "AR" : "EN"}] ${entry.text}`;
}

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
    transcriptLines: () => state.transcript.map(lineOf),
    recentWindow: (windowMs) => {
      const since = Date.now() - windowMs;
      return state.transcript
        .filter((entry) => entry.at >= since)
        .map(lineOf)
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
    markSaved: (lines) => {
      record.saved.push(lines);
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
      set({ transcript: [...state.transcript, { text, at, speaker, language: ARABIC.test(text) ? "ar" : "en" }] });
    },
    /** A new "interview-context" event: the transcript starts afresh. */
    arrive(context: InterviewContext) {
      set({ context, transcript: [], contextArrivals: state.contextArrivals + 1 });
    },
  };
  return { useBase, control };
}

export function preparedQuestion(overrides: Partial<InterviewQuestion> = {}): InterviewQuestion {
  return {
    id: "q1",
    category: "technical",
    text_en: "How do you design a rate limiter?",
    text_ar: "",
    rubric_en: "",
    rubric_ar: "",
    focus_area: "",
    expected_depth: "",
    follow_up_probes: [],
    resume_connection: "",
    ...overrides,
  };
}

export function interviewContext(overrides: Partial<InterviewContext> = {}): InterviewContext {
  return {
    session_id: 71,
    candidate_id: 3,
    candidate_name: "Lina Haddad",
    role_id: 7,
    role_title: "Backend Engineer",
    role_seniority: "Senior",
    questions: [],
    resume_analysis_json: "",
    resume_text: "",
    primary_language: "en",
    preferred_language: "en",
    interview_language: "en",
    suggestion_language: "en",
    interviewer_type: "interviewer",
    question_mode: "",
    interviewer_name: "Ada",
    session_type: "technical",
    session_number: 1,
    started_at: "2026-12-12 10:00:00",
    target_duration_minutes: 45,
    previous_sessions_summary: "",
    company_context: "",
    role_profile: {
      role_category: "",
      seniority_level: "",
      primary_skills: [],
      secondary_skills: [],
      key_responsibilities: [],
      interview_focus_areas: [],
      suggested_interview_structure: { screening: [], deep_dive: [], cultural: [] },
      question_complexity: "",
      red_flags_to_probe: [],
    },
    ...overrides,
  };
}
