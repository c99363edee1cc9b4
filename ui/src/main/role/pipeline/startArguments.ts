// The arguments a round is started with from the board: a candidate's first
// round is a 30-minute screening, any later one a 45-minute technical deep
// dive; suggestions come in the candidate's language when it is one the
// suggestions are written in.
import type { Candidate } from "../../records";

export interface StartArguments {
  candidateId: number;
  sessionType: "screening" | "technical_deep_dive";
  suggestionLanguage: "ar" | "en";
  plannedDurationMinutes: 30 | 45;
}

export function startArguments(candidate: Candidate): StartArguments {
  const earlierRounds = Number(candidate.total_sessions_count ?? 0) > 0;
  const language = candidate.preferred_language;
  return {
    candidateId: candidate.id,
    sessionType: earlierRounds ? "technical_deep_dive" : "screening",
    suggestionLanguage: language === "ar" || language === "en" ? language : "en",
    plannedDurationMinutes: earlierRounds ? 45 : 30,
  };
}
