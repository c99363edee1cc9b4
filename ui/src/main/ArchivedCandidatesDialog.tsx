// The archived candidates of every role, or of the current role, with the way
// back for each: Restore undoes both archiving and soft deletion; with the
// right, a candidate can also be deleted for good. A refusal shows in the
// dialog; whatever changed a candidate reloads the lists behind it.
import { useState } from "react";
import { errorText, invoke } from "../bridge";
import { CandidateNameAndEmail } from "../candidates/CandidateNameAndEmail";
import { deleteCandidateForGood } from "../candidates/deleteCandidateForGood";
import { EnglishText, useLanguage, WrittenLines } from "../i18n";
import { hasPermission } from "../permissions";
import { useConfirmation } from "../shell/confirmation/useConfirmation";
import { ModalDialog } from "../shell/ModalDialog";
import type { UserProfile } from "../types";
import type { Candidate } from "./records";
import type { ArchivedList, MainShellState } from "./useMainShell";

export const UNARCHIVED_TOAST_MS = 2500;

type DialogShell = Pick<
  MainShellState,
  "role" | "busy" | "setBusy" | "showToast" | "refreshDashboard" | "loadRoleData" | "setArchived"
>;

export interface ArchivedCandidatesDialogProps {
  list: ArchivedList;
  shell: DialogShell;
  profile: UserProfile;
}

export function ArchivedCandidatesDialog({ list, shell, profile }: ArchivedCandidatesDialogProps) {
  const { t, directionOfText } = useLanguage();
  const [error, setError] = useState<string | null>(null);
  const { confirm } = useConfirmation();
  const close = () => shell.setArchived(null);

  const title =
    list.forCurrentRole && shell.role ? (
      <>
        {t("archive")} · <WrittenLines text={shell.role.title} />
      </>
    ) : (
      t("archivedCandidates")
    );
  const removeRow = (candidate: Candidate) =>
    shell.setArchived((open) => open && { ...open, candidates: open.candidates.filter((c) => c.id !== candidate.id) });
  const reloadListsBehind = () => {
    if (shell.role) void shell.loadRoleData(shell.role.id);
    void shell.refreshDashboard();
  };

  const restore = async (candidate: Candidate) => {
    shell.setBusy(true);
    setError(null);
    try {
      await invoke("unarchive_candidate", { candidateId: candidate.id });
      reloadListsBehind();
      shell.showToast("Candidate unarchived", UNARCHIVED_TOAST_MS);
      removeRow(candidate);
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      shell.setBusy(false);
    }
  };

  const deleteForGood = async (candidate: Candidate) => {
    if (!(await confirm("deleteArchivedCandidate", { name: candidate.name }))) return;
    shell.setBusy(true);
    setError(null);
    try {
      const outcome = await deleteCandidateForGood(candidate.id);
      setError(outcome.error);
      if (outcome.changed) reloadListsBehind();
      if (outcome.error === null) removeRow(candidate);
    } finally {
      shell.setBusy(false);
    }
  };

  return (
    <ModalDialog title={title} onClose={close} error={error}>
      {list.candidates.length === 0 ? (
        <p>
          <EnglishText>No archived candidates.</EnglishText>
        </p>
      ) : (
        <ul className="quorel-dialog__list quorel-archived-list">
          {list.candidates.map((candidate) => (
            <li key={candidate.id} className="quorel-archived-row">
              <span className="quorel-pre-wrap" dir={directionOfText(candidate.name)}>
                <CandidateNameAndEmail name={candidate.name} email={candidate.email} />
              </span>
              <span className="quorel-row-actions">
                <button type="button" disabled={shell.busy} onClick={() => void restore(candidate)}>
                  Restore
                </button>
                {hasPermission(profile.role, "delete_candidate") && (
                  <button
                    type="button"
                    className="quorel-danger-btn"
                    disabled={shell.busy}
                    onClick={() => void deleteForGood(candidate)}
                  >
                    Delete Permanently
                  </button>
                )}
              </span>
            </li>
          ))}
        </ul>
      )}
    </ModalDialog>
  );
}
