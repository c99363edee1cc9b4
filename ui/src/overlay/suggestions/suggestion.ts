// The suggestion the overlay shows: the core's answer to suggest_next_question,
// or one the page rebuilt from the skipped list (which has no timing fields).
// Also the three revisions the interviewer can ask of a shown suggestion.

export interface Suggestion {
  question: string;
  rationale: string;
  category: string;
  current_topic: string;
  /** True only for the wrap-up answer, after which there is nothing to take. */
  exhausted: boolean;
  focus_area: string;
  expected_answer_traits: string[];
  phase?: string;
  minutes_remaining?: number;
  target_duration_minutes?: number;
  pacing_note?: string;
}

export type RevisionId = "shorter" | "technical" | "simpler";

export interface Revision {
  id: RevisionId;
  label: string;
  /** Reaches the AI only inside the recent transcript; the command has no other slot for it. */
  instruction: string;
}

export const REVISIONS: readonly Revision[] = [
  { id: "shorter", label: "Shorter", instruction: "[TRANSFORM: Make this question concise, under 10 words]" },
  {
    id: "technical",
    label: "More Technical",
    instruction: "[TRANSFORM: Add technical depth, ask about implementation details]",
  },
  {
    id: "simpler",
    label: "Simpler",
    instruction: "[TRANSFORM: Remove jargon, make this simple enough for a non-technical person to ask]",
  },
];

export const BUSY_MESSAGE = "AI is busy. Please wait 30 seconds and try again.";
