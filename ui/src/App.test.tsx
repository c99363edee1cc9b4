import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import App from "./App";
import type { QuorelIpc } from "./quorel-ipc";

// A core call the test settles by hand, so nothing depends on timing.
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function installBridge(invoke: QuorelIpc["invoke"]) {
  const bridge: QuorelIpc = {
    label: "main",
    invoke: vi.fn(invoke),
    listen: vi.fn(() => () => {}),
  };
  window.__QUOREL_IPC__ = bridge;
  return bridge;
}

afterEach(() => {
  cleanup();
  delete window.__QUOREL_IPC__;
});

describe("App", () => {
  it("shows the product name and the version reported by the core", async () => {
    const call = deferred<unknown>();
    const bridge = installBridge(() => call.promise);

    render(<App />);
    expect(screen.getByRole("heading", { name: "Quorel" })).toBeTruthy();
    expect(screen.getByText("Loading…")).toBeTruthy();

    call.resolve("0.1.0");
    const version = await screen.findByTestId("app-version");
    expect(version.textContent).toBe("0.1.0");
    expect(version.id).toBe("app-version");
    expect(screen.queryByText("Loading…")).toBeNull();
    expect(document.getElementById("app-error")).toBeNull();

    expect(bridge.invoke).toHaveBeenCalledWith("get_app_version", {});
    for (const args of vi.mocked(bridge.invoke).mock.calls) {
      expect(args).toEqual(["get_app_version", {}]);
    }
  });

  it.each([
    ["rejects with text", "version unavailable", "version unavailable"],
    ["rejects with an Error", new Error("core stopped"), "core stopped"],
  ])("shows the error when the core %s", async (_, reason, text) => {
    installBridge(() => Promise.reject(reason));

    render(<App />);
    const error = await screen.findByRole("alert");
    expect(error.id).toBe("app-error");
    expect(error.textContent).toBe(text);
    expect(screen.queryByTestId("app-version")).toBeNull();
    expect(screen.queryByText("Loading…")).toBeNull();
  });

  it("says the bridge is missing when opened outside the app", async () => {
    render(<App />);
    const error = await screen.findByRole("alert");
    expect(error.textContent).toMatch(/bridge is not available/);
  });
});
