import { render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { directionRunsOf, RIGHT_TO_LEFT } from "../test/directionRuns";
import { readRoleProfile } from "./roleProfile";
import { RoleProfileDisplay } from "./RoleProfileDisplay";

function show(json: object, titleLabel = "Data Analyst") {
  return render(<RoleProfileDisplay profile={readRoleProfile(JSON.stringify(json))!} titleLabel={titleLabel} />);
}

const sectionOf = (heading: string) => screen.getByRole("heading", { name: heading }).parentElement!;

describe("RoleProfileDisplay", () => {
  it("shows the level, kind and complexity as labels and every empty list as none extracted", () => {
    show({ role_category: "data_science", seniority_level: "junior", question_complexity: "applied_practical" });
    expect(screen.getByText("Junior · Data Science")).toBeTruthy();
    expect(screen.getByText("Applied Practical")).toBeTruthy();
    expect(screen.getAllByText("None extracted")).toHaveLength(5);
    expect(screen.queryByRole("heading", { name: "Screening" })).toBeNull();
  });

  it("lists entries in their sections and gives the structure one column per non-empty list", () => {
    show({
      role_category: "backend",
      primary_skills: ["Go"],
      key_responsibilities: ["Own billing\nand invoicing"],
      suggested_interview_structure: { screening: [], deep_dive: ["Queues"], cultural: ["Candour"] },
    });
    expect(within(sectionOf("Primary skills")).getByText("Go")).toBeTruthy();
    expect(within(sectionOf("Key responsibilities")).getByRole("listitem").textContent).toBe("Own billing\nand invoicing");
    expect(screen.queryByRole("heading", { name: "Screening" })).toBeNull();
    expect(within(sectionOf("Deep dive")).getByText("Queues")).toBeTruthy();
    expect(within(sectionOf("Cultural")).getByText("Candour")).toBeTruthy();
  });

  it("reads the title and every entry by the line rule", () => {
    // Right to left by their words, left to right by their first letters.
    const entries = ["Kafka وقواعد البيانات الموزعة", "SLA للخدمات الداخلية والخارجية", "Go مع فريق صغير ومستقل", "On-call بدون توثيق واضح"];
    const title = "Lead مهندس المنصات والبنية";
    show(
      {
        role_category: "backend",
        primary_skills: [entries[0]],
        key_responsibilities: [entries[1]],
        interview_focus_areas: [entries[2]],
        suggested_interview_structure: { screening: [entries[3]], deep_dive: [], cultural: [] },
      },
      title,
    );
    expect([title, ...entries].map((text) => directionRunsOf(text))).toEqual([title, ...entries].map(() => [RIGHT_TO_LEFT]));
  });
});
