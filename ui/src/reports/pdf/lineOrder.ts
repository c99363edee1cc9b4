// The order a line of free text is drawn in: the Unicode Bidirectional
// Algorithm's, as the page's text engine lays the line out, in the paragraph
// direction the page's one rule gives it. A line is levelled once, whole, and
// each part of it that a break leaves on a line of its own is put in order
// apart, as a browser orders each line of a wrapped paragraph. A part is
// ordered by the stretches of characters that share a level, not character
// by character: wrapping a line orders and measures a part for every word
// that might end it.
//
// Positions are code points of the composed text, as the report measures and
// breaks lines. bidi-js counts UTF-16 units and types a character beyond the
// Basic Multilingual Plane by its halves, as a left-to-right letter; it is
// handed a stand-in text instead, in which each such character is two units
// of a character of its own type, so that an emoji in an Arabic line is a
// neutral and an Adlam name reads right to left.
import bidiFactory, { type BidiCharTypeName } from "bidi-js";
import { setBounded } from "./boundedMap";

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

// The types of white space and formatting characters that take the
// paragraph's level at the end of a line.
const LINE_END_TYPES = new Set<BidiCharTypeName>(["S", "WS", "B", "LRI", "RLI", "FSI", "PDI", "BN", "RLE", "LRE", "RLO", "LRO", "PDF"]);

// Where the characters lie that lift a character of a left-to-right
// paragraph above level 0: right-to-left letters, Arabic numbers and the
// explicit formatting characters (a stand-in stands for those beyond the
// Basic Multilingual Plane). A left-to-right line without any is at level 0
// throughout, and is levelled without looking up a character's type.
const MAY_LIFT = /[\u0590-\u08FF\u200F\u202A-\u202E\u2066-\u2069\uFB1D-\uFDFF\uFE70-\uFEFF]/;

function standIn(characters: readonly string[]): string {
  return characters
    .map((character) => (character.length === 1 ? character : (STAND_INS[bidi.getBidiCharTypeName(character)] ?? "a").repeat(character.length)))
    .join("");
}

/** Characters that stand side by side on a line and read one way, in reading order. */
export interface DirectionStretch {
  text: string;
  rtl: boolean;
}

/** Characters from `start` to `end` of a line, ordered at `level` and reading right to left when `rtl`. */
interface LevelStretch {
  start: number;
  end: number;
  level: number;
  rtl: boolean;
}

export class LevelledLine {
  /** The line's characters (code points), composed. */
  readonly characters: readonly string[];
  private readonly text: string;
  private readonly paragraphLevel: number;
  /** Where each character starts in the text, in UTF-16 units, and the text's length after the last. */
  private readonly offsets: number[] = [];
  /** Each character's embedding level; an odd one reads right to left. */
  private readonly levels: Uint8Array;
  /** Where the stretch of characters at the level of each one ends. */
  private readonly levelEnds: Uint32Array;
  /** Every character is at the paragraph's level: nothing on the line moves. */
  private readonly flat: boolean;
  /** The text bidi-js levels, unit for unit as long as the line's text. */
  private readonly units: string;

  constructor(text: string, direction: Direction) {
    this.characters = lineCharacters(text);
    this.text = this.characters.join("");
    this.units = standIn(this.characters);
    let offset = 0;
    for (const character of this.characters) {
      this.offsets.push(offset);
      offset += character.length;
    }
    this.offsets.push(offset);
    const unitLevels = unitLevelsOf(this.units, direction);
    this.paragraphLevel = direction === "rtl" ? 1 : 0;
    const count = this.characters.length;
    this.levels = new Uint8Array(count);
    // The units of one character are of one type, and so of one level.
    for (let at = 0; at < count; at++) this.levels[at] = unitLevels[this.offsets[at]!]!;
    this.levelEnds = new Uint32Array(count);
    for (let at = count - 1; at >= 0; at--) {
      this.levelEnds[at] = at + 1 < count && this.levels[at + 1] === this.levels[at] ? this.levelEnds[at + 1]! : at + 1;
    }
    this.flat = count === 0 || (this.levelEnds[0] === count && this.levels[0] === this.paragraphLevel);
  }

