// Numbers in Arabic pages are written with Arabic-Indic digits and the Saudi
// separators; English pages show the value exactly as the data gave it.
import type { PageLanguage } from "./languages";

// The numbering system is named outright so that the digits do not hang on
// which default the webview's locale data gives "ar-SA".
const ARABIC_NUMBERS = new Intl.NumberFormat("ar-SA", { numberingSystem: "arab" });

export function formatNumber(value: number | string, lang: PageLanguage | string): string {
  return lang === "ar" ? ARABIC_NUMBERS.format(Number(value)) : String(value);
}

// A percentage is its number and "%". The locale's own percent form for
// Arabic follows the sign with an Arabic letter mark, so that the sign stands
// after the number in reading order, on its left, whatever the direction of
// the line around it; the page's Arabic percentages keep that mark too.
const ARABIC_LETTER_MARK = "\u061C";

export function formatPercent(value: number | string, lang: PageLanguage | string): string {
  const sign = lang === "ar" ? `%${ARABIC_LETTER_MARK}` : "%";
  return formatNumber(value, lang) + sign;
}
