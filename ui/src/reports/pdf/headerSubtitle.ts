// A page header's subtitle: its parts ("{candidate}", "{role}") joined by
// " · " on one line, right-aligned and held to its box. Each part reads in the
// direction of its own first letter, and within it each run of one script in
// its own: Latin runs are set in Helvetica and Arabic ones as pictures, so a
// Latin role beside an Arabic name keeps its brackets the right way round,
// and "Lead (مهندس)" reads "Lead" first. The parts follow one another in the
// direction the line's first letter reads in. A line wider than its box is
// narrowed to fit, Latin and Arabic alike, so it never runs into the page
// title on its left.
import { arabicLineWidth, drawArabicLine, hasArabicLetter } from "./arabicLine";
import { type Drawing, setFace, setTextColour } from "./drawing";
import { helveticaWidth } from "./helveticaWidth";
import type { Rgb } from "./reportStyle";

const SUBTITLE_SEPARATOR = " · ";

export interface SubtitleStyle {
  size: number;
  colour: Rgb;
  /** The box's width in millimetres; its right edge is the x the line is given. */
  width: number;
}

interface Run {
  text: string;
  arabic: boolean;
}

type Direction = "ltr" | "rtl";

/** The direction a letter or digit reads in; null for spaces, punctuation and signs. */
function strongDirection(character: string): Direction | null {
  if (hasArabicLetter(character)) return "rtl";
  return /[\p{L}\p{N}]/u.test(character) ? "ltr" : null;
}

function firstDirection(text: string): Direction | null {
  for (const character of text) {
    const direction = strongDirection(character);
    if (direction) return direction;
  }
  return null;
}

/**
 * The part cut into runs of one direction, left to right as they are drawn.
 * Spaces and punctuation go with the letters on both sides when those read
 * the same way, else with the part's own direction: in "Lead (مهندس)" the
 * opening bracket stays with "Lead" and the closing one follows the name.
 */
function partRuns(part: string): Run[] {
  const characters = Array.from(part);
  const base = firstDirection(part) ?? "ltr";
  const strong = characters.map(strongDirection);
  const resolved: Direction[] = [];
  let before = base;
  strong.forEach((own, at) => {
    if (own) {
      resolved.push((before = own));
      return;
    }
    const after = strong.slice(at + 1).find((direction) => direction !== null) ?? base;
    resolved.push(before === after ? before : base);
  });
  const runs: (Run & { direction: Direction })[] = [];
  characters.forEach((character, at) => {
    const direction = resolved[at]!;
    const last = runs.at(-1);
    if (last && last.direction === direction) last.text += character;
    else runs.push({ text: character, arabic: direction === "rtl", direction });
  });
  const drawn = runs.map(({ text, arabic }) => ({ text, arabic }));
  return base === "rtl" ? drawn.reverse() : drawn;
}

function readsRightToLeft(parts: readonly string[]): boolean {
  return firstDirection(parts.join(SUBTITLE_SEPARATOR)) === "rtl";
}

interface Piece extends Run {
  width: number;
}

/** The line's pieces left to right, neighbouring Latin ones joined into one text. */
function linePieces(drawing: Drawing, parts: readonly string[], size: number): Piece[] {
  const { doc } = drawing;
  const widthOf = (run: Run) => (run.arabic ? arabicLineWidth(drawing, run.text, size) : helveticaWidth(doc, run.text, size));
  const groups = parts
    .map((part) =>
      partRuns(part).flatMap((run) => {
        const width = widthOf(run);
        // An Arabic run with no canvas to draw it on is left out.
        return width === null ? [] : [{ ...run, width }];
      }),
    )
    .filter((group) => group.length > 0);
  if (readsRightToLeft(parts)) groups.reverse();
  const separator = { text: SUBTITLE_SEPARATOR, arabic: false, width: helveticaWidth(doc, SUBTITLE_SEPARATOR, size) };
  const pieces: Piece[] = [];
  groups.forEach((group, index) => {
    for (const piece of index > 0 ? [separator, ...group] : group) {
      const last = pieces.at(-1);
      if (last && !last.arabic && !piece.arabic) {
        last.text += piece.text;
        last.width += piece.width;
      } else {
        pieces.push({ ...piece });
      }
    }
  });
  return pieces;
}

export function drawSubtitle(drawing: Drawing, parts: readonly string[], right: number, y: number, style: SubtitleStyle): void {
  const { doc } = drawing;
  const pieces = linePieces(drawing, parts, style.size);
  const natural = pieces.reduce((sum, piece) => sum + piece.width, 0);
  const scale = natural > style.width ? style.width / natural : 1;
  let x = right - natural * scale;
  for (const piece of pieces) {
    const width = piece.width * scale;
    if (piece.arabic) {
      drawArabicLine(drawing, piece.text, x, y, width, style.size, style.colour, "left");
    } else {
      setFace(doc, style.size);
      setTextColour(doc, style.colour);
      // The narrowing is part of the graphics state: restoring it keeps later text at full width.
      doc.saveGraphicsState();
      doc.text(piece.text, x, y, scale < 1 ? { horizontalScale: scale } : undefined);
      doc.restoreGraphicsState();
    }
    x += width;
  }
}
