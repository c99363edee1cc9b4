// Holds the page language of one window. The window's page reads the stored
// choice once when it starts and does not watch storage afterwards, so a
// switch in one window reaches another only when that one reloads.
import { useCallback, useLayoutEffect, useMemo, useState, type ReactNode } from "react";
import { LanguageContext } from "./context";
import { directionOf, type PageLanguage } from "./languages";
import { readPageLanguage, writePageLanguage } from "./storage";

export function LanguageProvider({ children }: { children?: ReactNode }) {
  const [lang, setLangState] = useState<PageLanguage>(() => readPageLanguage());

  const setLang = useCallback((next: PageLanguage) => {
    setLangState(next);
    writePageLanguage(next);
  }, []);

  // Before paint, so that an Arabic window is never drawn left-to-right first.
  // The stylesheet's mirrored rules key on the document's direction.
  useLayoutEffect(() => {
    const root = document.documentElement;
    root.dir = directionOf(lang);
    root.lang = lang;
  }, [lang]);

  const value = useMemo(() => ({ lang, setLang }), [lang, setLang]);
  return <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>;
}
