// Lists the team's users; choosing one makes it the active user.
import { useRef } from "react";
import { useModalDialog } from "../shell/useModalDialog";
import type { UserProfile } from "../types";
import { userRoleLabel } from "./roleLabels";

export interface SwitchUserDialogProps {
  users: UserProfile[];
  busy: boolean;
  onChoose: (user: UserProfile) => void;
  onClose: () => void;
}

export function SwitchUserDialog({ users, busy, onChoose, onClose }: SwitchUserDialogProps) {
  const dialogRef = useRef<HTMLDivElement>(null);
  useModalDialog(true, dialogRef, onClose);
  return (
    <div className="quorel-dialog-layer" onClick={onClose}>
      <div
        ref={dialogRef}
        className="quorel-dialog quorel-card"
        role="dialog"
        aria-modal="true"
        aria-labelledby="quorel-switch-user-title"
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
      >
        <div className="quorel-dialog__header">
          <h2 id="quorel-switch-user-title">Switch User</h2>
          <button type="button" aria-label="Close" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="quorel-dialog__list">
          {users.map((user) => (
            <button key={user.id} type="button" disabled={busy} onClick={() => onChoose(user)}>
              <span className="quorel-pre-wrap" dir="auto">{user.name}</span> · {userRoleLabel(user.role)}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}
