import { describe, expect, it } from "vitest";
import { analysisSummary } from "./analysisSummary";

describe("analysisSummary", () => {
  it.each([
    ["not an object", "senior", { level: "", groups: [] }],
    ["no lists", {}, { level: "", groups: [] }],
    [
      "lists of blanks and non-texts",
      { experience_level: 3, strengths: ["", "  ", 4, null], red_flags: "Job hopping" },
      { level: "", groups: [] },
    ],
    [
      "the first three usable entries, in the fixed group order",
      {
        experience_level: "mid",
        recommended_focus_areas: ["Testing"],
        red_flags: ["", "Gap in 2021"],
        strengths: ["a", "", "b", "c", "d"],
      },
      {
        level: "mid",
        groups: [
          { label: "Strengths", items: ["a", "b", "c"] },
          { label: "Red Flags", items: ["Gap in 2021"] },
          { label: "Focus Areas", items: ["Testing"] },
        ],
      },
    ],
  ])("reads %s", (_, reply, expected) => {
    expect(analysisSummary(reply)).toEqual(expected);
  });
});
