// Records the core sends, as the page reads them.

export type UserRole = "admin" | "recruiter" | "hiring_manager" | "interviewer";

export interface UserProfile {
  id: number;
  name: string;
  email: string;
  role: string;
  created_by: number | null;
  created_at: string;
  updated_at: string;
}

export interface ProfileInput {
  name: string;
  email: string;
  role: string;
}
