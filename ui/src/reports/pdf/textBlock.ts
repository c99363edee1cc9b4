// A block of text of any length: wrapped to a width line by line, with each
// Arabic-script line wrapped by the page's own measure and drawn right to
// left as pictures instead.
import { drawArabicLine, hasArabicLetter, wrapArabicLine } from "./arabicLine";
import { type Drawing, setFace, setTextColour } from "./drawing";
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
    if (hasArabicLetter(line)) {
      for (const piece of wrapArabicLine(drawing, line, width, size, style.bold)) {
        next = drawArabicLine(drawing, piece, x, makeRoom(drawing, next, 0), width, size, colour, "right", style.bold);
      }
      continue;
    }
    setFace(doc, size, style.bold);
    const wrapped: string[] = line === "" ? [] : doc.splitTextToSize(line, width);
    if (wrapped.length === 0) next += lineHeight;
    for (const part of wrapped) {
      next = makeRoom(drawing, next, 0);
      // A new page leaves its header's face behind.
      setFace(doc, size, style.bold);
      setTextColour(doc, colour);
      doc.text(part, x, next);
      next += lineHeight;
    }
  }
  return next;
}
