// The records the report view reads. Only the fields it uses are named; the
// rest pass through untouched.
import type { Candidate, Role } from "../records";

/** One interview round as the report commands return it. */
export interface ReportSession {
  id: number;
  session_number: number;
  session_type?: string | null;
  interviewer_id?: number | null;
  interviewer_name?: string | null;
  interviewer_type?: string | null;
  created_at?: string | number | null;
  completed_at?: string | number | null;
  duration_minutes?: number | null;
  final_scores_json?: string | null;
  custom_category_scores_json?: string | null;
  transcript_json?: string | null;
  questions_asked_json?: string | null;
  transcript_summary?: string | null;
  ai_summary_text?: string | null;
  decision?: string | null;
  decision_overridden?: boolean | number | null;
  manager_notes?: string | null;
  follow_up_at?: string | null;
  [field: string]: unknown;
}

/** `get_session_report` and `get_candidate_report`. */
export interface CandidateReportPayload {
  role: Pick<Role, "id" | "title" | "status"> & Partial<Role>;
  candidate: Pick<Candidate, "id" | "name" | "email"> & Partial<Candidate>;
  session: ReportSession;
}
