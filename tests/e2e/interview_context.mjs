// The context a started interview hands to the overlay.
export function interviewContext(overrides = {}) {
  return {
    session_id: 11, candidate_id: 7, candidate_name: "Ann", role_id: 3, role_title: "QA Lead", role_seniority: "Senior",
    questions: [], resume_analysis_json: "", resume_text: "", primary_language: "en", preferred_language: "mixed",
    interview_language: "en", suggestion_language: "en", interviewer_type: "admin", question_mode: "admin",
    interviewer_name: "Ada", session_type: "technical", session_number: 1, started_at: "2026-12-12 09:00:00",
    target_duration_minutes: 45, previous_sessions_summary: "No previous completed sessions", company_context: "",
    role_profile: { role_category: "qa", seniority_level: "senior", question_complexity: "hands_on_technical" },
    ...overrides,
  };
}
