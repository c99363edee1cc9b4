import { afterEach, describe, expect, it, vi } from "vitest";
import { BRIDGE_MISSING, invoke, listen, windowLabel } from "./bridge";
import type { QuorelIpc } from "./quorel-ipc";

function installBridge(overrides: Partial<QuorelIpc> = {}): QuorelIpc {
  const bridge: QuorelIpc = {
    label: "main",
    invoke: vi.fn(() => Promise.resolve(null)),
    listen: vi.fn(() => () => {}),
    ...overrides,
  };
  window.__QUOREL_IPC__ = bridge;
  return bridge;
}

afterEach(() => {
  delete window.__QUOREL_IPC__;
});

describe("invoke", () => {
  it("passes the command and its arguments through unchanged and resolves the value", async () => {
    const value = { items: [1, 2, 3], nested: { ok: true } };
    const bridge = installBridge({ invoke: vi.fn(() => Promise.resolve(value)) });
    const args = { id: 7, name: "x", list: ["a"] };

    await expect(invoke("load_things", args)).resolves.toBe(value);
    expect(bridge.invoke).toHaveBeenCalledTimes(1);
    expect(bridge.invoke).toHaveBeenCalledWith("load_things", args);
    expect(vi.mocked(bridge.invoke).mock.calls[0]?.[1]).toBe(args);
  });

  it("sends an empty argument object when none is given", async () => {
    const bridge = installBridge();
    await invoke("ping");
    expect(bridge.invoke).toHaveBeenCalledWith("ping", {});
  });

  const strangeError = new TypeError("wrong type");
  it.each([
    ["a string", "disk is full", "disk is full"],
    ["an empty string", "", ""],
    ["an Error", new Error("no such session"), "no such session"],
    ["an Error subclass", strangeError, "wrong type"],
    ["a number", 42, "42"],
    ["null", null, "null"],
    ["undefined", undefined, "undefined"],
    ["a plain object", { code: 3 }, "[object Object]"],
  ])("rejects with plain text when the core rejects with %s", async (_, reason, text) => {
    installBridge({ invoke: vi.fn(() => Promise.reject(reason)) });
    const failure = await invoke("fails").then(
      () => expect.unreachable("invoke should have rejected"),
      (e: unknown) => e,
    );
    expect(failure).toBe(text);
  });

  it("rejects with plain text when the core throws instead of rejecting", async () => {
    installBridge({
      invoke: vi.fn(() => {
        throw new Error("bridge blew up");
      }),
    });
    await expect(invoke("boom")).rejects.toBe("bridge blew up");
  });

  it("rejects with a clear text outside the app", async () => {
    await expect(invoke("get_app_version", {})).rejects.toBe(BRIDGE_MISSING);
    expect(BRIDGE_MISSING).toMatch(/bridge is not available/);
  });
});

describe("listen", () => {
  it("hands the handler to the core and returns the core's unlisten", () => {
    const unlisten = vi.fn();
    const bridge = installBridge({ listen: vi.fn(() => unlisten) });
    const handler = vi.fn();

    const stop = listen<{ n: number }>("progress", handler);
    expect(bridge.listen).toHaveBeenCalledWith("progress", handler);

    const delivered = vi.mocked(bridge.listen).mock.calls[0]?.[1];
    delivered?.({ event: "progress", payload: { n: 1 } });
    expect(handler).toHaveBeenCalledWith({ event: "progress", payload: { n: 1 } });

    expect(unlisten).not.toHaveBeenCalled();
    stop();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });

  it("returns a harmless unlisten outside the app", () => {
    const handler = vi.fn();
    const stop = listen("progress", handler);
    expect(() => stop()).not.toThrow();
    expect(handler).not.toHaveBeenCalled();
  });
});

describe("windowLabel", () => {
  it.each(["main", "overlay"])("reports %s from the core", (label) => {
    installBridge({ label });
    expect(windowLabel()).toBe(label);
  });

  it("falls back to main outside the app", () => {
    expect(windowLabel()).toBe("main");
  });

  it("falls back to main when reading the label throws", () => {
    const bridge = installBridge();
    Object.defineProperty(bridge, "label", {
      get() {
        throw new Error("detached");
      },
    });
    expect(windowLabel()).toBe("main");
  });
});
