import { describe, expect, it } from "vitest";
import { detectContentLanguage } from "./detect";

const latin = (n: number) => "a".repeat(n);
const arabic = (n: number) => "ب".repeat(n);

describe("detectContentLanguage", () => {
  it.each([
    ["an empty text", "", "en"],
    ["no text at all", undefined, "en"],
    ["null", null, "en"],
    ["digits and punctuation only", "12,345.67 - (89)! ?", "en"],
    ["Latin letters only", "Tell me about your last project", "en"],
    ["Arabic letters alone", "حدثني عن مشروعك الأخير", "ar"],
    ["five Latin and five Arabic letters", "abcde ابتثج", "mixed"],
    ["100 Latin and 11 Arabic letters (0.11)", latin(100) + arabic(11), "en"],
    ["100 Latin and 12 Arabic letters (0.12)", latin(100) + arabic(12), "mixed"],
    ["25 Latin and 3 Arabic letters (exactly 0.12)", latin(25) + arabic(3), "mixed"],
    ["100 Arabic and 11 Latin letters", arabic(100) + latin(11), "ar"],
    ["100 Arabic and 12 Latin letters", arabic(100) + latin(12), "mixed"],
    ["one Arabic letter among eight Latin (0.125)", "ب" + latin(8), "mixed"],
    ["one Arabic letter among nine Latin (0.111)", "ب" + latin(9), "en"],
    ["an Arabic sentence with one borrowed word", "نستخدم API في جميع مشاريع الواجهة الأمامية لدينا", "ar"],
    ["upper-case Latin letters", "API SDK", "en"],
  ])("judges %s", (_, text, expected) => {
    expect(detectContentLanguage(text)).toBe(expected);
  });

  // Each character stands alone, so only whether it counts as Arabic, Latin
  // or neither decides the result.
  it.each([
    ["U+0600, first of the Arabic block", "\u0600", "ar"],
    ["U+06FF, last of the Arabic block", "\u06FF", "ar"],
    ["Arabic-Indic digits", "١٢٣", "ar"],
    ["the Arabic comma", "،", "ar"],
    ["U+0750, first of Arabic Supplement", "\u0750", "ar"],
    ["U+077F, last of Arabic Supplement", "\u077F", "ar"],
    ["U+0780, just past Arabic Supplement", "\u0780", "en"],
    ["U+089F, just before Arabic Extended-A", "\u089F", "en"],
    ["U+08A0, first of Arabic Extended-A", "\u08A0", "ar"],
    ["U+08FF, last of Arabic Extended-A", "\u08FF", "ar"],
    ["U+0900, just past Arabic Extended-A", "\u0900", "en"],
    ["Arabic presentation forms", "\uFEFB", "en"],
  ])("counts %s correctly", (_, text, expected) => {
    expect(detectContentLanguage(text)).toBe(expected);
  });

  it("counts accented Latin letters as neither kind", () => {
    // Four Latin letters face one Arabic letter (0.25); were the ten accented
    // letters counted, it would be 14 against 1 (0.07) and read "en".
    expect(detectContentLanguage("éééééééééé abcd ب")).toBe("mixed");
  });
});
