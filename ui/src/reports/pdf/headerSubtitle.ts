// A page header's subtitle: its parts ("{candidate}", "{role}") joined by
// " · " on one line, right-aligned and held to its box. Latin parts are set in
// Helvetica and Arabic ones as pictures, each in its own direction, so that a
// Latin role beside an Arabic name keeps its brackets the right way round;
// the parts follow one another in the direction the line's first letter
// reads in. A line wider than its box is narrowed to fit, Latin and Arabic
// alike, so it never runs into the page title on its left.
import { arabicLineWidth, drawArabicLine, hasArabicLetter } from "./arabicLine";
import { type Drawing, setFace, setTextColour } from "./drawing";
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

/** Neighbouring Latin parts make one run, drawn as one text with their separators. */
function runsOf(parts: readonly string[]): Run[] {
  const runs: Run[] = [];
  for (const part of parts) {
    const arabic = hasArabicLetter(part);
    const last = runs.at(-1);
    if (last && !last.arabic && !arabic) last.text += SUBTITLE_SEPARATOR + part;
    else runs.push({ text: part, arabic });
  }
  return runs;
}

function readsRightToLeft(parts: readonly string[]): boolean {
  const letter = /\p{L}/u.exec(parts.join(SUBTITLE_SEPARATOR));
  return letter !== null && hasArabicLetter(letter[0]);
}

export function drawSubtitle(drawing: Drawing, parts: readonly string[], right: number, y: number, style: SubtitleStyle): void {
  const { doc } = drawing;
  setFace(doc, style.size);
  const pieces: (Run & { width: number })[] = [];
  for (const run of runsOf(parts)) {
    const width = run.arabic ? arabicLineWidth(drawing, run.text, style.size) : doc.getTextWidth(run.text);
    // An Arabic part with no canvas to draw it on is left out, with its separator.
    if (width === null) continue;
    if (pieces.length > 0) {
      pieces.push({ text: SUBTITLE_SEPARATOR, arabic: false, width: doc.getTextWidth(SUBTITLE_SEPARATOR) });
    }
    pieces.push({ ...run, width });
  }
  if (readsRightToLeft(parts)) pieces.reverse();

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
