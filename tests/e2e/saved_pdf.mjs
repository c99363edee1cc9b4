// The PDFs the application saves into its Downloads folder: found by the
// shell's "UI: download saved {path}" lines, read with poppler's tools, and
// kept with pictures of their pages beside the screenshots.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { PNG } from "pngjs";
import { artefacts, until } from "./driver.mjs";

const SAVED_PDF = /^UI: download saved (.+\.pdf)$/gm;

/** Every PDF the application has said it saved, oldest first. */
export function savedPdfs(app) {
  return [...app.output.text.matchAll(SAVED_PDF)].map((line) => line[1]);
}

/** The path of the PDF saved after the first `before` ones, once it is on disk. */
export async function nextSavedPdf(app, before) {
  return until(() => {
    const path = savedPdfs(app)[before];
    return path !== undefined && existsSync(path) ? path : null;
  }, "the saved PDF");
}

export const pdfText = (path) => execFileSync("pdftotext", ["-layout", path, "-"], { encoding: "utf8" });

/** The pictures drawn in the file, as `pdfimages -list` gives them. */
export function pdfImages(path) {
  const rows = execFileSync("pdfimages", ["-list", path], { encoding: "utf8" }).trim().split("\n").slice(2);
  return rows.map((row) => {
    const [page, , type, width, height] = row.trim().split(/\s+/);
    return { page: Number(page), type, width: Number(width), height: Number(height) };
  });
}

/**
 * Where the file draws its pictures: page and box in millimetres from the
 * page's top left, as poppler's XML reading of the file places them.
 */
export function pdfPictures(path) {
  const folder = mkdtempSync(join(tmpdir(), "quorel-pdf-pictures-"));
  try {
    execFileSync("pdftohtml", ["-xml", "-q", path, join(folder, "read")]);
    const xml = readFileSync(join(folder, "read.xml"), "utf8");
    return xml.split("<page ").slice(1).flatMap((page) => {
      const [, number, height] = /number="(\d+)"[^>]*height="(\d+)"/.exec(page);
      // The XML's units: the page's height in them against its 297 mm.
      const mm = (value) => (Number(value) * 297) / Number(height);
      return [...page.matchAll(/<image top="([\d.-]+)" left="([\d.-]+)" width="([\d.]+)" height="([\d.]+)"/g)].map(
        ([, top, left, width, height]) => ({
          page: Number(number),
          left: mm(left),
          top: mm(top),
          right: mm(Number(left) + Number(width)),
          bottom: mm(Number(top) + Number(height)),
        }),
      );
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/**
 * The ink of every picture the file draws, in the order `pdfimages -list`
 * gives them: its soft mask (the alpha of the canvas it was painted on), one
 * byte a pixel, with its page and size in pixels.
 */
export function pdfPictureInk(path) {
  const folder = mkdtempSync(join(tmpdir(), "quorel-pdf-ink-"));
  try {
    execFileSync("pdfimages", ["-png", path, join(folder, "image")]);
    // pdfimages numbers the files as it lists the images, masks included.
    return pdfImages(path).flatMap(({ page, type }, index) => {
      if (type !== "smask") return [];
      const png = PNG.sync.read(readFileSync(join(folder, `image-${String(index).padStart(3, "0")}.png`)));
      const ink = new Uint8Array(png.width * png.height);
      for (let at = 0; at < ink.length; at++) ink[at] = png.data[at * 4];
      return [{ page, width: png.width, height: png.height, ink }];
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Keeps page `page` of the file, at `dpi`, as <artefacts>/<name>.png, and answers that picture's path. */
export function keepPage(path, name, page, dpi = 60) {
  mkdirSync(artefacts, { recursive: true });
  const root = join(artefacts, name);
  execFileSync("pdftoppm", ["-png", "-r", String(dpi), "-f", String(page), "-l", String(page), "-singlefile", path, root]);
  return `${root}.png`;
}

/**
 * Every word of each page as `pdftotext -bbox` places it, its box in
 * millimetres from the page's top left; `upright` leaves out words set at a
 * slant (the watermark's letters).
 */
export function pdfPageWords(path, { upright = false } = {}) {
  const mm = (points) => (Number(points) * 25.4) / 72;
  return execFileSync("pdftotext", ["-bbox", ...(upright ? ["-nodiag"] : []), path, "-"], { encoding: "utf8" })
    .split("<page ")
    .slice(1)
    .map((page) =>
      [...page.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)].map(
        ([, left, top, right, bottom, word]) => ({ word, left: mm(left), top: mm(top), right: mm(right), bottom: mm(bottom) }),
      ),
    );
}

/** Keeps the file as <artefacts>/<name>.pdf and its page 1, at 60 dpi, as <name>.png. */
export function keepFirstPage(path, name) {
  mkdirSync(artefacts, { recursive: true });
  copyFileSync(path, join(artefacts, `${name}.pdf`));
  execFileSync("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path, join(artefacts, name)]);
}

/**
 * The lines of upright words of each page, top to bottom, as `pdftotext
 * -bbox` places them: words whose bottoms lie within half a millimetre of one
 * another, each line's words left to right.
 */
export function pdfPageLines(path) {
  return pdfPageWords(path, { upright: true }).map((words) => {
    const lines = [];
    for (const word of [...words].sort((a, b) => a.bottom - b.bottom)) {
      const line = lines.at(-1);
      if (line && word.bottom - line[0].bottom < 0.5) line.push(word);
      else lines.push([word]);
    }
    return lines.map((line) => line.sort((a, b) => a.left - b.left));
  });
}
