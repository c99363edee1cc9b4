// The role view's editable copies of the current role: the texts of the
// editor and the company fields. They are taken afresh whenever the current
// role changes, so what the core returned after a save is what is shown; a
// save takes afresh only the copy it saved.
import type { Role } from "../records";

export interface RoleDetailsDraft {
  jdText: string;
  notes: string;
  interviewContext: string;
  closingDate: string;
  /** The target as typed; hiringTargetFrom gives the value that is saved. */
  hiringTarget: string;
}

export interface CompanyDraft {
  companyName: string;
  companyDescription: string;
  targetMarket: string;
  techStack: string;
  employeeCount: string;
  workMode: string;
  location: string;
}

/** The editor's texts, or the company fields. */
export type RoleDraft = "details" | "company";

export const EMPTY_DETAILS: RoleDetailsDraft = { jdText: "", notes: "", interviewContext: "", closingDate: "", hiringTarget: "1" };

export const EMPTY_COMPANY: CompanyDraft = {
  companyName: "",
  companyDescription: "",
  targetMarket: "",
  techStack: "",
  employeeCount: "",
  workMode: "",
  location: "",
};

/**
 * A hiring target as stored: the larger of 1 and the entry's value, 1 for an
 * entry that is not a number. Whole people only, since the core keeps an integer.
 */
export function hiringTargetFrom(entry: unknown): number {
  const value = typeof entry === "number" ? entry : typeof entry === "string" && entry.trim() !== "" ? Number(entry) : NaN;
  return Number.isFinite(value) ? Math.max(1, Math.trunc(value)) : 1;
}

const text = (value: string | null | undefined) => value ?? "";

export function detailsFrom(role: Role): RoleDetailsDraft {
  return {
    jdText: text(role.jd_text),
    notes: text(role.notes),
    interviewContext: text(role.company_context),
    closingDate: text(role.closing_date),
    hiringTarget: String(hiringTargetFrom(role.hiring_target)),
  };
}

export function companyFrom(role: Role): CompanyDraft {
  return {
    companyName: text(role.company_name),
    companyDescription: text(role.company_description),
    targetMarket: text(role.target_market),
    techStack: text(role.tech_stack),
    employeeCount: text(role.employee_count),
    workMode: text(role.work_mode),
    location: text(role.location),
  };
}
