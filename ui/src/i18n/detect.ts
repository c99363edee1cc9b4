// Judges which language a text is written in, for transcript tags
// and for choosing the direction of questions.
import type { ContentLanguage } from "./languages";

// Arabic, Arabic Supplement and Arabic Extended-A. The whole blocks count,
// Arabic-Indic digits and Arabic punctuation included, not only the letters.
const ARABIC = /[\u0600-\u06FF\u0750-\u077F\u08A0-\u08FF]/g;
const LATIN = /[A-Za-z]/g;

// A few borrowed words ("API", "React") in an Arabic sentence, or the other
// way round, must not turn it mixed; 12 % of the other script does.
const MIXED_RATIO_PERCENT = 12;

function count(text: string, letters: RegExp): number {
  return text.match(letters)?.length ?? 0;
}

/** "ar", "en" or "mixed"; text with no letters of either kind is "en". */
export function detectContentLanguage(text: string | null | undefined): ContentLanguage {
  const source = text ?? "";
  const arabic = count(source, ARABIC);
  const latin = count(source, LATIN);
  const smaller = Math.min(arabic, latin);
  const larger = Math.max(arabic, latin);
  // Compared in whole numbers so that a ratio of exactly 0.12 is never lost
  // to rounding.
  if (smaller > 0 && smaller * 100 >= larger * MIXED_RATIO_PERCENT) return "mixed";
  return arabic > latin ? "ar" : "en";
}
