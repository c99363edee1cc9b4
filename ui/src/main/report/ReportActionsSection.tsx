// The follow-up actions on the round, each panel opened by its own button.
import { useState } from "react";
import { useLanguage } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import type { Role } from "../records";
import { ReportCard } from "./ReportCard";
import { DECISION_CHOICES } from "./reportFacts";
import type { ReportActions } from "./reportActions";
import type { ReportViewState } from "./useReportView";

type Panel = "decision" | "follow-up" | "move" | null;

export interface ReportActionsSectionProps {
  state: ReportViewState;
  actions: ReportActions;
  moveTargets: Role[];
  profile: UserProfile;
  locked: boolean;
}

export function ReportActionsSection({ state, actions, moveTargets, profile, locked }: ReportActionsSectionProps) {
  const [panel, setPanel] = useState<Panel>(null);
  const [moveTo, setMoveTo] = useState<number | null>(null);
  const { directionOfText } = useLanguage();
  const { busy } = state;
  const toggle = (next: Panel) => setPanel((open) => (open === next ? null : next));
  const may = (action: Parameters<typeof hasPermission>[1]) => hasPermission(profile.role, action);
  const closeAfter = async (work: Promise<boolean>) => {
    if (await work) setPanel(null);
  };
  return (
    <ReportCard label="Actions">
      <div className="quorel-report-row">
        <button type="button" disabled={locked} aria-expanded={panel === "decision"} onClick={() => toggle("decision")}>
          Edit Decision
        </button>
        {may("export_reports") && (
          <button type="button" onClick={() => void actions.exportPdf()}>
            Export PDF
          </button>
        )}
        {may("export_reports") && (
          <button type="button" onClick={() => void actions.share()}>
            Share
          </button>
        )}
        <button type="button" disabled={locked} aria-expanded={panel === "follow-up"} onClick={() => toggle("follow-up")}>
          Schedule Follow-up
        </button>
        {may("add_candidate") && (
          <button type="button" disabled={locked} aria-expanded={panel === "move"} onClick={() => toggle("move")}>
            Move to Another Role
          </button>
        )}
        {may("final_decision") && (
          <button type="button" className="quorel-report-danger" disabled={locked || busy} onClick={() => void actions.reject()}>
            Reject &amp; Send Email
          </button>
        )}
      </div>
      {panel === "decision" && !locked && (
        <div className="quorel-report-row quorel-control-row">
          <select aria-label="Decision" value={state.decisionChoice} onChange={(e) => state.setDecisionChoice(e.target.value)}>
            {DECISION_CHOICES.map((choice) => (
              <option key={choice}>{choice}</option>
            ))}
          </select>
          <button type="button" className="quorel-report-save" disabled={busy} onClick={() => void closeAfter(actions.saveDecision())}>
            Save Decision
          </button>
        </div>
      )}
      {panel === "follow-up" && !locked && (
        <div className="quorel-report-row quorel-control-row">
          <input
            type="datetime-local"
            aria-label="Follow-up"
            value={state.followUp}
            onChange={(e) => state.setFollowUp(e.target.value)}
          />
          <button type="button" className="quorel-report-primary" disabled={busy} onClick={() => void closeAfter(actions.saveFollowUp())}>
            Save Follow-up
          </button>
        </div>
      )}
      {panel === "move" && !locked && (
        <div className="quorel-report-row quorel-control-row">
          <select
            aria-label="Move to Another Role"
            value={moveTo ?? ""}
            onChange={(e) => setMoveTo(e.target.value === "" ? null : Number(e.target.value))}
          >
            <option value="">Select role…</option>
            {moveTargets.map((role) => (
              <option key={role.id} value={role.id} dir={directionOfText(role.title)}>
                {role.title}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="quorel-report-primary"
            disabled={busy || moveTo === null}
            onClick={() => moveTo !== null && void actions.moveCandidate(moveTo)}
          >
            Move Candidate
          </button>
        </div>
      )}
    </ReportCard>
  );
}
