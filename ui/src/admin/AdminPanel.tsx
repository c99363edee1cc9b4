// The full-window team administration dialog: team members, archived
// candidates and the audit log. Its texts are English whatever the page
// language, so it is laid out left to right. The core checks the caller's
// permissions on every call; the panel only shows what it refuses.
import { useRef } from "react";
import { useModalDialog } from "../shell/useModalDialog";
import { ArchivedCandidates } from "./ArchivedCandidates";
import { AuditLog } from "./AuditLog";
import { TeamMembers } from "./TeamMembers";
import { useAdminPanel } from "./useAdminPanel";
import "./admin.css";

export interface AdminPanelProps {
  onClose: () => void;
}

export function AdminPanel({ onClose }: AdminPanelProps) {
  const panel = useAdminPanel();
  const cardRef = useRef<HTMLDivElement>(null);
  useModalDialog(true, cardRef, onClose);

  return (
    <div className="quorel-admin-layer">
      <div
        ref={cardRef}
        className="quorel-card quorel-admin-card"
        role="dialog"
        aria-modal="true"
        aria-label="Admin Panel"
        tabIndex={-1}
        lang="en"
        dir="ltr"
      >
        <header className="quorel-admin-header">
          <div>
            <h2>Admin Panel</h2>
            <p>Team, audit log and archived candidates</p>
          </div>
          <button type="button" onClick={onClose}>
            ✕ Close
          </button>
        </header>
        {panel.error && (
          <p role="alert" className="quorel-admin-error">
            {panel.error}
          </p>
        )}
        {panel.notice && <p role="status">{panel.notice}</p>}
        <TeamMembers panel={panel} />
        <ArchivedCandidates panel={panel} />
        <AuditLog entries={panel.audit} />
      </div>
    </div>
  );
}
