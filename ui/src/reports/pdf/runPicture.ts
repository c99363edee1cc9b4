// The runs of a line that Helvetica cannot print (every right-to-left run,
// and left-to-right words with letters beyond its encoding) go into the PDF as
// pictures drawn by the page's text engine in the page's own faces, which
// shape and join the letters in the run's direction; the PDF then needs no
// embedded font. The canvas holds 16 pixels per millimetre both ways, so the
// picture keeps the proportions it was drawn with. Its face is set at the
// point size of the Helvetica around it (the page's face stands its capitals,
// and its Arabic alef, as tall as Helvetica's capitals), and its baseline lies
// on the baseline it is given, so a picture sits on the line with the text
// beside it.
import type { Drawing } from "./drawing";
import { setBounded } from "./boundedMap";
import { type LineCanvas, lineCanvasOf } from "./lineCanvas";
import { hasLineImage, keepLineImage, LINE_IMAGE_BYTES, LINE_IMAGE_FORMAT } from "./lineImage";
import { MM_PER_POINT, type Rgb } from "./reportStyle";

const PIXELS_PER_MM = 16;
const FONT_PIXELS_PER_POINT = PIXELS_PER_MM * MM_PER_POINT;
// The picture's room above and below the baseline, in ems of its face: marks
// over the tallest letters and the deepest descenders stay inside it.
const ROOM_ABOVE_BASELINE = 1.2;
const ROOM_BELOW_BASELINE = 0.6;
// The page's own face first: its copy is the one whose dots this engine draws
// in place, which a system Arabic face may not be. Scripts it lacks fall to
// the system's faces, as they do on the page.
const FONT_FAMILIES = '"Noto Sans Arabic", Amiri, Arial, sans-serif';
const PAGE_FACES = ['16px "Noto Sans Arabic"', 'bold 16px "Noto Sans Arabic"'];
// A character of each range the page's face is split into (Arabic, Latin,
// Latin extended, mathematical signs, symbols): loading them loads every part
// a picture may be drawn with.
const PAGE_FACE_RANGES = "\u0628a\u015F\u2264\u2713";

export type PictureDirection = "ltr" | "rtl";

/**
 * Resolves once every part of the page's face (normal and bold) is loaded, so
 * that no picture is drawn with a fallback face in its place. Resolves at once
 * where there is no page.
 */
export async function loadPictureFaces(): Promise<void> {
  if (typeof document === "undefined" || !document.fonts) return;
  const fonts = document.fonts;
  await Promise.all(PAGE_FACES.map((face) => fonts.load(face, PAGE_FACE_RANGES)));
}

function facePixels(size: number): number {
  return Math.round(size * FONT_PIXELS_PER_POINT * 100) / 100;
}

function faceOf(size: number, bold: boolean): string {
  return `${bold ? "bold " : ""}${facePixels(size)}px ${FONT_FAMILIES}`;
}

export interface PictureFace {
  size: number;
  colour: Rgb;
  bold?: boolean;
}

interface RunPicture {
  /** The name its image is kept under, and its width in millimetres. */
  name: string;
  widthMm: number;
}

/** A picture's height and the row of its baseline, in canvas pixels. */
interface PictureRows {
  height: number;
  baseline: number;
}

function pictureRows(size: number): PictureRows {
  const em = facePixels(size);
  const baseline = Math.ceil(em * ROOM_ABOVE_BASELINE);
  return { height: baseline + Math.ceil(em * ROOM_BELOW_BASELINE), baseline };
}

// Pictures already drawn, by what is drawn, for each line canvas: a run shown
// twice, or a report exported again, needs no new drawing. Bounded; the
// oldest go.
const MOST_PICTURES = 1_000;
const picturesByCanvas = new WeakMap<LineCanvas, Map<string, RunPicture>>();
let picturesMade = 0;

function picturesOf(lineCanvas: LineCanvas): Map<string, RunPicture> {
  let pictures = picturesByCanvas.get(lineCanvas);
  if (!pictures) picturesByCanvas.set(lineCanvas, (pictures = new Map()));
  return pictures;
}

/** The canvas pixels a run's picture takes: its text and a margin of 2 on each side. */
function canvasWidthOf(lineCanvas: LineCanvas, text: string, face: string): number {
  return Math.ceil(lineCanvas.measure(text, face)) + 4;
}

/**
 * How wide, in millimetres, the run's picture is where it has room; null
 * where there is no 2D context to draw it with.
 */
export function runPictureWidth(drawing: Drawing, text: string, size: number, bold = false): number | null {
  const lineCanvas = drawing.makeCanvas && lineCanvasOf(drawing.makeCanvas);
  return lineCanvas ? canvasWidthOf(lineCanvas, text, faceOf(size, bold)) / PIXELS_PER_MM : null;
}

/**
 * The run drawn on a canvas as wide as its text (at most `width`
 * millimetres) and `rows` high; null without a 2D context.
 */
function runPicture(
  drawing: Drawing,
  text: string,
  direction: PictureDirection,
  width: number,
  rows: PictureRows,
  face: PictureFace,
): RunPicture | null {
  const lineCanvas = drawing.makeCanvas && lineCanvasOf(drawing.makeCanvas);
  if (!lineCanvas) return null;
  const font = faceOf(face.size, face.bold ?? false);
  const canvasWidth = Math.max(1, Math.min(Math.round(width * PIXELS_PER_MM), canvasWidthOf(lineCanvas, text, font)));
  // By what is drawn: a run whose text fits two boxes is one picture in both.
  const pictures = picturesOf(lineCanvas);
  const key = [text, direction, canvasWidth, font, face.colour.join(",")].join("\u0000");
  const known = pictures.get(key);
  if (known && hasLineImage(known.name)) return known;
  const { height, baseline } = rows;
  const [red, green, blue] = face.colour;
  const pixels = lineCanvas.paint(text, direction, font, `rgb(${red}, ${green}, ${blue})`, canvasWidth, height, baseline);
  if (!pixels) return null;
  const picture = { name: `run-picture-${++picturesMade}`, widthMm: canvasWidth / PIXELS_PER_MM };
  keepLineImage(picture.name, pixels, face.colour);
  setBounded(pictures, MOST_PICTURES, key, picture);
  return picture;
}

/**
 * Draws the run from `left` in a box of `width` millimetres with its baseline
 * at y, in the face of the size Helvetica text there would have; answers
 * whether it was drawn. A run wider than the box is narrowed to fit it.
 * Without a 2D context the run is skipped.
 */
export function drawRunPicture(
  drawing: Drawing,
  text: string,
  direction: PictureDirection,
  left: number,
  y: number,
  width: number,
  face: PictureFace,
): boolean {
  const rows = pictureRows(face.size);
  const picture = runPicture(drawing, text, direction, width, rows, face);
  if (!picture) return false;
  const top = y - rows.baseline / PIXELS_PER_MM;
  // Named, so that a picture drawn twice is stored once.
  drawing.doc.addImage(LINE_IMAGE_BYTES, LINE_IMAGE_FORMAT, left, top, picture.widthMm, rows.height / PIXELS_PER_MM, picture.name);
  return true;
}
