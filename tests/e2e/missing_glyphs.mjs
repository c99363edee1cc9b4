// Whether a picture of text in the report PDF shows the box a face draws for
// a character it lacks (a name in a script no installed face covers). The
// box is drawn in the running page the way the report paints its pictures,
// with runPicture.ts's own faces and proportions, for a code point that no
// face has, and looked for in the picture's ink.
import { readFileSync } from "node:fs";

const runPicture = readFileSync(new URL("../../ui/src/reports/pdf/runPicture.ts", import.meta.url), "utf8");

function constant(name) {
  const found = new RegExp(`^const ${name} = (.+);$`, "m").exec(runPicture);
  if (!found) throw new Error(`runPicture.ts defines no ${name}`);
  return found[1];
}

// The font families of every picture, and its room above and below the baseline in ems.
const FONT_FAMILIES = constant("FONT_FAMILIES").replace(/^'|'$/g, "");
const ROOM_ABOVE_BASELINE = Number(constant("ROOM_ABOVE_BASELINE"));
const ROOM_BELOW_BASELINE = Number(constant("ROOM_BELOW_BASELINE"));
// Unassigned, so no face has it.
const LACKED = "\u0378";
// How far, in rows, a picture's baseline may stand from where its height says.
const BASELINE_SLACK = 2;

/**
 * The box, normal and bold, at the size of pictures `height` pixels high: each
 * its ink (one byte a pixel) cropped to its own rows and columns, and the row
 * of the picture its top stands on.
 */
export function missingGlyphBoxes(driver, height) {
  // Each room is rounded up to whole rows: the picture is up to two rows higher than its ems.
  const em = (height - 1) / (ROOM_ABOVE_BASELINE + ROOM_BELOW_BASELINE);
  return driver.executeAsyncScript(
    `const [families, em, height, baseline, lacked, done] = arguments;
     document.fonts.load(em + "px " + families, "a").then(() => done(["", "bold "].map((weight) => {
       const width = Math.ceil(em * 3);
       const context = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
       context.canvas.width = width;
       context.canvas.height = height;
       context.font = weight + em + "px " + families;
       context.fillText(lacked, 2, baseline);
       const { data } = context.getImageData(0, 0, width, height);
       const inked = (x, y) => data[(y * width + x) * 4 + 3] > 0;
       const rows = [...Array(height).keys()].filter((y) => [...Array(width).keys()].some((x) => inked(x, y)));
       const columns = [...Array(width).keys()].filter((x) => rows.some((y) => inked(x, y)));
       const [top, left] = [rows[0], columns[0]];
       const [boxHeight, boxWidth] = [rows.at(-1) - top + 1, columns.at(-1) - left + 1];
       const ink = [];
       for (let y = top; y < top + boxHeight; y++) for (let x = left; x < left + boxWidth; x++) ink.push(data[(y * width + x) * 4 + 3]);
       return { width: boxWidth, height: boxHeight, top, ink };
     })));`,
    FONT_FAMILIES,
    em,
    height,
    Math.ceil(em * ROOM_ABOVE_BASELINE),
    LACKED,
  );
}

// Each picture's sums of its ink and of the ink's squares over every
// rectangle from its top left corner (a row and a column wider than the
// picture), so that any window's sums are four lookups.
const summedAreas = new WeakMap();

function summedAreasOf(picture) {
  const known = summedAreas.get(picture);
  if (known) return known;
  const stride = picture.width + 1;
  const sums = new Float64Array(stride * (picture.height + 1));
  const squares = new Float64Array(sums.length);
  for (let y = 0; y < picture.height; y++) {
    let rowSum = 0;
    let rowSquares = 0;
    for (let x = 0; x < picture.width; x++) {
      const value = picture.ink[y * picture.width + x];
      rowSum += value;
      rowSquares += value * value;
      const at = (y + 1) * stride + x + 1;
      sums[at] = sums[at - stride] + rowSum;
      squares[at] = squares[at - stride] + rowSquares;
    }
  }
  const areas = { stride, sums, squares };
  summedAreas.set(picture, areas);
  return areas;
}

/**
 * How like the box the likest place of the picture is, from 0 to 1: the
 * normalised cross-correlation of the box's ink with the picture's, at every
 * column and at rows near the one the box's top stands on.
 */
export function boxLikeness(picture, box) {
  const count = box.width * box.height;
  const mean = box.ink.reduce((sum, value) => sum + value, 0) / count;
  const deviations = box.ink.map((value) => value - mean);
  const spread = Math.sqrt(deviations.reduce((sum, value) => sum + value * value, 0));
  const { stride, sums, squares } = summedAreasOf(picture);
  const windowOf = (table, x, y) =>
    table[(y + box.height) * stride + x + box.width] - table[y * stride + x + box.width]
    - table[(y + box.height) * stride + x] + table[y * stride + x];
  let best = 0;
  const lastRow = Math.min(picture.height - box.height, box.top + BASELINE_SLACK);
  for (let y = Math.max(0, box.top - BASELINE_SLACK); y <= lastRow; y++) {
    for (let x = 0; x + box.width <= picture.width; x++) {
      const sum = windowOf(sums, x, y);
      const variance = windowOf(squares, x, y) - (sum * sum) / count;
      // A place of one even colour is like nothing.
      if (variance <= 0) continue;
      let cross = 0;
      for (let row = 0; row < box.height; row++) {
        const from = (y + row) * picture.width + x;
        const boxRow = row * box.width;
        for (let column = 0; column < box.width; column++) cross += picture.ink[from + column] * deviations[boxRow + column];
      }
      best = Math.max(best, cross / Math.sqrt(variance) / spread);
    }
  }
  return best;
}
