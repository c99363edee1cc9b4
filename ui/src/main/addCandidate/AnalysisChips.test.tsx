import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { LanguageContext, type PageLanguage } from "../../i18n";
import { directionRunsOf, LEFT_TO_RIGHT, RIGHT_TO_LEFT } from "../../test/directionRuns";
import { AnalysisChips } from "./AnalysisChips";

afterEach(cleanup);

describe("AnalysisChips", () => {
  it.each(["en", "ar"] as const)("reads each chip in its own direction, the chips in the page's, page in %s", (page: PageLanguage) => {
    const arabic = "Kafka في بيئة الإنتاج";
    const english = "Strong on retries; ضعيف في Terraform.";
    const reply = { experience_level: "senior", strengths: [arabic, english], recommended_focus_areas: ["Kubernetes غير مثبت في الإنتاج"] };
    const { container } = render(
      <LanguageContext.Provider value={{ lang: page, setLang: () => {} }}>
        <AnalysisChips reply={reply} />
      </LanguageContext.Provider>,
    );
    expect([...container.querySelectorAll("li")].map((chip) => chip.getAttribute("dir"))).toEqual([null, null, null]);
    expect([arabic, english, "Kubernetes غير مثبت في الإنتاج"].map((text) => directionRunsOf(text))).toEqual(
      [RIGHT_TO_LEFT, LEFT_TO_RIGHT, RIGHT_TO_LEFT].map((run) => [run]),
    );
  });
});
