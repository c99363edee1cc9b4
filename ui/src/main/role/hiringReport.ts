// The hiring report of one role as `generate_role_report` replies it.

export interface RoleReportCandidate {
  candidate_id: number;
  name: string;
  email: string;
  match_percentage: number;
  fit_category: string;
  experience_level: string;
  pipeline_stage: string;
  final_decision: string;
  overall_score?: number | null;
  session_decision: string;
  summary: string;
  is_archived: boolean;
}

export interface RoleHiringReport {
  role_id: number;
  role_title: string;
  role_status: string;
  generated_at: string;
  total_candidates: number;
  active_candidates: number;
  archived_candidates: number;
  hired_count: number;
  rejected_count: number;
  candidates: RoleReportCandidate[];
}
