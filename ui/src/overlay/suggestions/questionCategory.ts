// The rubric category a question is scored under, guessed from its words.
// The five category values are what the core stores; they stay English
// whatever the page language.

export const RUBRIC_CATEGORIES = ["Technical", "Communication", "Culture Fit", "Leadership", "Problem Solving"] as const;

export type RubricCategory = (typeof RUBRIC_CATEGORIES)[number];

// The first row whose words occur wins, so a question about ownership and
// culture counts as leadership.
const RULES: ReadonlyArray<readonly [RubricCategory, readonly string[]]> = [
  ["Leadership", ["leadership", "ownership"]],
  ["Culture Fit", ["culture", "behavioral", "conflict", "values"]],
  ["Communication", ["communication", "screening", "introduce yourself"]],
  ["Problem Solving", ["problem solving", "algorithm", "debug"]],
];

/** The category for a question's category label, focus area and text; "Technical" when nothing matches. */
export function questionCategory(category: string, focusArea: string, text: string): RubricCategory {
  const words = [category, focusArea, text]
    .filter((part) => part !== "")
    .join(" ")
    .toLowerCase();
  for (const [result, needles] of RULES) {
    if (needles.some((needle) => words.includes(needle))) return result;
  }
  return "Technical";
}
