// Colours as the page draws them in each look, worked out from its own
// stylesheets: the theme tokens of tokens.css (the light values on :root, the
// dark ones on :root.dark), the rules that name an element's classes, and the
// WCAG contrast ratio between two colours.
import { PAGE_RULES, type StyleRule } from "./stylesheets";

export type Look = "light" | "dark";
export const LOOKS: readonly Look[] = ["light", "dark"];

export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

const DARK_PREFIXES = [":root.dark ", ".dark "];

function plainRules(rules: StyleRule[]): StyleRule[] {
  return rules.filter((rule) => rule.media === null);
}

/** The custom properties in force on the document element in `look`. */
export function themeTokens(look: Look, rules = PAGE_RULES): Map<string, string> {
  const tokens = new Map<string, string>();
  const scopes = look === "dark" ? [":root", ":root.dark"] : [":root"];
  for (const scope of scopes) {
    for (const rule of plainRules(rules)) {
      if (!rule.selectors.includes(scope)) continue;
      for (const [name, value] of rule.declarations) if (name.startsWith("--")) tokens.set(name, value);
    }
  }
  return tokens;
}

/** `value` with every var() replaced by its token's value in `look`. */
export function substituteTokens(value: string, look: Look, rules = PAGE_RULES): string {
  const tokens = themeTokens(look, rules);
  let text = value;
  for (let round = 0; round < 10 && text.includes("var("); round++) {
    text = text.replace(/var\(\s*(--[\w-]+)\s*(?:,\s*([^()]*))?\)/g, (_, name: string, fallback?: string) => {
      const token = tokens.get(name) ?? fallback;
      if (token === undefined) throw new Error(`no token ${name} in the ${look} look`);
      return token.trim();
    });
  }
  return text;
}

const COLOUR = /#[0-9a-f]{3,8}\b|rgba?\([^)]*\)|\btransparent\b|\bcurrentcolor\b/i;

export function parseColour(text: string): Rgba {
  const value = text.trim().toLowerCase();
  if (value === "transparent") return { r: 0, g: 0, b: 0, a: 0 };
  if (value.startsWith("#")) {
    let hex = value.slice(1);
    if (hex.length <= 4) hex = [...hex].map((digit) => digit + digit).join("");
    const channel = (at: number) => parseInt(hex.slice(at, at + 2), 16);
    return { r: channel(0), g: channel(2), b: channel(4), a: hex.length === 8 ? channel(6) / 255 : 1 };
  }
  const numbers = /^rgba?\(([^)]*)\)$/.exec(value)?.[1]?.split(/[\s,/]+/).filter((n) => n !== "").map(Number);
  if (!numbers || numbers.length < 3 || numbers.some(Number.isNaN)) throw new Error(`not a colour: ${text}`);
  const [r, g, b, a = 1] = numbers as [number, number, number, number?];
  return { r, g, b, a };
}

/** `colour` laid over an opaque `backdrop`. */
export function over(colour: Rgba, backdrop: Rgba): Rgba {
  const mix = (top: number, bottom: number) => top * colour.a + bottom * (1 - colour.a);
  return { r: mix(colour.r, backdrop.r), g: mix(colour.g, backdrop.g), b: mix(colour.b, backdrop.b), a: 1 };
}

function luminance({ r, g, b }: Rgba): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** The WCAG 2 contrast ratio of two opaque colours, from 1 to 21. */
export function contrastRatio(first: Rgba, second: Rgba): number {
  const [light, dark] = [luminance(first), luminance(second)].sort((x, y) => y - x) as [number, number];
  return (light + 0.05) / (dark + 0.05);
}

const MIX = new RegExp(`color-mix\\(in srgb,\\s*(${COLOUR.source})\\s+([\\d.]+)%,\\s*(${COLOUR.source})\\s*\\)`, "i");

/**
 * A colour written with tokens ("var(--quorel-accent)", "#fff", a color-mix()
 * of two colours in srgb) as `look` draws it; the first colour of a shorthand.
 */
export function tokenColour(value: string, look: Look, rules = PAGE_RULES): Rgba {
  const text = substituteTokens(value, look, rules);
  const mixed = MIX.exec(text);
  if (mixed) {
    const share = Number(mixed[2]) / 100;
    const [first, second] = [parseColour(mixed[1]!), parseColour(mixed[3]!)];
    // Interpolated premultiplied by alpha, as the engine does: a colour mixed
    // with transparent keeps its hue and only loses opacity.
    const a = first.a * share + second.a * (1 - share);
    const part = (key: "r" | "g" | "b") =>
      a === 0 ? 0 : (first[key] * first.a * share + second[key] * second.a * (1 - share)) / a;
    return { r: part("r"), g: part("g"), b: part("b"), a };
  }
  const found = COLOUR.exec(text);
  if (!found) throw new Error(`no colour in ${value}`);
  return parseColour(found[0]);
}

export interface DrawnColours {
  /** The text colour, when the rules set one. */
  text?: string;
  /** The fill, when the rules set one. */
  background?: string;
  /** The outline's colour, when the rules set one. */
  border?: string;
}

/**
 * What the rules give an element carrying every selector of `chain` (its base
 * class first, then its modifiers) in `look`: the rules of each selector in
 * turn, then in the dark look the rules that restyle it under :root.dark,
 * which weigh more. Values still hold their var() references.
 */
export function drawnColours(chain: readonly string[], look: Look, rules = PAGE_RULES): DrawnColours {
  const scopes = look === "dark" ? ["", ...DARK_PREFIXES] : [""];
  const drawn: DrawnColours = {};
  for (const scope of scopes) {
    for (const selector of chain) {
      for (const rule of plainRules(rules)) {
        if (!rule.selectors.includes(scope + selector)) continue;
        const take = (property: string) => rule.declarations.get(property)?.replace(/\s*!important$/, "");
        drawn.text = take("color") ?? drawn.text;
        drawn.background = take("background-color") ?? take("background") ?? drawn.background;
        drawn.border = take("border-color") ?? take("border") ?? drawn.border;
      }
    }
  }
  return drawn;
}

function lab(colour: Rgba): [number, number, number] {
  const [r, g, b] = [colour.r, colour.g, colour.b].map((channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  const f = (t: number) => (t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116);
  const x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
  const y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
  const z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}

/** The CIE76 colour difference (ΔE) of two opaque colours: about 2 is just noticeable, 10 and more another colour. */
export function colourDifference(first: Rgba, second: Rgba): number {
  const [a, b] = [lab(first), lab(second)];
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
