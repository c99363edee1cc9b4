import { expect, it } from "vitest";
import { barLength } from "./scoreBreakdownPage";

it.each([
  [2.5, 46],
  [5, 92],
  [6, 92],
  [0, 0],
  [-1, 0],
  [Number.NaN, 0],
])("a score of %d draws a bar of %d mm on the 92 mm track", (score, length) => {
  expect(barLength(score)).toBe(length);
});
