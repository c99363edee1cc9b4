// The overlay's live-transcript base: which round runs, its audio capture,
// the transcript built from transcription results and kept saved in the
// round, muting, the voice meter's pulses and the error banner. The other
// overlay parts get it as one OverlayBase whose operations always read the
// newest state, also from inside their timers and listeners.
//
// The transcript is stored 4 s after the oldest change not yet stored,
// however often results come, one save at a time (saveScheduler.ts).
//
// A round that arrives (from the start call or an "interview-context" event,
// whether it is a new round or the same one again) is first read back with
// get_session: its stored lines come before anything said meanwhile, and
// until they are in, nothing is saved, so a resumed round never has its
// stored transcript replaced by a fragment. A save still waiting when another
// context arrives, when the page goes away, or when the shell asks because
// the window is closing, is sent at once.
import { useCallback, useEffect, useMemo, useRef, useState, type RefObject, type UIEvent } from "react";
import { errorText, invoke, listen, onSaveRequest } from "../bridge";
import { startCapture } from "./captureStart";
import { interviewLanguageOf } from "./interviewLanguage";
import { SaveScheduler, type SaveJob } from "./saveScheduler";
import type { OverlayBase } from "./overlayBase";
import type { InterviewContext, QuestionAskedEntry } from "./records";
import type { Speaker } from "./transcriptEntry";
import { storedTranscriptLines, transcriptLine, transcriptLines } from "./transcriptLines";
import { INITIAL_TRANSCRIPT, transcriptReducer, type TranscriptEvent, type TranscriptState } from "./transcriptReducer";
import { useErrorBanner } from "./useErrorBanner";
import { createVoicePulses, type VoicePulses } from "./voicePulses";

const AUTOSAVE_QUIET_MS = 4000;
// How close to its end the transcript must be scrolled to keep following it.
const FOLLOW_TOLERANCE_PX = 32;

interface StoredRound {
  id: number;
  session_number: number;
  transcript_json: string;
}

/** What the screen shows beyond what the other overlay parts need. */
export interface OverlayBaseView {
  errorText: string | null;
  manualSpeaker: Speaker;
  voicePulses: VoicePulses;
  followTranscript: boolean;
  transcriptAreaRef: RefObject<HTMLDivElement | null>;
  onTranscriptScroll: (event: UIEvent<HTMLElement>) => void;
  scrollToEnd: () => void;
  toggleMute: () => void;
  toggleSpeaker: () => void;
  openCandidateProfile: () => void;
}

/**
 * `endingRound`: the round whose end is under way; nothing of it is autosaved
 * meanwhile (a round shown after it is).
 * `onRoundEnding`: the core refused to record for `round` because its report
 * is already being written (this page loaded again after Stop); its end is shown.
 */
