// Looks texts up in the dictionary. A text missing from the chosen language
// falls back to English, so a half-finished translation never leaves a
// control without a label.
import { isRTL, type PageLanguage } from "./languages";
import { ARABIC } from "./texts.ar";
import { ENGLISH, type TextKey } from "./texts.en";

export type TextTable = Readonly<Record<string, string>>;
export type TextTables = Readonly<Record<string, TextTable | undefined>> & { en: TextTable };

/** Values for "{{name}}" slots; numbers are written as their plain text. */
export type TextValues = Readonly<Record<string, string | number>>;

export const TEXTS = { en: ENGLISH, ar: ARABIC } as const satisfies TextTables;

/** Every key of the dictionary, in dictionary order. */
export const TEXT_KEYS = Object.keys(ENGLISH) as TextKey[];

export interface TranslateFn {
  (key: TextKey, values?: TextValues): string;
  /** A key that is in neither table gives undefined, which a view draws as nothing. */
  (key: string, values?: TextValues): string | undefined;
}

export interface Translator {
  t: TranslateFn;
  lang: PageLanguage;
  isRTL: boolean;
}

function own(table: TextTable | undefined, key: string): string | undefined {
  return table !== undefined && Object.hasOwn(table, key) ? table[key] : undefined;
}

function fillSlots(text: string, values: TextValues): string {
  let filled = text;
  for (const [name, value] of Object.entries(values)) {
    // A replacer function, so that "$&" and the like in a value stay literal.
    filled = filled.replace(`{{${name}}}`, () => String(value));
  }
  return filled;
}

/**
 * The text of `key` in `lang`; the English text when that is empty or missing;
 * undefined when neither table has the key.
 */
export function translate(
  lang: string,
  key: string,
  values?: TextValues,
  tables: TextTables = TEXTS,
): string | undefined {
  // Inherited names ("toString", "constructor") are not keys of the dictionary.
  const local = own(tables[lang], key);
  const text = local !== undefined && local !== "" ? local : own(tables.en, key);
  if (text === undefined) return undefined;
  return values === undefined ? text : fillSlots(text, values);
}

/** The translator views use for one page language. */
export function createTranslator(lang: PageLanguage, tables: TextTables = TEXTS): Translator {
  const t = ((key: string, values?: TextValues) => translate(lang, key, values, tables)) as TranslateFn;
  return { t, lang, isRTL: isRTL(lang) };
}
