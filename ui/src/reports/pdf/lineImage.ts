// A line's picture as the PDF stores it: one colour, in an indexed colour
// space of one entry (one bit a pixel, all naught), under the canvas's alpha
// channel as its soft mask, in 16 steps (four bits a pixel, finer than the eye
// tells on a letter's edge), both run-length encoded here. Given a PNG instead,
// jsPDF would decode it and compress it again, in JavaScript, for every line
// of every export; an image made here once is handed to every document that
// shows it, already in the form jsPDF writes out. Deflating the masks, in
// JavaScript, took most of a first Arabic export's time; run-length encoding
// four-bit masks is many times faster and makes no larger a file.
import type { jsPDF } from "jspdf";
import { setBounded } from "./boundedMap";
import type { Rgb } from "./reportStyle";
import { runLengthEncode } from "./runLength";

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
  // Apply takes the typed array's items as they are; spreading it would walk
  // an iterator, several times slower.
  for (let start = 0; start < bytes.length; start += 0x2000) {
    text += String.fromCharCode.apply(null, bytes.subarray(start, start + 0x2000) as unknown as number[]);
  }
  return text;
}

const MASK_BITS = 4;
/** Each alpha value's nearest of the mask's 16 steps. */
const MASK_STEP = Uint8Array.from({ length: 256 }, (_, alpha) => Math.round((alpha * 15) / 255));

/**
 * The alpha channel of RGBA pixels, two pixels a byte, the first in the high
 * half; each row starts on a byte of its own.
 */
export function alphaMask({ data, width, height }: Pick<ImageData, "data" | "width" | "height">): Uint8Array {
  const rowBytes = Math.ceil(width / 2);
  const mask = new Uint8Array(rowBytes * height);
  for (let row = 0; row < height; row++) {
    const first = row * width;
    const start = row * rowBytes;
    for (let column = 0; column < width; column += 2) {
      const high = MASK_STEP[data[(first + column) * 4 + 3]!]!;
      const low = column + 1 < width ? MASK_STEP[data[(first + column + 1) * 4 + 3]!]! : 0;
      mask[start + column / 2] = (high << 4) | low;
    }
  }
  return mask;
}

/** Keeps the canvas pixels of a line drawn in `colour` under `name`. */
export function keepLineImage(name: string, pixels: Pick<ImageData, "data" | "width" | "height">, colour: Rgb): void {
  const indices = new Uint8Array(Math.ceil(pixels.width / 8) * pixels.height);
  setBounded(images, MOST_IMAGES, name, {
    data: binaryString(runLengthEncode(indices)),
    sMask: binaryString(runLengthEncode(alphaMask(pixels))),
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
    // jsPDF gives the soft mask a predictor's decode parameters whatever its
    // filter; run-length decoding takes none, and readers pass over them.
    return {
      ...image,
      index,
      alias,
      colorSpace: "Indexed",
      bitsPerComponent: 1,
      sMaskBitsPerComponent: MASK_BITS,
      filter: "RunLengthDecode",
      predictor: 1,
    };
  };
}
