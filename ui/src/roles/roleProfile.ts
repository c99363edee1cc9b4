// A role profile as the page shows it, read from the editable JSON text that
// the AI classification produced. The reader never throws: text it cannot use
// reads as no profile, and every field it shows has a value of the right kind.

export interface InterviewStructure {
  screening: string[];
  deep_dive: string[];
  cultural: string[];
}

export interface RoleProfile {
  role_category: string;
  seniority_level: string;
  primary_skills: string[];
  secondary_skills: string[];
  key_responsibilities: string[];
  interview_focus_areas: string[];
  suggested_interview_structure: InterviewStructure;
  question_complexity: string;
  red_flags_to_probe: string[];
}

type JsonObject = Record<string, unknown>;

function isObject(value: unknown): value is JsonObject {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

function hasValue(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "" && value !== false && value !== 0;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" && value !== "" ? value : fallback;
}

// Entries are drawn as text; an entry the model gave as a number or an object
// must not reach the page as anything else.
function textList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.map((entry) => (typeof entry === "string" ? entry : JSON.stringify(entry)));
}

/**
 * The profile in `text`, or null when there is none to show: blank text, "{}",
 * text that is not a JSON object, or an object naming neither a category nor a
 * question complexity.
 */
export function readRoleProfile(text: string | null | undefined): RoleProfile | null {
  const trimmed = (text ?? "").trim();
  if (trimmed === "" || trimmed === "{}") return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(trimmed);
  } catch {
    return null;
  }
  if (!isObject(parsed)) return null;
  if (!hasValue(parsed.role_category) && !hasValue(parsed.question_complexity)) return null;
  const structure = isObject(parsed.suggested_interview_structure) ? parsed.suggested_interview_structure : {};
  return {
    role_category: textOr(parsed.role_category, "other"),
    seniority_level: textOr(parsed.seniority_level, "mid"),
    primary_skills: textList(parsed.primary_skills),
    secondary_skills: textList(parsed.secondary_skills),
    key_responsibilities: textList(parsed.key_responsibilities),
    interview_focus_areas: textList(parsed.interview_focus_areas),
    suggested_interview_structure: {
      screening: textList(structure.screening),
      deep_dive: textList(structure.deep_dive),
      cultural: textList(structure.cultural),
    },
    question_complexity: textOr(parsed.question_complexity, "high_level_conceptual"),
    red_flags_to_probe: textList(parsed.red_flags_to_probe),
  };
}

/** A stored token such as "backend_engineering" as a label: "Backend Engineering". */
export function profileLabel(token: string): string {
  return token.replace(/_/g, " ").replace(/(^|\s)(\S)/g, (_, space: string, letter: string) => space + letter.toUpperCase());
}
