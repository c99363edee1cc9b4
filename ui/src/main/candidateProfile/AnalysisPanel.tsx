// The AI analysis section: the pending state, else the expert analysis, else
// the short one, with a way to run the analysis again.
import { useState } from "react";
import { errorText, invoke } from "../../bridge";
import { EnglishText, useLanguage, WrittenLines } from "../../i18n";
import { hasPermission } from "../../permissions";
import type { UserProfile } from "../../types";
import { pendingTextKey, readAnalyses, readShortAnalysis } from "./analysisReading";
import { ExpertAnalysis } from "./ExpertAnalysis";
import type { ProfileCandidate } from "./profileRecords";
import { ShortAnalysis } from "./ShortAnalysis";
import type { CandidateProfileState } from "./useCandidateProfile";

export interface AnalysisPanelProps {
  candidate: ProfileCandidate;
  profile: UserProfile;
  state: CandidateProfileState;
  setError: (text: string | null) => void;
}

export function AnalysisPanel({ candidate, profile, state, setError }: AnalysisPanelProps) {
  const { t } = useLanguage();
  const [analyzing, setAnalyzing] = useState(false);
  const reading = readAnalyses(candidate);
  const resumeText = candidate.resume_text ?? "";

  const reanalyze = async () => {
    setAnalyzing(true);
    setError(null);
    try {
      await invoke("analyze_resume", { candidateId: String(candidate.id) });
      await state.load();
      state.toast("Resume analysis complete");
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setAnalyzing(false);
    }
  };

  return (
    <section className="quorel-card quorel-cprofile-card" aria-label={t("aiAnalysis")}>
      <div className="quorel-cprofile-section-head">
        <h3 className="quorel-cprofile-title">{t("aiAnalysis")}</h3>
        {hasPermission(profile.role, "add_candidate") && (
          <button type="button" disabled={analyzing || resumeText.trim() === ""} onClick={() => void reanalyze()}>
            {analyzing ? <EnglishText>Analyzing…</EnglishText> : `🔄 ${t("reanalyze")}`}
          </button>
        )}
      </div>
      {reading.kind === "pending" && (
        <div className="quorel-analysis-pending">
          <p>⏳ {t(pendingTextKey(reading.error))}</p>
          {reading.error && <p className="quorel-muted quorel-pre-wrap">{reading.error}</p>}
          {resumeText.trim() !== "" ? (
            <>
              <h4 className="quorel-cprofile-title">Resume Text</h4>
              <div className="quorel-analysis-resume quorel-pre-wrap">
                <WrittenLines text={resumeText} />
              </div>
            </>
          ) : (
            <p className="quorel-muted">
              <EnglishText>No resume text stored yet. Upload or paste a resume to analyze.</EnglishText>
            </p>
          )}
        </div>
      )}
      {reading.kind === "expert" && (
        <ExpertAnalysis analysis={reading.analysis} short={readShortAnalysis(candidate.resume_analysis_json)} />
      )}
      {reading.kind === "short" && <ShortAnalysis analysis={reading.analysis} />}
      {reading.kind === "none" && (
        <p className="quorel-muted">
          {t("noAnalysisAvailable")}. {t("reanalyze")}
        </p>
      )}
    </section>
  );
}
