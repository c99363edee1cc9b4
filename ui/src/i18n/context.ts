// What every view gets from the language provider, and what it gets when it is
// drawn without one (tests, a view rendered alone): English and a setter that
// does nothing.
import { createContext, useContext } from "react";
import { directionOf, type PageLanguage } from "./languages";
import { formatNumber, formatPercent } from "./formatNumber";
import { joinList } from "./joinList";
import { scoreOutOfFive, scoreText } from "./scoreText";
import { textDirection } from "./textDirection";
import { createTranslator, type TranslateFn } from "./translate";

export interface LanguageContextValue {
  lang: PageLanguage;
  setLang: (lang: PageLanguage) => void;
}

export const LanguageContext = createContext<LanguageContextValue>({
  lang: "en",
  setLang: () => {},
});

export interface LanguageTools extends LanguageContextValue {
  isRTL: boolean;
  dir: "rtl" | "ltr";
  t: TranslateFn;
  /** The number formatter for the current page language. */
  formatNumber: (value: number | string) => string;
  /** A percentage written by the number rule for the current page language. */
  formatPercent: (value: number | string) => string;
  /** A score to one decimal ("4.0", "٤٫٠"). */
  formatScore: (score: number) => string;
  /** A score to one decimal over the top of the scale ("4.0/5", "٤٫٠/٥"). */
  formatScoreOutOfFive: (score: number) => string;
  /** The items of a list, joined with the current language's comma. */
  formatList: (items: readonly string[]) => string;
  /** The direction of a line of free text on this page (see textDirection). */
  directionOfText: (text: string | null | undefined, tag?: string | null) => "rtl" | "ltr";
}

// One set of tools per language, so that `t` and the formatters keep their
// identity across renders and are safe to list as effect dependencies.
const TOOLS: Record<PageLanguage, Omit<LanguageTools, "setLang">> = {
  en: tools("en"),
  ar: tools("ar"),
};

function tools(lang: PageLanguage): Omit<LanguageTools, "setLang"> {
  const { t, isRTL } = createTranslator(lang);
  return {
    lang,
    isRTL,
    dir: directionOf(lang),
    t,
    formatNumber: (value) => formatNumber(value, lang),
    formatPercent: (value) => formatPercent(value, lang),
    formatScore: (score) => scoreText(score, lang),
    formatScoreOutOfFive: (score) => scoreOutOfFive(score, lang),
    formatList: (items) => joinList(items, lang),
    directionOfText: (text, tag) => textDirection(text, lang, tag),
  };
}

/** The page language, its setter, and the translator and formatter for it. */
export function useLanguage(): LanguageTools {
  const { lang, setLang } = useContext(LanguageContext);
  return { ...TOOLS[lang], setLang };
}
