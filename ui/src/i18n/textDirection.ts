// The direction of a line of free text (a transcript line, a moment, a note,
// an AI summary, a name or a title), wherever the page draws it. Bilingual
// people write Arabic sentences full of Latin terms ("الـ consumer group عندنا
// يسوي rebalance …") and English sentences that hold an Arabic word or name,
// so neither the first letter nor a count of letters decides (Latin terms are
// long, Arabic words short): the words do. A word is a run between white
// space, in the script of its first letter; words without a letter (numbers,
// signs), web addresses and e-mail addresses are not counted. A line whose
// counted words are mostly of one script (more than 55 % right to left, or
// fewer than 25 %) reads in that script's direction. Between the two, a
// reader goes by the language that frames the line, and the frame shows in
// its first word: "يستخدم React Native و Flutter." reads right to left,
// "Interviewed by عبدالله بن سعيد الغامدي and Sarah." left to right. A line
// with no counted word falls to the language the line is tagged with, else to
// the page's. Only the text's own direction follows this rule; the boxes,
// captions, list bullets and layouts around it keep their own.
//
// Known limits: an English sentence that opens with a long Arabic name reads
// right to left ("محمد بن عبدالله العتيبي led the design review.": four words
// of eight, the first Arabic), and so does a short English frame around a
// longer Arabic quote (more than 55 % of its words Arabic).
import type { PageLanguage } from "./languages";

type Direction = "ltr" | "rtl";

// The scripts written right to left; a letter of any other is read left to right.
const RIGHT_TO_LEFT_SCRIPT = /[\p{Script=Arabic}\p{Script=Hebrew}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}]/u;
const LETTER = /\p{L}/u;
const WHITE_SPACE = /\s+/u;
// "https://…", "www.…", after any opening bracket or quote.
const WEB_ADDRESS = /^[^\p{L}\p{N}]*(?:[a-z][a-z0-9+.-]*:\/\/|www\.)/iu;
const EMAIL_ADDRESS = /[^\s@]@[^\s@]+\.[^\s@]/u;
// Shares of counted words in a right-to-left script, in per cent: above the
// first the line reads right to left, below the second left to right, and
// from one to the other (both included) its first counted word decides.
const MOSTLY_RIGHT_TO_LEFT_PERCENT = 55;
const MOSTLY_LEFT_TO_RIGHT_PERCENT = 25;

/** Whether one letter belongs to a script written right to left. */
export function isRightToLeftLetter(character: string): boolean {
  return LETTER.test(character) && RIGHT_TO_LEFT_SCRIPT.test(character);
}

/** The direction a word counts for, or null when it is not counted. */
function wordDirection(word: string): Direction | null {
  if (WEB_ADDRESS.test(word) || EMAIL_ADDRESS.test(word)) return null;
  const letter = LETTER.exec(word)?.[0];
  if (letter === undefined) return null;
  return isRightToLeftLetter(letter) ? "rtl" : "ltr";
}

/**
 * "rtl" or "ltr" for one line of free text. `tag` is the language the line is
 * stored with ("ar", "en"; "mixed" or anything else gives no preference).
 */
export function textDirection(
  text: string | null | undefined,
  pageLanguage: PageLanguage,
  tag?: string | null,
): Direction {
  let counted = 0;
  let rightToLeft = 0;
  let first: Direction | null = null;
  for (const word of (text ?? "").split(WHITE_SPACE)) {
    const direction = wordDirection(word);
    if (direction === null) continue;
    first ??= direction;
    counted++;
    if (direction === "rtl") rightToLeft++;
  }
  if (first !== null) {
    // Compared in whole numbers, so that the limits themselves fall inside the band.
    if (rightToLeft * 100 > counted * MOSTLY_RIGHT_TO_LEFT_PERCENT) return "rtl";
    if (rightToLeft * 100 < counted * MOSTLY_LEFT_TO_RIGHT_PERCENT) return "ltr";
    return first;
  }
  if (tag === "ar") return "rtl";
  if (tag === "en") return "ltr";
  return pageLanguage === "ar" ? "rtl" : "ltr";
}
