// The direction of a line of free text (a transcript line, a moment, a note,
// an AI summary, a name or a title), wherever the page draws it. An Arabic
// sentence often starts with a Latin term ("Kafka هو الخيار …") and an English
// note may hold an Arabic word, so neither the first letter nor the presence of
// an Arabic letter decides: the script with more letters does. A tie, a line
// without letters included, falls to the language the line is tagged with,
// else to the page's. Only the text's own direction follows this rule; the
// boxes, captions and layouts around it keep their own.
import type { PageLanguage } from "./languages";

type Direction = "ltr" | "rtl";

// Letters of the scripts written right to left; every other letter is read
// left to right. Marks and digits are no letters.
const RIGHT_TO_LEFT_LETTER = /[\p{Script=Arabic}\p{Script=Hebrew}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}]/u;
const LETTER = /\p{L}/gu;

/** Counts the line's letters written right to left and left to right. */
export function letterCounts(text: string): { rightToLeft: number; leftToRight: number } {
  let rightToLeft = 0;
  let leftToRight = 0;
  for (const [letter] of text.matchAll(LETTER)) {
    if (RIGHT_TO_LEFT_LETTER.test(letter)) rightToLeft++;
    else leftToRight++;
  }
  return { rightToLeft, leftToRight };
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
  const { rightToLeft, leftToRight } = letterCounts(text ?? "");
  if (rightToLeft !== leftToRight) return rightToLeft > leftToRight ? "rtl" : "ltr";
  if (tag === "ar") return "rtl";
  if (tag === "en") return "ltr";
  return pageLanguage === "ar" ? "rtl" : "ltr";
}
