// The PDFs the application saves into its Downloads folder: found by the
// shell's "UI: download saved {path}" lines, read with poppler's tools, and
// kept with pictures of their pages beside the screenshots.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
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

// A binary greyscale (P5) or colour (P6) netpbm file of 8-bit samples: its
// size, its samples per pixel and where they start.
function netpbm(bytes, source) {
  const header = /^P([56])\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.toString("latin1", 0, 64));
  if (!header) throw new Error(`${source} is not an 8-bit greyscale or colour netpbm file`);
  const [read, kind, width, height] = header;
  return { width: Number(width), height: Number(height), channels: kind === "6" ? 3 : 1, start: read.length };
}

// The first channel of a netpbm file, one byte a pixel.
function firstChannel(file) {
  const bytes = readFileSync(file);
  const { width, height, channels, start } = netpbm(bytes, file);
  const ink = new Uint8Array(width * height);
  for (let at = 0; at < ink.length; at++) ink[at] = bytes[start + at * channels];
  return { width, height, ink };
}

/**
 * Page `page` of the file drawn at `dpi`, read as poppler writes it with no
 * encoding: its size in pixels, and `colour(x, y)`, the [red, green, blue]
 * of a pixel.
 */
export function drawnPage(path, page, dpi) {
  const bytes = execFileSync("pdftoppm", ["-r", String(dpi), "-f", String(page), "-l", String(page), "-singlefile", path],
    { maxBuffer: 256 * 1024 * 1024 });
  const { width, height, start } = netpbm(bytes, `page ${page} of ${path}`);
  return {
    width,
    height,
    colour(x, y) {
      const at = start + (y * width + x) * 3;
      return [bytes[at], bytes[at + 1], bytes[at + 2]];
    },
  };
}

/**
 * The ink of every picture the file draws, in the order `pdfimages -list`
 * gives them: its soft mask (the alpha of the canvas it was painted on), one
 * byte a pixel, with its page and size in pixels.
 */
export function pdfPictureInk(path) {
  const folder = mkdtempSync(join(tmpdir(), "quorel-pdf-ink-"));
  try {
    // Written as netpbm files, which need no decoding; pdfimages numbers them
    // as it lists the images, masks included, and picks each one's format.
    execFileSync("pdfimages", [path, join(folder, "image")]);
    const files = new Map(readdirSync(folder).map((file) => [Number(/^image-(\d+)\./.exec(file)[1]), file]));
    return pdfImages(path).flatMap(({ page, type }, index) =>
      type === "smask" ? [{ page, ...firstChannel(join(folder, files.get(index))) }] : []);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/**
 * Keeps the pages `pages` of the file, at `dpi`, as
 * <artefacts>/<name>-page-<page>.png, drawn by one run over the pages they
 * span; answers each picture's path by its page.
 */
export function keepPages(path, name, pages, dpi = 60) {
  const folder = mkdtempSync(join(tmpdir(), "quorel-pdf-pages-"));
  try {
    const [first, last] = [Math.min(...pages), Math.max(...pages)];
    execFileSync("pdftoppm", ["-png", "-r", String(dpi), "-f", String(first), "-l", String(last), path, join(folder, "page")]);
    // pdftoppm pads the number in each file's name to the digits of the file's page count.
    const drawn = new Map(readdirSync(folder).map((file) => [Number(/^page-(\d+)\.png$/.exec(file)[1]), file]));
    mkdirSync(artefacts, { recursive: true });
    return new Map(pages.map((page) => {
      const kept = join(artefacts, `${name}-page-${page}.png`);
      copyFileSync(join(folder, drawn.get(page)), kept);
      return [page, kept];
    }));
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
