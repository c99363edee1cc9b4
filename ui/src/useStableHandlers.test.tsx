import { renderHook } from "@testing-library/react";
import { expect, it } from "vitest";
import { useStableHandlers } from "./useStableHandlers";

it("keeps one set of handlers that call the latest rendered ones", () => {
  const { result, rerender } = renderHook(({ value }) => useStableHandlers({ read: (add: number) => value + add }), {
    initialProps: { value: 1 },
  });
  const first = result.current;
  expect(first.read(10)).toBe(11);
  rerender({ value: 2 });
  expect(result.current).toBe(first);
  expect(first.read(10)).toBe(12);
});
