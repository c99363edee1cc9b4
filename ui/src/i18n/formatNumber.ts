// Numbers in Arabic pages are written with Arabic-Indic digits and the Saudi
// separators; English pages show the value exactly as the data gave it.
import type { PageLanguage } from "./languages";

// The numbering system is named outright so that the digits do not hang on
// which default the webview's locale data gives "ar-SA".
const ARABIC_NUMBERS = new Intl.NumberFormat("ar-SA", { numberingSystem: "arab" });

export function formatNumber(value: number | string, lang: PageLanguage | string): string {
  return lang === "ar" ? ARABIC_NUMBERS.format(Number(value)) : String(value);
}
