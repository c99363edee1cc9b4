// What the overlay notes down by itself from an utterance: the first claim of
// experience it hears, and the tools named in it.

// Tried in order; only the first pattern that occurs gives a note.
const CLAIM_PATTERNS = [/(\d+)\s+years?\s+(?:of\s+)?experience/i, /worked\s+for\s+(\d+)\s+years?/i];

const TOOLS = ["React", "Node", "Python", "AWS", "Kubernetes", "Docker", "TypeScript", "Java", "Go", "Rust"];

// \d and \b are ASCII-only without the u flag, which is what the rule means
// by digits and word boundaries.
const TOOL_PATTERNS = TOOLS.map((tool) => [tool, new RegExp(`\\b${tool}\\b`, "i")] as const);

/** The automatic note texts for one transcript entry, claim first. */
export function autoNoteTexts(text: string): string[] {
  const notes: string[] = [];
  for (const pattern of CLAIM_PATTERNS) {
    const match = pattern.exec(text);
    if (match) {
      notes.push(`Claimed: ${match[0].trim()}`);
      break;
    }
  }
  const tools = TOOL_PATTERNS.filter(([, pattern]) => pattern.test(text)).map(([tool]) => tool);
  if (tools.length > 0) notes.push(`Mentioned tools: ${tools.join(", ")}`);
  return notes;
}
