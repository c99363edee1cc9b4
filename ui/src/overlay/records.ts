// The records the overlay receives from the core, as they arrive over the
// bridge. Field names are the core's own.
import type { RoleProfile } from "../roles/roleProfile";

export interface InterviewQuestion {
  id: string;
  category: string;
  text_en: string;
  text_ar: string;
  rubric_en: string;
  rubric_ar: string;
  focus_area: string;
  expected_depth: string;
  follow_up_probes: string[];
  resume_connection: string;
}

/** The running interview round, from `get_active_interview` or "interview-context". */
export interface InterviewContext {
  session_id: number;
  candidate_id: number;
  candidate_name: string;
  role_id: number;
  role_title: string;
  role_seniority: string;
  questions: InterviewQuestion[];
  resume_analysis_json: string;
  resume_text: string;
  primary_language: string;
  preferred_language: string;
  interview_language: string;
  suggestion_language: string;
  interviewer_type: string;
  question_mode: string;
  interviewer_name: string;
  session_type: string;
  session_number: number;
  started_at: string;
  target_duration_minutes: number;
  previous_sessions_summary: string;
  company_context: string;
  role_profile: RoleProfile;
}

/** One entry of a round's question log. */
export interface QuestionAskedEntry {
  text: string;
  status: string;
  at: string;
  rationale: string;
  category: string;
}
