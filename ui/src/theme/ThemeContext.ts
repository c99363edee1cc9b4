// The value the theme provider shares with the views. Kept apart from the
// provider so the hook and the provider do not import each other.

import { createContext } from "react";
import type { ResolvedTheme, ThemeSetting } from "./settings";

export interface ThemeContextValue {
  /** The user's choice, as stored. */
  theme: ThemeSetting;
  setTheme: (theme: ThemeSetting) => void;
  /** The look actually shown: the system's scheme when the choice is "auto". */
  resolvedTheme: ResolvedTheme;
  /** Whole percent, 0..90. */
  transparency: number;
  /** Rounds, clamps to 0..90, stores and applies; a NaN is ignored. */
  onSetTransparency: (transparency: number) => void;
  /** 100 − transparency, so always 10..100. */
  opacityPercent: number;
  /** Rounds, clamps to 10..100 and sets the transparency to 100 minus it. */
  setOpacityPercent: (percent: number) => void;
}

export const ThemeContext = createContext<ThemeContextValue | null>(null);
