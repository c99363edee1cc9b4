import { act, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { useGrowingSlice } from "./useGrowingSlice";

function Numbers({ count }: { count: number }) {
  const rows = Array.from({ length: count }, (_, index) => index + 1);
  const { shown, more } = useGrowingSlice(rows, 10);
  return (
    <ul>
      {shown.map((row) => (
        <li key={row}>{row}</li>
      ))}
      {more}
    </ul>
  );
}

// The observers the page made and still watches with, each with its callback.
const observing = new Set<{ callback: (entries: Array<{ isIntersecting: boolean }>) => void }>();

class FakeObserver {
  constructor(readonly callback: (entries: Array<{ isIntersecting: boolean }>) => void) {}
  observe() {
    observing.add(this);
  }
  disconnect() {
    observing.delete(this);
  }
}

const cards = () => screen.queryAllByRole("listitem").length;
const scrollNear = (isIntersecting: boolean) =>
  act(() => [...observing].forEach((observer) => observer.callback([{ isIntersecting }])));

afterEach(() => {
  vi.unstubAllGlobals();
  observing.clear();
});

it("builds a batch more each time the end comes near, and no marker once all are built", () => {
  vi.stubGlobal("IntersectionObserver", FakeObserver);
  render(<Numbers count={25} />);
  expect(cards()).toBe(10);
  scrollNear(false);
  expect(cards()).toBe(10);
  scrollNear(true);
  expect(cards()).toBe(20);
  scrollNear(true);
  expect(cards()).toBe(25);
  expect(document.querySelector(".quorel-grow-marker")).toBeNull();
  expect(observing.size).toBe(0);
});

it("builds everything where the document has no intersection observer", () => {
  vi.stubGlobal("IntersectionObserver", undefined);
  render(<Numbers count={35} />);
  expect(cards()).toBe(35);
});
