// The short resume analysis the AI service returns, read by key for the add
// candidate form: the experience level and up to four groups of chips.

export interface ChipGroup {
  label: string;
  items: string[];
}

export interface AnalysisSummary {
  level: string;
  groups: ChipGroup[];
}

const GROUPS: Array<{ key: string; label: string }> = [
  { key: "strengths", label: "Strengths" },
  { key: "gaps_vs_jd", label: "Gaps vs JD" },
  { key: "red_flags", label: "Red Flags" },
  { key: "recommended_focus_areas", label: "Focus Areas" },
];

const CHIPS_PER_GROUP = 3;

function field(reply: unknown, key: string): unknown {
  return reply !== null && typeof reply === "object" ? (reply as Record<string, unknown>)[key] : undefined;
}

function nonBlankTexts(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((item): item is string => typeof item === "string" && item.trim() !== "");
}

/** Groups without a usable entry are left out; each keeps its first three entries. */
export function analysisSummary(reply: unknown): AnalysisSummary {
  const level = field(reply, "experience_level");
  const groups = GROUPS.map(({ key, label }) => ({ label, items: nonBlankTexts(field(reply, key)).slice(0, CHIPS_PER_GROUP) }));
  return {
    level: typeof level === "string" ? level : "",
    groups: groups.filter((group) => group.items.length > 0),
  };
}
