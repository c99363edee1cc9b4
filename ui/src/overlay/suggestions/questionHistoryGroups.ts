// The round's question log as the breakdown panel lists it. "suggested"
// entries are the core's own bookkeeping and are not shown.
import type { QuestionAskedEntry } from "../records";

export interface QuestionHistoryGroups {
  used: QuestionAskedEntry[];
  skipped: QuestionAskedEntry[];
  ignored: QuestionAskedEntry[];
}

export function questionHistoryGroups(history: readonly QuestionAskedEntry[]): QuestionHistoryGroups {
  return {
    used: history.filter((entry) => entry.status === "asked" || entry.status === "custom"),
    skipped: history.filter((entry) => entry.status === "skipped"),
    ignored: history.filter((entry) => entry.status === "ignored"),
  };
}
