// The text form of transcript entries, the only form in which a transcript
// leaves the page and the form in which a round stores it: "[speaker][TAG] text",
// with nothing between the parts and never a time. The reader turns a stored
// line back into an entry so that a resumed round shows, and later saves,
// exactly what it had.
import { languageTag } from "../i18n";
import type { Speaker, TranscriptEntry } from "./transcriptEntry";

const LINE = /^\[(interviewer|candidate)\]\[(AR|AR\/EN|EN)\] ([\s\S]+)$/;
const ARABIC = /[\u0600-\u06FF]/;

/** "ar" when the text holds any character of U+0600..U+06FF, else "en". */
export function entryLanguage(text: string): "ar" | "en" {
  return ARABIC.test(text) ? "ar" : "en";
}

export function transcriptLine(entry: TranscriptEntry): string {
  if (entry.stored !== undefined) return entry.stored;
  const speaker = entry.speaker === "interviewer" ? "interviewer" : "candidate";
  return `[${speaker}][${languageTag(entry.language)}] ${entry.text}`;
}

export function transcriptLines(entries: readonly TranscriptEntry[]): string[] {
  return entries.map(transcriptLine);
}

/**
 * The entry a stored line describes, or null when the line is not in the
 * format. Speaker and language come from the tags ("AR/EN" by the text
 * itself); `at` is 0, as the line carries no time.
 */
export function parseTranscriptLine(line: string): TranscriptEntry | null {
  const parts = transcriptLineParts(line);
  if (!parts) return null;
  const { speaker, tag, text } = parts;
  const language = tag === "AR" ? "ar" : tag === "EN" ? "en" : entryLanguage(text);
  return { text, at: 0, language, speaker };
}

export interface TranscriptLineParts {
  speaker: Speaker;
  tag: "AR" | "AR/EN" | "EN";
  text: string;
}

/** The speaker, the language tag as written and the text of a stored line; null when not in the format. */
export function transcriptLineParts(line: string): TranscriptLineParts | null {
  const match = LINE.exec(line);
  if (!match) return null;
  return { speaker: match[1] as Speaker, tag: match[2] as TranscriptLineParts["tag"], text: match[3]! };
}

/**
 * Reads a stored line back as an entry that writes back byte for byte until
 * its speaker is changed. A line not in the format is kept whole as the text,
 * attributed to the interviewer, who speaks first in every round.
 */
export function readTranscriptLine(line: string): TranscriptEntry {
  const parsed = parseTranscriptLine(line) ?? { text: line, at: 0, language: entryLanguage(line), speaker: "interviewer" };
  return { ...parsed, stored: line };
}

/**
 * The lines of a round's stored transcript_json (a JSON array of strings);
 * anything else, or an element that is not text, contributes no line.
 */
export function storedTranscriptLines(transcriptJson: string | null | undefined): string[] {
  if (!transcriptJson) return [];
  try {
    const value: unknown = JSON.parse(transcriptJson);
    return Array.isArray(value) ? value.filter((line): line is string => typeof line === "string") : [];
  } catch {
    return [];
  }
}
