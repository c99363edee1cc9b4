import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ThemeContextValue } from "./ThemeContext";
import { ThemeProvider } from "./ThemeProvider";
import { installFakeBridge } from "../test/fakeBridge";
import { installSystemScheme, resetDocumentAndStorage } from "./testSupport";
import { THEME_PROVIDER_MISSING, useTheme } from "./useTheme";

let current: ThemeContextValue | undefined;

function Probe() {
  current = useTheme();
  return null;
}

function mount() {
  const view = render(
    <ThemeProvider>
      <Probe />
    </ThemeProvider>,
  );
  return { view, theme: () => current! };
}

function look() {
  const root = document.documentElement;
  return {
    dark: root.classList.contains("dark"),
    dataTheme: root.getAttribute("data-theme"),
    colorScheme: root.style.colorScheme,
  };
}

afterEach(() => {
  cleanup();
  current = undefined;
  resetDocumentAndStorage();
});

describe("ThemeProvider theme setting", () => {
  it.each([
    [null, "auto"],
    ["light", "light"],
    ["dark", "dark"],
    ["auto", "auto"],
    ["blue", "auto"],
    ["", "auto"],
    ["Dark", "auto"],
  ])("reads the stored %j as %s and stores the setting back", (stored, expected) => {
    if (stored !== null) localStorage.setItem("quorel:theme", stored);
    const { theme } = mount();
    expect(theme().theme).toBe(expected);
    expect(localStorage.getItem("quorel:theme")).toBe(expected);
  });

  it.each([
    ["light", false, "light"],
    ["light", true, "light"],
    ["dark", false, "dark"],
    ["dark", true, "dark"],
    ["auto", false, "light"],
    ["auto", true, "dark"],
  ] as const)("setting %s with a dark system %s shows the %s look", (setting, systemDark, shown) => {
    installSystemScheme(systemDark);
    localStorage.setItem("quorel:theme", setting);
    const { theme } = mount();
    expect(theme().resolvedTheme).toBe(shown);
    expect(look()).toEqual({ dark: shown === "dark", dataTheme: shown, colorScheme: shown });
    expect(localStorage.getItem("quorel:theme")).toBe(setting);
  });

  it("treats a missing matchMedia as a light system", () => {
    const { theme } = mount();
    expect(theme().theme).toBe("auto");
    expect(theme().resolvedTheme).toBe("light");
    expect(look().dark).toBe(false);
  });

  it("removes the dark look at once when Light is chosen over a dark system", () => {
    installSystemScheme(true);
    const { theme } = mount();
    expect(look().dark).toBe(true);

    act(() => theme().setTheme("light"));
    expect(look()).toEqual({ dark: false, dataTheme: "light", colorScheme: "light" });
    expect(theme().theme).toBe("light");
    expect(localStorage.getItem("quorel:theme")).toBe("light");

    act(() => theme().setTheme("auto"));
    expect(look().dark).toBe(true);
    expect(localStorage.getItem("quorel:theme")).toBe("auto");
  });

  it("ignores a setting that is not one of the three", () => {
    const { theme } = mount();
    act(() => theme().setTheme("dark"));
    act(() => theme().setTheme("blue" as never));
    expect(theme().theme).toBe("dark");
    expect(localStorage.getItem("quorel:theme")).toBe("dark");
  });
});

describe("ThemeProvider following the system scheme", () => {
  it("switches the look when the system changes while the setting is auto", () => {
    const system = installSystemScheme(false);
    const { theme } = mount();
    expect(look().dark).toBe(false);

    act(() => system.change(true));
    expect(theme().resolvedTheme).toBe("dark");
    expect(look()).toEqual({ dark: true, dataTheme: "dark", colorScheme: "dark" });

    act(() => system.change(false));
    expect(look()).toEqual({ dark: false, dataTheme: "light", colorScheme: "light" });
    expect(localStorage.getItem("quorel:theme")).toBe("auto");
  });

  it.each(["light", "dark"] as const)("keeps the fixed %s look whatever the system does", (setting) => {
    const system = installSystemScheme(setting === "light");
    localStorage.setItem("quorel:theme", setting);
    const { theme } = mount();
    act(() => system.change(setting !== "light"));
    act(() => system.change(setting === "light"));
    expect(theme().resolvedTheme).toBe(setting);
    expect(look().dataTheme).toBe(setting);
  });

  it("stops watching the system when it unmounts", () => {
    const system = installSystemScheme(false);
    const { view } = mount();
    expect(system.watcherCount()).toBe(1);
    view.unmount();
    expect(system.watcherCount()).toBe(0);
  });
});

