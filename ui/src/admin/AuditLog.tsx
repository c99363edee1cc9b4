// The newest audit entries, one line each, times as the core stored them.
import { WrittenLines } from "../i18n";
import type { AuditLogEntry } from "./records";

function hasEntityId(id: AuditLogEntry["entity_id"]): boolean {
  return id !== null && id !== undefined && id !== "";
}

export function AuditLog({ entries }: { entries: AuditLogEntry[] }) {
  return (
    <section className="quorel-admin-section">
      <h3>Audit Log</h3>
      <ul className="quorel-admin-audit">
        {entries.map((entry) => (
          <li key={entry.id} className="quorel-admin-text">
            <strong>
              <WrittenLines text={entry.user_name || "System"} />
            </strong>
            {` · ${entry.action} · ${entry.entity_type}`}
            {hasEntityId(entry.entity_id) && ` #${entry.entity_id}`}
            {` · ${entry.created_at}`}
          </li>
        ))}
      </ul>
    </section>
  );
}
