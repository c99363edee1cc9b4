// Small pieces the analysis section is built of.
import type { ReactNode } from "react";
import { useLanguage } from "../../i18n";

export function Chip({ children, colour = "#3a3a3a" }: { children: ReactNode; colour?: string }) {
  return (
    <span className="quorel-analysis-chip" style={{ background: colour }}>
      {children}
    </span>
  );
}

export function Quote({ text }: { text: string }) {
  return text ? <em className="quorel-pre-wrap">“{text}”</em> : null;
}

export function MarkedList({ items, mark, empty }: { items: readonly string[]; mark: string; empty?: string }) {
  const { directionOfText } = useLanguage();
  if (items.length === 0) return empty ? <p className="quorel-muted">{empty}</p> : null;
  return (
    <ul className="quorel-analysis-list">
      {items.map((item, index) => (
        <li key={index} className="quorel-pre-wrap" dir={directionOfText(item)}>
          <span aria-hidden="true">{mark} </span>
          {item}
        </li>
      ))}
    </ul>
  );
}

export function Block({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="quorel-analysis-block">
      <h4 className="quorel-cprofile-title">{title}</h4>
      {children}
    </div>
  );
}
