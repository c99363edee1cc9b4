// Interview notes live only in the page: nothing is sent to the core, and
// they are gone with the overlay unless exported.

export type NoteType = "auto" | "manual" | "score";

export interface OverlayNote {
  /** Creation time in milliseconds, "-", and six base-36 characters. */
  id: string;
  /** Local time of day, hours, minutes and seconds. */
  timestamp: string;
  /** Trimmed, never empty; the whole line, label included, as it is exported. */
  text: string;
  /** The fixed English words the line opens with, before ": " ("Asked"); "" when it is all the text of a person or the AI. */
  label: string;
  type: NoteType;
}

/** `text` is what a person or the AI wrote; `label`, when given, the fixed words noted before it. */
export type AddNote = (text: string, type: NoteType, label?: string) => void;

function randomSuffix(): string {
  let suffix = "";
  while (suffix.length < 6) suffix += Math.random().toString(36).slice(2);
  return suffix.slice(0, 6);
}

/** A note for `text` after `label`, or null when the text is blank. */
export function makeNote(text: string, type: NoteType, now: Date, label = ""): OverlayNote | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  return {
    id: `${now.getTime()}-${randomSuffix()}`,
    timestamp: now.toLocaleTimeString([], { hour: "2-digit", minute: "2-digit", second: "2-digit" }),
    text: label === "" ? trimmed : `${label}: ${trimmed}`,
    label,
    type,
  };
}

/** What follows the note's label: the text a person or the AI wrote. */
export function noteBody(note: OverlayNote): string {
  return note.label === "" ? note.text : note.text.slice(note.label.length + 2);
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
