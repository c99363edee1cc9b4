import bidiFactory from "bidi-js";
import { expect, it } from "vitest";
import { LevelledLine } from "./lineOrder";

const bidi = bidiFactory();

// Every character of Unicode's planes the report may meet, the surrogate halves left out.
function* everyCharacter(): Generator<string> {
  for (let code = 0; code <= 0x1ffff; code++) {
    if (code < 0xd800 || code > 0xdfff) yield String.fromCodePoint(code);
  }
}

it("every right-to-left letter reads right to left in a left-to-right line", () => {
  const unread: string[] = [];
  for (const character of everyCharacter()) {
    if (!["R", "AL"].includes(bidi.getBidiCharTypeName(character))) continue;
    const stretches = new LevelledLine(`a ${character}`, "ltr").stretchesLeftToRight(0, 3);
    if (!stretches.some(({ rtl }) => rtl)) unread.push(`U+${character.codePointAt(0)!.toString(16).toUpperCase()}`);
  }
  expect(unread).toEqual([]);
});
