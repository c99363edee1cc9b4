import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { invokeFromPage, launch, openOverlayFromPage, saveScreenshot, until } from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";

const context = interviewContext({ session_id: 21, previous_sessions_summary: "" });

function x11(command, ...args) {
  return execFileSync(command, args, { encoding: "utf8" }).trim();
}

describe("global shortcuts and the overlay on a desktop", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(async () => {
    await app?.close();
  });

  test("a shortcut pressed outside the application reaches the page", async () => {
    const { driver } = app;
    await driver.executeScript(`
      window.__shortcuts = [];
      window.__QUOREL_IPC__.listen("custom-shortcut-triggered", (e) => window.__shortcuts.push(e.payload));
      return true;`);
    const updated = await invokeFromPage(driver, "update_shortcuts", {
      config: { bindings: { open_notes: { action: "open_notes", key: "Ctrl+Alt+K", enabled: true } } },
    });
    assert.equal(updated.ok, true, updated.error);
    assert.deepEqual((await invokeFromPage(driver, "get_registered_shortcuts")).value, { open_notes: "Ctrl+Alt+K" });

    x11("xdotool", "key", "ctrl+alt+k");
    const heard = await until(() => driver.executeScript("return window.__shortcuts.length && window.__shortcuts"),
      "the shortcut event");
    assert.deepEqual(heard, [{ action: "open_notes" }]);
  });

  test("the overlay floats at the top right, above the main window", async () => {
    const { driver } = app;
    assert.equal(await openOverlayFromPage(driver, context), "ok");
    const overlay = await until(() => {
      try {
        return x11("xdotool", "search", "--name", "^Interview Overlay$").split("\n")[0];
      } catch {
        return null;
      }
    }, "the overlay window on the display");

    const geometry = x11("xdotool", "getwindowgeometry", overlay);
    const [, x, y] = geometry.match(/Position: (-?\d+),(-?\d+)/).map(Number);
    const [, width, height] = geometry.match(/Geometry: (\d+)x(\d+)/).map(Number);
    assert.deepEqual([width, height], [600, 800]);
    assert.ok(Math.abs(x - (1600 - 600 - 24)) <= 2 && Math.abs(y - 48) <= 2, `placed at ${x},${y}`);
    assert.match(x11("xprop", "-id", overlay, "_NET_WM_STATE"), /_NET_WM_STATE_ABOVE/);

    await saveScreenshot(driver, "main-with-overlay");
  });
});

describe("quitting while a move key is held", () => {
  // Ctrl+Alt and Shift+Alt with the arrows belong to the window manager here.
  const moveBinding = { move_window: { action: "move_window", key: "Ctrl+Shift", enabled: true } };
  const heldKey = "ctrl+shift+Right";

  async function bindMoveKeys(driver) {
    const updated = await invokeFromPage(driver, "update_shortcuts", { config: { bindings: moveBinding } });
    assert.equal(updated.ok, true, updated.error);
  }

  test("exit_app ends the process with status 0 and frees the shortcuts for the next start", async () => {
    const first = await launch();
    try {
      await bindMoveKeys(first.driver);
      const startX = (await first.driver.manage().window().getRect()).x;
      x11("xdotool", "keydown", heldKey);
      await until(async () => (await first.driver.manage().window().getRect()).x > startX, "the move loop to run");
      try {
        await first.driver.executeScript("window.__QUOREL_IPC__.invoke('exit_app', {}); return true;");
      } catch {
        // the process may end before the driver hears back from the page
      }
      await until(() => first.exitStatus() !== null, "the process to end");
      assert.equal(first.exitStatus(), 0);
    } finally {
      x11("xdotool", "keyup", heldKey);
      await first.close();
    }

    const second = await launch();
    try {
      await bindMoveKeys(second.driver);
      assert.equal((await invokeFromPage(second.driver, "get_registered_shortcuts")).value.move_window_right,
        "Ctrl+Shift+right");
    } finally {
      await second.close();
    }
  });
});
