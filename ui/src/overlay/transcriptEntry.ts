// One utterance of the live transcript, held only in the page.

export type Speaker = "interviewer" | "candidate";

export interface TranscriptEntry {
  /** The transcription result, trimmed, never empty. */
  text: string;
  /** Milliseconds since the epoch when the entry was appended; 0 for lines read back from the round. */
  at: number;
  language: "ar" | "en";
  speaker: Speaker;
  /**
   * For an entry read back from the round: the stored line, written back as
   * it is (a line the page would write differently, or not in the line format
   * at all, survives the next save). Dropped when the speaker is changed.
   */
  stored?: string;
}
