import { useContext } from "react";
import { ThemeContext, type ThemeContextValue } from "./ThemeContext";

export const THEME_PROVIDER_MISSING = "useTheme must be used inside ThemeProvider";

/** The theme context; throws when the component is not under a ThemeProvider. */
export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error(THEME_PROVIDER_MISSING);
  return value;
}
