// Fixtures for the overlay's suites: a running round as the core hands it over,
// a prepared question, a suggestion, the stored round get_session answers
// with, and ways to let the fake bridge's answers land, or hold one back,
// under fake timers.
import { act } from "@testing-library/react";
import type { InterviewContext, InterviewQuestion } from "./records";
import type { Suggestion } from "./suggestions/suggestion";

export function interviewContext(overrides: Partial<InterviewContext> = {}): InterviewContext {
  return {
    session_id: 71,
    candidate_id: 3,
    candidate_name: "Lina Haddad",
    role_id: 7,
    role_title: "Backend Engineer",
    role_seniority: "Senior",
    questions: [],
    resume_analysis_json: "",
    resume_text: "",
    primary_language: "en",
    preferred_language: "mixed",
    interview_language: "en",
    suggestion_language: "en",
    interviewer_type: "interviewer",
    question_mode: "",
    interviewer_name: "Ada",
    session_type: "technical",
    session_number: 1,
    started_at: "2026-12-12 10:00:00",
    target_duration_minutes: 45,
    previous_sessions_summary: "",
    company_context: "",
    role_profile: {
      role_category: "backend",
      seniority_level: "senior",
      primary_skills: [],
      secondary_skills: [],
      key_responsibilities: [],
      interview_focus_areas: [],
      suggested_interview_structure: { screening: [], deep_dive: [], cultural: [] },
      question_complexity: "hands_on_technical",
      red_flags_to_probe: [],
    },
    ...overrides,
  };
}

export function preparedQuestion(overrides: Partial<InterviewQuestion> = {}): InterviewQuestion {
  return {
    id: "q1",
    category: "technical",
    text_en: "How do you design a rate limiter?",
    text_ar: "",
    rubric_en: "",
    rubric_ar: "",
    focus_area: "",
    expected_depth: "",
    follow_up_probes: [],
    resume_connection: "",
    ...overrides,
  };
}

/** A suggestion as suggest_next_question answers it. */
export function suggestionAnswer(overrides: Partial<Suggestion> = {}): Suggestion {
  return {
    question: "How did you shard the billing tables?",
    rationale: "Probes the claimed scale",
    category: "technical",
    current_topic: "Discussing: billing service",
    exhausted: false,
    focus_area: "Databases",
    expected_answer_traits: [],
    phase: "core",
    minutes_remaining: 20,
    target_duration_minutes: 45,
    pacing_note: "",
    ...overrides,
  };
}

/** The stored round get_session answers with. */
export function storedRound(id: number, lines: string[] = [], sessionNumber = 1) {
  return { id, session_number: sessionNumber, transcript_json: JSON.stringify(lines) };
}

/** Lets every answered call's continuation run; waitFor cannot poll under fake timers. */
export async function settle(): Promise<void> {
  for (let turn = 0; turn < 20; turn++) await act(async () => {});
}

/** A reply a test holds back and then answers or fails. */
export function heldReply<T = unknown>() {
  let answer!: (value: T) => void;
  let fail!: (reason: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => {
    answer = resolve;
    fail = reject;
  });
  return { promise, answer, fail };
}
