// A line's picture as the PDF stores it: one colour, in an indexed colour
// space of one entry (one bit a pixel, all naught), under the canvas's alpha
// channel as its soft mask, both deflated here. Given a PNG instead, jsPDF
// would decode it and compress it again, in JavaScript, for every line of
// every export; an image made here once is handed to every document that
// shows it, already in the form jsPDF writes out.
import { zlibSync } from "fflate";
import type { jsPDF } from "jspdf";
import type { Rgb } from "./reportStyle";

/** The format name addImage is given for a line image. */
export const LINE_IMAGE_FORMAT = "QUORELLINE";
/** What addImage is given as the image's bytes: a start no image format has. */
export const LINE_IMAGE_BYTES = new Uint8Array([0]);

interface LineImage {
  data: string;
  sMask: string;
  palette: number[];
  width: number;
  height: number;
}

// Bounded; the oldest go.
const MOST_IMAGES = 1_000;
const images = new Map<string, LineImage>();

function binaryString(bytes: Uint8Array): string {
  let text = "";
  for (let start = 0; start < bytes.length; start += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(start, start + 0x8000));
  }
  return text;
}

/** Keeps the canvas pixels of a line drawn in `colour` under `name`. */
export function keepLineImage(name: string, pixels: Pick<ImageData, "data" | "width" | "height">, colour: Rgb): void {
  const count = pixels.width * pixels.height;
  const alpha = new Uint8Array(count);
  for (let pixel = 0; pixel < count; pixel++) alpha[pixel] = pixels.data[pixel * 4 + 3]!;
  const indices = new Uint8Array(Math.ceil(pixels.width / 8) * pixels.height);
  if (images.size >= MOST_IMAGES) images.delete(images.keys().next().value!);
  images.set(name, {
    data: binaryString(zlibSync(indices)),
    sMask: binaryString(zlibSync(alpha)),
    palette: [...colour],
    width: pixels.width,
    height: pixels.height,
  });
}

export function hasLineImage(name: string): boolean {
  return images.has(name);
}

/** Lets documents of this jsPDF take line images by name (the image's alias). */
export function acceptLineImages(library: typeof jsPDF): void {
  const api = library.API as unknown as Record<string, unknown>;
  const processor = `process${LINE_IMAGE_FORMAT}`;
  if (api[processor]) return;
  api[processor] = (_bytes: Uint8Array, index: number, alias: string) => {
    const image = images.get(alias);
    if (!image) return undefined;
    // Predictor 1 is none: jsPDF writes the soft mask's decode parameters with it.
    return {
      ...image,
      index,
      alias,
      colorSpace: "Indexed",
      bitsPerComponent: 1,
      sMaskBitsPerComponent: 8,
      filter: "FlateDecode",
      predictor: 1,
    };
  };
}
