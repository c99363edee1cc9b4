// Fixtures for the overlay's suites: a running round as the core hands it over,
// and a way to let the fake bridge's answers land under fake timers.
import { act } from "@testing-library/react";
import type { InterviewContext } from "./records";

export function interviewContext(overrides: Partial<InterviewContext> = {}): InterviewContext {
  return {
    session_id: 11,
    candidate_id: 7,
    candidate_name: "Ann",
    role_id: 3,
    role_title: "QA Lead",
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
    session_number: 0,
    started_at: "2026-12-12 09:00:00",
    target_duration_minutes: 45,
    previous_sessions_summary: "",
    company_context: "",
    role_profile: {
      role_category: "qa",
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

/** Lets every answered call's continuation run; waitFor cannot poll under fake timers. */
export async function settle(): Promise<void> {
  for (let turn = 0; turn < 20; turn++) await act(async () => {});
}

/** The stored round get_session answers with. */
export function storedRound(id: number, lines: string[] = [], sessionNumber = 1) {
  return { id, session_number: sessionNumber, transcript_json: JSON.stringify(lines) };
}
