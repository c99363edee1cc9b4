// Chooses the page's light or dark look and the window transparency, applies
// both to the document element and keeps them in browser storage. One provider
// per window, as the outermost wrapper of the page; each window follows its own
// system-scheme watch and picks up the other window's choice only at its next
// start.

import { useCallback, useLayoutEffect, useMemo, useState, type ReactNode } from "react";
import { setWindowTheme } from "../bridge";
import { readStored, writeStored } from "../storage";
import { ThemeContext, type ThemeContextValue } from "./ThemeContext";
import {
  THEME_STORAGE_KEY,
  TRANSPARENCY_STORAGE_KEY,
  isThemeSetting,
  normaliseTransparency,
  opacityPercentOf,
  parseThemeSetting,
  parseTransparency,
  resolveTheme,
  transparencyForOpacity,
  type ThemeSetting,
} from "./settings";
import { useSystemPrefersDark } from "./systemScheme";

export function ThemeProvider({ children }: { children?: ReactNode }) {
  const [theme, setThemeState] = useState<ThemeSetting>(() =>
    parseThemeSetting(readStored(THEME_STORAGE_KEY)),
  );
  const [transparency, setTransparency] = useState(() =>
    parseTransparency(readStored(TRANSPARENCY_STORAGE_KEY)),
  );
  const systemPrefersDark = useSystemPrefersDark();
  const resolvedTheme = resolveTheme(theme, systemPrefersDark);

  // Layout effects run before the first paint, so a dark page never flashes light.
  useLayoutEffect(() => {
    const root = document.documentElement;
    root.classList.toggle("dark", resolvedTheme === "dark");
    root.setAttribute("data-theme", resolvedTheme);
    root.style.colorScheme = resolvedTheme;
    // The choice, not the look: "auto" must survive a change of the system scheme.
    writeStored(THEME_STORAGE_KEY, theme);
  }, [theme, resolvedTheme]);

  // What the window shows before the page paints follows the look, now and at
  // the window's next opening.
  useLayoutEffect(() => setWindowTheme(resolvedTheme), [resolvedTheme]);

  useLayoutEffect(() => {
    const style = document.documentElement.style;
    style.setProperty("--opacity", String((100 - transparency) / 100));
    style.setProperty("--backdrop-blur", transparency > 0 ? "blur(12px)" : "none");
  }, [transparency]);

  // Callers outside TypeScript's reach (a select's value) must not store garbage.
  const setTheme = useCallback((next: ThemeSetting) => {
    if (isThemeSetting(next)) setThemeState(next);
  }, []);

  const onSetTransparency = useCallback((value: number) => {
    const next = normaliseTransparency(value);
    if (next === null) return;
    writeStored(TRANSPARENCY_STORAGE_KEY, String(next));
    setTransparency(next);
  }, []);

  const setOpacityPercent = useCallback(
    (percent: number) => {
      const next = transparencyForOpacity(percent);
      if (next !== null) onSetTransparency(next);
    },
    [onSetTransparency],
  );

  const value = useMemo<ThemeContextValue>(
    () => ({
      theme,
      setTheme,
      resolvedTheme,
      transparency,
      onSetTransparency,
      opacityPercent: opacityPercentOf(transparency),
      setOpacityPercent,
    }),
    [theme, setTheme, resolvedTheme, transparency, onSetTransparency, setOpacityPercent],
  );

  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
