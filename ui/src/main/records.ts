// The core's records as the main window reads them. Only the fields the views
// use are named; the rest of each record passes through untouched.

export type RoleStatus = "active" | "closing_soon" | "closed" | "deleted";

/**
 * A role as the core writes it. The core always sends every field; the texts
 * marked nullable read as empty when null.
 */
export interface Role {
  id: number;
  title: string;
  status: RoleStatus | string;
  seniority: string;
  jd_text: string;
  notes: string | null;
  company_context: string | null;
  closing_date: string | null;
  hiring_target: number | null;
  primary_language: string | null;
  role_profile_json: string;
  question_bank_json: string;
  question_bank_cache_json: string;
  recruiter_bank_json: string;
  interviewer_bank_json: string;
  hiring_manager_bank_json: string;
  company_name: string | null;
  company_description: string | null;
  target_market: string | null;
  tech_stack: string | null;
  employee_count: string | null;
  work_mode: string | null;
  location: string | null;
  [field: string]: unknown;
}

export interface Candidate {
  id: number;
  role_id: number;
  name: string;
  email: string | null;
  status: string;
  [field: string]: unknown;
}

export interface MainDashboard {
  overview: {
    active_roles: number;
    active_candidates: number;
    closing_roles: number;
    closing_candidates: number;
    closed_roles: number;
    deleted_roles: number;
  };
  velocity: {
    average_time_to_hire_days: number | null;
    interviews_this_week: number;
    qualified_candidates: number;
    rejected_candidates: number;
    pending_candidates: number;
  };
  roles: Array<{ role: Role; total_candidates: number; hired_candidates: number; progress_percent: number }>;
}

/** The pipeline of a role as `get_role_pipeline_dashboard` replies it; a count may be missing. */
export interface RolePipelineDashboard {
  stats: Partial<Record<"not_started" | "in_progress" | "pending_review" | "completed", number>>;
  average_score: number | null;
  strongest_candidate: string | null;
  common_gaps: string[];
  time_to_hire_days: number | null;
  [field: string]: unknown;
}

/** One row of `get_candidate_comparison_data`; read by the comparison view. */
export type CandidateComparison = Record<string, unknown>;

/** Everything the views of one role show, loaded together. */
export interface RoleData {
  candidates: Candidate[];
  pipeline: RolePipelineDashboard | null;
  comparison: CandidateComparison[];
}

export const NO_ROLE_DATA: RoleData = { candidates: [], pipeline: null, comparison: [] };

/** The ids of a round's report, candidate and role; each may be null or missing. */
export interface RoundIds {
  reportId?: number | null;
  candidateId?: number | null;
  roleId?: number | null;
}

/** The payload of "interview-ended": the ids, and why the report could not be written when it could not. */
export interface InterviewEnded extends RoundIds {
  reportError?: string;
}

/** The payload of "interview-report-saved": the round's id, its candidate's and its role's; an id that could not be read is null. */
export type ReportSaved = RoundIds;
