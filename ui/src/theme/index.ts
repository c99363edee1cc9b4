// The page's light and dark looks and window transparency: wrap the page in
// ThemeProvider, read or change the choice with useTheme.

export { ThemeProvider } from "./ThemeProvider";
export { useTheme, THEME_PROVIDER_MISSING } from "./useTheme";
export { ThemeToggle } from "./ThemeToggle";
export { Logo, LOGO_SRC, DEFAULT_LOGO_HEIGHT, type LogoProps } from "./Logo";
export type { ThemeContextValue } from "./ThemeContext";
export {
  THEME_STORAGE_KEY,
  TRANSPARENCY_STORAGE_KEY,
  type ResolvedTheme,
  type ThemeSetting,
} from "./settings";
