import { describe, expect, it } from "vitest";
import { runLengthEncode } from "./runLength";

// What a PDF reader does with the data.
function decode(encoded: Uint8Array): number[] {
  const bytes: number[] = [];
  let at = 0;
  for (;;) {
    const length = encoded[at++]!;
    if (length === 128) return bytes;
    if (length < 128) {
      bytes.push(...encoded.subarray(at, at + length + 1));
      at += length + 1;
    } else {
      bytes.push(...Array<number>(257 - length).fill(encoded[at++]!));
    }
  }
}

const zeros = (count: number) => Array<number>(count).fill(0);

describe("run-length encoding", () => {
  it.each([
    ["nothing", [], [128]],
    ["one byte", [7], [0, 7, 128]],
    ["a run of two", [5, 5], [255, 5, 128]],
    ["a literal, then a run", [1, 2, 2], [0, 1, 255, 2, 128]],
    ["a run, then a literal", [2, 2, 1], [255, 2, 0, 1, 128]],
    ["the longest run", zeros(128), [129, 0, 128]],
    ["one past the longest run", zeros(129), [129, 0, 0, 0, 128]],
    ["two past it", zeros(130), [129, 0, 255, 0, 128]],
  ])("encodes %s", (_, bytes, encoded) => {
    expect([...runLengthEncode(Uint8Array.from(bytes))]).toEqual(encoded);
  });

  it("cuts a literal of more than 128 bytes", () => {
    const bytes = Array.from({ length: 200 }, (_, index) => index % 2);
    const encoded = runLengthEncode(Uint8Array.from(bytes));
    expect([encoded[0], encoded[129]]).toEqual([127, 71]);
    expect(decode(encoded)).toEqual(bytes);
  });

  it("gives back what it was given, for a mask-like mix of runs and edges", () => {
    let seed = 7;
    const random = () => (seed = (seed * 1_103_515_245 + 12_345) % 2 ** 31) / 2 ** 31;
    const bytes: number[] = [];
    while (bytes.length < 50_000) {
      const run = Math.floor(random() * 300);
      bytes.push(...Array<number>(run).fill(random() < 0.5 ? 0 : 255));
      for (let edge = Math.floor(random() * 6); edge > 0; edge--) bytes.push(Math.floor(random() * 256));
    }
    const encoded = runLengthEncode(Uint8Array.from(bytes));
    expect(decode(encoded)).toEqual(bytes);
    expect(encoded.length).toBeLessThan(bytes.length / 4);
  });
});
