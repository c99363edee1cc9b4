// The comparison as a CSV file: every row the view was given, in that order,
// whatever filter or sort is on screen. The text is the same in every page
// language apart from the translated headings: numbers are never localised.
import type { TranslateFn } from "../../i18n";
import { fitNamePart } from "../../shell/downloadName";
import { RUBRIC_KEYS, type ComparisonRow } from "./comparisonRow";

export const CSV_MIME_TYPE = "text/csv;charset=utf-8";

// A spreadsheet runs a cell starting with one of these as a formula; a name
// or rationale typed by a user must stay text.
const FORMULA_START = /^[=+\-@\t\r]/;

function quoted(value: string): string {
  const safe = FORMULA_START.test(value) ? `'${value}` : value;
  return `"${safe.replace(/"/g, '""')}"`;
}

function text(value: unknown): string {
  if (value === undefined || value === null) return "";
  return String(value);
}

function oneDecimal(value: unknown): string {
  return typeof value === "number" && Number.isFinite(value) ? value.toFixed(1) : "";
}

/** Every scored question of the row: "Round n: question [category score/5 — rationale]", joined by " | ". */
export function breakdownText(row: ComparisonRow): string {
  const pieces: string[] = [];
  for (const session of row.sessions ?? []) {
    for (const score of session.scores ?? []) {
      const rationale = score.rationale ? ` — ${score.rationale}` : "";
      pieces.push(
        `Round ${text(session.session_number)}: ${text(score.question_text)} [${text(score.category)} ${text(score.score)}/5${rationale}]`,
      );
    }
  }
  return pieces.join(" | ");
}

function headerRecord(t: TranslateFn): string[] {
  return [
    "Candidate",
    "Match %",
    t("experience"),
    t("technical"),
    t("communication"),
    t("cultureFit"),
    t("leadership"),
    t("problemSolving"),
    t("finalScore"),
    t("decision"),
    t("rationale"),
    "Status",
    t("breakdown"),
  ];
}

function rowRecord(row: ComparisonRow): string[] {
  const match = row.match_percentage;
  return [
    text(row.name),
    typeof match === "number" && Number.isFinite(match) ? String(match) : "",
    text(row.experience_level),
    ...RUBRIC_KEYS.map((key) => oneDecimal(row.overall_rubric?.[key])),
    text(row.decision),
    text(row.decision_rationale),
    text(row.status),
    breakdownText(row),
  ];
}

/** The whole file: quoted fields, records separated by "\n", no final line feed, no byte-order mark. */
export function comparisonCsv(rows: ComparisonRow[], t: TranslateFn): string {
  return [headerRecord(t), ...rows.map(rowRecord)].map((record) => record.map(quoted).join(",")).join("\n");
}

const FILE_NAME_END = "-candidate-comparison.csv";

/**
 * "{title with each run of non-ASCII-alphanumerics as one "-", lower-cased}-candidate-comparison.csv",
 * the title cut to what a file name holds.
 */
export function comparisonFileName(roleTitle: string): string {
  return `${fitNamePart(roleTitle.replace(/[^A-Za-z0-9]+/g, "-").toLowerCase(), FILE_NAME_END)}${FILE_NAME_END}`;
}
