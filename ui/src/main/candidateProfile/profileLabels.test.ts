import { describe, expect, it } from "vitest";
import { createTranslator } from "../../i18n";
import { decisionColour, NEUTRAL_COLOUR, profileDecisionLabel, sessionTypeLabel } from "./profileLabels";

const { t } = createTranslator("en");
const HIRE = "var(--quorel-accent)";
const REJECT = "var(--quorel-active)";

describe("profile labels", () => {
  it.each([
    ["", "Pending", NEUTRAL_COLOUR],
    ["pending", "Pending", NEUTRAL_COLOUR],
    ["Strong Yes", "Strong Hire", HIRE],
    ["HIRE", "Hire", HIRE],
    ["yes", "Hire", HIRE],
    ["Strong No", "Strong No", REJECT],
    ["No Hire", "No Hire", REJECT],
    ["no", "No", REJECT],
    ["Rejected", "Reject", REJECT],
    ["Unknown", "Unknown", NEUTRAL_COLOUR],
    ["Ended Early", "Ended Early", NEUTRAL_COLOUR],
    ["Nothing yet", "Nothing yet", NEUTRAL_COLOUR],
    ["MORE INFO", "MORE INFO", NEUTRAL_COLOUR],
  ])("the decision %j reads %j in %s", (decision, label, colour) => {
    expect(profileDecisionLabel(decision, t)).toBe(label);
    expect(decisionColour(decision)).toBe(colour);
  });

  it.each([
    ["technical_deep_dive", "Technical Deep Dive"],
    [" Culture Fit ", "Culture Fit"],
    ["final", "Final Round"],
    ["", "Custom"],
    ["bar_raiser", "bar raiser"],
  ])("the round type %j reads %j", (type, label) => {
    expect(sessionTypeLabel(type, t)).toBe(label);
  });
});
