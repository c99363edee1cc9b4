// Where Helvetica text ends on the page. The PDF's reader sets the standard
// Helvetica faces with their own metrics (the PDF embeds none), and the PDF
// library measures with a rounded copy of them that comes up short by about one
// part in a hundred: a piece placed after a long Latin run by that measure
// overlaps the run's end, and the space before it is lost. These are the
// faces' own advance widths, in thousandths of the size, for the printable
// ASCII and Latin-1 characters and the punctuation a name or title holds;
// any other character is measured by the library.
import type { jsPDF } from "jspdf";
import { setFace } from "./drawing";

interface FaceWidths {
  /** From U+0020 to U+007E, then from U+00A0 to U+00FF. */
  latin: readonly number[];
  punctuation: ReadonlyMap<string, number>;
}

const NORMAL: FaceWidths = {
  latin: [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 278,
    333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333, 400,
    584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611, 667,
    667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, 722,
    722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611, 556,
    556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278, 556,
    556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500,
  ],
  punctuation: new Map([["\u2013", 556], ["\u2014", 1000], ["\u2018", 222], ["\u2019", 222], ["\u201C", 333], ["\u201D", 333], ["\u2022", 350], ["\u2026", 1000]]),
};

const BOLD: FaceWidths = {
  latin: [
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 278,
    333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 333, 737, 333, 400,
    584, 333, 333, 333, 611, 556, 278, 333, 333, 365, 556, 834, 834, 834, 611, 722,
    722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, 722,
    722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611, 556,
    556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278, 611,
    611, 611, 611, 611, 611, 611, 584, 611, 611, 611, 611, 611, 556, 611, 556,
  ],
  punctuation: new Map([["\u2013", 556], ["\u2014", 1000], ["\u2018", 278], ["\u2019", 278], ["\u201C", 500], ["\u201D", 500], ["\u2022", 350], ["\u2026", 1000]]),
};

function faceWidth(face: FaceWidths, character: string): number | null {
  const code = character.codePointAt(0)!;
  if (code >= 0x20 && code <= 0x7e) return face.latin[code - 0x20]!;
  if (code >= 0xa0 && code <= 0xff) return face.latin[code - 0xa0 + 95]!;
  return face.punctuation.get(character) ?? null;
}

/** The width in millimetres that `text` takes when drawn in Helvetica at `size` points; sets that face. */
export function helveticaWidth(doc: jsPDF, text: string, size: number, bold = false): number {
  setFace(doc, size, bold);
  const face = bold ? BOLD : NORMAL;
  let thousandths = 0;
  for (const character of text) {
    const width = faceWidth(face, character);
    thousandths += width ?? doc.getStringUnitWidth(character) * 1000;
  }
  return (thousandths / 1000) * size / doc.internal.scaleFactor;
}
