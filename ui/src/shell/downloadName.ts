// How long a download's name may be. The desktop's file systems hold 255
// bytes of UTF-8 in one file name, and the shell shortens any longer name it
// is given; a name made here is cut in its variable part instead, so that
// what tells the file apart (its date, "-candidate-comparison.csv") stays.

/** The bytes of UTF-8 one file name may have. */
export const FILE_NAME_BYTES = 255;

function utf8Bytes(codePoint: number): number {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  // A lone surrogate is written as U+FFFD, in three bytes.
  if (codePoint < 0x10000) return 3;
  return 4;
}

/**
 * `part` cut, by whole code points so that no letter is split, to what a file
 * name of FILE_NAME_BYTES holds beside `rest`, the name's fixed text.
 */
export function fitNamePart(part: string, rest: string): string {
  let room = FILE_NAME_BYTES;
  for (const character of rest) room -= utf8Bytes(character.codePointAt(0)!);
  let kept = "";
  for (const character of part) {
    room -= utf8Bytes(character.codePointAt(0)!);
    if (room < 0) break;
    kept += character;
  }
  return kept;
}
