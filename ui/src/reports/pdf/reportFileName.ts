// The report's file name and its cover date: pure functions of the record,
// so the same record always gives the same name wherever it is exported.
import { fitNamePart } from "../../shell/downloadName";
import { formatStoredDate, storedUtcDay } from "../../time/storedTime";

const NAME_LIMIT = 80;
const NOT_LETTER_OR_DIGIT = /[^\p{L}\p{N}]+/gu;

function trimUnderscores(text: string): string {
  return text.replace(/^_+|_+$/g, "");
}

/**
 * The candidate part of the file name: letters and digits of any script, runs
 * of anything else one "_", at most 80 code points and no more bytes than a
 * file name holds beside `rest`.
 */
function fileNamePart(candidateName: string, rest: string): string {
  const part = trimUnderscores(candidateName.normalize("NFKD").replace(NOT_LETTER_OR_DIGIT, "_"));
  // Cut by code point, so a letter outside the basic plane is never split in
  // two; a cut just after a run leaves no "_" at the end either.
  const cut = trimUnderscores(fitNamePart(Array.from(part).slice(0, NAME_LIMIT).join(""), rest));
  return cut === "" ? "Candidate" : cut;
}

/** "Quorel_Report_{name}_{YYYY-MM-DD}.pdf": the interview's UTC day, else today's. */
export function reportFileName(candidateName: string, interviewDate: string, today: Date = new Date()): string {
  const day = storedUtcDay(interviewDate) ?? today.toISOString().slice(0, 10);
  const start = "Quorel_Report_";
  const end = `_${day}.pdf`;
  return `${start}${fileNamePart(candidateName, start + end)}${end}`;
}

/** The cover's date: the long date, the text itself when it is no date, "Undated" when empty. */
export function coverDate(interviewDate: string): string {
  return interviewDate.trim() === "" ? "Undated" : formatStoredDate(interviewDate, "en");
}
