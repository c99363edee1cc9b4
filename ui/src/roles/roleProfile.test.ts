import { describe, expect, it } from "vitest";
import { profileLabel, readRoleProfile } from "./roleProfile";

const EMPTY_LISTS = {
  primary_skills: [],
  secondary_skills: [],
  key_responsibilities: [],
  interview_focus_areas: [],
  suggested_interview_structure: { screening: [], deep_dive: [], cultural: [] },
  red_flags_to_probe: [],
};

describe("readRoleProfile", () => {
  it.each([
    ["empty", ""],
    ["whitespace", "  \n\t "],
    ["an empty object", " {} "],
    ["invalid JSON", "{ role_category: backend"],
    ["a JSON array", '["backend"]'],
    ["a JSON text", '"backend"'],
    ["neither category nor complexity", '{"seniority_level":"senior","primary_skills":["Go"]}'],
    ["both blank", '{"role_category":"","question_complexity":null}'],
  ])("reads %s as no profile", (_, text) => {
    expect(readRoleProfile(text)).toBeNull();
  });

  it("fills every missing or mistyped field with its default", () => {
    expect(readRoleProfile('{"question_complexity":"deep_technical","primary_skills":"Go","suggested_interview_structure":[]}'))
      .toEqual({ role_category: "other", seniority_level: "mid", question_complexity: "deep_technical", ...EMPTY_LISTS });
    expect(readRoleProfile('{"role_category":"backend","seniority_level":7}')).toEqual({
      role_category: "backend",
      seniority_level: "mid",
      question_complexity: "high_level_conceptual",
      ...EMPTY_LISTS,
    });
  });

  it("keeps a full profile and turns odd list entries into text", () => {
    const profile = readRoleProfile(
      JSON.stringify({
        role_category: "data_science",
        seniority_level: "senior",
        primary_skills: ["Python", 3],
        suggested_interview_structure: { screening: ["CV walk-through"], deep_dive: "not a list" },
        question_complexity: "applied",
        red_flags_to_probe: [{ flag: "job hopping" }],
      }),
    );
    expect(profile).toMatchObject({
      role_category: "data_science",
      seniority_level: "senior",
      primary_skills: ["Python", "3"],
      suggested_interview_structure: { screening: ["CV walk-through"], deep_dive: [], cultural: [] },
      red_flags_to_probe: ['{"flag":"job hopping"}'],
    });
  });
});

describe("profileLabel", () => {
  it.each([
    ["high_level_conceptual", "High Level Conceptual"],
    ["senior", "Senior"],
    ["", ""],
  ])("shows %j as %j", (token, label) => {
    expect(profileLabel(token)).toBe(label);
  });
});
