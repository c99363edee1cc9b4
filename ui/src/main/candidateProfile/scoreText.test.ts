import { describe, expect, it } from "vitest";
import { scoreText } from "./scoreText";

describe("a round score", () => {
  it.each([
    [4, "en", "4.0"],
    [3.25, "en", "3.3"],
    [4, "ar", "٤٫٠"],
    [4.5, "ar", "٤٫٥"],
  ])("%d in %s reads %s", (score, lang, text) => {
    expect(scoreText(score, lang)).toBe(text);
  });
});
