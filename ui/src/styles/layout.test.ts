// Grid rules of the stylesheets, at every window width the page may get.
import { describe, expect, it } from "vitest";
import { declaredValue, gridTrackCount } from "../test/stylesheets";

const WIDTHS = Array.from({ length: 226 }, (_, step) => 320 + step * 10);

describe("the dashboard's four stat cards", () => {
  it("fill whole rows at every window width, none left alone on a row", () => {
    const columns = WIDTHS.map((width) => {
      const template = declaredValue(".quorel-stats-grid", "grid-template-columns", width);
      if (template === undefined) throw new Error(`no columns at ${width} px`);
      return [width, gridTrackCount(template)] as const;
    });
    expect(columns.filter(([, count]) => 4 % count !== 0)).toEqual([]);
  });

  // 900 px is the narrowest the main window may be.
  it.each([
    [900, 2],
    [1280, 4],
    [1920, 4],
  ])("at %i px stand %i to a row", (width, count) => {
    expect(gridTrackCount(declaredValue(".quorel-stats-grid", "grid-template-columns", width)!)).toBe(count);
  });
});
