// The order a line of free text is drawn in: the Unicode Bidirectional
// Algorithm's, as the page's text engine lays the line out, in the paragraph
// direction the page's one rule gives it. A line is levelled once, whole, and
// each part of it that a break leaves on a line of its own is put in order
// apart, as a browser orders each line of a wrapped paragraph.
//
// Positions are code points of the composed text, as the report measures and
// breaks lines. bidi-js counts UTF-16 units and types a character beyond the
// Basic Multilingual Plane by its halves, as a left-to-right letter; it is
// handed a stand-in text instead, in which each such character is two units
// of a character of its own type, so that an emoji in an Arabic line is a
// neutral and an Adlam name reads right to left.
import bidiFactory, { type BidiCharTypeName } from "bidi-js";

export type Direction = "ltr" | "rtl";

const bidi = bidiFactory();

// A character of each type a character beyond the Basic Multilingual Plane
// may have; bidi-js takes any other for a left-to-right letter.
const STAND_INS: Partial<Record<BidiCharTypeName, string>> = {
  L: "a",
  R: "\u05D0",
  AL: "\u0627",
  EN: "0",
  AN: "\u0660",
  ET: "$",
  NSM: "\u0300",
  BN: "\u200B",
  ON: "!",
};

/**
 * The characters (code points) of a line as it is drawn: an accent typed
 * apart from its letter is joined to it where one character holds both, so
 * "Rene\u0301e" is Helvetica's "Renée".
 */
export function lineCharacters(text: string): string[] {
  return Array.from(text.normalize("NFC"));
}

function standIn(characters: readonly string[]): string {
  return characters
    .map((character) => (character.length === 1 ? character : (STAND_INS[bidi.getBidiCharTypeName(character)] ?? "a").repeat(character.length)))
    .join("");
}

export class LevelledLine {
  /** The line's characters (code points), composed. */
  readonly characters: readonly string[];
  /** Each character's embedding level; an odd one reads right to left. */
  readonly levels: readonly number[];
  private readonly units: string;
  private readonly unitLevels: Uint8Array;
  private readonly paragraphLevel: number;
  /** Where each character's first unit is, and the units' count after the last. */
  private readonly firstUnits: number[] = [];
  /** The character each unit belongs to. */
  private readonly characterOfUnit: number[] = [];

  constructor(text: string, direction: Direction) {
    this.characters = lineCharacters(text);
    this.units = standIn(this.characters);
    this.characters.forEach((character, at) => {
      this.firstUnits.push(this.characterOfUnit.length);
      for (let unit = 0; unit < character.length; unit++) this.characterOfUnit.push(at);
    });
    this.firstUnits.push(this.units.length);
    this.unitLevels = bidi.getEmbeddingLevels(this.units, direction).levels;
    this.paragraphLevel = direction === "rtl" ? 1 : 0;
    this.levels = this.firstUnits.slice(0, -1).map((unit) => this.unitLevels[unit]!);
  }

  /** The positions of the characters from `start` to `end`, as one line, in the order they stand on it left to right. */
  leftToRight(start: number, end: number): number[] {
    const from = this.firstUnits[start]!;
    const to = this.firstUnits[end]!;
    if (from >= to) return [];
    const units = Array.from({ length: to - from }, (_, at) => from + at);
    // Ordered as a line of its own: white space at its end takes the paragraph's level, wherever the whole line went on.
    const line = { levels: this.unitLevels.slice(from, to), paragraphs: [{ start: 0, end: to - from - 1, level: this.paragraphLevel }] };
    for (const [first, last] of bidi.getReorderSegments(this.units.slice(from, to), line)) {
      const reversed = units.slice(first!, last! + 1).reverse();
      units.splice(first!, reversed.length, ...reversed);
    }
    // The two units of one character stand side by side, either way round.
    const order: number[] = [];
    for (const unit of units) {
      const character = this.characterOfUnit[unit]!;
      if (order.at(-1) !== character) order.push(character);
    }
    return order;
  }
}
