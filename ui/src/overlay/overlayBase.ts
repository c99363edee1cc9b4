// What the live-transcript base of the overlay offers the suggestion, scoring
// and ending parts. They receive it as one object and never reach into the
// base's state directly (the base in turn takes the round that is ending,
// since no autosave of it may run while it ends), so every operation reads the newest transcript even
// from inside a timer or an event listener.
import type { InterviewContext, QuestionAskedEntry } from "./records";
import type { Speaker, TranscriptEntry } from "./transcriptEntry";

export interface OverlayBase {
  /** The running interview, or null before one arrives. */
  context: InterviewContext | null;
  transcript: TranscriptEntry[];
  questionHistory: QuestionAskedEntry[];
  listening: boolean;
  muted: boolean;
  /** "ar", "en" or "mixed": the context's, else the candidate's or role's stored one, else "mixed". */
  interviewLanguage: string;
  /**
   * Counts "interview-context" events (the start call's context does not
   * count): a change tells the other parts to reset their per-interview state.
   */
  contextArrivals: number;

  /** Reloads the round's question log (`list_question_history`); errors keep the old list. */
  refreshQuestionHistory(): Promise<void>;
  /** Stops transcription, then system-audio capture; errors ignored. */
  stopCapture(): Promise<void>;
  /** One line per entry of the newest transcript, in order. */
  transcriptLines(): string[];
  /** The lines of entries at most `windowMs` old, joined by line feeds; "" when none. */
  recentWindow(windowMs: number): string;
  showError(text: string | null): void;
  /** Re-marks the last entry's speaker and remembers the choice as the manual speaker. */
  markLastEntry(speaker: Speaker): void;
  pulseVoice(speaker: Speaker): void;
  clearListening(): void;
  /** Whether the overlay still shows round `round` (the newest context's), in the same tick. */
  showsRound(round: number): boolean;
  /** Records lines that the end of `round` stored, so autosave does not send them again; none once another round shows. */
  markSaved(round: number, lines: string[]): void;
  /** Mirrors a line to the core's pipeline log; errors ignored. */
  log(text: string): Promise<void>;
}
