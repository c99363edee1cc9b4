// Deleting a candidate for good, from any list that offers it. The core
// deletes for good only a soft-deleted candidate, and the lists also show
// merely archived ones, so the soft delete goes first; it leaves a candidate
// that is already soft-deleted as it is, so every row takes the same two steps.
import { errorText, invoke } from "../bridge";

export interface DeletionOutcome {
  /** The soft delete went through: the candidate changed even if the second step was refused. */
  changed: boolean;
  /** The core's refusal of either step, or null once the candidate is gone. */
  error: string | null;
}

export async function deleteCandidateForGood(candidateId: number): Promise<DeletionOutcome> {
  try {
    await invoke("delete_candidate", { candidateId });
  } catch (reason) {
    return { changed: false, error: errorText(reason) };
  }
  try {
    await invoke("permanently_delete_candidate", { candidateId });
  } catch (reason) {
    return { changed: true, error: errorText(reason) };
  }
  return { changed: true, error: null };
}
