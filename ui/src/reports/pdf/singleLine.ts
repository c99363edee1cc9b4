// One line of text in a place that holds one line (a title, a label, a box):
// Latin text in Helvetica, a line with Arabic letters as a picture in a box
// of the given width around the same anchor, since Helvetica has no Arabic.
import type { jsPDF } from "jspdf";
import { drawArabicLine, hasArabicLetter, type LineAlign } from "./arabicLine";
import { type Drawing, setFace, setTextColour } from "./drawing";
import type { Rgb } from "./reportStyle";

export interface LineStyle {
  size: number;
  colour: Rgb;
  bold?: boolean;
  align?: LineAlign;
  /** The width of the place, in millimetres, for a line drawn as a picture. */
  width: number;
}

function boxLeft(x: number, width: number, align: LineAlign): number {
  if (align === "left") return x;
  return align === "center" ? x - width / 2 : x - width;
}

export function singleLine(drawing: Drawing, text: string, x: number, y: number, style: LineStyle): void {
  const align = style.align ?? "left";
  if (hasArabicLetter(text)) {
    const left = boxLeft(x, style.width, align);
    drawArabicLine(drawing, text, left, y, style.width, style.size, style.colour, align, style.bold);
    return;
  }
  const doc: jsPDF = drawing.doc;
  setFace(doc, style.size, style.bold);
  setTextColour(doc, style.colour);
  doc.text(text, x, y, align === "left" ? undefined : { align });
}
