// The records the pipeline board and the candidate list read: the rows of the
// role's pipeline reply and the parts of a comparison row the cards use. Only
// the fields read are named; the rest pass through untouched.

export type PipelineStage = "not_started" | "in_progress" | "pending_review" | "completed";

/** One candidate of the `get_role_pipeline_dashboard` reply, newest first. */
export interface PipelineCandidate {
  id: number;
  role_id: number;
  name: string;
  email: string;
  resume_uploaded: boolean;
  analysis_complete: boolean;
  pipeline_status: PipelineStage | string;
  /** The latest unarchived round, finished or not. */
  session_id?: number | null;
  report_available: boolean;
  overall_score?: number | null;
  decision: string;
  candidate_created_at: string;
  status: string;
  is_archived: boolean;
  [field: string]: unknown;
}

/** What a candidate card reads of a comparison row. */
export interface ComparisonScores {
  candidate_id: number;
  match_percentage: number;
  decision: string;
  sessions: Array<{ scores: Array<{ score: number }> }>;
}

/** The interview context the core prepares; handed on to the overlay unchanged. */
export type InterviewContext = Record<string, unknown>;