describe("ThemeProvider telling the window its look", () => {
  afterEach(() => {
    delete window.__QUOREL_IPC__;
  });

  const told = (bridge: ReturnType<typeof installFakeBridge>) =>
    bridge.argsOf("plugin:window|set_theme").map((args) => args.theme);

  it("tells the window each look it applies, and only when the look changes", async () => {
    const bridge = installFakeBridge();
    const system = installSystemScheme(true);
    const { theme } = mount();
    await vi.waitFor(() => expect(told(bridge)).toEqual(["dark"]), { timeout: 30000 });

    act(() => theme().setTheme("dark"));
    act(() => system.change(false));
    act(() => theme().setTheme("auto"));
    await vi.waitFor(() => expect(told(bridge)).toEqual(["dark", "light"]), { timeout: 30000 });

    act(() => theme().setTheme("dark"));
    await vi.waitFor(() => expect(told(bridge)).toEqual(["dark", "light", "dark"]), { timeout: 30000 });
    expect(bridge.refused).toEqual([]);
  });

  it("keeps the page's look when the window cannot be told", () => {
    localStorage.setItem("quorel:theme", "dark");
    installFakeBridge({
      "plugin:window|set_theme": () => {
        throw "window:set_theme not allowed";
      },
    });
    const { theme } = mount();
    expect(theme().resolvedTheme).toBe("dark");
    expect(look().dark).toBe(true);
  });
});

describe("ThemeProvider transparency", () => {
  it.each([
    [null, 10],
    ["", 10],
    ["abc", 10],
    ["12px", 10],
    ["Infinity", 10],
    ["0", 0],
    ["35", 35],
    ["90", 90],
    ["95", 90],
    ["-4", 0],
    ["12.6", 13],
  ])("reads the stored %j as %i", (stored, expected) => {
    if (stored !== null) localStorage.setItem("transparency", stored);
    const { theme } = mount();
    expect(theme().transparency).toBe(expected);
    expect(theme().opacityPercent).toBe(100 - expected);
  });

  it("applies the opacity and blur variables to the document", () => {
    localStorage.setItem("transparency", "25");
    const { theme } = mount();
    const style = document.documentElement.style;
    expect(style.getPropertyValue("--opacity")).toBe("0.75");
    expect(style.getPropertyValue("--backdrop-blur")).toBe("blur(12px)");

    act(() => theme().onSetTransparency(0));
    expect(style.getPropertyValue("--opacity")).toBe("1");
    expect(style.getPropertyValue("--backdrop-blur")).toBe("none");
  });

  it.each([
    [40, 40],
    [40.4, 40],
    [40.5, 41],
    [-10, 0],
    [120, 90],
    [Infinity, 90],
  ])("onSetTransparency(%d) sets and stores %i", (given, expected) => {
    const { theme } = mount();
    act(() => theme().onSetTransparency(given));
    expect(theme().transparency).toBe(expected);
    expect(localStorage.getItem("transparency")).toBe(String(expected));
  });

  it.each([
    [60, 40],
    [99.6, 0],
    [100, 0],
    [150, 0],
    [5, 90],
    [10, 90],
  ])("setOpacityPercent(%d) sets the transparency to %i", (given, expected) => {
    const { theme } = mount();
    act(() => theme().setOpacityPercent(given));
    expect(theme().transparency).toBe(expected);
    expect(theme().opacityPercent).toBe(100 - expected);
    expect(localStorage.getItem("transparency")).toBe(String(expected));
  });

  it("ignores a value that is not a number", () => {
    localStorage.setItem("transparency", "30");
    const { theme } = mount();
    act(() => theme().onSetTransparency(Number.NaN));
    act(() => theme().setOpacityPercent(Number.NaN));
    expect(theme().transparency).toBe(30);
    expect(localStorage.getItem("transparency")).toBe("30");
  });
});

describe("ThemeProvider without working storage", () => {
  it("starts from the defaults and still switches when storage refuses reads and writes", () => {
    installSystemScheme(true);
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });

    const { theme } = mount();
    expect(theme().theme).toBe("auto");
    expect(theme().transparency).toBe(10);
    expect(look().dark).toBe(true);

    act(() => theme().setTheme("light"));
    act(() => theme().onSetTransparency(50));
    expect(look().dark).toBe(false);
    expect(theme().transparency).toBe(50);
  });
});

describe("useTheme", () => {
  it("fails outside ThemeProvider", () => {
    // React reports the render error on the console as well; keep the run quiet.
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow(THEME_PROVIDER_MISSING);
    expect(THEME_PROVIDER_MISSING).toBe("useTheme must be used inside ThemeProvider");
  });
});
