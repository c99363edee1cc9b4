// The multi-round report written onto the interview report PDF's record.
//
// The PDF draws its single-line places (decision box, table cells, note
// headers) in a Latin face only; Arabic reaches the page only through the
// narrative fields. So every text bound for a single-line place goes through
// shortLabel, which gives its fallback for Arabic instead.
import type { ReportExportInput } from "../../../reports/reportExportInput";
import type { HolisticReport, HolisticRound } from "./holisticReport";

export const SHORT_LABEL_LENGTH = 48;

const ARABIC_LETTER = /[\u0600-\u06FF]/;

/** The text on one line, at most 48 characters; the fallback when empty or Arabic. */
export function shortLabel(text: string | null | undefined, fallback: string): string {
  const line = (text ?? "").replace(/\s+/g, " ").trim();
  if (line === "" || ARABIC_LETTER.test(line)) return fallback;
  return Array.from(line).slice(0, SHORT_LABEL_LENGTH).join("");
}

function presentScore(round: HolisticRound): number | null {
  return typeof round.score === "number" && Number.isFinite(round.score) ? round.score : null;
}

/** The mean of the rounds' scores that are present, or null when none is. */
export function averageRoundScore(rounds: readonly HolisticRound[]): number | null {
  const scores = rounds.map(presentScore).filter((score): score is number => score !== null);
  return scores.length === 0 ? null : scores.reduce((sum, score) => sum + score, 0) / scores.length;
}

const notBlank = (text: string | null | undefined): text is string => (text ?? "").trim() !== "";

/** `now` is the report's date: a multi-round report belongs to no one round. */
export function fullReportExportInput(report: HolisticReport, now: Date): ReportExportInput {
  const { rounds } = report;
  const average = averageRoundScore(rounds);
  const roundName = (round: HolisticRound) => `Round ${round.session_number}`;
  return {
    candidateName: report.candidate_name,
    roleTitle: report.role_title,
    interviewDate: now.toISOString(),
    overallScore: average,
    decision: shortLabel(rounds.at(-1)?.decision, "Pending"),
    scores: rounds.map((round) => ({
      category: roundName(round),
      score: presentScore(round) ?? 0,
      notes: shortLabel(round.decision, ""),
    })),
    aiSummary: [report.summary, report.overall_recommendation].filter(notBlank).join("\n\n"),
    strengths: report.notable_details,
    weaknesses: report.conflicting_feedback,
    resumeVsReality: report.focus_areas,
    keyQuestions: rounds.map((round) => `${roundName(round)} · ${round.session_type} · ${round.interviewer_name}`),
    bestAnswers: report.common_feedback,
    concerns: report.conflicting_feedback,
    interviewerNotes: rounds.map((round) => ({
      role: roundName(round),
      name: shortLabel(round.interviewer_name, "Interviewer"),
      score: presentScore(round),
      recommendation: shortLabel(round.decision, "Pending"),
      notes: notBlank(round.summary) ? round.summary : report.summary,
    })),
    consolidated: {
      averageScore: average,
      decisionAlignment: report.overall_recommendation,
      commonThemes: report.common_feedback,
      redFlags: report.conflicting_feedback,
      standoutStrengths: report.notable_details,
    },
  };
}
