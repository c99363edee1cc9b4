// One section of the report: a card under a small upper-case label.
import type { ReactNode } from "react";

export function ReportCard({ label, children }: { label: string; children: ReactNode }) {
  return (
    <section className="quorel-report-card" aria-label={label}>
      <h3 className="quorel-report-label">{label}</h3>
      {children}
    </section>
  );
}
