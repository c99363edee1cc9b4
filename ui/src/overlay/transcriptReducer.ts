// The live transcript as a pure function of what happened: transcription
// results, the interviewer's speaker choices, a new interview and the lines a
// round had stored. Each step builds the whole new list from the state it is
// given, so a caller that always passes the newest state never loses an entry
// to results arriving back to back.
import { entryLanguage, readTranscriptLine } from "./transcriptLines";
import type { Speaker, TranscriptEntry } from "./transcriptEntry";

export interface TranscriptState {
  entries: TranscriptEntry[];
  manualSpeaker: Speaker;
  /** When the interviewer last chose the speaker; 0 when never. */
  manualSpeakerAt: number;
}

export type TranscriptEvent =
  | { type: "result"; text: string }
  | { type: "mark-last"; speaker: Speaker }
  | { type: "toggle-speaker" }
  | { type: "clear" }
  /** The round's stored lines, put before whatever was said since the context arrived. */
  | { type: "seed"; lines: readonly string[] };

export const INITIAL_TRANSCRIPT: TranscriptState = { entries: [], manualSpeaker: "interviewer", manualSpeakerAt: 0 };

// The core delivers every result twice, and a streaming result may come again
// slightly extended: both within this window of the entry they repeat.
const REPEAT_WINDOW_MS = 3000;
const PREFIX_LENGTH_SLACK = 10;
const MANUAL_CHOICE_HOLDS_MS = 10000;

function wordCount(text: string): number {
  return text.split(/\s+/).filter((piece) => piece !== "").length;
}

function isRepeat(entries: readonly TranscriptEntry[], text: string, now: number): boolean {
  const recent = (entry: TranscriptEntry) => now - entry.at < REPEAT_WINDOW_MS;
  if (entries.some((entry) => entry.text === text && recent(entry))) return true;
  return entries.slice(-2).some(
    (entry) =>
      recent(entry) &&
      (text.startsWith(entry.text) || entry.text.startsWith(text)) &&
      Math.abs(text.length - entry.text.length) < PREFIX_LENGTH_SLACK,
  );
}

function attribute(state: TranscriptState, text: string, now: number): Speaker {
  if (now - state.manualSpeakerAt < MANUAL_CHOICE_HOLDS_MS) return state.manualSpeaker;
  const last = state.entries.at(-1);
  if (!last) return "interviewer";
  const words = wordCount(text);
  const question = text.endsWith("?");
  if (words > 50 && !question && last.speaker === "interviewer") return "candidate";
  if (words < 10 && last.speaker === "candidate") return "interviewer";
  if (question && words < 20) return "interviewer";
  return state.manualSpeaker;
}

function appendResult(state: TranscriptState, raw: string, now: number): TranscriptState {
  const text = raw.trim();
  if (text === "" || isRepeat(state.entries, text, now)) return state;
  const entry: TranscriptEntry = { text, at: now, language: entryLanguage(text), speaker: attribute(state, text, now) };
  return { ...state, entries: [...state.entries, entry] };
}

function markLast(state: TranscriptState, speaker: Speaker, now: number): TranscriptState {
  const chosen = { ...state, manualSpeaker: speaker, manualSpeakerAt: now };
  const last = state.entries.at(-1);
  if (!last || last.speaker === speaker) return chosen;
  // A re-marked line is written afresh, with its new speaker word.
  const remarked: TranscriptEntry = { ...last, speaker };
  delete remarked.stored;
  return { ...chosen, entries: [...state.entries.slice(0, -1), remarked] };
}

export function transcriptReducer(state: TranscriptState, event: TranscriptEvent, now: number): TranscriptState {
  switch (event.type) {
    case "result":
      return appendResult(state, event.text, now);
    case "mark-last":
      return markLast(state, event.speaker, now);
    case "toggle-speaker":
      return {
        ...state,
        manualSpeaker: state.manualSpeaker === "interviewer" ? "candidate" : "interviewer",
        manualSpeakerAt: now,
      };
    case "clear":
      return { ...state, entries: [] };
    case "seed":
      return { ...state, entries: [...event.lines.map(readTranscriptLine), ...state.entries] };
  }
}
