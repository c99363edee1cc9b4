// Arabic-script lines go into the PDF as pictures drawn by the page's own text
// engine, which shapes and joins the letters right to left; the PDF then needs
// no embedded Arabic font. The canvas holds 16 pixels per millimetre both
// ways, so the picture keeps the proportions it was drawn with, and its face is
// near the size of the Helvetica around it (a point is 0.353 mm).
import type { Drawing } from "./drawing";
import type { Rgb } from "./reportStyle";

const ARABIC_LETTER = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF]/;
const PIXELS_PER_MM = 16;
const FONT_PIXELS_PER_POINT = 5;
// The page's own face first: its copy is the one whose dots this engine draws
// in place, which a system Arabic face may not be.
const FONT_FAMILIES = '"Noto Sans Arabic", Amiri, Arial, sans-serif';
const PAGE_ARABIC_FACES = ['16px "Noto Sans Arabic"', 'bold 16px "Noto Sans Arabic"'];

export function hasArabicLetter(text: string): boolean {
  return ARABIC_LETTER.test(text);
}

/**
 * Resolves once the page's Arabic faces (normal and bold) are loaded, so that
 * no line is drawn with a fallback face in their place. Resolves at once where
 * there is no page.
 */
export async function loadArabicFace(): Promise<void> {
  if (typeof document === "undefined" || !document.fonts) return;
  const fonts = document.fonts;
  await Promise.all(PAGE_ARABIC_FACES.map((face) => fonts.load(face, "\u0628")));
}

function faceOf(size: number, bold: boolean): string {
  return `${bold ? "bold " : ""}${size * FONT_PIXELS_PER_POINT}px ${FONT_FAMILIES}`;
}

/**
 * The line cut at spaces into pieces that each fit `width` millimetres in the
 * face it will be drawn in; a single word wider than that stays whole. The
 * line as it is where there is no 2D context to measure with.
 */
export function wrapArabicLine(drawing: Drawing, line: string, width: number, size: number, bold = false): string[] {
  const context = drawing.makeCanvas?.().getContext("2d");
  if (!context) return [line];
  context.font = faceOf(size, bold);
  const room = width * PIXELS_PER_MM - 4;
  const pieces: string[] = [];
  let current = "";
  for (const word of line.split(" ")) {
    const longer = current === "" ? word : `${current} ${word}`;
    if (current === "" || context.measureText(longer).width <= room) {
      current = longer;
    } else {
      pieces.push(current);
      current = word;
    }
  }
  pieces.push(current);
  return pieces;
}

export type LineAlign = "left" | "center" | "right";

/**
 * Draws one line in a box of `width` millimetres whose baseline is near y,
 * right-aligned unless told otherwise; returns the y below it. Without a 2D
 * context the line is skipped and y comes back unchanged.
 */
export function drawArabicLine(
  drawing: Drawing,
  line: string,
  x: number,
  y: number,
  width: number,
  size: number,
  colour: Rgb,
  align: LineAlign = "right",
  bold = false,
): number {
  const canvas = drawing.makeCanvas?.();
  const context = canvas?.getContext("2d");
  if (!canvas || !context) return y;
  const heightMm = size * 0.55;
  canvas.width = Math.max(1, Math.round(width * PIXELS_PER_MM));
  canvas.height = Math.max(1, Math.round(heightMm * PIXELS_PER_MM));
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = `rgb(${colour[0]}, ${colour[1]}, ${colour[2]})`;
  context.font = faceOf(size, bold);
  context.direction = "rtl";
  context.textAlign = align;
  context.textBaseline = "middle";
  const anchor = { left: 2, center: canvas.width / 2, right: canvas.width - 2 }[align];
  context.fillText(line, anchor, canvas.height / 2, canvas.width - 4);
  // Compressed: a line's picture is mostly empty, and raw it takes megabytes.
  drawing.doc.addImage(canvas.toDataURL("image/png"), "PNG", x, y - 0.8 * heightMm, width, heightMm, undefined, "FAST");
  return y + heightMm + 2;
}
