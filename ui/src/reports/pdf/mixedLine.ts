// How every line of free text in the report is measured, wrapped and drawn:
// cut into runs by direction and by what Helvetica can print, Latin runs set
// in Helvetica and the others as pictures, placed side by side in the order
// the page's text engine gives the line. The line's direction comes from the
// page's rule for free text.
import type { PageLanguage } from "../../i18n/languages";
import { textDirection } from "../../i18n/textDirection";
import { type Drawing, setFace, setTextColour } from "./drawing";
import { helveticaWidth } from "./helveticaWidth";
import { type Direction, levelledLine } from "./lineOrder";
import { breakLine, type Run, runsBetween } from "./lineRuns";
import type { Rgb } from "./reportStyle";
import { drawRunPicture, runPictureWidth } from "./runPicture";

// The document's own words are English: a line without a word to count (only
// numbers, signs or addresses) reads as they do.
const DOCUMENT_LANGUAGE: PageLanguage = "en";

export function lineDirection(text: string): Direction {
  return textDirection(text, DOCUMENT_LANGUAGE);
}

export interface Face {
  size: number;
  bold?: boolean;
}

export interface InkedFace extends Face {
  colour: Rgb;
}

/** A run as wide as it is drawn, in millimetres. */
export interface Piece extends Run {
  width: number;
}

/** The run's width; null for a picture where there is no canvas to draw it on. */
function runWidth(drawing: Drawing, run: Run, face: Face): number | null {
  return run.picture
    ? runPictureWidth(drawing, run.text, face.size, face.bold)
    : helveticaWidth(drawing.doc, run.text, face.size, face.bold);
}

/** The runs measured, in the order given; a picture that cannot be drawn is left out. */
export function measureRuns(drawing: Drawing, runs: readonly Run[], face: Face): Piece[] {
  return runs.flatMap((run) => {
    const width = runWidth(drawing, run, face);
    return width === null ? [] : [{ ...run, width }];
  });
}

/** The pieces with neighbouring Helvetica ones joined into one text, which Helvetica spaces as one. */
export function joinText(pieces: readonly Piece[]): Piece[] {
  const joined: Piece[] = [];
  for (const piece of pieces) {
    const last = joined.at(-1);
    if (last && !last.picture && !piece.picture) {
      last.text += piece.text;
      last.width += piece.width;
    } else {
      joined.push({ ...piece });
    }
  }
  return joined;
}

export function piecesWidth(pieces: readonly Piece[]): number {
  return pieces.reduce((sum, piece) => sum + piece.width, 0);
}

/**
 * The line broken at spaces into lines no wider than `width`, each as its
 * pieces left to right. A broken line keeps the direction of the whole, so
 * an Arabic sentence's second line still starts at the right.
 */
export function wrapLine(drawing: Drawing, line: string, width: number, face: Face, direction = lineDirection(line)): Piece[][] {
  const levelled = levelledLine(line, direction);
  const runsOf = (start: number, end: number) => runsBetween(levelled, start, end);
  const fits = (start: number, end: number) =>
    runsOf(start, end).reduce((sum, run) => sum + (runWidth(drawing, run, face) ?? 0), 0) <= width;
  return breakLine(levelled.characters, fits).map(([start, end]) => joinText(measureRuns(drawing, runsOf(start, end), face)));
}

/**
 * Draws the pieces side by side from `left` with their baseline at y, each
 * `scale` times as wide as it is measured.
 */
export function drawPieces(drawing: Drawing, pieces: readonly Piece[], left: number, y: number, face: InkedFace, scale = 1): void {
  const { doc } = drawing;
  let x = left;
  for (const piece of pieces) {
    const width = piece.width * scale;
    if (piece.picture) {
      drawRunPicture(drawing, piece.text, piece.rtl ? "rtl" : "ltr", x, y, width, face);
    } else {
      setFace(doc, face.size, face.bold);
      setTextColour(doc, face.colour);
      if (scale < 1) {
        // The narrowing is part of the graphics state: restoring it keeps later text at full width.
        doc.saveGraphicsState();
        doc.text(piece.text, x, y, { horizontalScale: scale });
        doc.restoreGraphicsState();
      } else {
        doc.text(piece.text, x, y);
      }
    }
    x += width;
  }
}
