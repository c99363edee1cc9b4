// The page's own stylesheets (every .css file under ui/src), read as text into plain rules, so that tests can
// ask what the page draws without an engine that lays out: which colour an
// element's rules give it in either look, or how many grid columns a block has
// at a window width. Enough CSS for the page's sheets: rules, @media blocks
// of min-width and max-width, and custom properties; other at-rules are passed
// over.

import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

// Read from disk: the test runner hands style imports over empty, ?raw ones too.
const SOURCE_ROOT = join(dirname(fileURLToPath(import.meta.url)), "..");

export interface StyleRule {
  /** The selector list, split at its top-level commas. */
  selectors: string[];
  declarations: Map<string, string>;
  /** The condition of the @media block the rule sits in, or null. */
  media: string | null;
}

/** Splits `text` at `separator` where it is outside parentheses and brackets. */
function splitTopLevel(text: string, separator: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "(" || c === "[") depth++;
    else if (c === ")" || c === "]") depth--;
    else if (c === separator && depth === 0) {
      parts.push(text.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(text.slice(start));
  return parts.map((part) => part.trim()).filter((part) => part !== "");
}

/** The index of the brace that closes the block opened at `open`. */
function blockEnd(text: string, open: number): number {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    if (text[i] === "{") depth++;
    else if (text[i] === "}" && --depth === 0) return i;
  }
  throw new Error(`unclosed block at ${open}`);
}

function parseDeclarations(body: string): Map<string, string> {
  const declarations = new Map<string, string>();
  for (const part of splitTopLevel(body, ";")) {
    const colon = part.indexOf(":");
    if (colon > 0) declarations.set(part.slice(0, colon).trim(), part.slice(colon + 1).trim());
  }
  return declarations;
}

function parseBlock(text: string, media: string | null, into: StyleRule[]): void {
  let at = 0;
  for (;;) {
    const open = text.indexOf("{", at);
    if (open < 0) return;
    let prelude = text.slice(at, open);
    // Statements such as @import end before the next block starts.
    prelude = prelude.slice(prelude.lastIndexOf(";") + 1).trim();
    const close = blockEnd(text, open);
    const body = text.slice(open + 1, close);
    if (prelude.startsWith("@media")) {
      const condition = prelude.slice("@media".length).trim();
      parseBlock(body, media === null ? condition : `${media} and ${condition}`, into);
    } else if (!prelude.startsWith("@")) {
      into.push({ selectors: splitTopLevel(prelude.replace(/\s+/g, " "), ","), declarations: parseDeclarations(body), media });
    }
    at = close + 1;
  }
}

export function parseStylesheet(text: string): StyleRule[] {
  const rules: StyleRule[] = [];
  parseBlock(text.replace(/\/\*[\s\S]*?\*\//g, ""), null, rules);
  return rules;
}

/** Every rule of every stylesheet under ui/src, file by file in path order. */
export const PAGE_RULES: StyleRule[] = readdirSync(SOURCE_ROOT, { recursive: true, encoding: "utf8" })
  .filter((path) => path.endsWith(".css"))
  .sort()
  .flatMap((path) => parseStylesheet(readFileSync(join(SOURCE_ROOT, path), "utf8")));

/** Whether a window `width` px wide meets a condition made of min-width and max-width tests. */
export function mediaMatches(condition: string | null, width: number): boolean {
  if (condition === null) return true;
  return condition.split(/\band\b/).every((test) => {
    const found = /\(\s*(min|max)-width\s*:\s*([\d.]+)px\s*\)/.exec(test);
    if (!found) throw new Error(`cannot evaluate @media ${condition}`);
    const limit = Number(found[2]);
    return found[1] === "min" ? width >= limit : width <= limit;
  });
}

/**
 * What the rules naming exactly `selector` declare for `property` at a window
 * `width` px wide: the last in source order wins, as between rules of equal
 * weight. Undefined when no rule declares it.
 */
export function declaredValue(selector: string, property: string, width: number, rules = PAGE_RULES): string | undefined {
  let value: string | undefined;
  for (const rule of rules) {
    if (rule.selectors.includes(selector) && mediaMatches(rule.media, width) && rule.declarations.has(property)) {
      value = rule.declarations.get(property);
    }
  }
  return value;
}

/** The number of tracks a grid-template-columns value makes, for counted tracks and repeat(N, …). */
export function gridTrackCount(value: string): number {
  return splitTopLevel(value, " ").reduce((count, track) => {
    const repeated = /^repeat\(\s*(\d+)\s*,/.exec(track);
    return count + (repeated ? Number(repeated[1]) : 1);
  }, 0);
}
