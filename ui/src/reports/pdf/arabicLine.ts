// Arabic-script lines go into the PDF as pictures drawn by the page's own text
// engine, which shapes and joins the letters right to left; the PDF then needs
// no embedded Arabic font. The canvas holds 16 pixels per millimetre both
// ways, so the picture keeps the proportions it was drawn with, and its face is
// near the size of the Helvetica around it (a point is 0.353 mm).
import type { Drawing } from "./drawing";
import { hasLineImage, keepLineImage, LINE_IMAGE_BYTES, LINE_IMAGE_FORMAT } from "./lineImage";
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

export type LineAlign = "left" | "center" | "right";

interface LinePicture {
  /** The name its image is kept under, and its width in millimetres. */
  name: string;
  widthMm: number;
}

// What each canvas maker keeps: a context to measure lines with (null where
// its canvases have none), the widths it measured, and the pictures already
// drawn, by line and size, so that a line shown twice, or a report exported
// again, needs no new measuring or drawing. Bounded; the oldest go.
interface CanvasMemory {
  measuring: CanvasRenderingContext2D | null;
  /** The face last given to the measuring context; setting one is not free. */
  measuringFace: string;
  widths: Map<string, number>;
  pictures: Map<string, LinePicture>;
}

const MOST_WIDTHS = 10_000;
const MOST_PICTURES = 1_000;
const memories = new WeakMap<() => HTMLCanvasElement, CanvasMemory>();
let picturesMade = 0;

function memoryOf(makeCanvas: () => HTMLCanvasElement): CanvasMemory {
  let memory = memories.get(makeCanvas);
  if (!memory) {
    memory = { measuring: makeCanvas().getContext("2d"), measuringFace: "", widths: new Map(), pictures: new Map() };
    memories.set(makeCanvas, memory);
  }
  return memory;
}

function remember<Value>(map: Map<string, Value>, most: number, key: string, value: Value): void {
  if (map.size >= most) map.delete(map.keys().next().value!);
  map.set(key, value);
}

/** The width of the line in pixels in the face; null without a 2D context. */
function textPixels(drawing: Drawing, line: string, face: string): number | null {
  const memory = drawing.makeCanvas && memoryOf(drawing.makeCanvas);
  const context = memory?.measuring;
  if (!memory || !context) return null;
  const key = `${face}\u0000${line}`;
  const known = memory.widths.get(key);
  if (known !== undefined) return known;
  if (memory.measuringFace !== face) {
    context.font = face;
    memory.measuringFace = face;
  }
  const width = context.measureText(line).width;
  remember(memory.widths, MOST_WIDTHS, key, width);
  return width;
}

/**
 * The line cut at spaces into pieces that each fit `width` millimetres in the
 * face it will be drawn in; a single word wider than that stays whole. The
 * line as it is where there is no 2D context to measure with.
 */
export function wrapArabicLine(drawing: Drawing, line: string, width: number, size: number, bold = false): string[] {
  const face = faceOf(size, bold);
  if (textPixels(drawing, line, face) === null) return [line];
  const room = width * PIXELS_PER_MM - 4;
  const pieces: string[] = [];
  let current = "";
  for (const word of line.split(" ")) {
    const longer = current === "" ? word : `${current} ${word}`;
    if (current === "" || textPixels(drawing, longer, face)! <= room) {
      current = longer;
    } else {
      pieces.push(current);
      current = word;
    }
  }
  pieces.push(current);
  return pieces;
}

/**
 * The line drawn on a canvas as wide as its text (at most `width`
 * millimetres) and `heightMm` high; null without a 2D context.
 */
function linePicture(
  drawing: Drawing,
  line: string,
  width: number,
  heightMm: number,
  size: number,
  colour: Rgb,
  bold: boolean,
): LinePicture | null {
  const face = faceOf(size, bold);
  const measured = textPixels(drawing, line, face);
  if (measured === null) return null;
  const canvasWidth = Math.max(1, Math.min(Math.round(width * PIXELS_PER_MM), Math.ceil(measured) + 4));
  const canvasHeight = Math.max(1, Math.round(heightMm * PIXELS_PER_MM));
  // By what is drawn: a line whose text fits two boxes is one picture in both.
  const { pictures } = memoryOf(drawing.makeCanvas!);
  const key = [line, canvasWidth, canvasHeight, face, colour.join(",")].join("\u0000");
  const known = pictures.get(key);
  if (known && hasLineImage(known.name)) return known;
  const canvas = drawing.makeCanvas!();
  // Read back at once: a canvas kept in main memory answers that fastest.
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) return null;
  canvas.width = canvasWidth;
  canvas.height = canvasHeight;
  context.fillStyle = `rgb(${colour[0]}, ${colour[1]}, ${colour[2]})`;
  context.font = face;
  context.direction = "rtl";
  context.textAlign = "right";
  context.textBaseline = "middle";
  context.fillText(line, canvasWidth - 2, canvasHeight / 2, canvasWidth - 4);
  const picture = { name: `arabic-line-${++picturesMade}`, widthMm: canvasWidth / PIXELS_PER_MM };
  keepLineImage(picture.name, context.getImageData(0, 0, canvasWidth, canvasHeight), colour);
  remember(pictures, MOST_PICTURES, key, picture);
  return picture;
}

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
  const heightMm = size * 0.55;
  const picture = linePicture(drawing, line, width, heightMm, size, colour, bold);
  if (!picture) return y;
  const room = width - picture.widthMm;
  const left = { left: x, center: x + room / 2, right: x + room }[align];
  // Named, so that a line drawn twice is stored once.
  drawing.doc.addImage(LINE_IMAGE_BYTES, LINE_IMAGE_FORMAT, left, y - 0.8 * heightMm, picture.widthMm, heightMm, picture.name);
  return y + heightMm + 2;
}
