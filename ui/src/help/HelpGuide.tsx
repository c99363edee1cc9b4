// A bilingual dialog of short usage notes, one section open at a time. It
// stays mounted while closed so that the section opened last is open again.
import { useEffect, useRef, useState } from "react";
import { useModalDialog } from "../shell/useModalDialog";
import { HELP_SECTIONS } from "./helpSections";
import { KeyCombinations } from "./KeyCombinations";

export interface HelpGuideProps {
  open: boolean;
  onClose: () => void;
  language: string;
}

export function HelpGuide({ open, onClose, language }: HelpGuideProps) {
  const [expanded, setExpanded] = useState<string | null>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const bodyRef = useRef<HTMLDivElement>(null);
  useModalDialog(open, panelRef, onClose);

  // An opened section near the bottom would unfold below the visible part.
  useEffect(() => {
    if (!open || expanded === null) return;
    bodyRef.current?.querySelector(`[data-section="${expanded}"]`)?.scrollIntoView({ block: "nearest" });
  }, [open, expanded]);

  if (!open) return null;
  const lang = language === "ar" ? "ar" : "en";
  const rtl = lang === "ar";

  return (
    <div
      className="quorel-help-layer"
      style={{ position: "fixed", inset: 0, zIndex: 2000, background: "rgba(24, 24, 27, 0.55)", display: "flex",
        alignItems: "center", justifyContent: "center" }}
      onClick={onClose}
    >
      <div
        className="quorel-help-panel"
        style={{ width: "90%", maxWidth: 600, maxHeight: "85vh", background: "var(--quorel-surface)",
          border: "1px solid var(--quorel-border)", borderRadius: 16, boxShadow: "var(--quorel-shadow-float)",
          display: "flex", flexDirection: "column", overflow: "hidden" }}
        ref={panelRef}
        tabIndex={-1}
        role="dialog"
        aria-modal="true"
        aria-label={rtl ? "دليل المساعدة" : "Help Guide"}
        onClick={(event) => event.stopPropagation()}
      >
        <div className="quorel-help-header">
          <h2>{rtl ? "دليل المساعدة" : "Help Guide"}</h2>
          <button type="button" aria-label={rtl ? "إغلاق" : "Close"} onClick={onClose}>
            ✕
          </button>
        </div>
        <div
          ref={bodyRef}
          className="quorel-help-body"
          dir={rtl ? "rtl" : "ltr"}
          style={{ overflowY: "auto", textAlign: rtl ? "right" : "left" }}
        >
          {HELP_SECTIONS.map((section) => {
            const isOpen = expanded === section.id;
            return (
              <div key={section.id} data-section={section.id}>
                <button
                  type="button"
                  className="quorel-help-section"
                  aria-expanded={isOpen}
                  onClick={() => setExpanded(isOpen ? null : section.id)}
                >
                  <span>{section.title[lang]}</span>
                  <span aria-hidden="true">{isOpen ? "−" : "+"}</span>
                </button>
                {isOpen && (
                  <p className="quorel-help-text">
                    <KeyCombinations text={section.text[lang]} />
                  </p>
                )}
              </div>
            );
          })}
        </div>
        <div className="quorel-help-footer">
          Quorel v0.1 — {rtl ? "بُنيَ لفِرق التوظيف السعودية" : "Built for Saudi hiring teams"}
        </div>
      </div>
    </div>
  );
}
