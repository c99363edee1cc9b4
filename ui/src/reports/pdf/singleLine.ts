// One line of text in a place that holds one line (a title, a label, a box):
// drawn run by run in its own direction, standing at the anchor as the
// place's alignment says, and narrowed to the place's width when wider.
import type { Drawing, LineAlign } from "./drawing";
import { lineRuns } from "./lineRuns";
import { drawPieces, joinText, lineDirection, measureRuns, piecesWidth } from "./mixedLine";
import type { Rgb } from "./reportStyle";

export interface LineStyle {
  size: number;
  colour: Rgb;
  bold?: boolean;
  align?: LineAlign;
  /** The width of the place, in millimetres. */
  width: number;
}

export function singleLine(drawing: Drawing, text: string, x: number, y: number, style: LineStyle): void {
  const pieces = joinText(measureRuns(drawing, lineRuns(text, lineDirection(text)), style));
  const natural = piecesWidth(pieces);
  const scale = natural > style.width ? style.width / natural : 1;
  const drawn = natural * scale;
  const left = { left: x, center: x - drawn / 2, right: x - drawn }[style.align ?? "left"];
  drawPieces(drawing, pieces, left, y, style, scale);
}
