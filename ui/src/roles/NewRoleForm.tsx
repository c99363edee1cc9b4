// The new role form: title, seniority, interview language, job description
// and interview context; "Analyze Role" has the AI service classify the job
// description into an editable profile, and "Create Intelligent Role" builds
// the role with its question bank and rubric.
//
// Creating costs an AI generation, so a role is created at most once per
// mounted form: the submit is guarded synchronously (a second press in the
// same tick finds the guard already taken, before any re-render disables the
// button), and once the core created the role the guard is never released;
// the form hands the role over even when its interview context failed.
import { useRef, useState, type Dispatch, type FormEvent, type SetStateAction } from "react";
import { errorText, invoke } from "../bridge";
import { TextArea, TextInput } from "../forms/TextField";
import { type ContentLanguage, EnglishText, useLanguage } from "../i18n";
import { createRoleAndGenerate, finishNewRole } from "./createRole";
import { EMPTY_NEW_ROLE_DRAFT, SENIORITY_LEVELS, type NewRoleDraft } from "./newRoleDraft";
import type { Role } from "../main/records";
import { RoleProfileDisplay } from "./RoleProfileDisplay";
import { readRoleProfile } from "./roleProfile";
import "./roles.css";

const LANGUAGE_OPTIONS: Array<{ value: ContentLanguage; label: string }> = [
  { value: "ar", label: "Arabic" },
  { value: "en", label: "English" },
  { value: "mixed", label: "Mixed/Both" },
];

export interface NewRoleFormProps {
  draft: NewRoleDraft;
  onDraftChange: Dispatch<SetStateAction<NewRoleDraft>>;
  /** The role interview language, shared with the role view. */
  language: ContentLanguage;
  onLanguageChange: (language: ContentLanguage) => void;
  /** The shell's busy flag and error line. */
  busy: boolean;
  onBusyChange: (busy: boolean) => void;
  onError: (text: string | null) => void;
  /** The role exists: refresh the dashboard, open its view and show contextError, if any. */
  onCreated: (role: Role, contextError: string | null) => void;
  /** Back to the dashboard; the form has already reset itself. */
  onCancel: () => void;
}

export function NewRoleForm({
  draft,
  onDraftChange,
  language,
  onLanguageChange,
  busy,
  onBusyChange,
  onError,
  onCreated,
  onCancel,
}: NewRoleFormProps) {
  const { t } = useLanguage();
  const [analysing, setAnalysing] = useState(false);
  const submitting = useRef(false);

  const profile = readRoleProfile(draft.profileText);
  const profileUnreadable = draft.profileText.trim() !== "" && profile === null;
  const canCreate =
    !busy && !analysing && draft.title.trim() !== "" && draft.jdText.trim() !== "" && !profileUnreadable;

  const edit = (change: Partial<NewRoleDraft>) => onDraftChange((current) => ({ ...current, ...change }));

  const analyse = async () => {
    if (draft.jdText.trim() === "" || analysing) return;
    setAnalysing(true);
    onError(null);
    try {
      const classified = await invoke<unknown>("classify_role", { jdText: draft.jdText });
      edit({ profileText: JSON.stringify(classified, null, 2) });
    } catch (reason) {
      onError(errorText(reason));
    } finally {
      setAnalysing(false);
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (submitting.current || !canCreate) return;
    submitting.current = true;
    onBusyChange(true);
    onError(null);
    let role: Role;
    try {
      role = await createRoleAndGenerate(draft, language);
    } catch (reason) {
      submitting.current = false;
      onError(errorText(reason));
      onBusyChange(false);
      return;
    }
    const created = await finishNewRole(role, draft.interviewContext, language);
    onDraftChange(EMPTY_NEW_ROLE_DRAFT);
    onBusyChange(false);
    onCreated(created.role, created.contextError);
  };

  const cancel = () => {
    onDraftChange(EMPTY_NEW_ROLE_DRAFT);
    onLanguageChange("mixed");
    onCancel();
  };

  return (
    <form className="quorel-card quorel-role-form" onSubmit={submit}>
      <label>
        Role Title
        <TextInput
          required
          value={draft.title}
          placeholder="e.g. Senior Frontend Engineer"
          onChange={(e) => edit({ title: e.target.value })}
        />
      </label>
      <label>
        Seniority
        <select value={draft.seniority} onChange={(e) => edit({ seniority: e.target.value })}>
          {SENIORITY_LEVELS.map((level) => (
            <option key={level} value={level}>
              {level}
            </option>
          ))}
        </select>
      </label>
      <label>
        Interview Language
        <select value={language} onChange={(e) => onLanguageChange(e.target.value as ContentLanguage)}>
          {LANGUAGE_OPTIONS.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      <label>
        Job Description
        <TextArea
          required
          rows={10}
          value={draft.jdText}
          placeholder="Paste the job description here…"
          onChange={(e) => edit({ jdText: e.target.value, profileText: "" })}
        />
      </label>
      <div>
        <button type="button" disabled={analysing || draft.jdText.trim() === ""} onClick={analyse}>
          <EnglishText>{analysing ? "Analyzing Role…" : "Analyze Role"}</EnglishText>
        </button>
      </div>
      <label>
        {t("interviewContext")}
        <TextArea
          rows={5}
          value={draft.interviewContext}
          placeholder="Company values, culture notes, what to probe in every candidate for this role..."
          onChange={(e) => edit({ interviewContext: e.target.value })}
        />
      </label>
      <p className="quorel-role-form-hint">Saved once with the role and silently applied to every candidate interview.</p>
      {draft.profileText !== "" && (
        <div className="quorel-role-profile-box">
          {profile ? (
            <>
              <h3>{t("roleDNA")} — will stay on this job’s dashboard after create</h3>
              <RoleProfileDisplay profile={profile} titleLabel={draft.title.trim() || "Untitled role"} />
            </>
          ) : (
            <p className="quorel-form-error">Fix the profile JSON before saving.</p>
          )}
          <label>
            Editable Role Intelligence Profile
            <TextArea
              className="quorel-role-profile-json"
              rows={10}
              spellCheck={false}
              value={draft.profileText}
              onChange={(e) => edit({ profileText: e.target.value })}
            />
          </label>
        </div>
      )}
      <div className="quorel-form-actions">
        <button type="button" disabled={busy} onClick={cancel}>
          {t("cancel")}
        </button>
        <button type="submit" className="quorel-primary-btn" disabled={!canCreate}>
          <EnglishText>{busy ? "Building Role Intelligence…" : "Create Intelligent Role"}</EnglishText>
        </button>
      </div>
    </form>
  );
}
