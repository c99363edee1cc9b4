// Small pieces the analysis section is built of.
import type { ReactNode } from "react";
import { EnglishText, useLanguage, WrittenLines } from "../../i18n";

export function Chip({ children, colour = "#3a3a3a" }: { children: ReactNode; colour?: string }) {
  return (
    <span className="quorel-analysis-chip" style={{ background: colour }}>
      {children}
    </span>
  );
}

// A quote of the AI's reads in its own direction, its marks around it.
export function Quote({ text }: { text: string }) {
  const { directionOfText } = useLanguage();
  return text ? (
    <em className="quorel-pre-wrap" dir={directionOfText(text)}>
      “{text}”
    </em>
  ) : null;
}

/**
 * A paragraph of the AI's text: its words in their own direction, the
 * paragraph aligned with the view. A fixed label ("Probe") opens it on the
 * page's side, a run of its own: counted with the text, its one or two English
 * words would tip an Arabic line full of Latin terms over to left to right.
 */
export function Para({ label, children }: { label?: string; children: string }) {
  const { directionOfText } = useLanguage();
  return children ? (
    <p className={label ? "quorel-pre-wrap quorel-analysis-labelled" : "quorel-pre-wrap"}>
      {label && (
        <>
          <EnglishText>{`${label}:`}</EnglishText>{" "}
        </>
      )}
      <span dir={directionOfText(children)}>{children}</span>
    </p>
  ) : null;
}

/** An item's title of the AI's, in its own direction; the item's mark and chips keep the view's. */
export function Title({ text }: { text: string }) {
  return (
    <strong className="quorel-pre-wrap">
      <WrittenLines text={text} />
    </strong>
  );
}

/** Each item reads in its own direction; its mark stays on the page's side, beside it. */
export function MarkedList({ items, mark, empty }: { items: readonly string[]; mark: string; empty?: string }) {
  if (items.length === 0) return empty ? <p className="quorel-muted">{empty}</p> : null;
  return (
    <ul className="quorel-analysis-list">
      {items.map((item, index) => (
        <li key={index} className="quorel-pre-wrap">
          <span aria-hidden="true">{mark} </span>
          <WrittenLines text={item} />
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
