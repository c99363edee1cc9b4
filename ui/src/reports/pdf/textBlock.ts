// A block of text of any length: wrapped to a width line by line, with each
// Arabic-script line wrapped by the page's own measure and drawn right to
// left as pictures instead, on the same baselines.
import type { jsPDF } from "jspdf";
import { drawArabicLine, hasArabicLetter, type LineAlign, wrapArabicLine } from "./arabicLine";
import { type Drawing, setFace, setTextColour } from "./drawing";
import { helveticaWidth } from "./helveticaWidth";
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
  /** Where an Arabic line stands in the width: at its right unless given. */
  arabicAlign?: LineAlign;
}

/** The line cut into pieces that each fit `width` millimetres in Helvetica; none for an empty line. */
function wrapLatinLine(doc: jsPDF, line: string, width: number, size: number, bold = false): string[] {
  if (line === "") return [];
  setFace(doc, size, bold);
  return doc.splitTextToSize(line, width);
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
  const { doc } = drawing;
  const size = style.size ?? 10;
  const colour = style.colour ?? INK;
  const lineHeight = style.lineHeight ?? size * 0.48;
  const content = text ? text : "—";

  let next = y;
  for (const line of content.split(LINE_BREAK)) {
    const arabic = hasArabicLetter(line);
    const pieces = arabic ? wrapArabicLine(drawing, line, width, size, style.bold) : wrapLatinLine(doc, line, width, size, style.bold);
    if (pieces.length === 0) next += lineHeight;
    for (const piece of pieces) {
      next = makeRoom(drawing, next, 0);
      if (arabic) {
        // A line left out (no canvas to draw it on) takes no room.
        if (!drawArabicLine(drawing, piece, x, next, width, size, colour, style.arabicAlign ?? "right", style.bold)) continue;
      } else {
        // A new page leaves its header's face behind.
        setFace(doc, size, style.bold);
        setTextColour(doc, colour);
        doc.text(piece, x, next);
      }
      next += lineHeight;
    }
  }
  return next;
}

/**
 * "{label}{value}" as one block. An English label before a value with Arabic
 * letters stays English text, on the left, and the value follows it in its
 * own direction: its lines start where the label ends, as an Arabic run in an
 * English line does. Drawn as one right-to-left picture, the label would
 * stand on the right with its colon on its left.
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
  if (!hasArabicLetter(value)) return textBlock(drawing, label + value, x, y, width, style);
  const { doc } = drawing;
  const top = makeRoom(drawing, y, 0);
  const labelWidth = helveticaWidth(doc, label, style.size ?? 10, style.bold);
  setTextColour(doc, style.colour ?? INK);
  doc.text(label, x, top);
  return textBlock(drawing, value, x + labelWidth, top, width - labelWidth, { ...style, arabicAlign: "left" });
}
