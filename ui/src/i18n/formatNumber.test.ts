import { describe, expect, it } from "vitest";
import { formatNumber, formatPercent } from "./formatNumber";

// Arabic-Indic digits ٠ to ٩ are U+0660 to U+0669; "٬" (U+066C) groups
// thousands and "٫" (U+066B) marks the decimals.
describe("formatNumber", () => {
  it.each([
    ["ar", 1234.5, "\u0661\u066C\u0662\u0663\u0664\u066B\u0665"],
    ["ar", "1234.5", "\u0661\u066C\u0662\u0663\u0664\u066B\u0665"],
    ["ar", 1_000_000, "\u0661\u066C\u0660\u0660\u0660\u066C\u0660\u0660\u0660"],
    ["ar", 0, "\u0660"],
    ["ar", "42", "\u0664\u0662"],
    ["en", 1234.5, "1234.5"],
    ["en", 1_000_000, "1000000"],
    ["en", "1,234.50", "1,234.50"],
    ["en", "007", "007"],
    ["en", "n/a", "n/a"],
    ["fr", 1234.5, "1234.5"],
  ])("in %s writes %j as %s", (lang, value, expected) => {
    expect(formatNumber(value, lang)).toBe(expected);
  });

  it("never leaves Latin digits in an Arabic page", () => {
    for (const value of [7, 99.25, 12345678, "3.5"]) {
      expect(formatNumber(value, "ar")).not.toMatch(/[0-9]/);
    }
  });
});

describe("formatPercent", () => {
  // The Arabic letter mark after the sign keeps it on the number's left in a
  // line of either direction.
  it.each([
    ["ar", 68, "\u0666\u0668%\u061C"],
    ["ar", "0", "\u0660%\u061C"],
    ["en", 68, "68%"],
    ["en", "12.5", "12.5%"],
  ])("in %s writes %j as %s", (lang, value, expected) => {
    expect(formatPercent(value, lang)).toBe(expected);
  });
});
