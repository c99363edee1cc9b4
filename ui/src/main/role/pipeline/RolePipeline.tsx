// The role view's lower half: the pipeline board over the candidate list,
// both drawn from the role data of each reload.
import { useMemo } from "react";
import { hasPermission } from "../../../permissions";
import { useStableHandlers } from "../../../useStableHandlers";
import type { UserProfile } from "../../../types";
import type { Candidate, Role } from "../../records";
import type { MainShellState } from "../../useMainShell";
import { isReadOnly } from "../roleFacts";
import { CandidateList } from "./CandidateList";
import { pipelineActions } from "./pipelineActions";
import { PipelineBoard } from "./PipelineBoard";
import type { ComparisonScores, PipelineCandidate } from "./pipelineRecords";
import "./pipeline.css";

/** A reply's list; anything else (a role data not loaded yet) lists nothing. */
const listOf = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

export interface RolePipelineProps {
  role: Role;
  shell: MainShellState;
  profile: UserProfile;
}

export function RolePipeline({ role, shell, profile }: RolePipelineProps) {
  const { pipelineView: view, roleData } = shell;
  const rows = listOf<PipelineCandidate>(roleData.pipeline?.candidates);
  const candidatesById = useMemo(
    () => new Map(listOf<Candidate>(roleData.candidates).map((candidate) => [candidate.id, candidate])),
    [roleData.candidates],
  );
  // The role data's own comparison rows: the comparison view keeps its rows apart.
  const comparisonById = useMemo(
    () => new Map(listOf<ComparisonScores>(roleData.comparison).map((entry) => [entry.candidate_id, entry])),
    [roleData.comparison],
  );
  // One set of actions for the role view's life, so that the memoised cards keep theirs.
  const actions = useStableHandlers(pipelineActions(shell, role, view, candidatesById));

  return (
    <section className="quorel-role-pipeline" data-part="pipeline">
      <PipelineBoard
        rows={rows}
        readOnly={isReadOnly(role)}
        mayExport={hasPermission(profile.role, "export_reports")}
        view={view}
        actions={actions}
      />
      <CandidateList
        rows={rows}
        candidatesById={candidatesById}
        comparisonById={comparisonById}
        view={view}
        actions={actions}
      />
    </section>
  );
}
