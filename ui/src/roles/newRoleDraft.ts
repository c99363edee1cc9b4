// What the new role form holds while the user fills it in. The main shell
// keeps the draft, so leaving the form by the header's back button and coming
// back finds it as it was.

export const SENIORITY_LEVELS = ["Junior", "Mid", "Senior", "Staff"] as const;

export interface NewRoleDraft {
  title: string;
  seniority: string;
  jdText: string;
  interviewContext: string;
  /** The editable role profile JSON; empty until the job description is analysed. */
  profileText: string;
}

export const EMPTY_NEW_ROLE_DRAFT: NewRoleDraft = {
  title: "",
  seniority: "Mid",
  jdText: "",
  interviewContext: "",
  profileText: "",
};
