import { describe, expect, it } from "vitest";
import { alphaMask } from "./lineImage";

function pixels(width: number, alphas: number[]) {
  const data = new Uint8ClampedArray(alphas.length * 4);
  alphas.forEach((alpha, pixel) => (data[pixel * 4 + 3] = alpha));
  return { data, width, height: alphas.length / width };
}

describe("a line picture's mask", () => {
  it("packs two pixels a byte, each row on bytes of its own, in 16 steps of alpha", () => {
    // Three pixels a row: the third's byte is padded.
    expect([...alphaMask(pixels(3, [255, 0, 128, 8, 9, 254]))]).toEqual([0xf0, 0x80, 0x01, 0xf0]);
  });
});
