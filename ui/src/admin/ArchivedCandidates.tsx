// Archived and soft-deleted candidates of every role, to restore or delete for
// good, and the export of the whole database.
import { CandidateNameAndEmail } from "../candidates/CandidateNameAndEmail";
import { useConfirmation } from "../shell/confirmation/useConfirmation";
import type { ArchivedCandidate } from "./records";
import type { AdminPanelState } from "./useAdminPanel";

export function ArchivedCandidates({ panel }: { panel: AdminPanelState }) {
  const { confirm } = useConfirmation();
  const deleteForGood = async (candidate: ArchivedCandidate) => {
    if (await confirm("deleteCandidateAndRounds", { name: candidate.name })) {
      void panel.deleteCandidate(candidate.id);
    }
  };

  return (
    <section className="quorel-admin-section">
      <div className="quorel-admin-section-head">
        <h3>Archived Candidates</h3>
        <button type="button" onClick={() => void panel.exportAll()}>
          Export All Data
        </button>
      </div>
      {panel.archived.length === 0 && <p>No archived candidates.</p>}
      {panel.archived.map((candidate) => (
        <div key={candidate.id} className="quorel-admin-row">
          <span className="quorel-admin-text">
            <CandidateNameAndEmail name={candidate.name} email={candidate.email} />
          </span>
          <button type="button" onClick={() => void panel.restoreCandidate(candidate.id)}>
            Restore
          </button>
          <button type="button" className="quorel-danger-btn" onClick={() => void deleteForGood(candidate)}>
            Delete Permanently
          </button>
        </div>
      ))}
    </section>
  );
}
