// The admin panel's data and actions. The three lists are loaded together and
// replaced only when all three arrive, so the panel never shows the team of
// one moment beside the audit log of another; a load that a newer one has
// overtaken is dropped. Every refused call shows the core's text in the
// panel's error line, and only a successful change reloads. Whether any change
// went through is kept, so the page under the panel can catch up when it closes.
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText, invoke } from "../bridge";
import { deleteCandidateForGood } from "../candidates/deleteCandidateForGood";
import type { UserProfile } from "../types";
import type { ArchivedCandidate, AuditLogEntry } from "./records";

export interface NewMember {
  name: string;
  email: string;
  role: string;
}

export const EMPTY_NEW_MEMBER: NewMember = { name: "", email: "", role: "interviewer" };

interface Lists {
  users: UserProfile[];
  audit: AuditLogEntry[];
  archived: ArchivedCandidate[];
}

const NO_LISTS: Lists = { users: [], audit: [], archived: [] };

function asList<T>(reply: unknown): T[] {
  return Array.isArray(reply) ? (reply as T[]) : [];
}

export function useAdminPanel() {
  const [lists, setLists] = useState<Lists>(NO_LISTS);
  const [newMember, setNewMember] = useState<NewMember>(EMPTY_NEW_MEMBER);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [changed, setChanged] = useState(false);
  const latestLoad = useRef(0);

  const load = useCallback(async () => {
    const load = ++latestLoad.current;
    setError(null);
    try {
      const [users, audit, archived] = await Promise.all([
        invoke<unknown>("list_team_users"),
        invoke<unknown>("get_audit_log"),
        invoke<unknown>("list_archived_candidates"),
      ]);
      if (load !== latestLoad.current) return;
      setLists({
        users: asList<UserProfile>(users),
        audit: asList<AuditLogEntry>(audit),
        archived: asList<ArchivedCandidate>(archived),
      });
    } catch (reason) {
      if (load === latestLoad.current) setError(errorText(reason));
    }
  }, []);

  useEffect(() => {
    void load();
    return () => {
      latestLoad.current += 1;
    };
  }, [load]);

  // Runs one call; on refusal shows the core's text and gives undefined.
  const attempt = useCallback(async <T,>(command: string, args: Record<string, unknown>) => {
    setError(null);
    setNotice(null);
    try {
      return { reply: await invoke<T>(command, args) };
    } catch (reason) {
      setError(errorText(reason));
      return undefined;
    }
  }, []);

  // A change that succeeded shows its effect at once.
  const change = useCallback(
    async (command: string, args: Record<string, unknown>) => {
      const done = await attempt(command, args);
      if (done) {
        setChanged(true);
        void load();
      }
      return done;
    },
    [attempt, load],
  );

  /** Saves `member` with a changed role, or the new member when none is given. */
  const saveMember = useCallback(
    async (member?: UserProfile) => {
      const input = member
        ? { id: member.id, name: member.name, email: member.email, role: member.role }
        : { name: newMember.name, email: newMember.email, role: newMember.role };
      if (await change("save_team_user", { input })) setNewMember(EMPTY_NEW_MEMBER);
    },
    [change, newMember],
  );

  const removeMember = useCallback((userId: number) => change("remove_team_user", { userId }), [change]);

  // Undoes both an archive and a soft delete, as the panel lists both kinds.
  const restoreCandidate = useCallback((candidateId: number) => change("unarchive_candidate", { candidateId }), [change]);

  // Once the soft delete went through, the candidate has changed for the page
  // under the panel even if the second step is refused.
  const deleteCandidate = useCallback(
    async (candidateId: number) => {
      setError(null);
      setNotice(null);
      const outcome = await deleteCandidateForGood(candidateId);
      if (outcome.changed) setChanged(true);
      if (outcome.error !== null) setError(outcome.error);
      else void load();
    },
    [load],
  );

  const exportAll = useCallback(async () => {
    const done = await attempt<string>("bulk_export_all_data", {});
    if (done) setNotice(`Exported to ${done.reply}`);
  }, [attempt]);

  return {
    ...lists,
    newMember,
    setNewMember,
    error,
    notice,
    changed,
    saveMember,
    removeMember,
    restoreCandidate,
    deleteCandidate,
    exportAll,
  };
}

export type AdminPanelState = ReturnType<typeof useAdminPanel>;
