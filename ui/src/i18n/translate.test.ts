import { describe, expect, it } from "vitest";
import { createTranslator, translate, type TextTables } from "./translate";

// A dictionary small enough to show every fallback at once.
const TABLES: TextTables = {
  en: { greet: "Hello", onlyEnglish: "Only English", blank: "Blank", slot: "Hi {{name}}" },
  ar: { greet: "مرحبا", blank: "", onlyArabic: "عربي فقط" },
};

describe("translate", () => {
  it.each([
    ["ar", "greet", "مرحبا", "the language's own text"],
    ["en", "greet", "Hello", "the language's own text"],
    ["ar", "onlyEnglish", "Only English", "English for a text missing from the language"],
    ["ar", "blank", "Blank", "English for an empty text"],
    ["ar", "onlyArabic", "عربي فقط", "a text only the language has"],
    ["en", "onlyArabic", undefined, "nothing for a key English lacks"],
    ["fr", "greet", "Hello", "English for a language without a table"],
    ["ar", "absent", undefined, "nothing for a key in neither table"],
    ["en", "absent", undefined, "nothing for a key in neither table"],
    ["ar", "toString", undefined, "nothing for an inherited name"],
    ["en", "constructor", undefined, "nothing for an inherited name"],
    ["en", "__proto__", undefined, "nothing for an inherited name"],
  ])("in %s gives %s as %j: %s", (lang, key, expected, _why) => {
    expect(translate(lang, key, undefined, TABLES)).toBe(expected);
  });

  it.each([
    ["Hi {{name}}", { name: "Sara" }, "Hi Sara"],
    ["{{n}} and {{n}}", { n: "1" }, "1 and {{n}}"],
    ["{{count}} of {{total}}", { count: 3, total: 0 }, "3 of 0"],
    ["{{a}}{{b}}", { a: "{{b}}", b: "x" }, "x{{b}}"],
    ["Hi {{name}}", { name: "$& $1 $$" }, "Hi $& $1 $$"],
    ["Hi {{name}}", { other: "x" }, "Hi {{name}}"],
    ["Hi {{ name }}", { name: "Sara" }, "Hi {{ name }}"],
    ["Hi {{name}}", {}, "Hi {{name}}"],
  ])("fills %j with %j as %j", (text, values, expected) => {
    expect(translate("en", "text", values, { en: { text } })).toBe(expected);
  });

  it("fills the English text it falls back to, and nothing for an unknown key", () => {
    expect(translate("ar", "slot", { name: "Sara" }, TABLES)).toBe("Hi Sara");
    expect(translate("ar", "absent", { name: "Sara" }, TABLES)).toBeUndefined();
  });

  it("leaves slots as they are when no values are given", () => {
    expect(translate("en", "slot", undefined, TABLES)).toBe("Hi {{name}}");
  });

  it("reads the page's own dictionary by default", () => {
    expect(translate("ar", "appName")).toBe("كوريل");
    expect(translate("en", "appName")).toBe("Quorel");
    expect(translate("ar", "noSuchKey")).toBeUndefined();
  });
});

describe("createTranslator", () => {
  it.each([
    ["ar", true, "كوريل", "← Back"],
    ["en", false, "Quorel", "← Back"],
  ] as const)("for %s", (lang, rtl, appName, englishBack) => {
    const translator = createTranslator(lang);
    expect(translator.lang).toBe(lang);
    expect(translator.isRTL).toBe(rtl);
    expect(translator.t("appName")).toBe(appName);
    expect(translator.t("missingKey")).toBeUndefined();
    expect(createTranslator(lang, { en: { back: englishBack } }).t("back")).toBe(englishBack);
  });
});
