import { render } from "@testing-library/react";
import { useRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useSteppedPhase } from "./useSteppedPhase";

function Sign({ running }: { running: boolean }) {
  const element = useRef<HTMLSpanElement>(null);
  useSteppedPhase(element, 3, 3000, running);
  return <span data-testid="sign" ref={element} />;
}

const phase = () => document.querySelector<HTMLElement>("[data-testid=sign]")?.dataset.phase;

function reduceMotion(reduce: boolean) {
  window.matchMedia = vi.fn((query: string) => ({ matches: reduce && query.includes("reduce") }) as MediaQueryList);
}

describe("useSteppedPhase", () => {
  const originalMatchMedia = window.matchMedia;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    window.matchMedia = originalMatchMedia;
  });

  it("steps through the phases in turn while running, and leaves no phase once stopped", () => {
    reduceMotion(false);
    const shown = render(<Sign running />);
    const seen = [phase()];
    for (let step = 0; step < 4; ++step) {
      vi.advanceTimersByTime(1000);
      seen.push(phase());
    }
    expect(seen).toEqual(["0", "1", "2", "0", "1"]);

    shown.rerender(<Sign running={false} />);
    expect(phase()).toBeUndefined();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("moves nothing when the system asks for reduced motion", () => {
    reduceMotion(true);
    render(<Sign running />);
    vi.advanceTimersByTime(5000);
    expect(phase()).toBeUndefined();
    expect(vi.getTimerCount()).toBe(0);
  });
});
