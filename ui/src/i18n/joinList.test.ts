import { describe, expect, it } from "vitest";
import { joinList } from "./joinList";

describe("a list in running text", () => {
  it.each([
    ["en", ["Round 1 (Screening)", "Round 2"], "Round 1 (Screening), Round 2"],
    ["ar", ["الجولة ١ (فرز)", "الجولة ٢"], "الجولة ١ (فرز)، الجولة ٢"],
    ["ar", ["الجولة ١"], "الجولة ١"],
  ])("in %s joins %j as %s", (lang, items, text) => {
    expect(joinList(items, lang)).toBe(text);
  });
});
