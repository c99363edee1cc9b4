import { describe, expect, it } from "vitest";
import { asContentLanguage, directionOf, isRTL, languageName, languageTag, toPageLanguage } from "./languages";

describe("language names and tags", () => {
  it.each([
    ["ar", "Arabic", "AR"],
    ["mixed", "Mixed", "AR/EN"],
    ["en", "English", "EN"],
    ["fr", "English", "EN"],
    ["AR", "English", "EN"],
    ["", "English", "EN"],
    [null, "English", "EN"],
    [undefined, "English", "EN"],
  ])("%s is named %s and tagged %s", (language, name, tag) => {
    expect(languageName(language)).toBe(name);
    expect(languageTag(language)).toBe(tag);
  });
});

describe("page language and direction", () => {
  it.each([
    ["ar", "ar", "rtl"],
    ["en", "en", "ltr"],
    ["AR", "en", "ltr"],
    [" ar", "en", "ltr"],
    ["mixed", "en", "ltr"],
    ["", "en", "ltr"],
    [null, "en", "ltr"],
    [undefined, "en", "ltr"],
    [1, "en", "ltr"],
  ])("%j reads as %s, drawn %s", (value, page, dir) => {
    expect(toPageLanguage(value)).toBe(page);
    expect(directionOf(page)).toBe(dir);
    expect(isRTL(page)).toBe(dir === "rtl");
  });

  it.each([
    ["ar", "ar"],
    ["en", "en"],
    ["mixed", "mixed"],
    ["Mixed", undefined],
    ["fr", undefined],
    ["", undefined],
    [null, undefined],
  ])("accepts %j as an interview language: %s", (value, expected) => {
    expect(asContentLanguage(value)).toBe(expected);
  });
});
