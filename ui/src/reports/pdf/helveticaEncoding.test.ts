// @vitest-environment node
/// <reference types="node" />
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { jsPDF } from "jspdf";
import { afterAll, describe, expect, it } from "vitest";
import { helveticaCanEncode } from "./helveticaEncoding";

const folder = mkdtempSync(join(tmpdir(), "quorel-helvetica-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const BASIC_PLANE = Array.from({ length: 0x10000 }, (_, code) => String.fromCharCode(code)).filter(
  (character) => !/\p{Cs}/u.test(character),
);
const accepted = BASIC_PLANE.filter(helveticaCanEncode);

describe("the characters Helvetica prints", () => {
  it("are the ones the library's own WinAnsiEncoding table writes as one byte, with printable ASCII and Latin-1", () => {
    const doc = new jsPDF();
    doc.setFont("helvetica", "normal");
    const table = (doc.internal as unknown as { getFont: () => { metadata: { Unicode: { encoding: Record<string, Record<string, number>> } } } })
      .getFont().metadata.Unicode.encoding.WinAnsiEncoding!;
    const beyondLatin1 = accepted.filter((character) => character.charCodeAt(0) > 0xff);
    expect(beyondLatin1.map((character) => character.charCodeAt(0)).sort((a, b) => a - b)).toEqual(
      Object.keys(table).map(Number).sort((a, b) => a - b),
    );
    expect(accepted).toHaveLength(95 + 96 + 27);
  });

  it("come back from the reader as themselves", () => {
    const doc = new jsPDF({ unit: "mm" });
    doc.setFont("helvetica", "normal");
    // Spaces between them, since the reader may take a run of them for words of its own making.
    const printable = accepted.filter((character) => !/\s|\u00AD/u.test(character));
    // Twenty a line, well inside the page's width.
    const lines = Array.from({ length: Math.ceil(printable.length / 20) }, (_, line) => printable.slice(line * 20, line * 20 + 20).join(" "));
    lines.forEach((line, index) => doc.text(line, 10, 10 + index * 8));
    const file = join(folder, "encoded.pdf");
    writeFileSync(file, Buffer.from(doc.output("arraybuffer")));
    const read = execFileSync("pdftotext", ["-raw", file, "-"], { encoding: "utf8" }).trim().split(/\s+/);
    expect(read).toEqual(printable);
  });

  it.each(["ş", "ı", "ğ", "ł", "ř", "Ş", "Ł", "Д", "Ν", "王", "נ", "ễ", "ă", "≤", "→", "✓", "\u0301", "\u200E", "\u0080", "\t"])(
    "leave %j to a picture",
    (character) => {
      expect(helveticaCanEncode(character)).toBe(false);
    },
  );
});
