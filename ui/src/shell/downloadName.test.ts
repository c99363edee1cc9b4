import { describe, expect, it } from "vitest";
import { FILE_NAME_BYTES, fitNamePart } from "./downloadName";

const bytes = (text: string) => new TextEncoder().encode(text).length;

describe("fitNamePart", () => {
  it.each([
    ["a name that fits is whole", "sales-lead", "-candidate-comparison.csv", "sales-lead"],
    ["exactly 255 bytes are whole", "a".repeat(251), ".csv", "a".repeat(251)],
    ["ASCII is cut at the byte", "a".repeat(300), ".csv", "a".repeat(251)],
    // 251 bytes end inside the 126th two-byte, 84th three-byte and 63rd four-byte letter.
    ["a two-byte letter is never split", "é".repeat(200), ".csv", "é".repeat(125)],
    ["a three-byte letter is never split", "中".repeat(100), ".pdf", "中".repeat(83)],
    ["a four-byte letter is never split", "𠀀".repeat(100), ".pdf", "𠀀".repeat(62)],
    ["the fixed text counts in bytes too", "a".repeat(300), "_تقرير.pdf", "a".repeat(255 - 15)],
    ["a lone surrogate counts as the three bytes written for it", "\uD800".repeat(100), "", "\uD800".repeat(85)],
  ])("%s", (_case, part, rest, kept) => {
    const fitted = fitNamePart(part, rest);
    expect(fitted).toBe(kept);
    expect(bytes(fitted + rest)).toBeLessThanOrEqual(FILE_NAME_BYTES);
  });
});
