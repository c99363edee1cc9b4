// The look and the window transparency, and how their stored texts are read.

export type ThemeSetting = "light" | "dark" | "auto";
export type ResolvedTheme = "light" | "dark";

export const THEME_STORAGE_KEY = "quorel:theme";
export const TRANSPARENCY_STORAGE_KEY = "transparency";

export const DEFAULT_THEME: ThemeSetting = "auto";
export const DEFAULT_TRANSPARENCY = 10;
export const MIN_TRANSPARENCY = 0;
export const MAX_TRANSPARENCY = 90;
export const MIN_OPACITY_PERCENT = 100 - MAX_TRANSPARENCY;
export const MAX_OPACITY_PERCENT = 100 - MIN_TRANSPARENCY;

export function isThemeSetting(value: unknown): value is ThemeSetting {
  return value === "light" || value === "dark" || value === "auto";
}

/** Anything but the three known settings (a stale or hand-edited value) means "auto". */
export function parseThemeSetting(text: string | null): ThemeSetting {
  return isThemeSetting(text) ? text : DEFAULT_THEME;
}

export function resolveTheme(setting: ThemeSetting, systemPrefersDark: boolean): ResolvedTheme {
  if (setting === "auto") return systemPrefersDark ? "dark" : "light";
  return setting;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/**
 * A whole percentage within 0..90, or null when the value is not a number at
 * all; the upper bound keeps a window from turning fully invisible.
 */
export function normaliseTransparency(value: number): number | null {
  if (Number.isNaN(value)) return null;
  return clamp(Math.round(value), MIN_TRANSPARENCY, MAX_TRANSPARENCY);
}

/** Absent, empty or non-numeric text reads as the default; numbers are clamped. */
export function parseTransparency(text: string | null): number {
  if (text === null || text.trim() === "") return DEFAULT_TRANSPARENCY;
  const value = Number(text);
  if (!Number.isFinite(value)) return DEFAULT_TRANSPARENCY;
  return normaliseTransparency(value) ?? DEFAULT_TRANSPARENCY;
}

export function opacityPercentOf(transparency: number): number {
  return clamp(100 - transparency, MIN_OPACITY_PERCENT, MAX_OPACITY_PERCENT);
}

/** The transparency that gives this opacity, or null when it is not a number. */
export function transparencyForOpacity(percent: number): number | null {
  if (Number.isNaN(percent)) return null;
  const opacity = clamp(Math.round(percent), MIN_OPACITY_PERCENT, MAX_OPACITY_PERCENT);
  return 100 - opacity;
}
