// Interview notes live only in the page: nothing is sent to the core, and
// they are gone with the overlay unless exported.

export type NoteType = "auto" | "manual" | "score";

export interface OverlayNote {
  /** Creation time in milliseconds, "-", and six base-36 characters. */
  id: string;
  /** Local time of day, hours, minutes and seconds. */
  timestamp: string;
  /** Trimmed, never empty. */
  text: string;
  type: NoteType;
}

export type AddNote = (text: string, type: NoteType) => void;

function randomSuffix(): string {
  let suffix = "";
  while (suffix.length < 6) suffix += Math.random().toString(36).slice(2);
  return suffix.slice(0, 6);
}

/** A note for `text`, or null when the text is blank. */
export function makeNote(text: string, type: NoteType, now: Date): OverlayNote | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  return {
    id: `${now.getTime()}-${randomSuffix()}`,
    timestamp: now.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit", second: "2-digit" }),
    text: trimmed,
    type,
  };
}

/** One "[timestamp] TYPE: text" line per note. */
export function notesExportText(notes: readonly OverlayNote[]): string {
  return notes.map((note) => `[${note.timestamp}] ${note.type.toUpperCase()}: ${note.text}`).join("\n");
}

/** Named from the UTC time, so two interviewers in different zones sort their files alike. */
export function notesExportName(now: Date): string {
  return `interview-notes-${now.toISOString().slice(0, 19).replace(/[:T]/g, "-")}.txt`;
}

/** What the notes button and tab append to their label: " (3)" in the page's digits, or nothing without notes. */
export function notesCountSuffix(count: number, formatNumber: (value: number) => string): string {
  return count > 0 ? ` (${formatNumber(count)})` : "";
}
