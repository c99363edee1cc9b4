// What the add candidate form checks itself before the core sees a resume,
// and how its own refusals read in the error line.
import { errorText } from "../../bridge";

/** The largest resume file accepted, in bytes; the core refuses anything larger too. */
export const MAX_RESUME_BYTES = 5 * 1024 * 1024;

/** A refusal raised by the form itself, not by the core. */
export class FormRefusal extends Error {}

/**
 * The error line's text for a failure: the form's own refusals carry the
 * "Error: " prefix, the core's texts are shown as the core wrote them.
 */
export function failureText(reason: unknown): string {
  return reason instanceof FormRefusal ? `Error: ${reason.message}` : errorText(reason);
}

/** The file's bytes as the core's upload command takes them: numbers 0 to 255. */
export async function fileBytesOf(file: Blob): Promise<number[]> {
  return Array.from(new Uint8Array(await file.arrayBuffer()));
}

/** "cv.pdf · 12.5 KB", and " · saved" once the core stored the upload. */
export function chosenFileLine(name: string, size: number, saved: boolean): string {
  return `${name} · ${(size / 1024).toFixed(1)} KB${saved ? " · saved" : ""}`;
}
