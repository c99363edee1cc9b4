import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { LanguageContext } from "./context";
import type { PageLanguage } from "./languages";
import { WrittenLines } from "./WrittenLines";

afterEach(cleanup);

// Each line of a text is a run of its own; a line without a counted word (a
// web address) goes by the stored tag, and only without one by the page.
describe("WrittenLines", () => {
  it.each([
    ["en", undefined, ["rtl", "ltr", "ltr"]],
    ["ar", undefined, ["rtl", "ltr", "rtl"]],
    ["en", "ar", ["rtl", "ltr", "rtl"]],
    ["ar", "en", ["rtl", "ltr", "ltr"]],
  ] as const)("on an %s page, tagged %s, gives its lines %j", (page: PageLanguage, tag, directions) => {
    const text = "Kafka هو الخيار الأفضل.\r\nLet's retry with the same مفتاح.\nhttps://grafana.example.com/d/payments";
    const { container } = render(
      <LanguageContext.Provider value={{ lang: page, setLang: () => {} }}>
        <p>
          <WrittenLines text={text} tag={tag} />
        </p>
      </LanguageContext.Provider>,
    );
    const runs = [...container.querySelectorAll("p > span")];
    expect(runs.map((run) => run.getAttribute("dir"))).toEqual(directions);
    expect(container.textContent).toBe(text);
  });
});
