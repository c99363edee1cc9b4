// One utterance of the live transcript, held only in the page.

export type Speaker = "interviewer" | "candidate";

export interface TranscriptEntry {
  /** The transcription result, trimmed, never empty. */
  text: string;
  /** Milliseconds since the epoch when the entry was appended; 0 for lines read back from the round. */
  at: number;
  language: "ar" | "en";
  speaker: Speaker;
}
