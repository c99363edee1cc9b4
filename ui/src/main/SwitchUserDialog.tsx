// Lists the team's users; choosing one makes it the active user.
import { ModalDialog } from "../shell/ModalDialog";
import { useLanguage } from "../i18n";
import type { UserProfile } from "../types";
import { userRoleLabel } from "./roleLabels";

export interface SwitchUserDialogProps {
  users: UserProfile[];
  busy: boolean;
  /** Why the last choice was refused. */
  error: string | null;
  onChoose: (user: UserProfile) => void;
  onClose: () => void;
}

export function SwitchUserDialog({ users, busy, error, onChoose, onClose }: SwitchUserDialogProps) {
  const { directionOfText } = useLanguage();
  return (
    <ModalDialog title="Switch User" onClose={onClose} error={error}>
      <div className="quorel-dialog__list">
        {users.map((user) => (
          <button key={user.id} type="button" disabled={busy} onClick={() => onChoose(user)}>
            <span className="quorel-pre-wrap" dir={directionOfText(user.name)}>
              {user.name}
            </span> · {userRoleLabel(user.role)}
          </button>
        ))}
      </div>
    </ModalDialog>
  );
}
