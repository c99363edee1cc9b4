// Ending the overlay's page process under a running application, as a crash
// of the engine does, and finding the overlay's page that the shell loads in
// its place. The application must have said that its test ends pages itself
// (app.expectPageEnds()).
import assert from "node:assert/strict";
import { until } from "./driver.mjs";

// How often the shell has logged that `label`'s page ended.
export const endsOf = (app, label) => app.output.text.split(`[quorel] the ${label} window's page crashed;`).length - 1;

// Switches `driver` to the window whose page says it is `label`; its handle,
// or null when no window's page says so now.
export async function windowLabelled(driver, label) {
  for (const handle of await driver.getAllWindowHandles()) {
    await driver.switchTo().window(handle);
    if ((await driver.executeScript("return window.__QUOREL_IPC__?.label").catch(() => null)) === label) return handle;
  }
  return null;
}

// Ends every page process but the main window's (`mainPages`), which serve
// the overlay, once the overlay's page answers: one still being started is
// left alone, since the engine's launcher stops the whole application when a
// process it starts ends first. Returns when it ended, once the shell has
// noticed.
export async function endOverlayPage(app, mainPages) {
  const ends = endsOf(app, "overlay") + 1;
  const pages = app.webProcesses();
  assert.ok(mainPages.every((pid) => pages.some((page) => page.pid === pid)), "the main window kept its page process");
  const overlayPages = pages.filter((page) => !mainPages.includes(page.pid));
  assert.ok(overlayPages.length > 0, "the overlay has a page process");
  const endedAt = Date.now();
  for (const page of overlayPages) process.kill(page.pid, "SIGKILL");
  await until(() => endsOf(app, "overlay") >= ends, `end ${ends} of the overlay's page`);
  return endedAt;
}

// A new driver session on the overlay window once its page answers `ready`
// (the driver ends its session whenever a page process ends); it becomes
// app.driver.
export async function overlayAgain(app, ready) {
  const driver = await app.reconnect();
  await until(async () => (await windowLabelled(driver, "overlay")) !== null && (await ready(driver)), "the overlay's page");
  app.driver = driver;
  return driver;
}
