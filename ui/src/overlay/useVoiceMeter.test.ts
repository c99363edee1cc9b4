import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useVoiceMeter } from "./useVoiceMeter";

describe("useVoiceMeter", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: 0 });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("fades a pulse over 3 s, never below 15 while a voice shows, then stops ticking", () => {
    vi.spyOn(Math, "random").mockReturnValue(0.99);
    const meter = renderHook(() => useVoiceMeter());
    act(() => meter.result.current.pulse("candidate"));
    expect([meter.result.current.activeVoice, meter.result.current.level]).toEqual(["candidate", 100]);
    act(() => vi.advanceTimersByTime(1400));
    // (55 + 0.99 * 45) * (1 - 1400 / 3000)
    expect(meter.result.current.level).toBe(53);
    act(() => vi.advanceTimersByTime(1400));
    expect(meter.result.current.level).toBe(15);
    act(() => vi.advanceTimersByTime(200));
    expect([meter.result.current.activeVoice, meter.result.current.level]).toEqual(["none", 0]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("restarts the fade on a new pulse for the same voice", () => {
    const meter = renderHook(() => useVoiceMeter());
    act(() => meter.result.current.pulse("interviewer"));
    act(() => vi.advanceTimersByTime(2800));
    act(() => meter.result.current.pulse("interviewer"));
    act(() => vi.advanceTimersByTime(2000));
    expect(meter.result.current.activeVoice).toBe("interviewer");
  });
});
