import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { KeyCombinations } from "./KeyCombinations";

function runs(text: string): string[] {
  const { container } = render(
    <p>
      <KeyCombinations text={text} />
    </p>,
  );
  return [...container.querySelectorAll("bdi[dir='ltr']")].map((run) => run.textContent ?? "");
}

describe("key combinations in help text", () => {
  it.each([
    ["افتح وحدة التحكم (⌘+Option+I). خطأ 429؟", ["⌘+Option+I"]],
    ["⌘+S: اقتراح سؤال | ⌘+X: إيقاف | 1-5: التقييم | I: تعليم", ["⌘+S", "⌘+X"]],
    ["Press 1-5 to score. Error 429? Wait 30s.", []],
  ])("%s holds %j as runs of their own", (text, combinations) => {
    expect(runs(text)).toEqual(combinations);
  });

  it("keeps the whole text", () => {
    const text = "افتح وحدة التحكم (⌘+Option+I). خطأ 429؟";
    const { container } = render(<KeyCombinations text={text} />);
    expect(container.textContent).toBe(text);
  });
});
