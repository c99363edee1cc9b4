// A block of text of any length: each of its lines wrapped to a width and
// drawn run by run in the line's own direction, a right-to-left line standing
// at the block's right.
import type { Drawing, LineAlign } from "./drawing";
import { helveticaWidth } from "./helveticaWidth";
import { drawPieces, lineDirection, type Piece, piecesWidth, wrapLine } from "./mixedLine";
import { makeRoom } from "./pageFlow";
import { INK, type Rgb } from "./reportStyle";

/** Where a text breaks into lines, whichever convention it was written with. */
export const LINE_BREAK = /\r\n|\r|\n/;

export interface TextStyle {
  size?: number;
  colour?: Rgb;
  bold?: boolean;
  /** Millimetres from one baseline to the next; size × 0.48 unless given. */
  lineHeight?: number;
  /** Where a right-to-left line stands in the width: at its right unless given. */
  rtlAlign?: LineAlign;
}

interface BlockLine {
  pieces: Piece[];
  align: LineAlign;
}

/**
 * The lines the text is drawn in, each fitting `width` millimetres; an empty
 * line (a blank one) has no pieces.
 */
export function blockLines(drawing: Drawing, text: string, width: number, style: TextStyle = {}): BlockLine[] {
  const face = { size: style.size ?? 10, bold: style.bold };
  return text.split(LINE_BREAK).flatMap((line) => {
    const direction = lineDirection(line);
    const align = direction === "rtl" ? (style.rtlAlign ?? "right") : "left";
    const wrapped = wrapLine(drawing, line, width, face, direction);
    if (wrapped.length === 0) return [{ pieces: [], align }];
    // A line of pictures with no canvas to draw them on takes no room.
    return wrapped.filter((pieces) => pieces.length > 0).map((pieces) => ({ pieces, align }));
  });
}

/** Draws the text with its first baseline at y and returns the y where the next content starts. */
export function textBlock(
  drawing: Drawing,
  text: string | null | undefined,
  x: number,
  y: number,
  width: number,
  style: TextStyle = {},
): number {
  const size = style.size ?? 10;
  const face = { size, bold: style.bold, colour: style.colour ?? INK };
  const lineHeight = style.lineHeight ?? size * 0.48;

  let next = y;
  for (const { pieces, align } of blockLines(drawing, text ? text : "—", width, style)) {
    if (pieces.length === 0) {
      next += lineHeight;
      continue;
    }
    next = makeRoom(drawing, next, 0);
    const room = width - piecesWidth(pieces);
    drawPieces(drawing, pieces, x + { left: 0, center: room / 2, right: room }[align], next, face);
    next += lineHeight;
  }
  return next;
}

/**
 * "{label}{value}" as one block. An English label before a right-to-left
 * value stays English text, on the left, and the value follows it in its
 * own direction: its lines start where the label ends. Drawn as one
 * right-to-left line, the label would stand on the right with its colon on
 * its left.
 */
export function labelledTextBlock(
  drawing: Drawing,
  label: string,
  value: string,
  x: number,
  y: number,
  width: number,
  style: TextStyle = {},
): number {
  if (lineDirection(value) === "ltr") return textBlock(drawing, label + value, x, y, width, style);
  const top = makeRoom(drawing, y, 0);
  const labelWidth = helveticaWidth(drawing.doc, label, style.size ?? 10, style.bold);
  drawPieces(drawing, [{ text: label, rtl: false, picture: false, width: labelWidth }], x, top, { size: style.size ?? 10, bold: style.bold, colour: style.colour ?? INK });
  return textBlock(drawing, value, x + labelWidth, top, width - labelWidth, { ...style, rtlAlign: "left" });
}
