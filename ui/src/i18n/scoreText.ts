// A score as every view shows it: always one decimal, so 4 reads "4.0" (in
// Arabic "٤٫٠"), which the page's plain number format would shorten to "4".
import { formatNumber } from "./formatNumber";
import type { PageLanguage } from "./languages";

const ARABIC_ONE_DECIMAL = new Intl.NumberFormat("ar-SA", {
  numberingSystem: "arab",
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
});

export function scoreText(score: number, lang: PageLanguage | string): string {
  return lang === "ar" ? ARABIC_ONE_DECIMAL.format(score) : score.toFixed(1);
}

/** The score over the top of the scale: "4.0/5", in Arabic "٤٫٠/٥". */
export function scoreOutOfFive(score: number, lang: PageLanguage | string): string {
  return `${scoreText(score, lang)}/${formatNumber(5, lang)}`;
}
