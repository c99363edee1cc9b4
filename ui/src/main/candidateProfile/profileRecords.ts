// The records the candidate profile view reads. Only the fields it uses are
// named; the rest pass through untouched.
import type { Candidate, Role } from "../records";

export interface ProfileCandidate extends Candidate {
  is_archived?: boolean | number | null;
  pipeline_stage?: string | null;
  preferred_language?: string | null;
  manager_notes?: string | null;
  profile_json?: string | null;
  final_decision?: string | null;
  resume_text?: string | null;
  resume_file_path?: string | null;
  resume_analysis_json?: string | null;
  sme_analysis_json?: string | null;
  analysis_error?: string | null;
}

/** One interview round of the candidate. */
export interface ProfileSession {
  id: number;
  session_number: number;
  session_type?: string | null;
  status?: string | null;
  archived_at?: string | null;
  completed_at?: string | number | null;
  final_scores_json?: string | null;
  decision?: string | null;
  interviewer_id?: number | null;
  interviewer_name?: string | null;
  interviewer_type?: string | null;
  duration_minutes?: number | null;
  ai_summary_text?: string | null;
  follow_up_at?: string | null;
  [field: string]: unknown;
}

/** `get_candidate_profile`: sessions ordered by round number then id, archived ones included. */
export interface CandidateProfilePayload {
  role: Pick<Role, "id" | "title" | "status"> & Partial<Role>;
  candidate: ProfileCandidate;
  sessions: ProfileSession[];
}

/** What `start_interview_session` and `resume_interview_session` return; handed on unchanged. */
export type InterviewContext = Record<string, unknown>;
