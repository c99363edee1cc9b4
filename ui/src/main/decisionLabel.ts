// A hiring decision as the main window's views show it: the known decisions
// in the page language, any other text as it was stored.
import type { TextKey, TranslateFn } from "../i18n";

const DECISION_KEYS: Record<string, TextKey> = {
  "Strong Hire": "strongHire",
  Hire: "hire",
  No: "no",
  "Strong No": "strongNo",
  Pending: "pending",
};

export function decisionLabel(decision: string, t: TranslateFn): string {
  const key = Object.prototype.hasOwnProperty.call(DECISION_KEYS, decision) ? DECISION_KEYS[decision] : undefined;
  return key ? t(key) : decision;
}
