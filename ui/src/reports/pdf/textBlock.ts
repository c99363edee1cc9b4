// A block of text of any length: wrapped to a width line by line, with each
// Arabic-script line drawn right to left as a picture instead.
import { drawArabicLine, hasArabicLetter } from "./arabicLine";
import { type Drawing, setFace, setTextColour } from "./drawing";
import { INK, type Rgb } from "./reportStyle";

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
  for (const line of content.split(/\r\n|\r|\n/)) {
    if (hasArabicLetter(line)) {
      next = drawArabicLine(drawing, line, x, next, width, size, colour);
      continue;
    }
    // The raster sets nothing on the document, but a line may follow one.
    setFace(doc, size, style.bold);
    setTextColour(doc, colour);
    const wrapped: string[] = line === "" ? [] : doc.splitTextToSize(line, width);
    wrapped.forEach((part, index) => doc.text(part, x, next + index * lineHeight));
    next += Math.max(1, wrapped.length) * lineHeight;
  }
  return next;
}
