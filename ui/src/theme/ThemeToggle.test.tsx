import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ThemeProvider } from "./ThemeProvider";
import { ThemeToggle } from "./ThemeToggle";
import { installSystemScheme, resetDocumentAndStorage } from "./testSupport";

afterEach(() => {
  cleanup();
  resetDocumentAndStorage();
});

function mountToggle() {
  render(
    <ThemeProvider>
      <ThemeToggle />
    </ThemeProvider>,
  );
  const group = screen.getByRole("group");
  const buttons = within(group).getAllByRole("button");
  const pressed = () =>
    buttons.filter((b) => b.getAttribute("aria-pressed") === "true").map((b) => b.title);
  const active = () => buttons.filter((b) => b.classList.contains("is-active")).map((b) => b.title);
  return { group, buttons, pressed, active };
}

describe("ThemeToggle", () => {
  it("offers Light, Dark and Auto in that order with their symbols and tooltips", () => {
    const { group, buttons } = mountToggle();
    expect(group.classList.contains("theme-toggle")).toBe(true);
    expect(
      buttons.map((b) => ({ name: b.textContent, title: b.title, type: b.getAttribute("type") })),
    ).toEqual([
      { name: "☀️ Light", title: "Light theme", type: "button" },
      { name: "🌙 Dark", title: "Dark theme", type: "button" },
      { name: "⚙️ Auto", title: "Auto theme", type: "button" },
    ]);
    expect(screen.getByRole("button", { name: "Light" })).toBe(buttons[0]);
  });

  it.each([
    ["Light", "light", false, "Theme selection, currently light (light)"],
    ["Dark", "dark", false, "Theme selection, currently dark (dark)"],
    ["Auto", "auto", true, "Theme selection, currently auto (dark)"],
    ["Auto", "auto", false, "Theme selection, currently auto (light)"],
  ])("a click on %s presses only that button and names the group", (label, setting, systemDark, name) => {
    installSystemScheme(systemDark);
    // Start from a different setting so every click is a real change.
    localStorage.setItem("quorel:theme", setting === "dark" ? "light" : "dark");
    const { group, pressed, active } = mountToggle();

    fireEvent.click(screen.getByRole("button", { name: label }));

    expect(group.getAttribute("aria-label")).toBe(name);
    expect(screen.getByRole("group", { name })).toBe(group);
    expect(pressed()).toEqual([`${label} theme`]);
    expect(active()).toEqual([`${label} theme`]);
    expect(localStorage.getItem("quorel:theme")).toBe(setting);
  });

  it("follows a stored setting before any click", () => {
    localStorage.setItem("quorel:theme", "dark");
    const { pressed, group } = mountToggle();
    expect(pressed()).toEqual(["Dark theme"]);
    expect(group.getAttribute("aria-label")).toBe("Theme selection, currently dark (dark)");
  });
});
