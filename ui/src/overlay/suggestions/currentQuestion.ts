// What the question card is about at any moment: the question text, its focus
// area and the category a score for it defaults to. Pure, so the card, the
// score form and the tests read the same answers.
import type { InterviewContext, InterviewQuestion } from "../records";
import { questionCategory, type RubricCategory } from "./questionCategory";
import type { Suggestion } from "./suggestion";

export const NO_QUESTIONS = "No questions loaded for this role.";

/** A prepared question in the interview language; "mixed" shows Arabic above English. */
export function preparedQuestionText(question: InterviewQuestion, interviewLanguage: string): string {
  if (interviewLanguage === "ar") return question.text_ar !== "" ? question.text_ar : question.text_en;
  if (interviewLanguage === "mixed") return [question.text_ar, question.text_en].filter((text) => text !== "").join("\n");
  return question.text_en;
}

/** The question last asked when there is one, else the prepared question at the index. */
export function currentQuestionText(
  override: string | null,
  prepared: InterviewQuestion | undefined,
  interviewLanguage: string,
): string {
  if (override !== null) return override;
  return prepared ? preparedQuestionText(prepared, interviewLanguage) : NO_QUESTIONS;
}

export function focusArea(
  suggestion: Suggestion | null,
  prepared: InterviewQuestion | undefined,
  context: InterviewContext | null,
): string {
  if (suggestion && suggestion.focus_area !== "") return suggestion.focus_area;
  if (prepared && prepared.focus_area !== "") return prepared.focus_area;
  return context?.role_profile?.interview_focus_areas?.[0] ?? "";
}

/** A taken suggestion keeps the category remembered for its text; anything else is guessed afresh. */
export function defaultScoringCategory(
  askedCategories: ReadonlyMap<string, RubricCategory>,
  questionText: string,
  prepared: InterviewQuestion | undefined,
): RubricCategory {
  return (
    askedCategories.get(questionText) ??
    questionCategory(prepared?.category ?? "", prepared?.focus_area ?? "", questionText)
  );
}
