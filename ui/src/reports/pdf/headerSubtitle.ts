// A page header's subtitle: its parts ("{candidate}", "{role}") joined by
// " · " on one line, right-aligned and held to its box. Each part is a line of
// free text of its own, drawn run by run in its own direction, so a Latin
// role beside an Arabic name keeps its brackets the right way round; the
// parts follow one another in the header direction of the document, which is
// judged once, so the name keeps its side from page to page. A line wider
// than its box is narrowed to fit, text and pictures alike, so it never runs
// into the page title on its left.
import type { Drawing } from "./drawing";
import type { Direction } from "./lineOrder";
import { lineRuns } from "./lineRuns";
import { drawPieces, joinText, lineDirection, measureRuns, type Piece, piecesWidth } from "./mixedLine";
import type { Rgb } from "./reportStyle";

const SUBTITLE_SEPARATOR = " · ";

export interface SubtitleStyle {
  size: number;
  colour: Rgb;
  /** The box's width in millimetres; its right edge is the x the line is given. */
  width: number;
  /** The order the parts follow one another in. */
  direction: Direction;
}

/**
 * The header direction of a document whose fullest subtitle has these parts:
 * the direction of that subtitle read as one line.
 */
export function headerDirection(parts: readonly string[]): Direction {
  return lineDirection(parts.join(SUBTITLE_SEPARATOR));
}

/** The line's pieces left to right; a part with nothing to draw takes no separator. */
function linePieces(drawing: Drawing, parts: readonly string[], size: number, direction: Direction): Piece[] {
  const face = { size };
  const groups = parts
    .map((part) => measureRuns(drawing, lineRuns(part, lineDirection(part)), face))
    .filter((group) => group.length > 0);
  const [separator] = measureRuns(drawing, [{ text: SUBTITLE_SEPARATOR, rtl: false, picture: false }], face);
  const ordered = direction === "rtl" ? [...groups].reverse() : groups;
  return joinText(ordered.flatMap((group, index) => (index > 0 ? [separator!, ...group] : group)));
}

export function drawSubtitle(drawing: Drawing, parts: readonly string[], right: number, y: number, style: SubtitleStyle): void {
  const pieces = linePieces(drawing, parts, style.size, style.direction);
  const natural = piecesWidth(pieces);
  const scale = natural > style.width ? style.width / natural : 1;
  drawPieces(drawing, pieces, right - natural * scale, y, { size: style.size, colour: style.colour }, scale);
}
