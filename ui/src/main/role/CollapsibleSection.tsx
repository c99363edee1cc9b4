// A section of the role view that folds under its full-width header button.
import type { ReactNode } from "react";

export interface CollapsibleSectionProps {
  heading: string;
  open: boolean;
  onToggle: () => void;
  children: ReactNode;
}

export function CollapsibleSection({ heading, open, onToggle, children }: CollapsibleSectionProps) {
  return (
    <section className="quorel-card quorel-role-section">
      <button type="button" className="quorel-role-section__toggle" aria-expanded={open} onClick={onToggle}>
        <span>{heading}</span>
        <span aria-hidden="true">{open ? "−" : "+"}</span>
      </button>
      {open && <div className="quorel-role-section__body">{children}</div>}
    </section>
  );
}
