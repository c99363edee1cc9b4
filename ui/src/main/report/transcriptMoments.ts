// The interview moments of a round: its stored transcript lines as the report
// lists them. A line's place in the transcript says nothing about which
// prepared question it answers, so a moment carries no score.
import { detectContentLanguage, languageTag, type ContentLanguage } from "../../i18n";
import { transcriptLineParts } from "../../overlay/transcriptLines";
import type { QuestionLogEntry } from "./reportReading";

export interface TranscriptMoment {
  /** 0-based place among all the round's lines, whatever the search keeps. */
  position: number;
  language: ContentLanguage;
  tag: string;
  text: string;
  suggestionContext: boolean;
}

const TAG_LANGUAGE: Record<string, ContentLanguage> = { AR: "ar", "AR/EN": "mixed", EN: "en" };

/** A line's language and text: from its tags, or for an untagged line the whole line and the detector. */
export function readMomentLine(line: string): { language: ContentLanguage; text: string } {
  const parts = transcriptLineParts(line);
  if (parts) return { language: TAG_LANGUAGE[parts.tag]!, text: parts.text };
  return { language: detectContentLanguage(line), text: line };
}

/** `transcript_json`'s lines that hold more than white space. */
export function readTranscriptLines(stored: string | null | undefined): string[] {
  let value: unknown;
  try {
    value = JSON.parse(stored ?? "");
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.map((line) => (typeof line === "string" ? line : String(line))).filter((line) => line.trim() !== "");
}

const SUGGESTION_PREFIX = 24;

function suggestionPrefixes(log: readonly QuestionLogEntry[]): string[] {
  return log
    .filter((entry) => entry.status === "suggested" && entry.text !== "")
    .map((entry) => entry.text.slice(0, SUGGESTION_PREFIX).toLowerCase());
}

/** The moments whose stored line (tags included) holds the search text, any letter case. */
export function transcriptMoments(
  lines: readonly string[],
  log: readonly QuestionLogEntry[],
  search: string,
): TranscriptMoment[] {
  const wanted = search.trim().toLowerCase();
  const prefixes = suggestionPrefixes(log);
  return lines.flatMap((line, position) => {
    const lower = line.toLowerCase();
    if (wanted !== "" && !lower.includes(wanted)) return [];
    const { language, text } = readMomentLine(line);
    const suggestionContext = lower.includes("suggest") || prefixes.some((prefix) => lower.includes(prefix));
    return [{ position, language, tag: languageTag(language), text, suggestionContext }];
  });
}
