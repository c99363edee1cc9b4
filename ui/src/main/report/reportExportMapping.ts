// The record the PDF is written from, for one round's report.
import type { ReportExportInput } from "../../reports/reportExportInput";
import type { CustomScore } from "./customScores";
import { decisionText, interviewerTypeLabel, interviewTime } from "./reportFacts";
import type { CandidateReportPayload } from "./reportRecords";
import {
  breakdownEntries,
  keyQuestionTexts,
  overallScore,
  readFinalScores,
  readHighlights,
  readQuestionLog,
  summaryLists,
  type QuestionRating,
} from "./reportReading";

const BEST_ANSWERS = 2;
const MANAGER_BADGE = "(added by manager)";

const withoutRepeats = (items: readonly string[]) => [...new Set(items)];

/**
 * `managerNotes` is the text in the notes field, saved or not; `ratings` the
 * round's rubric scores, as a question scored was asked. Best answers
 * and concerns come from what the AI wrote about the round, never from
 * transcript lines: no line carries a score of its own.
 */
export function reportExportInput(
  payload: CandidateReportPayload,
  customScores: readonly CustomScore[],
  managerNotes: string,
  ratings: readonly QuestionRating[],
): ReportExportInput {
  const { candidate, role, session } = payload;
  const scores = readFinalScores(session.final_scores_json);
  const overall = overallScore(scores);
  const { strengths, weaknesses, gaps } = summaryLists(scores);
  const decision = decisionText(session);
  const aiSummary = session.ai_summary_text ?? "";
  const notesText = managerNotes.trim() !== "" ? managerNotes : aiSummary.trim() !== "" ? aiSummary : "No notes recorded.";
  const name = (session.interviewer_name ?? "").trim();
  return {
    candidateName: candidate.name,
    roleTitle: role.title,
    interviewDate: interviewTime(session),
    overallScore: overall,
    decision,
    durationMinutes: session.duration_minutes ?? undefined,
    scores: breakdownEntries(scores, customScores).map((entry) => ({
      category: entry.label,
      score: entry.score,
      notes: entry.note === "" && entry.addedByManager ? MANAGER_BADGE : entry.note,
    })),
    aiSummary,
    strengths,
    weaknesses,
    resumeVsReality: gaps,
    keyQuestions: keyQuestionTexts(readQuestionLog(session.questions_asked_json), ratings),
    bestAnswers: readHighlights(session.transcript_summary).slice(0, BEST_ANSWERS),
    concerns: withoutRepeats([...weaknesses, ...gaps]),
    managerNotes,
    interviewerNotes: [
      {
        role: interviewerTypeLabel(session),
        name: name === "" ? "Unknown interviewer" : session.interviewer_name!,
        score: overall,
        recommendation: decision,
        notes: notesText,
      },
    ],
    consolidated: {
      averageScore: overall,
      decisionAlignment: decision,
      commonThemes: gaps,
      redFlags: weaknesses,
      standoutStrengths: strengths,
    },
  };
}
