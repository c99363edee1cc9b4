// The notes and breakdown tabs, and the open panel under them.
import type { ReactNode } from "react";
import { useLanguage } from "../i18n";
import { notesCountSuffix } from "./scoring/overlayNote";

export type OpenPanel = "none" | "notes" | "breakdown";

export interface PanelTabsProps {
  open: OpenPanel;
  onToggle: (panel: Exclude<OpenPanel, "none">) => void;
  notesCount: number;
  notesPanel: ReactNode;
  breakdownPanel: ReactNode;
}

export function PanelTabs({ open, onToggle, notesCount, notesPanel, breakdownPanel }: PanelTabsProps) {
  const { t, formatNumber } = useLanguage();
  return (
    <div className="ov-panels">
      <div className="ov-tabs" role="tablist">
        <button
          type="button"
          role="tab"
          aria-selected={open === "notes"}
          className={`ov-tab${open === "notes" ? " is-open" : ""}`}
          onClick={() => onToggle("notes")}
        >
          📝 {t("notes")}
          {notesCountSuffix(notesCount, formatNumber)}
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={open === "breakdown"}
          className={`ov-tab${open === "breakdown" ? " is-open" : ""}`}
          onClick={() => onToggle("breakdown")}
        >
          📊 {t("breakdown")}
        </button>
      </div>
      {open !== "none" && (
        <div className="ov-panel" role="tabpanel">
          {open === "notes" ? notesPanel : breakdownPanel}
        </div>
      )}
    </div>
  );
}
