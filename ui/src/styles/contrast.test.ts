// Pills, status texts and control outlines read at WCAG AA in both looks:
// 4.5:1 for text, 3:1 for the outline of a field or a button. Colours come
// from the stylesheets and the theme tokens as the page ships them.
import { describe, expect, it } from "vitest";
import { decisionColour, NEUTRAL_COLOUR } from "../main/candidateProfile/profileLabels";
import {
  colourDifference,
  contrastRatio,
  drawnColours,
  LOOKS,
  over,
  tokenColour,
  type Look,
  type Rgba,
} from "../test/themeColours";

const TEXT_RATIO = 4.5;
const OUTLINE_RATIO = 3;

/** The grounds an element may sit on: a card's surface or the page itself. */
const GROUNDS = ["var(--quorel-surface)", "var(--quorel-bg)"] as const;

const colour = (value: string, look: Look) => tokenColour(value, look);
const ratio = (front: Rgba, back: Rgba) => Math.round(contrastRatio(over(front, back), back) * 100) / 100;

/** Elements by their classes, base first; the text of each is checked. */
const TEXTS: Array<[string, string[]]> = [
  ["an active role's pill", [".quorel-status-pill"]],
  ["a closing role's pill", [".quorel-status-pill", ".quorel-status-pill--closing"]],
  ["a closed, deleted or archived pill", [".quorel-status-pill", ".quorel-status-pill--closed"]],
  ["a rejected candidate's pill", [".quorel-status-pill", ".quorel-status-pill--rejected"]],
  ["a Hire decision pill", [".quorel-decision-pill", '.quorel-decision-pill[data-tone="hire"]']],
  ["a No decision pill", [".quorel-decision-pill", '.quorel-decision-pill[data-tone="no"]']],
  ["a Hire decision in the comparison", [".quorel-compare-decision", ".quorel-compare-decision--hire"]],
  ["a No decision in the comparison", [".quorel-compare-decision", ".quorel-compare-decision--no"]],
  ["a strong score", [".quorel-score--strong"]],
  ["a weak score", [".quorel-score--weak"]],
  ["a high resume match", [".quorel-candidate-card__match--high"]],
  ["a strong match card", [".quorel-match-card", ".quorel-match-card--strong"]],
  ["a role's notice", [".quorel-role-notice"]],
  ["the profile's banner", [".quorel-cprofile-banner"]],
  ["the error line", [".quorel-error-line"]],
  ["a dialog's error line", [".quorel-error-line", ".quorel-dialog__error"]],
  ["muted text", [".quorel-muted"]],
  ["a danger button", ["button", ".quorel-danger-btn"]],
  ["a primary button", ["button", ".quorel-primary-btn"]],
  ["the chosen candidate tab", ["button", ".quorel-candidate-list__tab.is-active"]],
];

/** A round's chips take the colour of its decision inline. */
const CHIPS: Array<[string, string]> = [
  ["Hire", decisionColour("Strong Hire")],
  ["No", decisionColour("No")],
  ["no decision", NEUTRAL_COLOUR],
];

/** Controls by the selector their outline is drawn with. */
const OUTLINES: Array<[string, string[]]> = [
  ["a text field", ['input:not([type="checkbox"], [type="radio"], [type="range"], [type="file"])']],
  ["a text area", ["textarea"]],
  ["a select", ["select"]],
  ["a button", ["button"]],
];

/** The text and its ground for each ground the element may be drawn on: its own fill if it has one. */
function textCases(chain: string[], look: Look): Array<[number, string]> {
  const drawn = drawnColours(chain, look);
  if (drawn.text === undefined) throw new Error(`${chain.join(" ")} sets no text colour`);
  const text = colour(drawn.text, look);
  const fill = drawn.background === undefined ? null : colour(drawn.background, look);
  return GROUNDS.map((ground) => {
    const back = colour(ground, look);
    const behind = fill === null ? back : over(fill, back);
    return [ratio(text, behind), ground];
  });
}

describe.each(LOOKS)("in the %s look", (look) => {
  it.each(TEXTS)("%s reads at 4.5:1 on its ground", (_, chain) => {
    for (const [seen, ground] of textCases(chain, look)) {
      expect(seen, `on ${ground}`).toBeGreaterThanOrEqual(TEXT_RATIO);
    }
  });

  it.each(CHIPS)("a round's %s chip reads at 4.5:1 on the card", (_, inline) => {
    expect(ratio(colour(inline, look), colour("var(--quorel-surface)", look))).toBeGreaterThanOrEqual(TEXT_RATIO);
  });

  it.each(OUTLINES)("%s has an outline at 3:1 against its ground", (_, chain) => {
    const { border } = drawnColours(chain, look);
    if (border === undefined) throw new Error(`${chain.join(" ")} sets no outline`);
    for (const ground of GROUNDS) {
      expect(ratio(colour(border, look), colour(ground, look)), `on ${ground}`).toBeGreaterThanOrEqual(OUTLINE_RATIO);
    }
  });
});

/** Hire and No side by side, wherever the page shows a decision. */
const DECISION_PAIRS: Array<[string, string[], string[]]> = [
  ["the candidate cards", [".quorel-decision-pill", '.quorel-decision-pill[data-tone="hire"]'], [".quorel-decision-pill", '.quorel-decision-pill[data-tone="no"]']],
  ["the comparison", [".quorel-compare-decision", ".quorel-compare-decision--hire"], [".quorel-compare-decision", ".quorel-compare-decision--no"]],
];

/** A colour difference (CIE76 ΔE) that is told at a glance, well past a shade of one colour. */
const DISTINCT = 20;

describe.each(LOOKS)("decisions in the %s look", (look) => {
  it.each(DECISION_PAIRS)("in %s, a No is drawn in another colour than a Hire", (_, hire, no) => {
    const [a, b] = [hire, no].map((chain) => colour(drawnColours(chain, look).text!, look)) as [Rgba, Rgba];
    expect(colourDifference(a, b)).toBeGreaterThanOrEqual(DISTINCT);
  });
});
