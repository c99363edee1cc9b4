// The two languages the page speaks and the three an interview may be held
// in, with the short names and tags the views show for them. Every reader here
// accepts any text, because the values come from storage and from the core.

/** The language the page is drawn in. */
export type PageLanguage = "en" | "ar";

/** The language some content is written in, or the one an interview is held in. */
export type ContentLanguage = "ar" | "en" | "mixed";

/** Only "ar" selects Arabic; anything else, stored or not, means English. */
export function toPageLanguage(value: unknown): PageLanguage {
  return value === "ar" ? "ar" : "en";
}

/** The value when it is one of "ar", "en" or "mixed", else undefined. */
export function asContentLanguage(value: unknown): ContentLanguage | undefined {
  return value === "ar" || value === "en" || value === "mixed" ? value : undefined;
}

export function isRTL(language: string): boolean {
  return language === "ar";
}

export function directionOf(language: string): "rtl" | "ltr" {
  return isRTL(language) ? "rtl" : "ltr";
}

/** "Arabic", "Mixed" or "English"; unknown values are English. */
export function languageName(language: string | null | undefined): string {
  if (language === "ar") return "Arabic";
  if (language === "mixed") return "Mixed";
  return "English";
}

/** The tag of transcript lines and badges: "AR", "AR/EN" or "EN". */
export function languageTag(language: string | null | undefined): string {
  if (language === "ar") return "AR";
  if (language === "mixed") return "AR/EN";
  return "EN";
}
