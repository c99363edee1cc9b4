// The report's page geometry (millimetres on A4 portrait) and its colours.
// Every page of the document draws from these, so the pages stay aligned.

export type Rgb = readonly [number, number, number];

export const PAGE_WIDTH = 210;
export const PAGE_HEIGHT = 297;
export const MARGIN = 18;
export const CONTENT_WIDTH = PAGE_WIDTH - 2 * MARGIN;
export const CONTENT_RIGHT = PAGE_WIDTH - MARGIN;
/** Type sizes are in points; a point is 1/72 of an inch. */
export const MM_PER_POINT = 25.4 / 72;

export const BRAND: Rgb = [42, 86, 168];
export const INK: Rgb = [31, 41, 55];
export const MUTED: Rgb = [91, 101, 115];
export const POSITIVE: Rgb = [35, 128, 73];
export const NEGATIVE: Rgb = [172, 52, 52];
export const CAUTION: Rgb = [173, 112, 24];
export const WHITE: Rgb = [255, 255, 255];
export const RULE: Rgb = [210, 215, 223];

/** A score with one decimal, or "—" when there is none. */
export function oneDecimal(score: number | null | undefined): string {
  return typeof score === "number" && Number.isFinite(score) ? score.toFixed(1) : "—";
}
