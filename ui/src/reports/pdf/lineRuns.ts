// A line of free text cut into runs, as the report draws it: Latin runs as
// Helvetica text, right-to-left runs and words Helvetica cannot print as
// pictures, set side by side in the line's own order. The line's direction
// comes from the page's one rule; here each character finds the run it
// belongs to, and a line too wide for its place is broken into lines that are
// cut the same way.
import { isRightToLeftLetter } from "../../i18n/textDirection";
import { hasArabicLetter } from "./runPicture";
import { helveticaCanEncode } from "./helveticaEncoding";

export type Direction = "ltr" | "rtl";

export interface Run {
  text: string;
  /** Reads right to left; such a run is always a picture. */
  rtl: boolean;
  /** Drawn as a picture by the page's text engine, not as Helvetica text. */
  picture: boolean;
}

const MARK = /\p{M}/u;
const LETTER = /\p{L}/u;
const DIGIT = /\p{N}/u;
// Signs that stand before or after a number as part of it: "85%", "$40", "30°".
const NUMBER_SIGN = /[#%\u00B0\u00B1\u2030-\u2034\u2213\p{Sc}]/u;
// White space Helvetica prints as nothing, as it does a space.
const ASCII_SPACE = /[\t\n\v\f\r ]/;
const WORDS_AND_SPACES = /\s+|\S+/gu;
const SPACE = /^\s/u;
const BRACKETS = new Map([
  ["(", ")"],
  ["[", "]"],
  ["{", "}"],
]);

/**
 * The direction a letter reads in; null for anything else. Every character
 * of the Arabic blocks (its digits and punctuation included) reads right to
 * left, since Helvetica cannot draw it.
 */
function letterDirection(character: string): Direction | null {
  if (hasArabicLetter(character) || isRightToLeftLetter(character)) return "rtl";
  return LETTER.test(character) ? "ltr" : null;
}

function nearestStrong(strong: readonly (Direction | null)[], from: number, step: 1 | -1): Direction | null {
  for (let at = from; at >= 0 && at < strong.length; at += step) {
    if (strong[at]) return strong[at]!;
  }
  return null;
}

/** The pairs of matching brackets, by the position of the opening one, in that order. */
function bracketPairs(characters: readonly string[]): [number, number][] {
  const pairs: [number, number][] = [];
  const open: number[] = [];
  characters.forEach((character, at) => {
    if (BRACKETS.has(character)) open.push(at);
    let match = open.length - 1;
    while (match >= 0 && BRACKETS.get(characters[open[match]!]!) !== character) match--;
    if (match >= 0) {
      pairs.push([open[match]!, at]);
      open.length = match;
    }
  });
  return pairs.sort((a, b) => a[0] - b[0]);
}

/**
 * A pair of brackets reads with what it holds: in the line's direction when
 * it holds a letter of that direction; in the other when it holds only
 * letters of the other and follows one of them, so that "(Payments)" after
 * "QA Lead" stays whole in a right-to-left line.
 */
function resolveBrackets(characters: readonly string[], strong: (Direction | null)[], direction: Direction): void {
  for (const [open, close] of bracketPairs(characters)) {
    const inside = new Set(strong.slice(open + 1, close).filter((found) => found !== null));
    if (inside.size === 0) continue;
    const before = nearestStrong(strong, open - 1, -1) ?? direction;
    const resolved = inside.has(direction) || before === direction ? direction : before;
    strong[open] = strong[close] = resolved;
  }
}

/**
 * Signs that touch a number (directly, or through other signs) read in the
 * direction of its digits, so that "uptime 99.9%" keeps its percent sign at
 * the number's end in a right-to-left line, as the page shows it.
 */
function attachNumberSigns(characters: readonly string[], strong: (Direction | null)[]): void {
  const isSign = (at: number) => NUMBER_SIGN.test(characters[at]!) && strong[at] === null;
  const digitDirection = (at: number) => (at >= 0 && at < characters.length && DIGIT.test(characters[at]!) ? strong[at]! : null);
  for (let start = 0; start < characters.length; ) {
    if (!isSign(start)) {
      start++;
      continue;
    }
    let end = start;
    while (end < characters.length && isSign(end)) end++;
    const number = digitDirection(start - 1) ?? digitDirection(end);
    if (number) strong.fill(number, start, end);
    start = end;
  }
}

/**
 * The direction of each character (by code point) of a line that reads in
 * `direction`. Spaces and punctuation go with the letters on both sides when
 * those read the same way, else with the line; a mark goes with what it marks.
 */
export function characterDirections(characters: readonly string[], direction: Direction): Direction[] {
  const strong: (Direction | null)[] = [];
  let lastLetter: Direction | null = null;
  for (const character of characters) {
    const letter = MARK.test(character) && !hasArabicLetter(character) ? null : letterDirection(character);
    if (letter) lastLetter = letter;
    // A number reads with the letters before it: "كلمة10" is one right-to-left word.
    strong.push(letter ?? (DIGIT.test(character) ? (lastLetter ?? direction) : null));
  }
  attachNumberSigns(characters, strong);
  resolveBrackets(characters, strong, direction);
  const resolved: Direction[] = [];
  characters.forEach((character, at) => {
    const own = strong[at];
    if (own) {
      resolved.push(own);
    } else if (MARK.test(character) && at > 0) {
      resolved.push(resolved[at - 1]!);
    } else {
      const before = nearestStrong(strong, at - 1, -1) ?? direction;
      const after = nearestStrong(strong, at + 1, 1) ?? direction;
      resolved.push(before === after ? before : direction);
    }
  });
  return resolved;
}

/** Whether a character of a left-to-right run must be drawn as a picture. */
function needsPicture(character: string): boolean {
  return !helveticaCanEncode(character) && !ASCII_SPACE.test(character);
}

/**
 * A left-to-right run as Helvetica text and pictures. A word (a run between
 * white space) that holds a character Helvetica cannot print is drawn whole
 * as a picture, so that a name is never cut into pieces of two kinds; the
 * white space between two such words goes into one picture with them.
 */
function byEncoding(text: string): Run[] {
  const pieces = Array.from(text.matchAll(WORDS_AND_SPACES), ([piece]) => ({
    piece,
    space: SPACE.test(piece),
    picture: Array.from(piece).some(needsPicture),
  }));
  const runs: Run[] = [];
  pieces.forEach(({ piece, space, picture }, at) => {
    const drawnAsPicture = picture || (space && Boolean(pieces[at - 1]?.picture && pieces[at + 1]?.picture));
    const last = runs.at(-1);
    if (last && last.picture === drawnAsPicture) last.text += piece;
    else runs.push({ text: piece, rtl: false, picture: drawnAsPicture });
  });
  return runs;
}

/** The characters from `start` to `end` as runs of one direction and one kind, in reading order. */
export function runsBetween(characters: readonly string[], directions: readonly Direction[], start: number, end: number): Run[] {
  const byDirection: { text: string; rtl: boolean }[] = [];
  for (let at = start; at < end; at++) {
    const rtl = directions[at] === "rtl";
    const last = byDirection.at(-1);
    if (last && last.rtl === rtl) last.text += characters[at]!;
    else byDirection.push({ text: characters[at]!, rtl });
  }
  return byDirection.flatMap((run) => (run.rtl ? [{ ...run, picture: true }] : byEncoding(run.text)));
}

/** Runs in reading order as they stand on the page, left to right. */
export function leftToRight<T>(runs: readonly T[], direction: Direction): T[] {
  return direction === "rtl" ? [...runs].reverse() : [...runs];
}

/**
 * Runs in reading order as they stand on the page, left to right. In a
 * right-to-left line each stretch of left-to-right runs (text and pictures
 * of one Latin phrase) trades places with the others as one, and keeps its
 * own order.
 */
export function runsLeftToRight(runs: readonly Run[], direction: Direction): Run[] {
  if (direction === "ltr") return [...runs];
  const stretches: Run[][] = [];
  for (const run of runs) {
    const last = stretches.at(-1);
    if (last && !last[0]!.rtl && !run.rtl) last.push(run);
    else stretches.push([run]);
  }
  return stretches.reverse().flat();
}

/**
 * The characters (code points) of a line as it is drawn: an accent typed
 * apart from its letter is joined to it where one character holds both, so
 * "Rene\u0301e" is Helvetica's "Renée".
 */
export function lineCharacters(text: string): string[] {
  return Array.from(text.normalize("NFC"));
}

/** The runs of a whole line that reads in `direction`, left to right as they are drawn. */
export function lineRuns(text: string, direction: Direction): Run[] {
  const characters = lineCharacters(text);
  const runs = runsBetween(characters, characterDirections(characters, direction), 0, characters.length);
  return runsLeftToRight(runs, direction);
}

/**
 * Where a line of `count` characters breaks, as [start, end) ranges: at
 * spaces, each range as long as `fits` allows, the spaces at a break left
 * out. A word that fits no line alone is cut where it must be.
 */
export function breakLine(characters: readonly string[], fits: (start: number, end: number) => boolean): [number, number][] {
  const count = characters.length;
  const isSpace = (at: number) => characters[at] === " ";
  const wordEnd = (from: number) => {
    let at = from;
    while (at < count && !isSpace(at)) at++;
    return at;
  };
  const lines: [number, number][] = [];
  let start = 0;
  while (start < count && isSpace(start)) start++;
  while (start < count) {
    let end = wordEnd(start);
    if (!fits(start, end)) {
      // One word too wide for a line: as many of its characters as fit, at least one.
      let cut = start + 1;
      while (cut < end && fits(start, cut + 1)) cut++;
      end = cut;
    } else {
      for (;;) {
        let next = end;
        while (next < count && isSpace(next)) next++;
        if (next >= count) break;
        const further = wordEnd(next);
        if (!fits(start, further)) break;
        end = further;
      }
    }
    lines.push([start, end]);
    start = end;
    while (start < count && isSpace(start)) start++;
  }
  return lines;
}

/** Whether any of the text is drawn as a picture: it reads right to left, or Helvetica cannot print it. */
export function holdsPicture(text: string): boolean {
  return lineCharacters(text).some((character) => letterDirection(character) === "rtl" || needsPicture(character));
}
