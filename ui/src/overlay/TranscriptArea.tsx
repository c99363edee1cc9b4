// The live transcript as speech bubbles. Every text is drawn as text: what a
// transcription returns never reaches the page as markup.
//
// A long round holds well over a thousand bubbles, and the overlay renders
// again for every step of a suggestion or a score. The list renders only when
// the entries change, and then only the bubbles whose entry changed (the
// transcript keeps the objects of the entries it keeps), so a new utterance
// costs one bubble, not the whole round.
import { memo, type RefObject, type UIEvent } from "react";
import { WrittenLines } from "../i18n";
import { localClock } from "./screenLabels";
import type { Speaker, TranscriptEntry } from "./transcriptEntry";

export interface TranscriptAreaProps {
  entries: readonly TranscriptEntry[];
  areaRef: RefObject<HTMLDivElement | null>;
  onScroll: (event: UIEvent<HTMLElement>) => void;
  following: boolean;
  onScrollToEnd: () => void;
  onMarkLast: (speaker: Speaker) => void;
}

const EntryItem = memo(function EntryItem({ entry }: { entry: TranscriptEntry }) {
  const who = entry.speaker === "interviewer" ? "🎤 You" : "🎤 Candidate";
  return (
    <li className={`ov-entry ov-entry--${entry.speaker}`} dir={entry.language === "ar" ? "rtl" : "ltr"}>
      {/* Lines read back from the round carry no time. */}
      <div className="ov-entry-head">{entry.at ? `${who} · ${localClock(entry.at)}` : who}</div>
      {/* The item's side and box follow its language tag; its words read in
          the direction of the line's words ("Kafka هو …" right to left, an
          English line with one Arabic word left to right, textDirection). */}
      <div className="ov-bubble">
        <WrittenLines text={entry.text} tag={entry.language} />
      </div>
    </li>
  );
});

const EntryList = memo(function EntryList({ entries }: { entries: readonly TranscriptEntry[] }) {
  return (
    <ol>
      {entries.map((entry, index) => (
        <EntryItem key={index} entry={entry} />
      ))}
    </ol>
  );
});

export function TranscriptArea({ entries, areaRef, onScroll, following, onScrollToEnd, onMarkLast }: TranscriptAreaProps) {
  const empty = entries.length === 0;
  return (
    <section className="ov-transcript">
      <h2 className="ov-heading">Live transcript</h2>
      <div className="ov-transcript-frame">
        <div className="ov-transcript-list" ref={areaRef} onScroll={onScroll} data-testid="transcript-list">
          {empty ? (
            <p className="ov-muted">Transcript will appear here when someone speaks...</p>
          ) : (
            <EntryList entries={entries} />
          )}
        </div>
        {!following && !empty && (
          <button type="button" className="ov-small ov-scroll-end" onClick={onScrollToEnd}>
            Scroll to bottom
          </button>
        )}
      </div>
      <div className="ov-mark-row">
        <button
          type="button"
          className="ov-small"
          title="Mark last transcript as interviewer (I)"
          disabled={empty}
          onClick={() => onMarkLast("interviewer")}
        >
          Last was me
        </button>
        <button
          type="button"
          className="ov-small"
          title="Mark last transcript as candidate"
          disabled={empty}
          onClick={() => onMarkLast("candidate")}
        >
          Last was candidate
        </button>
      </div>
    </section>
  );
}