  /** Whether the character takes the paragraph's level at the end of a line. */
  private endsLine(at: number): boolean {
    return LINE_END_TYPES.has(bidi.getBidiCharTypeName(this.units[this.offsets[at]!]!));
  }

  /**
   * The characters from `start` to `end`, set as one line, as stretches that
   * read one way, in the order they stand on the line left to right.
   */
  stretchesLeftToRight(start: number, end: number): DirectionStretch[] {
    const stretches: DirectionStretch[] = [];
    let group: LevelStretch[] = [];
    const close = () => {
      if (group.length > 0) stretches.push(this.directionStretch(group));
      group = [];
    };
    for (const stretch of this.inLineOrder(start, end)) {
      if (group.length > 0 && group[0]!.rtl !== stretch.rtl) close();
      group.push(stretch);
    }
    close();
    return stretches;
  }

  /**
   * The stretches of characters from `start` to `end` that share a level, in
   * the order they stand on the line left to right. White space at the end
   * of the line takes the paragraph's level for its place, wherever the whole
   * line went on, and keeps its own direction.
   */
  private inLineOrder(start: number, end: number): LevelStretch[] {
    let trailing = end;
    while (!this.flat && trailing > start && this.endsLine(trailing - 1)) trailing--;
    const stretches: LevelStretch[] = [];
    for (let at = start; at < end; ) {
      const stop = Math.min(this.levelEnds[at]!, at < trailing ? trailing : end);
      const level = this.levels[at]!;
      stretches.push({ start: at, end: stop, level: at < trailing ? level : this.paragraphLevel, rtl: level % 2 === 1 });
      at = stop;
    }
    reverseByLevel(stretches);
    return stretches;
  }

  /**
   * Stretches of one direction that stand side by side, left to right, as
   * one, its characters in reading order. A stretch at an odd level stands
   * on the line reversed; white space set at the paragraph's level at the end
   * of a line may read the other way than its level says.
   */
  private directionStretch(group: readonly LevelStretch[]): DirectionStretch {
    const rtl = group[0]!.rtl;
    const drawn = rtl ? [...group].reverse() : group;
    const text = drawn.map(({ start, end, level }) => {
      const read = this.text.slice(this.offsets[start], this.offsets[end]);
      return level % 2 === 1 === rtl ? read : Array.from(read).reverse().join("");
    });
    return { text: text.join(""), rtl };
  }
}

function unitLevelsOf(units: string, direction: Direction): Uint8Array {
  if (direction === "ltr" && !MAY_LIFT.test(units)) return new Uint8Array(units.length);
  return bidi.getEmbeddingLevels(units, direction).levels;
}

// Lines already levelled, by direction and text: a line measured and then
// drawn, a header on every page, or a report exported again is levelled
// once. Bounded; the oldest go.
const MOST_LINES = 1_000;
const levelledLines = new Map<string, LevelledLine>();

/** The text levelled as a line that reads in `direction`. */
export function levelledLine(text: string, direction: Direction): LevelledLine {
  const key = `${direction}\u0000${text}`;
  let line = levelledLines.get(key);
  if (!line) {
    line = new LevelledLine(text, direction);
    setBounded(levelledLines, MOST_LINES, key, line);
  }
  return line;
}

/**
 * Puts a line's stretches in the order they stand on it, given their levels:
 * from the highest level down to the lowest odd one, each run of stretches at
 * that level or higher is reversed.
 */
function reverseByLevel(stretches: LevelStretch[]): void {
  let highest = 0;
  let lowest = Infinity;
  for (const { level } of stretches) {
    highest = Math.max(highest, level);
    lowest = Math.min(lowest, level);
  }
  for (let level = highest; level >= (lowest | 1); level--) {
    for (let at = 0; at < stretches.length; at++) {
      if (stretches[at]!.level < level) continue;
      const first = at;
      while (at + 1 < stretches.length && stretches[at + 1]!.level >= level) at++;
      for (let left = first, right = at; left < right; left++, right--) {
        const stretch = stretches[left]!;
        stretches[left] = stretches[right]!;
        stretches[right] = stretch;
      }
    }
  }
}
