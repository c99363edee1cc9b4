// The full-window team administration dialog: team members, archived
// candidates and the audit log. Its texts are English whatever the page
// language, so it is laid out left to right. The core checks the caller's
// permissions on every call; the panel only shows what it refuses.
import { ModalDialog } from "../shell/ModalDialog";
import { ArchivedCandidates } from "./ArchivedCandidates";
import { AuditLog } from "./AuditLog";
import { TeamMembers } from "./TeamMembers";
import { useAdminPanel } from "./useAdminPanel";
import "./admin.css";

export interface AdminPanelProps {
  /** `changed`: whether any change of the panel went through. */
  onClose: (changed: boolean) => void;
}

export function AdminPanel({ onClose }: AdminPanelProps) {
  const panel = useAdminPanel();

  return (
    <ModalDialog
      title="Admin Panel"
      subtitle="Team, audit log and archived candidates"
      closeText="✕ Close"
      onClose={() => onClose(panel.changed)}
      layerClassName="quorel-admin-layer"
      cardClassName="quorel-admin-card"
      closeOnBackdrop={false}
      lang="en"
      dir="ltr"
      error={panel.error}
    >
      {panel.notice && <p role="status">{panel.notice}</p>}
      <TeamMembers panel={panel} />
      <ArchivedCandidates panel={panel} />
      <AuditLog entries={panel.audit} />
    </ModalDialog>
  );
}
