// Right-to-left runs of a line go into the PDF as pictures drawn by the page's text
// engine, which shapes and joins the letters right to left; the PDF then needs
// no embedded Arabic font. The canvas holds 16 pixels per millimetre both
// ways, so the picture keeps the proportions it was drawn with. Its face is
// set at the point size of the Helvetica around it (the page's Arabic face
// stands its alef as tall as Helvetica's capitals), and its baseline lies on
// the baseline it is given, so a picture sits on the line with the Latin runs beside it.
import type { Drawing } from "./drawing";
import { setBounded } from "./boundedMap";
import { type LineCanvas, lineCanvasOf } from "./lineCanvas";
import { hasLineImage, keepLineImage, LINE_IMAGE_BYTES, LINE_IMAGE_FORMAT } from "./lineImage";
import { MM_PER_POINT, type Rgb } from "./reportStyle";

const ARABIC_LETTER = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF]/;
const PIXELS_PER_MM = 16;
const FONT_PIXELS_PER_POINT = PIXELS_PER_MM * MM_PER_POINT;
// The picture's room above and below the baseline, in ems of its face: marks
// over the tallest letters and the deepest descenders stay inside it.
const ROOM_ABOVE_BASELINE = 1.2;
const ROOM_BELOW_BASELINE = 0.6;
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

function facePixels(size: number): number {
  return Math.round(size * FONT_PIXELS_PER_POINT * 100) / 100;
}

function faceOf(size: number, bold: boolean): string {
  return `${bold ? "bold " : ""}${facePixels(size)}px ${FONT_FAMILIES}`;
}

export type LineAlign = "left" | "center" | "right";

interface LinePicture {
  /** The name its image is kept under, and its width in millimetres. */
  name: string;
  widthMm: number;
}

/** A line picture's height and the row of its baseline, in canvas pixels. */
interface PictureRows {
  height: number;
  baseline: number;
}

function pictureRows(size: number): PictureRows {
  const em = facePixels(size);
  const baseline = Math.ceil(em * ROOM_ABOVE_BASELINE);
  return { height: baseline + Math.ceil(em * ROOM_BELOW_BASELINE), baseline };
}

// Pictures already drawn, by what is drawn, for each line canvas: a line
// shown twice, or a report exported again, needs no new drawing. Bounded; the
// oldest go.
const MOST_PICTURES = 1_000;
const picturesByCanvas = new WeakMap<LineCanvas, Map<string, LinePicture>>();
let picturesMade = 0;

function picturesOf(lineCanvas: LineCanvas): Map<string, LinePicture> {
  let pictures = picturesByCanvas.get(lineCanvas);
  if (!pictures) picturesByCanvas.set(lineCanvas, (pictures = new Map()));
  return pictures;
}

/** The canvas pixels a line's picture takes: its text and a margin of 2 on each side. */
function pictureWidth(lineCanvas: LineCanvas, line: string, face: string): number {
  return Math.ceil(lineCanvas.measure(line, face)) + 4;
}

/**
 * How wide, in millimetres, the line's picture is where it has room; null
 * where there is no 2D context to draw it with.
 */
export function arabicLineWidth(drawing: Drawing, line: string, size: number, bold = false): number | null {
  const lineCanvas = drawing.makeCanvas && lineCanvasOf(drawing.makeCanvas);
  return lineCanvas ? pictureWidth(lineCanvas, line, faceOf(size, bold)) / PIXELS_PER_MM : null;
}

/**
 * The line drawn on a canvas as wide as its text (at most `width`
 * millimetres) and `rows` high; null without a 2D context.
 */
function linePicture(
  drawing: Drawing,
  line: string,
  width: number,
  rows: PictureRows,
  size: number,
  colour: Rgb,
  bold: boolean,
): LinePicture | null {
  const lineCanvas = drawing.makeCanvas && lineCanvasOf(drawing.makeCanvas);
  if (!lineCanvas) return null;
  const face = faceOf(size, bold);
  const canvasWidth = Math.max(1, Math.min(Math.round(width * PIXELS_PER_MM), pictureWidth(lineCanvas, line, face)));
  // By what is drawn: a line whose text fits two boxes is one picture in both.
  const pictures = picturesOf(lineCanvas);
  const key = [line, canvasWidth, face, colour.join(",")].join("\u0000");
  const known = pictures.get(key);
  if (known && hasLineImage(known.name)) return known;
  const { height, baseline } = rows;
  const pixels = lineCanvas.paint(line, face, `rgb(${colour[0]}, ${colour[1]}, ${colour[2]})`, canvasWidth, height, baseline);
  if (!pixels) return null;
  const picture = { name: `arabic-line-${++picturesMade}`, widthMm: canvasWidth / PIXELS_PER_MM };
  keepLineImage(picture.name, pixels, colour);
  setBounded(pictures, MOST_PICTURES, key, picture);
  return picture;
}

/**
 * Draws one line in a box of `width` millimetres with its baseline at y,
 * right-aligned unless told otherwise, in the face of the size a Latin line
 * there would have; answers whether it was drawn. A line wider than the box
 * is narrowed to fit it. Without a 2D context the line is skipped.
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
): boolean {
  const rows = pictureRows(size);
  const picture = linePicture(drawing, line, width, rows, size, colour, bold);
  if (!picture) return false;
  const room = width - picture.widthMm;
  const left = { left: x, center: x + room / 2, right: x + room }[align];
  const top = y - rows.baseline / PIXELS_PER_MM;
  // Named, so that a line drawn twice is stored once.
  drawing.doc.addImage(LINE_IMAGE_BYTES, LINE_IMAGE_FORMAT, left, top, picture.widthMm, rows.height / PIXELS_PER_MM, picture.name);
  return true;
}