export function useOverlayBase(
  endingRound: number | null,
  onRoundEnding: (round: number) => void = () => {},
): { base: OverlayBase; view: OverlayBaseView } {
  const [context, setContext] = useState<InterviewContext | null>(null);
  const contextRef = useRef<InterviewContext | null>(null);
  const [transcript, setTranscript] = useState<TranscriptState>(INITIAL_TRANSCRIPT);
  const transcriptRef = useRef(transcript);
  const [questionHistory, setQuestionHistory] = useState<QuestionAskedEntry[]>([]);
  const [listening, setListening] = useState(false);
  const [muted, setMuted] = useState(false);
  const mutedRef = useRef(false);
  const [listenersReady, setListenersReady] = useState(false);
  const [contextArrivals, setContextArrivals] = useState(0);
  const [followTranscript, setFollowTranscript] = useState(true);
  const transcriptAreaRef = useRef<HTMLDivElement | null>(null);
  const [errorBanner, showError] = useErrorBanner();
  const [voice] = useState(createVoicePulses);

  // Each arrival of a context gets a number; answers for an older one are dropped.
  const arrival = useRef(0);
  const [seededArrival, setSeededArrival] = useState(0);
  const seededArrivalRef = useRef(0);
  const lastSaved = useRef("");
  const endingRef = useRef(endingRound);
  endingRef.current = endingRound;
  const roundEndingRef = useRef(onRoundEnding);
  roundEndingRef.current = onRoundEnding;

  const dispatch = useCallback((event: TranscriptEvent) => {
    const next = transcriptReducer(transcriptRef.current, event, Date.now());
    if (next === transcriptRef.current) return;
    transcriptRef.current = next;
    setTranscript(next);
  }, []);

  const log = useCallback(async (text: string) => {
    console.log(text);
    await invoke("pipeline_log", { message: text }).catch(() => {});
  }, []);

  const refreshQuestionHistory = useCallback(async () => {
    const current = contextRef.current;
    if (!current) return;
    try {
      const history = await invoke<QuestionAskedEntry[] | null>("list_question_history", {
        sessionId: String(current.session_id),
      });
      if (contextRef.current?.session_id === current.session_id) setQuestionHistory(history ?? []);
    } catch {
      // The list shown stays as it was.
    }
  }, []);

  /** The lines to store now, or null when nothing may or needs to be saved. */
  const unsavedLines = useCallback((): string[] | null => {
    const current = contextRef.current;
    if (!current || endingRef.current === current.session_id || seededArrivalRef.current !== arrival.current) {
      return null;
    }
    const lines = transcriptLines(transcriptRef.current.entries);
    if (lines.length === 0 || lines.join("\n") === lastSaved.current) return null;
    return lines;
  }, []);

  /** A save of the current round's unsaved lines as they are now, or null. */
  const nextSave = useCallback((): SaveJob | null => {
    const lines = unsavedLines();
    const current = contextRef.current;
    if (!lines || !current) return null;
    const savedFor = arrival.current;
    return async () => {
      try {
        await invoke("update_session_transcript", { input: { session_id: current.session_id, transcripts: lines } });
        if (arrival.current === savedFor) lastSaved.current = lines.join("\n");
      } catch (reason) {
        console.error("UI: transcript autosave failed", errorText(reason));
      }
    };
  }, [unsavedLines]);

  const [saves] = useState(() => new SaveScheduler(nextSave, AUTOSAVE_QUIET_MS));

  /** Sends at once what the current round has not stored yet, in place of a waiting save. */
  const flushSave = useCallback(() => saves.flush(), [saves]);

  const arrive = useCallback(
    (next: InterviewContext, fromEvent: boolean) => {
      // Whatever the old round has not stored yet goes before the switch.
      const waitingSave = flushSave();
      const token = ++arrival.current;
      contextRef.current = next;
      setContext(next);
      if (fromEvent) {
        dispatch({ type: "clear" });
        voice.reset();
        setContextArrivals((count) => count + 1);
      }
      void (async () => {
        await invoke("warm_suggestion_cache", { sessionId: String(next.session_id) }).catch(() => {});
        await refreshQuestionHistory();
      })();
      void (async () => {
        // The round is read after its own last save has been stored.
        await waitingSave;
        try {
          const round = await invoke<StoredRound>("get_session", { sessionId: next.session_id });
          if (arrival.current !== token || round.id !== next.session_id) return;
          const numbered = { ...next, session_number: round.session_number };
          contextRef.current = numbered;
          setContext(numbered);
          const lines = storedTranscriptLines(round.transcript_json);
          dispatch({ type: "seed", lines });
          lastSaved.current = lines.join("\n");
          seededArrivalRef.current = token;
          setSeededArrival(token);
        } catch (reason) {
          if (arrival.current === token) showError(errorText(reason));
        }
      })();
    },
    [dispatch, flushSave, refreshQuestionHistory, showError, voice.reset],
  );

  // Start: the stored context, and the five listeners in their order.
  useEffect(() => {
    let alive = true;
    invoke<InterviewContext | null>("get_active_interview").then(
      // An event that came first carries the newer context.
      (found) => alive && found && arrival.current === 0 && arrive(found, false),
      (reason) => alive && showError(errorText(reason)),
    );
    const removers = [
      listen<InterviewContext>("interview-context", (event) => arrive(event.payload, true)),
      listen<unknown>("transcription-result", (event) => {
        const payload = event.payload;
        const text = (typeof payload === "string" ? payload : payload == null ? "" : String(payload)).trim();
        // Shown at once: the log line is a call to the core, whose round
        // trip the interviewer's view does not wait for.
        if (text !== "") dispatch({ type: "result", text });
        void log(`UI: Received transcript: ${text}`);
      }),
      listen<unknown>("transcription-error", (event) => showError(errorText(event.payload))),
      listen("transcription-started", () => setListening(true)),
      listen("transcription-stopped", () => setListening(false)),
    ];
    setListenersReady(true);
    return () => {
      alive = false;
      removers.forEach((remove) => remove());
    };
  }, [arrive, dispatch, log, showError]);

  // Capture starts once per round: a context for the same round again leaves it running.
  const sessionId = context?.session_id;
  const captureStartedFor = useRef<number | undefined>(undefined);
  useEffect(() => {
    if (sessionId === undefined || !listenersReady || captureStartedFor.current === sessionId) return;
    captureStartedFor.current = sessionId;
    void startCapture({
      log,
      showError,
      onListening: () => setListening(true),
      onRoundEnding: () => roundEndingRef.current(sessionId),
    });
  }, [sessionId, listenersReady, log, showError]);

  // Autosave. What is sent is read as things stand when the wait ends: the
  // ending may have stored the lines meanwhile.
  useEffect(() => {
    if (unsavedLines()) saves.changed();
    else saves.cancel();
  }, [transcript.entries, sessionId, endingRound, seededArrival, saves, unsavedLines]);

  // The page going away must not take the waiting save with it, nor must the
  // window's closing: the shell asks first and waits for the save.
  useEffect(() => {
    const leave = () => void flushSave();
    window.addEventListener("pagehide", leave);
    const stopListening = onSaveRequest(flushSave);
    return () => {
      window.removeEventListener("pagehide", leave);
      stopListening();
      leave();
    };
  }, [flushSave]);

  // Each new or re-marked last entry shows its speaker's voice.
  const last = transcript.entries.at(-1);
  const { pulse } = voice;
  useEffect(() => {
    if (last && last.at) pulse(last.speaker);
  }, [last?.at, last?.speaker, pulse]);

  const scrollToEnd = useCallback(() => {
    const area = transcriptAreaRef.current;
    if (area) area.scrollTop = area.scrollHeight;
    setFollowTranscript(true);
  }, []);

  const follows = useRef(followTranscript);
  follows.current = followTranscript;
  useEffect(() => {
    if (follows.current) scrollToEnd();
  }, [last?.at, transcript.entries.length, scrollToEnd]);

  const onTranscriptScroll = useCallback((event: UIEvent<HTMLElement>) => {
    const area = event.currentTarget;
    setFollowTranscript(area.scrollHeight - area.scrollTop - area.clientHeight < FOLLOW_TOLERANCE_PX);
  }, []);

  const toggleMute = useCallback(() => {
    const next = !mutedRef.current;
    mutedRef.current = next;
    setMuted(next);
    invoke("set_transcription_muted", { muted: next }).catch((reason) => showError(errorText(reason)));
  }, [showError]);

  const toggleSpeaker = useCallback(() => {
    dispatch({ type: "toggle-speaker" });
    pulse(transcriptRef.current.manualSpeaker);
  }, [dispatch, pulse]);

  const openCandidateProfile = useCallback(() => {
    const current = contextRef.current;
    if (!current) return;
    invoke("open_candidate_profile_in_main", { roleId: current.role_id, candidateId: current.candidate_id }).catch(
      () => {},
    );
  }, []);

  const operations = useMemo(
    () => ({
      refreshQuestionHistory,
      stopCapture: async () => {
        await invoke("stop_groq_transcription").catch(() => {});
        await invoke("stop_system_audio_capture").catch(() => {});
      },
      transcriptLines: () => transcriptLines(transcriptRef.current.entries),
      recentWindow: (windowMs: number) => {
        const since = Date.now() - windowMs;
        return transcriptRef.current.entries
          .filter((entry) => entry.at >= since)
          .map(transcriptLine)
          .join("\n");
      },
      showError,
      markLastEntry: (speaker: Speaker) => dispatch({ type: "mark-last", speaker }),
      pulseVoice: pulse,
      clearListening: () => setListening(false),
      showsRound: (round: number) => contextRef.current?.session_id === round,
      markSaved: (round: number, lines: string[]) => {
        if (contextRef.current?.session_id === round) lastSaved.current = lines.join("\n");
      },
      log,
    }),
    [dispatch, log, pulse, refreshQuestionHistory, showError],
  );

  const base = useMemo<OverlayBase>(
    () => ({
      context,
      transcript: transcript.entries,
      questionHistory,
      listening,
      muted,
      interviewLanguage: interviewLanguageOf(context),
      contextArrivals,
      ...operations,
    }),
    [context, transcript.entries, questionHistory, listening, muted, contextArrivals, operations],
  );

  return {
    base,
    view: {
      errorText: errorBanner,
      manualSpeaker: transcript.manualSpeaker,
      voicePulses: voice,
      followTranscript,
      transcriptAreaRef,
      onTranscriptScroll,
      scrollToEnd,
      toggleMute,
      toggleSpeaker,
      openCandidateProfile,
    },
  };
}
