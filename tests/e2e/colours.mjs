// Colours as the tests read them from the engine and from screenshots.
import assert from "node:assert/strict";

/**
 * For a script run in the page: tokenColour(name), what a theme token resolves
 * to in the current look, in the form the engine gives computed colours.
 */
export const TOKEN_COLOUR = `
  const tokenColour = (name) => {
    const probe = document.body.appendChild(document.createElement("span"));
    probe.style.color = "var(" + name + ")";
    const colour = getComputedStyle(probe).color;
    probe.remove();
    return colour;
  };`;

/** What the theme token `name` resolves to in the driver's page. */
export function tokenColour(driver, name) {
  return driver.executeScript(`${TOKEN_COLOUR}\n  return tokenColour(arguments[0]);`, name);
}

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
