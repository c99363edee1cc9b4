// Which language the interview is held in, and which language the transcript
// shows at the moment: the badge and the suggestion requests read these.
import { asContentLanguage, detectContentLanguage, readCandidateLanguage, readRoleLanguage, type ContentLanguage } from "../i18n";
import type { InterviewContext } from "./records";
import type { TranscriptEntry } from "./transcriptEntry";

/** The context's language, else the candidate's or the role's stored one, else "mixed". */
export function interviewLanguageOf(context: InterviewContext | null): ContentLanguage {
  if (!context) return "mixed";
  return (
    asContentLanguage(context.interview_language) ??
    readCandidateLanguage(context.candidate_id, readRoleLanguage(context.role_id))
  );
}

const DISPLAY_WINDOW_MS = 30000;

/**
 * What the last 30 s of the transcript are written in; without them the last
 * entry's language, and without any entry the interview's.
 */
export function displayLanguage(
  entries: readonly TranscriptEntry[],
  interviewLanguage: ContentLanguage,
  now: number,
): ContentLanguage {
  const recent = entries.filter((entry) => entry.at >= now - DISPLAY_WINDOW_MS);
  if (recent.length > 0) return detectContentLanguage(recent.map((entry) => entry.text).join("\n"));
  return entries.at(-1)?.language ?? interviewLanguage;
}
