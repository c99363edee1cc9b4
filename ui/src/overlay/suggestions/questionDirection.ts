// Questions in Arabic read right to left, whatever the page language.
import { detectContentLanguage } from "../../i18n";

export function questionDirection(text: string): "rtl" | "ltr" {
  return detectContentLanguage(text) === "ar" ? "rtl" : "ltr";
}
