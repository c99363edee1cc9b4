// The AI's highlights of the round, then its transcript as searchable moments.
import { useState } from "react";
import { TextInput } from "../../forms/TextField";
import { useLanguage, WrittenLines } from "../../i18n";
import { ReportCard } from "./ReportCard";
import type { QuestionLogEntry } from "./reportReading";
import { transcriptMoments } from "./transcriptMoments";

export interface TranscriptHighlightsProps {
  highlights: string[];
  lines: string[];
  log: QuestionLogEntry[];
}

export function TranscriptHighlights({ highlights, lines, log }: TranscriptHighlightsProps) {
  const { directionOfText } = useLanguage();
  const [search, setSearch] = useState("");
  const moments = transcriptMoments(lines, log, search);
  return (
    <ReportCard label="Transcript Highlights">
      {highlights.map((line, index) => (
        <p key={index} dir={directionOfText(line)} className="quorel-report-highlight quorel-report-text">
          {line}
        </p>
      ))}
      <TextInput
        aria-label="Search transcript"
        className="quorel-report-search"
        placeholder="Search transcript…"
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      <div className="quorel-report-moments">
        {moments.length === 0 && <p className="quorel-report-muted">No transcript saved yet.</p>}
        {moments.map((moment) => (
          <article
            key={moment.position}
            className={`quorel-report-moment${moment.suggestionContext ? " quorel-report-moment-suggested" : ""}`}
            dir={moment.language === "ar" ? "rtl" : "ltr"}
            data-language={moment.language}
          >
            <p className="quorel-report-caption" dir="ltr">
              [{moment.tag}] Moment {moment.position + 1}
              {moment.suggestionContext && " · AI suggestion context"}
            </p>
            {/* The tagged language decides the box and its side; the words read
                in the direction of the line's words (textDirection), so an
                English line tagged Arabic for one Arabic word reads left to right. */}
            <p className="quorel-report-text">
              <WrittenLines text={moment.text} tag={moment.language} />
            </p>
          </article>
        ))}
      </div>
    </ReportCard>
  );
}
