import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  artefacts, closeAndRemove, invokeFromPage, launchInHome, reloadIn, switchToNewOverlay, until,
} from "./driver.mjs";
import { interviewContext } from "./interview_context.mjs";
import { grabFrames } from "./window_frames.mjs";

// Resolves once the driver's page has applied the dark look and a frame has
// been painted since.
async function pageShownDark(driver) {
  await until(async () => {
    try {
      return await driver.executeScript(
        "return document.readyState === 'complete' && document.documentElement.classList.contains('dark')");
    } catch {
      return false;
    }
  }, "the page in the dark look");
  await driver.executeAsyncScript("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))");
}

describe("a window in the stored dark look", () => {
  let home;
  let app;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "quorel-e2e-look-"));
    app = await launchInHome(home);
    await reloadIn(app.driver, "en", "dark", "#/");
    // The page tells the shell its look once it has drawn it, after the
    // reload has finished; the next start reads what the shell remembered,
    // so the application is not closed before that.
    const remembered = join(home, "data", "com.quorel.copilot", "window-look");
    await until(() => existsSync(remembered) && readFileSync(remembered, "utf8") === "dark", "the dark look remembered");
  });
  after(async () => {
    if (app) await closeAndRemove(app, home);
    else rmSync(home, { recursive: true, force: true });
  });

  const cases = [
    {
      name: "the main window at start-up",
      title: "Quorel",
      // Before the grabbing starts, so that only the new window's frames are
      // looked at. Closing returns once the application and its processes
      // have ended.
      async beforeGrabbing() {
        await app.close();
      },
      async open() {
        app = await launchInHome(home);
      },
    },
    {
      name: "the overlay as it opens",
      title: "Interview Overlay",
      async open() {
        await switchToNewOverlay(app.driver, interviewContext());
      },
    },
  ];

  for (const { name, title, beforeGrabbing, open } of cases) {
    test(`${name} shows no light frame before its page`, async (t) => {
      await beforeGrabbing?.();
      const grab = grabFrames(title, join(artefacts, "window-look", title.replaceAll(" ", "-")));
      let frames;
      try {
        await open();
        await pageShownDark(app.driver);
        // One frame grabbed after the page's, so that the page's own is among them.
        const seen = grab.frames().length;
        await until(() => grab.frames().length > seen, "a frame of the shown page");
      } finally {
        // Also when a wait above gives up: a grabber left running would keep the suite from ending.
        frames = await grab.stop();
      }
      t.diagnostic(`${frames.length} frames grabbed`);

      const light = frames.flatMap((share, index) => (share > 0.5 ? [`frame ${index}: ${share}`] : []));
      assert.deepEqual(light, [], `light frames among ${frames.length}`);
    });
  }

  test("the page can tell its window a look, and nothing else", async () => {
    const refusal = (cause) => `invalid args \`theme\` for command \`plugin:window|set_theme\`: ${cause}`;
    const cases = [
      [{ theme: "dark" }, { ok: true, value: null }],
      [{ theme: "auto" }, { ok: false, error: refusal('expected "light" or "dark", got "auto"') }],
      [{ theme: 1 }, { ok: false, error: refusal("invalid type: integer `1`, expected a string") }],
      [{}, { ok: false, error: refusal("command plugin:window|set_theme missing required key theme") }],
    ];
    for (const [args, reply] of cases) {
      assert.deepEqual(await invokeFromPage(app.driver, "plugin:window|set_theme", args), reply, JSON.stringify(args));
    }
  });
});
