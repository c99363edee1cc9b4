// A list written out in running text: an Arabic list takes the Arabic comma.
import type { PageLanguage } from "./languages";

export function joinList(items: readonly string[], lang: PageLanguage | string): string {
  return items.join(lang === "ar" ? "، " : ", ");
}
