// The page's texts and language rules, for the views to import from one place.
export { LanguageProvider } from "./LanguageProvider";
export { LanguageContext, useLanguage, type LanguageContextValue, type LanguageTools } from "./context";
export {
  asContentLanguage,
  directionOf,
  isRTL,
  languageName,
  languageTag,
  toPageLanguage,
  type ContentLanguage,
  type PageLanguage,
} from "./languages";
export { detectContentLanguage } from "./detect";
export { textDirection } from "./textDirection";
export { EnglishText } from "./EnglishText";
export { WrittenLines } from "./WrittenLines";
export { formatNumber, formatPercent } from "./formatNumber";
export { scoreOutOfFive, scoreText } from "./scoreText";
export { joinList } from "./joinList";
export {
  TEXTS,
  TEXT_KEYS,
  createTranslator,
  translate,
  type TextTable,
  type TextTables,
  type TextValues,
  type TranslateFn,
  type Translator,
} from "./translate";
export type { TextKey } from "./texts.en";
export {
  PAGE_LANGUAGE_KEY,
  candidateLanguageKey,
  readCandidateLanguage,
  readPageLanguage,
  readRoleLanguage,
  roleLanguageKey,
  writeCandidateLanguage,
  writePageLanguage,
  writeRoleLanguage,
} from "./storage";
