// Which of a role's question banks the role view lists, and under what name.
// An administrator sees the bank of the interview mode they chose, everyone
// else the bank of their own role. The stored texts are model output and are
// read defensively: anything that is not a list of questions lists nothing.
import type { Role } from "../records";

export interface BankQuestion {
  category: string;
  text_en: string;
}

export interface ListedBank {
  label: string;
  questions: BankQuestion[];
}

/** The interviewer role whose bank a user sees: an admin's chosen mode unless it is "auto". */
export function effectiveInterviewerRole(userRole: string, adminInterviewMode: string): string {
  return userRole === "admin" && adminInterviewMode !== "auto" ? adminInterviewMode : userRole;
}

function bankColumn(role: Role, interviewerRole: string): string {
  if (interviewerRole === "recruiter") return role.recruiter_bank_json;
  if (interviewerRole === "interviewer") return role.interviewer_bank_json;
  return role.hiring_manager_bank_json;
}

function bankLabel(interviewerRole: string): string {
  if (interviewerRole === "recruiter") return "Recruiter Screening Bank";
  if (interviewerRole === "interviewer") return "Assigned Topic Bank";
  return "Technical Deep-Dive Bank";
}

const isBlank = (text: unknown) => typeof text !== "string" || text.trim() === "";
const textOf = (value: unknown) => (typeof value === "string" ? value : "");

/** The questions in a stored bank: a JSON array, or an object whose `questions` is one. */
export function readQuestions(text: string): BankQuestion[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  const list =
    parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)
      ? (parsed as { questions?: unknown }).questions
      : parsed;
  if (!Array.isArray(list)) return [];
  return list
    .filter((entry): entry is Record<string, unknown> => entry !== null && typeof entry === "object")
    .map((entry) => ({ category: textOf(entry.category), text_en: textOf(entry.text_en) }));
}

/**
 * The bank of `interviewerRole`; when its column is blank the role's general
 * bank, and when that is blank too the cached one.
 */
export function listedQuestionBank(role: Role, interviewerRole: string): ListedBank {
  const text = [bankColumn(role, interviewerRole), role.question_bank_json, role.question_bank_cache_json].find(
    (candidate) => !isBlank(candidate),
  );
  return { label: bankLabel(interviewerRole), questions: text === undefined ? [] : readQuestions(text) };
}
