// The add candidate form as view "add-candidate" of the main shell, for the
// current role: name, e-mail and interview language, the resume as a file or
// as text, the AI analysis of it, and Save.
import type { ContentLanguage } from "../../i18n";
import { EnglishText, useLanguage } from "../../i18n";
import { FilePicker } from "../../forms/FilePicker";
import { TextArea, TextInput } from "../../forms/TextField";
import type { Role } from "../records";
import type { MainShellState } from "../useMainShell";
import { AnalysisChips } from "./AnalysisChips";
import { chosenFileLine } from "./resumeIntake";
import { useAddCandidateForm, type AddCandidateForm } from "./useAddCandidateForm";
import "./add-candidate.css";

const LANGUAGE_OPTIONS: Array<{ value: ContentLanguage; label: string }> = [
  { value: "ar", label: "Arabic" },
  { value: "en", label: "English" },
  { value: "mixed", label: "Mixed/Both" },
];

const ACCEPTED_RESUMES = ".pdf,.doc,.docx,.txt,application/pdf,text/plain";

function AnalysisFailure({ form }: { form: AddCandidateForm }) {
  return (
    <div className="quorel-add-candidate__notice" role="status">
      <p>
        Candidate saved. Resume analysis will complete shortly — you can retry now or re-analyze later from the
        candidate profile.
      </p>
      <p className="quorel-form-error quorel-pre-wrap">{form.analysisError}</p>
      <div>
        <button type="button" disabled={form.analysing} onClick={form.retryAnalysis}>
          <EnglishText>{form.analysing ? "Analyzing…" : "Retry Analysis"}</EnglishText>
        </button>
      </div>
    </div>
  );
}

export function AddCandidateView({ role, shell }: { role: Role; shell: MainShellState }) {
  const { t, directionOfText } = useLanguage();
  const form = useAddCandidateForm(shell);
  const { busy } = shell;
  const nameBlank = form.name.trim() === "";
  const showText = form.manualText || form.file === null || form.resumeText !== "";

  return (
    <section className="quorel-view quorel-add-candidate-view" data-view="add-candidate">
      <form className="quorel-card quorel-add-candidate" onSubmit={form.save}>
        <h2 className="quorel-add-candidate__title">
          Adding to <span dir={directionOfText(role.title)}>{role.title}</span>
        </h2>
        <div className="quorel-add-candidate__fields">
          <label>
            Name
            <TextInput required value={form.name} onChange={(e) => form.setName(e.target.value)} />
          </label>
          <label>
            {t("email")}
            <TextInput type="email" value={form.email} onChange={(e) => form.setEmail(e.target.value)} />
          </label>
          <label>
            Preferred Interview Language
            <select value={form.language} onChange={(e) => form.setLanguage(e.target.value as ContentLanguage)}>
              {LANGUAGE_OPTIONS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
        </div>
        <FilePicker
          label="Upload Resume"
          accept={ACCEPTED_RESUMES}
          onChange={(e) => form.chooseFile(e.target.files?.[0] ?? null)}
        />
        {form.file && (
          <p className="quorel-add-candidate__file" dir={directionOfText(form.file.name)}>
            {chosenFileLine(form.file.name, form.file.size, form.storedPath !== "")}
          </p>
        )}
        <div>
          <button
            type="button"
            disabled={busy || form.analysing || nameBlank}
            onClick={() => void form.parseAndAnalyze()}
          >
            <EnglishText>
              {form.analysing ? "Analyzing resume with AI..." : busy ? "Working…" : "Parse & Analyze"}
            </EnglishText>
          </button>
        </div>
        {form.parseError !== null && (
          <div className="quorel-add-candidate__notice" role="status">
            <p>Could not parse PDF. Please paste text manually.</p>
            <p className="quorel-form-error quorel-pre-wrap">{form.parseError}</p>
          </div>
        )}
        {showText && (
          <label>
            <EnglishText>{form.manualText ? "Paste resume text (required)" : "Resume text preview"}</EnglishText>
            <TextArea
              rows={10}
              value={form.resumeText}
              placeholder="Paste resume text…"
              onChange={(e) => form.editResumeText(e.target.value)}
            />
          </label>
        )}
        {form.analysisError !== null && <AnalysisFailure form={form} />}
        {form.analysis !== null && <AnalysisChips reply={form.analysis} />}
        <div className="quorel-form-actions">
          <button type="button" disabled={busy} onClick={form.cancel}>
            {t("cancel")}
          </button>
          <button type="submit" className="quorel-primary-btn" disabled={busy || nameBlank}>
            <EnglishText>{busy ? "Saving…" : "Save Candidate"}</EnglishText>
          </button>
        </div>
      </form>
    </section>
  );
}
