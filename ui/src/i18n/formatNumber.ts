// Numbers in Arabic pages are written with Arabic-Indic digits and the Saudi
// separators; English pages show the value exactly as the data gave it. A
// number given as text keeps the decimals it was written with ("4.0" is
// "٤٫٠", not "٤"), as a score shown to one decimal must in both languages.
import type { PageLanguage } from "./languages";

// The numbering system is named outright so that the digits do not hang on
// which default the webview's locale data gives "ar-SA".
const ARABIC_NUMBERS = new Intl.NumberFormat("ar-SA", { numberingSystem: "arab" });

function arabicWithDecimals(decimals: number): Intl.NumberFormat {
  return new Intl.NumberFormat("ar-SA", {
    numberingSystem: "arab",
    minimumFractionDigits: decimals,
    maximumFractionDigits: decimals,
  });
}

export function formatNumber(value: number | string, lang: PageLanguage | string): string {
  if (lang !== "ar") return String(value);
  const decimals = typeof value === "string" ? /\.(\d+)$/.exec(value.trim())?.[1]?.length : undefined;
  return (decimals === undefined ? ARABIC_NUMBERS : arabicWithDecimals(decimals)).format(Number(value));
}
