// A role record as the core writes it, every field present, for page tests.
import type { Role } from "../main/records";

export function roleRecord(overrides: Partial<Role> = {}): Role {
  return {
    id: 41,
    title: "Backend Engineer",
    status: "active",
    seniority: "Senior",
    jd_text: "Build services",
    notes: "",
    company_context: "",
    closing_date: "",
    hiring_target: 1,
    primary_language: "en",
    role_profile_json: "",
    question_bank_json: "",
    question_bank_cache_json: "",
    recruiter_bank_json: "",
    interviewer_bank_json: "",
    hiring_manager_bank_json: "",
    company_name: "",
    company_description: "",
    target_market: "",
    tech_stack: "",
    employee_count: "",
    work_mode: "",
    location: "",
    ...overrides,
  };
}
