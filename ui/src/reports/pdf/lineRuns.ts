// A line of free text cut into runs, as the report draws it: Latin runs as
// Helvetica text, right-to-left runs and words Helvetica cannot print as
// pictures, set side by side left to right in the order the page's text
// engine gives the line (lineOrder.ts). A line too wide for its place is
// broken into lines that are cut the same way, each ordered as a line of its
// own.
import { helveticaCanEncode } from "./helveticaEncoding";
import { type Direction, type LevelledLine, levelledLine, lineCharacters } from "./lineOrder";

export interface Run {
  text: string;
  /** Reads right to left; such a run is always a picture. */
  rtl: boolean;
  /** Drawn as a picture by the page's text engine, not as Helvetica text. */
  picture: boolean;
}

// White space Helvetica prints as nothing, as it does a space.
const ASCII_SPACE = /[\t\n\v\f\r ]/;
const WORDS_AND_SPACES = /\s+|\S+/gu;
const SPACE = /^\s/u;

/** Whether the character must be drawn in a picture: Helvetica cannot print it, and it is not white space. */
function needsPicture(character: string): boolean {
  return !helveticaCanEncode(character) && !ASCII_SPACE.test(character);
}

function someNeedPicture(text: string): boolean {
  for (const character of text) if (needsPicture(character)) return true;
  return false;
}

/**
 * A left-to-right run as Helvetica text and pictures. A word (a run between
 * white space) that holds a character Helvetica cannot print is drawn whole
 * as a picture, so that a name is never cut into pieces of two kinds; the
 * white space between two such words goes into one picture with them.
 */
function byEncoding(text: string): Run[] {
  // Most runs are Latin text through and through: one run, no word to weigh.
  if (!someNeedPicture(text)) return text === "" ? [] : [{ text, rtl: false, picture: false }];
  const pieces = Array.from(text.matchAll(WORDS_AND_SPACES), ([piece]) => ({
    piece,
    space: SPACE.test(piece),
    picture: someNeedPicture(piece),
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

/**
 * The characters from `start` to `end` of the line, set as one line, as runs
 * of one direction and one kind, left to right. Characters that stand side by
 * side at right-to-left levels make one picture, handed its characters in
 * reading order, so that the page's text engine joins and mirrors them as on
 * the page; those at left-to-right levels are cut by what Helvetica prints.
 */
export function runsBetween(line: LevelledLine, start: number, end: number): Run[] {
  return line
    .stretchesLeftToRight(start, end)
    .flatMap(({ text, rtl }) => (rtl ? [{ text, rtl, picture: true }] : byEncoding(text)));
}

/** The runs of a whole line that reads in `direction`, left to right as they are drawn. */
export function lineRuns(text: string, direction: Direction): Run[] {
  const line = levelledLine(text, direction);
  return runsBetween(line, 0, line.characters.length);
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

/**
 * Whether any of the text is drawn as a picture: Helvetica cannot print it,
 * as it can print no letter of a right-to-left script.
 */
export function holdsPicture(text: string): boolean {
  return lineCharacters(text).some(needsPicture);
}
