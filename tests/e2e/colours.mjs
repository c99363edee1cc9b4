// Colours as the tests read them from the engine and from screenshots.
import assert from "node:assert/strict";

/** An opaque computed colour, "rgb(r, g, b)", as its channels. */
export function parseRgb(text) {
  const channels = /^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/.exec(text);
  assert.ok(channels && (channels[4] === undefined || Number(channels[4]) === 1), `${text} is an opaque colour`);
  return channels.slice(1, 4).map(Number);
}

/** The WCAG 2 relative luminance of [r, g, b]. */
export function luminance(rgb) {
  const [r, g, b] = rgb.map((channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** The WCAG 2 contrast ratio of two [r, g, b] colours. */
export function contrastRatio(first, second) {
  const [light, dark] = [luminance(first), luminance(second)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}
