import { describe, expect, it } from "vitest";
import {
  fitLabel,
  matchPercentage,
  pendingTextKey,
  readAnalyses,
  readExpertAnalysis,
  resumeExcerpt,
  shortStrengths,
} from "./analysisReading";
import type { ProfileCandidate } from "./profileRecords";

// Stored records in the form the core writes them.
const SHORT = JSON.stringify({
  confirmed_skills: ["Go", "Kubernetes"],
  claimed_experience: [],
  gaps_vs_jd: ["No on-call"],
  red_flags: [],
  strengths: ["Kubernetes", "Mentoring"],
  experience_level: "senior",
  recommended_focus_areas: ["Incident work"],
});

function expert(fields: Record<string, unknown>): string {
  return JSON.stringify({ overall_fit_score: 0, fit_category: "", role_dna: { core_activities: [] }, ...fields });
}

const candidate = (fields: Partial<ProfileCandidate>): ProfileCandidate => ({
  id: 3,
  role_id: 7,
  name: "Sam",
  email: "",
  status: "active",
  resume_analysis_json: "",
  sme_analysis_json: "",
  analysis_error: "",
  ...fields,
});

describe("analysis readings", () => {
  it.each([
    ["match 0, fit 0.64", { match_percentage: 0, overall_fit_score: 0.64 }, 64, "Good Match"],
    ["match 0, fit 64", { match_percentage: 0, overall_fit_score: 64 }, 64, "Good Match"],
    ["both 0 with the key present", { match_percentage: 0 }, 0, "Weak Match"],
    ["match 80, no category", { match_percentage: 80 }, 80, "Strong Match"],
    ["match 79, no category", { match_percentage: 79 }, 79, "Good Match"],
    ["a category wins over the figure", { match_percentage: 12, fit_category: "strong_match" }, 12, "Strong Match"],
    ["out of range", { match_percentage: 140 }, 100, "Strong Match"],
  ])("%s: %i %% and %j", (_, fields, percentage, label) => {
    const analysis = readExpertAnalysis(expert(fields));
    expect(analysis).not.toBeNull();
    expect(matchPercentage(analysis!)).toBe(percentage);
    expect(fitLabel(analysis!, percentage)).toBe(label);
  });

  it.each([
    ["{}", null],
    ["", null],
    ["not json", null],
    ["null", null],
    ["[1,2]", null],
    [JSON.stringify({ overall_fit_score: 0, fit_category: "good_match" }), null],
    [JSON.stringify({ role_dna: { core_activities: [{ activity: "Ship" }] } }), "kept"],
    [JSON.stringify({ overall_fit_score: 0.5 }), "kept"],
  ])("the stored expert text %j is %s", (stored, kept) => {
    expect(readExpertAnalysis(stored) ? "kept" : null).toBe(kept);
  });

  it.each([
    ["an expert analysis", { sme_analysis_json: expert({ match_percentage: 55 }) }, "expert", ""],
    ["the short analysis", { sme_analysis_json: "{}", resume_analysis_json: SHORT }, "short", ""],
    ["nothing stored", {}, "pending", ""],
    ["an empty short analysis with an error", { sme_analysis_json: "{}", resume_analysis_json: "{}", analysis_error: "HTTP 500" }, "pending", "HTTP 500"],
    ["a short analysis and the error it carries", { resume_analysis_json: JSON.stringify({ error: "429 Too Many" }) }, "pending", "429 Too Many"],
    ["the stored error over a short analysis", { resume_analysis_json: SHORT, analysis_error: "timeout" }, "pending", "timeout"],
    ["an expert analysis despite an error", { sme_analysis_json: expert({ match_percentage: 55 }), analysis_error: "timeout" }, "expert", ""],
    ["unreadable texts", { sme_analysis_json: "{", resume_analysis_json: "42" }, "pending", ""],
  ])("%s shows the %s body", (_, fields, kind, error) => {
    const reading = readAnalyses(candidate(fields));
    expect(reading.kind).toBe(kind);
    if (reading.kind === "pending") expect(reading.error).toBe(error);
  });

  it.each([
    ["", "noAnalysisAvailable"],
    ["AI request failed: 429 Too Many Requests", "parseFailed"],
    ["Rate limit exceeded", "parseFailed"],
    ["AI request failed: 500 Internal Server Error", "analysisPending"],
    ["No JSON in the reply", "analysisPending"],
  ])("the pending headline for %j is %s", (error, key) => {
    expect(pendingTextKey(error)).toBe(key);
  });

  it("lists a strength that is also a confirmed skill once", () => {
    expect(shortStrengths(JSON.parse(SHORT))).toEqual(["Kubernetes", "Mentoring", "Go"]);
  });

  it("cuts a resume text after 500 characters only", () => {
    const exactly = "a".repeat(500);
    expect(resumeExcerpt(exactly, false)).toBe(exactly);
    expect(resumeExcerpt(`${exactly}b`, false)).toBe(`${exactly}…`);
    expect(resumeExcerpt(`${exactly}b`, true)).toBe(`${exactly}b`);
  });
});
