// The candidate's stored resume: the original file to download and the text
// extracted from it, cut at 500 characters until asked for in full.
import { useState } from "react";
import { EnglishText, useLanguage, WrittenLines } from "../../i18n";
import { RESUME_EXCERPT_LENGTH, resumeExcerpt } from "./analysisReading";
import type { ProfileActions } from "./profileActions";
import type { ProfileCandidate } from "./profileRecords";

export function ResumePanel({ candidate, actions }: { candidate: ProfileCandidate; actions: ProfileActions }) {
  const { t } = useLanguage();
  const [shown, setShown] = useState(true);
  const [expanded, setExpanded] = useState(false);
  const text = candidate.resume_text ?? "";
  return (
    <section className="quorel-card quorel-cprofile-card" aria-label={t("resume")}>
      <h3 className="quorel-cprofile-title">{t("resume")}</h3>
      <div className="quorel-row-actions">
        <button type="button" disabled={!candidate.resume_file_path} onClick={() => void actions.downloadResume()}>
          📄 Download Original
        </button>
        <button type="button" onClick={() => setShown((now) => !now)}>
          📋 {shown ? "Hide" : "View"} Parsed Text
        </button>
      </div>
      {shown &&
        (text === "" ? (
          <p className="quorel-muted">
            <EnglishText>No parsed resume text.</EnglishText>
          </p>
        ) : (
          <>
            <p className="quorel-resume-text quorel-pre-wrap">
              <WrittenLines text={resumeExcerpt(text, expanded)} />
            </p>
            {text.length > RESUME_EXCERPT_LENGTH && (
              <button type="button" className="quorel-link-button" onClick={() => setExpanded((now) => !now)}>
                {expanded ? "Show Less" : "Show Full"}
              </button>
            )}
          </>
        ))}
    </section>
  );
}
