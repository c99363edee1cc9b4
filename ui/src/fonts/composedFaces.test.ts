import { describe, expect, it } from "vitest";
import packageJson from "../../package.json";
import composedFrom from "./composed-faces.json";

describe("the composed Arabic faces", () => {
  // The committed faces are made from one version of the font package; a new
  // version must be composed again (tools/compose_arabic_dots.py).
  it("come from the font package version the page depends on", () => {
    const dependency = "@fontsource/noto-sans-arabic";
    expect(composedFrom[dependency]).toBe(packageJson.dependencies[dependency]);
  });
});
