import { describe, expect, it } from "vitest";
import { createTranslator } from "../../i18n";
import { comparisonCsv, comparisonFileName } from "./comparisonCsv";
import { COMPARISON_ROWS } from "./comparisonFixture";
import ARABIC_GOLDEN from "./fixtures/comparison.ar.csv?raw";
import ENGLISH_GOLDEN from "./fixtures/comparison.en.csv?raw";

describe("comparisonCsv", () => {
  it("writes every row in the given order, quoted, one decimal, formulas defused", () => {
    expect(comparisonCsv(COMPARISON_ROWS, createTranslator("en").t)).toBe(ENGLISH_GOLDEN);
  });

  it("translates the headings in Arabic but keeps the numbers and the three English headings", () => {
    expect(comparisonCsv(COMPARISON_ROWS, createTranslator("ar").t)).toBe(ARABIC_GOLDEN);
  });

  it("has no byte-order mark and no line feed after the last record", () => {
    const text = comparisonCsv(COMPARISON_ROWS, createTranslator("en").t);
    expect(text.charCodeAt(0)).toBe('"'.charCodeAt(0));
    expect(text.endsWith("\n")).toBe(false);
    expect(text.split("\n")).toHaveLength(COMPARISON_ROWS.length + 1);
  });

  it("writes missing values as empty fields", () => {
    const text = comparisonCsv([{ candidate_id: 9 }], createTranslator("en").t);
    expect(text.split("\n")[1]).toBe(Array(13).fill('""').join(","));
  });

  it.each([
    ["=1+1", `"'=1+1"`],
    ["+44 20", `"'+44 20"`],
    ["-2", `"'-2"`],
    ["@cmd", `"'@cmd"`],
    ["\tlead", `"'\tlead"`],
    ["\rlead", `"'\rlead"`],
    ['="x"', `"'=""x"""`],
    ["Ana-Maria", `"Ana-Maria"`],
  ])("keeps %j as text in a spreadsheet", (name, field) => {
    const text = comparisonCsv([{ candidate_id: 1, name }], createTranslator("en").t);
    expect(text.split("\n")[1]!.startsWith(`${field},`)).toBe(true);
  });
});

describe("comparisonFileName", () => {
  it.each([
    ["Sales & Marketing Lead", "sales-marketing-lead-candidate-comparison.csv"],
    ["مدير المبيعات", "--candidate-comparison.csv"],
    ["Engineer (Backend)", "engineer-backend--candidate-comparison.csv"],
    ["  QA   Lead 2 ", "-qa-lead-2--candidate-comparison.csv"],
    ["Ingénieur Données", "ing-nieur-donn-es-candidate-comparison.csv"],
    ["", "-candidate-comparison.csv"],
    // 293 characters: the title is cut so that the name holds 255 bytes.
    [`${"Staff ".repeat(48)}Leads`, `${"staff-".repeat(38)}st-candidate-comparison.csv`],
  ])("names the file for %j %s", (title, name) => {
    expect(comparisonFileName(title)).toBe(name);
  });
});
