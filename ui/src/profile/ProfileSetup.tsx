// The full-window form that creates the first user, and lets the active user
// edit their name, e-mail and (for an administrator) role.
import { useEffect, useRef, useState, type FormEvent } from "react";
import { TextInput } from "../forms/TextField";
import type { ProfileInput, UserProfile } from "../types";

export const ROLE_CHOICES = [
  { value: "recruiter", symbol: "👤", label: "Recruiter" },
  { value: "hiring_manager", symbol: "👔", label: "Hiring Manager" },
  { value: "admin", symbol: "🔧", label: "Admin" },
  { value: "interviewer", symbol: "👁️", label: "Interviewer" },
] as const;

// The person who installs the application sets up the team, which only an
// administrator can grow (roles, members); other roles are given later.
const FIRST_USER_ROLE = "admin";

export interface ProfileSetupProps {
  initialProfile: UserProfile | null;
  saving: boolean;
  error: string | null;
  onSubmit: (input: ProfileInput) => void;
  onCancel?: () => void;
  canChangeRole?: boolean;
}

export function ProfileSetup({
  initialProfile,
  saving,
  error,
  onSubmit,
  onCancel,
  canChangeRole = true,
}: ProfileSetupProps) {
  const [name, setName] = useState(initialProfile?.name ?? "");
  const [email, setEmail] = useState(initialProfile?.email ?? "");
  const [role, setRole] = useState(initialProfile?.role ?? FIRST_USER_ROLE);

  // A profile that changes while the form is open refills it. The form's first
  // values are already the initial ones: refilling on mount could wipe what was
  // typed before the mount's effects ran.
  const filledFrom = useRef(initialProfile);
  useEffect(() => {
    if (filledFrom.current === initialProfile) return;
    filledFrom.current = initialProfile;
    setName(initialProfile?.name ?? "");
    setEmail(initialProfile?.email ?? "");
    setRole(initialProfile?.role ?? FIRST_USER_ROLE);
  }, [initialProfile]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (saving || name.trim() === "") return;
    onSubmit({ name, email, role });
  };

  const submitLabel = saving ? "Saving…" : initialProfile ? "Save Profile" : "Get Started";

  return (
    <div className="quorel-profile-setup">
      <form className="quorel-card quorel-profile-card" onSubmit={submit}>
        <h1>Welcome to Quorel</h1>
        <p>Select your role to get started</p>
        <div className="quorel-role-choices">
          {ROLE_CHOICES.map((choice) => (
            <button
              key={choice.value}
              type="button"
              className={role === choice.value ? "quorel-role-choice is-selected" : "quorel-role-choice"}
              aria-pressed={role === choice.value}
              disabled={!canChangeRole}
              onClick={() => canChangeRole && setRole(choice.value)}
            >
              <span aria-hidden="true">{choice.symbol}</span> {choice.label}
            </button>
          ))}
        </div>
        <label>
          Name
          <TextInput required value={name} placeholder="Your name" onChange={(e) => setName(e.target.value)} />
        </label>
        <label>
          Email
          <TextInput
            type="email"
            value={email}
            placeholder="you@company.sa"
            onChange={(e) => setEmail(e.target.value)}
          />
        </label>
        {error && <p className="quorel-form-error">{error}</p>}
        <div className="quorel-form-actions">
          {onCancel && (
            <button type="button" onClick={onCancel}>
              Cancel
            </button>
          )}
          <button type="submit" className="quorel-primary-btn" disabled={saving || name.trim() === ""}>
            {submitLabel}
          </button>
        </div>
      </form>
    </div>
  );
}
