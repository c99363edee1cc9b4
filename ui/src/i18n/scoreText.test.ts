import { describe, expect, it } from "vitest";
import { scoreOutOfFive, scoreText } from "./scoreText";

// A whole score keeps its decimal in both languages; a plain number format
// would shorten 4 to "4" ("٤").
describe("a score's text", () => {
  it.each([
    [4, "en", "4.0", "4.0/5"],
    [3.25, "en", "3.3", "3.3/5"],
    [4, "ar", "٤٫٠", "٤٫٠/٥"],
    [4.5, "ar", "٤٫٥", "٤٫٥/٥"],
    [0, "ar", "٠٫٠", "٠٫٠/٥"],
  ])("%d in %s reads %s, %s over the scale", (score, lang, text, outOfFive) => {
    expect(scoreText(score, lang)).toBe(text);
    expect(scoreOutOfFive(score, lang)).toBe(outOfFive);
  });
});
