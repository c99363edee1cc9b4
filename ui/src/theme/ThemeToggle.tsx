// The three theme buttons of the menu panel. Styled by the "theme-toggle"
// rules of the stylesheet, which key the current button on "is-active".

import { useTheme } from "./useTheme";
import type { ThemeSetting } from "./settings";

const CHOICES: ReadonlyArray<{ value: ThemeSetting; symbol: string; label: string }> = [
  { value: "light", symbol: "☀️", label: "Light" },
  { value: "dark", symbol: "🌙", label: "Dark" },
  { value: "auto", symbol: "⚙️", label: "Auto" },
];

export function ThemeToggle() {
  const { theme, setTheme, resolvedTheme } = useTheme();
  return (
    <div
      className="theme-toggle"
      role="group"
      aria-label={`Theme selection, currently ${theme} (${resolvedTheme})`}
    >
      {CHOICES.map(({ value, symbol, label }) => {
        const active = theme === value;
        return (
          <button
            key={value}
            type="button"
            className={active ? "is-active" : undefined}
            aria-pressed={active}
            title={`${label} theme`}
            onClick={() => setTheme(value)}
          >
            {/* The symbol is decoration; the label alone names the button. */}
            <span aria-hidden="true">{symbol}</span> {label}
          </button>
        );
      })}
    </div>
  );
}
