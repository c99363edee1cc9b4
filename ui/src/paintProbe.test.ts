import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";
import { usePaintProbe, type PaintSample } from "./paintProbe";

const REPLIES = ["get_role", "list_candidates_for_role"] as const;

let clock = 0;
let samples: PaintSample[] = [];

// A bridge whose replies each move the clock to a given time; "refuse" rejects.
function installBridge(replyTimes: Record<string, number>): void {
  window.__QUOREL_IPC__ = {
    label: "main",
    invoke: (cmd: string) => {
      clock = replyTimes[cmd] ?? clock;
      return cmd === "list_candidates_for_role" ? Promise.reject("refused") : Promise.resolve({});
    },
    listen: () => () => {},
  };
}

function renderProbe() {
  return renderHook(({ applied }) => usePaintProbe("role", applied, REPLIES), { initialProps: { applied: 0 } });
}

// The frame callback moves the clock to when the frame was painted.
function paintAt(time: number): void {
  vi.stubGlobal("requestAnimationFrame", (frame: FrameRequestCallback) => {
    clock = time;
    return window.setTimeout(() => frame(time), 0);
  });
}

beforeEach(() => {
  clock = 0;
  samples = [];
  vi.spyOn(performance, "now").mockImplementation(() => clock);
});

afterEach(() => {
  delete window.__QUOREL_IPC__;
  delete window.__QUOREL_PAINT_PROBE__;
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("usePaintProbe", () => {
  it("times the commit and the paint from the last of the view's replies, a refused one included", async () => {
    window.__QUOREL_PAINT_PROBE__ = { sample: (sample) => samples.push(sample) };
    installBridge({ get_role: 10, list_candidates_for_role: 30 });
    paintAt(52);
    const probe = renderProbe();

    await invoke("get_role");
    probe.rerender({ applied: 1 }); // the role alone: its view is not complete yet
    await invoke("list_candidates_for_role").catch(() => {});
    clock = 35;
    probe.rerender({ applied: 2 });
    await vi.waitFor(() => expect(samples).toHaveLength(1), { timeout: 30000 });
    expect(samples[0]).toEqual({ view: "role", replyToCommitMs: 5, replyToPaintMs: 22 });

    // Leaving the view resets what it applied, with no reply behind it.
    probe.rerender({ applied: 3 });
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(samples).toHaveLength(1);
  });

  it("keeps no arrival while no benchmark listens, so a later sink starts clean", async () => {
    installBridge({ get_role: 10, list_candidates_for_role: 30 });
    paintAt(52);
    const probe = renderProbe();
    await invoke("get_role");
    await invoke("list_candidates_for_role").catch(() => {});

    window.__QUOREL_PAINT_PROBE__ = { sample: (sample) => samples.push(sample) };
    probe.rerender({ applied: 1 });
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(samples).toEqual([]);
  });
});
