// The role view of role 7 with a pipeline, through the whole main shell, for
// the board's and the list's tests; and the records it is built from.
import { screen } from "@testing-library/react";
import type { BridgeHandlers, FakeBridge } from "../../../test/fakeBridge";
import { EMPTY_PIPELINE, installMainBridge, renderMainShell } from "../../../test/mainShell";
import { roleRecord } from "../../../test/roleRecord";
import type { UserProfile } from "../../../types";
import type { Candidate, Role } from "../../records";
import type { PipelineCandidate } from "./pipelineRecords";

const user = (role: string): UserProfile => ({ id: 1, name: "Ada", email: "", role, created_by: null, created_at: "t", updated_at: "t" });

export function pipelineRow(id: number, overrides: Partial<PipelineCandidate> = {}): PipelineCandidate {
  return {
    id,
    role_id: 7,
    name: `Candidate ${id}`,
    email: `c${id}@example.com`,
    resume_uploaded: true,
    analysis_complete: false,
    pipeline_status: "not_started",
    session_id: null,
    report_available: false,
    overall_score: null,
    decision: "",
    duration_minutes: 0,
    candidate_created_at: `2026-01-0${id} 10:00:00`,
    session_created_at: "",
    total_sessions_count: 0,
    status: "active",
    is_archived: false,
    ...overrides,
  };
}

export function candidate(id: number, overrides: Partial<Candidate> = {}): Candidate {
  return {
    id,
    role_id: 7,
    name: `Candidate ${id}`,
    email: null,
    status: "active",
    preferred_language: "en",
    total_sessions_count: 0,
    sme_analysis_json: "",
    ...overrides,
  };
}

/** A context as the core prepares it; the page must hand it on field for field. */
export const CONTEXT = {
  session_id: 90,
  candidate_id: 1,
  candidate_name: "Candidate 1",
  role_id: 7,
  role_title: "Platform Engineer",
  role_seniority: "Senior",
  questions: [],
  resume_analysis_json: "",
  resume_text: "",
  primary_language: "en",
  preferred_language: "en",
  interview_language: "en",
  suggestion_language: "en",
  interviewer_type: "recruiter",
  question_mode: "auto",
  interviewer_name: "Ada",
  session_type: "screening",
  session_number: 1,
  started_at: "2026-01-09 10:00:00",
  target_duration_minutes: 30,
  previous_sessions_summary: "",
  company_context: "",
  role_profile: { category: "engineering" },
};

export interface BoardOptions {
  role?: Partial<Role>;
  userRole?: string;
  handlers?: BridgeHandlers;
}

/** Renders the shell at #/roles/7 and waits for the first row's name. */
export async function openBoard(rows: PipelineCandidate[], candidates: Candidate[], options: BoardOptions = {}): Promise<FakeBridge> {
  const shown = roleRecord({ id: 7, title: "Platform Engineer", ...options.role });
  window.history.replaceState(null, "", "#/roles/7");
  const bridge = installMainBridge(shown, {
    list_candidates_for_role: () => candidates,
    get_role_pipeline_dashboard: () => ({ ...EMPTY_PIPELINE, candidates: rows }),
    ...options.handlers,
  });
  renderMainShell(user(options.userRole ?? "recruiter"));
  await screen.findByText("Role Progress");
  if (rows.length > 0) await screen.findAllByText(rows[0]!.name);
  return bridge;
}
