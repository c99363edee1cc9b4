// Starts the application through WebKitWebDriver, one driver and one
// application per session, with a data directory of its own.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { Builder, By, until as driverUntil, WebElementPromise } from "selenium-webdriver";
import { backtracesOfCores, endGroup, endProcess, launchedPids, webProcesses } from "./app_process.mjs";
import { pageEndedUnderTest, watchPageEnds } from "./page_ends.mjs";

const here = import.meta.dirname;
export const binary = resolve(process.env.QUOREL_BINARY ?? join(here, "../../build/quorel"));
export const artefacts = resolve(process.env.QUOREL_E2E_ARTEFACTS ?? join(here, "../../build/e2e-artefacts"));

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.unref();
    server.on("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function waitForDriver(port, output) {
  for (const deadline = Date.now() + patience; Date.now() < deadline;) {
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`WebKitWebDriver did not start:\n${output.text}`);
}

// WebKitWebDriver can answer a search with "stale element", or with "Could
// not parse element info", when the page replaces a node while the search
// walks the document (React re-rendering under an XPath); the search itself
// is sound, so it is run again.
const raceOfASearch = (failure) =>
  failure?.name === "StaleElementReferenceError" ||
  (failure?.name === "WebDriverError" && /Could not parse element info/.test(failure.message));

function retryStaleSearches(driver) {
  const again = async (search) => {
    for (let attempt = 1; ; attempt++) {
      try {
        return await search();
      } catch (failure) {
        if (!raceOfASearch(failure) || attempt === 5) throw failure;
      }
    }
  };
  const findElement = driver.findElement.bind(driver);
  const findElements = driver.findElements.bind(driver);
  // findElement answers a promise that can be acted on before it settles.
  driver.findElement = (locator) => new WebElementPromise(driver, again(() => findElement(locator)));
  driver.findElements = (locator) => again(() => findElements(locator));
}

// The driver's own waits (driver.wait) look at their condition every 200 ms;
// most conditions hold within a frame or two, so they look every 25 ms.
function waitsLookOften(driver) {
  const wait = driver.wait.bind(driver);
  driver.wait = (condition, timeout, message, pollTimeout = 25) => wait(condition, timeout, message, pollTimeout);
}

// Notes that the test made progress, for the runner's watch over hangs
// (watch_progress), which ends a file only once nothing has progressed for
// minutes: a driver command was answered, a wait looked at its condition. At
// most once a second.
const progressFile = process.env.QUOREL_E2E_PROGRESS_FILE;
let progressNoted = 0;
export function progressed() {
  const now = Date.now();
  if (!progressFile || now - progressNoted < 1000) return;
  progressNoted = now;
  try {
    utimesSync(progressFile, now / 1000, now / 1000);
  } catch {
    // the runner is gone, or watches nothing
  }
}

// A session's commands fail once `ended` rejects, also one still waiting for
// its answer; each answer is progress.
function failWhenPageEnds(driver, ended) {
  const execute = driver.execute.bind(driver);
  driver.execute = (command) => Promise.race([execute(command).finally(progressed), ended]);
}

// Starts WebKitWebDriver on a free port with `args`; its output and the
// application's go to output.text, and heard() is told each time it grows.
async function startDriver(args, env, output, heard) {
  const port = await freePort();
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`, ...args], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  runningDrivers.add(driverProcess);
  driverProcess.on("exit", () => runningDrivers.delete(driverProcess));
  const add = (chunk) => {
    output.text += chunk;
    heard(output.text);
  };
  driverProcess.stdout.on("data", add);
  driverProcess.stderr.on("data", add);
  await waitForDriver(port, output);
  return { port, driverProcess };
}

// The driver waits for ever for an application that never connects (one
// that ended as it started): the session fails instead.
async function startSession(port, browserOptions, pageEnded) {
  const driver = await within(patience, "the driver's new session", () => new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({ browserName: "quorel", ...(browserOptions && { "webkitgtk:browserOptions": browserOptions }) })
    .build());
  // A page's answer to a script (every invoke) only has to come at all.
  await driver.manage().setTimeouts({ script: patience });
  retryStaleSearches(driver);
  waitsLookOften(driver);
  failWhenPageEnds(driver, pageEnded);
  return driver;
}

// Gives a step `ms` to settle; a step that would hang fails instead.
export function within(ms, what, step) {
  let timer;
  const limit = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what} took more than ${ms / 1000} s`)), ms);
  });
  return Promise.race([step(), limit]).finally(() => clearTimeout(timer));
}

// Runs every step, whatever one of them throws, then throws what they threw.
export async function everyStep(...steps) {
  const failures = [];
  for (const step of steps) {
    try {
      await step();
    } catch (failure) {
      failures.push(failure);
    }
  }
  if (failures.length === 1) throw failures[0];
  if (failures.length > 1) throw new AggregateError(failures, failures.map((failure) => failure.message).join("; "));
}

// Closes each of `closables` (an application, a fake service, ...), all of
// them whatever one of them throws.
export function closeAll(...closables) {
  return everyStep(...closables.map((closable) => () => closable?.close()));
}

const testFile = basename(process.argv[1] ?? "e2e", ".test.mjs");
let launches = 0;

// The drivers and the process groups of the applications this test process
// has started and not yet ended. A test file that is ended from outside (its
// time limit, an interrupt) does not run its closing hooks: they end with it.
const runningDrivers = new Set();
const runningGroups = new Set();
process.on("exit", () => {
  for (const driverProcess of runningDrivers) driverProcess.kill("SIGKILL");
  for (const group of runningGroups) {
    const leader = group();
    if (!(leader > 1)) continue;  // never started: -0 would be this test's own group
    try {
      process.kill(-leader, "SIGKILL");
    } catch {
      // already gone
    }
  }
});
for (const [signal, number] of [["SIGTERM", 15], ["SIGINT", 2], ["SIGHUP", 1]]) {
  process.once(signal, () => process.exit(128 + number));
}

// A running application under the driver. `output.text` collects what the
// driver and the application write; it is kept in build/e2e-artefacts/logs/
// when the application closes, with the backtraces of any cores its crashed
// processes left. close() ends the application and every process it started,
// whatever became of the driver, and never hangs.
export async function launch(extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), "quorel-e2e-"));
  const exitFile = join(home, "exit-status");
  const pidFile = join(home, "application-pid");
  const workingDirectory = join(home, "work");
  mkdirSync(workingDirectory);
  const name = `${testFile}-${++launches}`;
  const output = { text: "" };
  const env = {
    ...process.env,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    QUOREL_BINARY: binary,
    QUOREL_EXIT_FILE: exitFile,
    QUOREL_PID_FILE: pidFile,
    QUOREL_WORKING_DIRECTORY: workingDirectory,
    NO_AT_BRIDGE: "1",
    ...extraEnv,
  };
  const drivers = [];
  const sessions = [];
  const pageEnds = watchPageEnds();
  const pid = () => launchedPids(pidFile)?.application ?? null;
  runningGroups.add(pid);
  try {
    drivers.push(await startDriver([], env, output, pageEnds.heard));
    sessions.push(await startSession(drivers[0].port, { binary: join(here, "record-exit.sh"), args: ["--automation"] },
                                     pageEnds.ended));
  } catch (failure) {
    await endEverything().catch(() => {});
    throw failure;
  }

  async function endEverything() {
    // The driver that started the application closes its windows as it quits
    // its session, and the application then ends by itself. Once a page has
    // ended, that session is gone, and a driver that only attached to the
    // application closes nothing: the group is then ended at once.
    let windowsClosed = false;
    const quit = (session) => within(20000, "the driver's quit", () => session.quit());
    await everyStep(
      ...sessions.map((session, index) => () => quit(session).then(
        () => (windowsClosed ||= index === 0 && !pageEnds.any()),
        () => {},
      )),
      ...drivers.map(({ driverProcess }) => () => driverProcess.kill("SIGKILL")),
      async () => {
        const launched = launchedPids(pidFile);
        if (launched === null) return;
        await endGroup(launched.application, windowsClosed ? 10000 : 0);
        runningGroups.delete(pid);
        // It would write the exit status into the folder being removed.
        await endProcess(launched.launcher);
      },
      () => keepLog(name, output.text, backtracesOfCores(workingDirectory)),
      () => rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
      () => pageEnds.close(),
    );
  }

  return {
    driver: sessions[0],
    output,
    // Resolves once the application or its driver has printed `line` whole:
    // it says what it did once it has done it, and a test may see the effect
    // before the words.
    printed: (line) => until(() => output.text.includes(`${line}\n`), `"${line}" printed`),
    // The application's exit status once it has ended, else null.
    exitStatus: () => (existsSync(exitFile) ? Number(readFileSync(exitFile, "utf8").trim()) : null),
    // The application's own process (not the script that starts it), which
    // leads its process group.
    pid,
    // The first driver's process, which launched the application.
    driverPid: () => drivers[0].driverProcess.pid,
    // The engine's page processes of the application, [{ pid, ... }].
    webProcesses: () => webProcesses(pid()),
    // Says that the test ends the application's pages itself, so that its
    // commands go on after a page ends (see page_ends.mjs).
    expectPageEnds: () => pageEnds.expect(),
    // A new driver session against the running application, as after a web
    // process ended (the driver ends its session then). It sees the same
    // windows; the session it replaces is not used again.
    async reconnect() {
      const inspector = readFileSync(`/proc/${pid()}/environ`, "utf8").split("\0")
        .find((variable) => variable.startsWith("WEBKIT_INSPECTOR_SERVER="))?.split("=")[1];
      if (!inspector) throw new Error("the application listens for no driver");
      drivers.push(await startDriver([`--target=${inspector}`], process.env, output, pageEnds.heard));
      const again = await startSession(drivers.at(-1).port, null, pageEnds.ended);
      sessions.push(again);
      return again;
    },
    close: endEverything,
  };
}

// Keeps `text` as build/e2e-artefacts/logs/<name>.log, and `backtraces`, if
// any, beside it.
export function keepLog(name, text, backtraces = "") {
  const folder = join(artefacts, "logs");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, `${name}.log`), text);
  if (backtraces) writeFileSync(join(folder, `${name}-cores.txt`), backtraces);
}

// An application whose HOME is `home`, with the data directory and the
// Downloads folder under it, which outlives it; its invoke() throws the
// command's error text.
export async function launchInHome(home, extraEnv = {}) {
  const app = await launch({
    HOME: home, XDG_CONFIG_HOME: join(home, "config"), XDG_DATA_HOME: join(home, "data"), ...extraEnv,
  });
  return {
    ...app,
    home,
    invoke: (command, args) => invokeOrThrow(app.driver, command, args),
  };
}

// Closes an application and removes a folder it wrote, once nothing the
// application started can write it any more.
export function closeAndRemove(app, folder) {
  return everyStep(
    () => app.close(),
    () => rmSync(folder, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
  );
}

// launchInHome in a folder of the test's own, removed when it closes.
export async function launchInOwnHome(extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), "quorel-e2e-home-"));
  const app = await launchInHome(home, extraEnv);
  return {
    ...app,
    async close() {
      await closeAndRemove(app, home);
    },
  };
}

// invokeFromPage's value, or its error text thrown.
export async function invokeOrThrow(driver, command, args) {
  const reply = await invokeFromPage(driver, command, args);
  if (!reply.ok) throw new Error(`${command}: ${reply.error}`);
  return reply.value;
}

// invoke() from the page, as the page itself would call it. The outcome comes
// back as JSON text, because the driver's own transfer of an object does not
// keep its key order.
export async function invokeFromPage(driver, command, args = {}) {
  const text = await driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__QUOREL_IPC__.invoke(command, args).then(
       (value) => done(JSON.stringify({ ok: true, value })),
       (error) => done(JSON.stringify({ ok: false, error })));`,
    command,
    args,
  );
  return JSON.parse(text);
}

// How long a wait may last before it fails. It measures nothing: a condition
// that holds ends the wait at once, and only one that never comes uses it up,
// so it is long enough for the slowest, busiest machine.
export const patience = 60000;

// The pauses between a wait's looks at its condition: most conditions hold
// within a few frames, so the pause starts short and doubles up to a tenth of
// a second, which costs a busy machine little however long the wait.
const firstPauseMs = 10;
const longestPauseMs = 100;

// A wait fails at once when a page ends under the test (see page_ends.mjs).
export async function until(condition, what, timeoutMs = patience) {
  const deadline = Date.now() + timeoutMs;
  for (let pause = firstPauseMs; ; pause = Math.min(2 * pause, longestPauseMs)) {
    const pageEnded = pageEndedUnderTest();
    if (pageEnded) throw pageEnded;
    progressed();
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, pause));
  }
}

// Waits until the page has come to rest for a screenshot: its fonts are
// loaded, no transition or animation that ends runs any more (a hovered
// colour fades, a toast slides in), and a frame has been painted since.
export function settle(driver) {
  return until(() => driver.executeAsyncScript(
    `const done = arguments[0];
     const still = (animation) =>
       animation.playState !== "running" || animation.effect?.getComputedTiming().iterations === Infinity;
     requestAnimationFrame(() => requestAnimationFrame(() =>
       done(document.fonts.status === "loaded" && document.getAnimations().every(still))));`),
  "the page to come to rest");
}

// Runs `script`, which reloads the page, and returns once the new page
// answers. The page being left can still answer for a moment, so a wait for
// one of its elements right after the reload could find the old one.
export async function reloadPage(driver, script, ...args) {
  await driver.executeScript(`window.__quorelLeaving = true; ${script}`, ...args);
  await until(async () => {
    try {
      return await driver.executeScript("return !window.__quorelLeaving && document.readyState === 'complete'");
    } catch {
      return false;
    }
  }, "the page to reload");
}

// Reloads the page at `hash` in a language ("en", "ar") and a look ("light",
// "dark"), which the page reads once when it starts.
export async function reloadIn(driver, language, look, hash) {
  await reloadPage(
    driver,
    "localStorage.setItem('quorel-language', arguments[0]); localStorage.setItem('quorel:theme', arguments[1]);" +
      "location.hash = arguments[2]; location.reload();",
    language,
    look,
    hash,
  );
}

// Moves the pointer to a corner of the window, so no button is drawn hovered.
// Each move is a jump: one that takes time (the driver's default, 100 ms) is
// dispatched as a stream of moves across the page, each hit-tested and
// painted, which a busy machine pays for on every screenshot.
export async function restPointer(driver) {
  await driver.actions().move({ x: 4, y: 790, duration: 0 }).move({ x: 2, y: 798, duration: 0 }).perform();
}

// Every language with every look, as the screenshots of a view are taken.
export const LOOKS = [
  ["en", "light"],
  ["en", "dark"],
  ["ar", "light"],
  ["ar", "dark"],
];

// Reloads the page at `hash` in a language and a look, waits for an element
// matching `readyCss`, and rests the pointer.
export async function showIn(driver, language, look, hash, readyCss) {
  await reloadIn(driver, language, look, hash);
  await driver.wait(driverUntil.elementLocated(By.css(readyCss)), patience);
  await restPointer(driver);
}

// What the driver's current window shows, as a base64 PNG. The shell paints
// without compositing, and the driver's screenshot waits for the window's next
// frame, which a page that is not changing never draws; an invisible dot that
// changes makes that frame, and goes once the screenshot is taken, since each
// frame it makes is painted at the machine's cost.
export async function takeScreenshot(driver) {
  await driver.executeScript(`
    const dot = document.createElement("div");
    dot.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; pointer-events: none";
    document.documentElement.append(dot);
    let turn = 0;
    const changing = setInterval(() => (dot.style.opacity = String((turn++ % 2) * 0.01)), 16);
    const stop = () => {
      clearInterval(changing);
      dot.remove();
    };
    setTimeout(stop, ${patience});
    window.__quorelStopFrameDot = stop;`);
  try {
    return await driver.takeScreenshot();
  } finally {
    // A page that has gone since took its dot with it.
    await driver.executeScript("window.__quorelStopFrameDot?.()").catch(() => {});
  }
}

// Keeps what the driver's current window shows as build/e2e-artefacts/<name>.png.
export async function saveScreenshot(driver, name) {
  mkdirSync(artefacts, { recursive: true });
  writeFileSync(join(artefacts, `${name}.png`), await takeScreenshot(driver), "base64");
}

// Switches the driver to the main window (`main`, its handle) and closes an
// overlay that a failed test left open, so that the next test starts without it.
export async function closeOverlayLeftOpen(driver, main) {
  await driver.switchTo().window(main);
  if ((await driver.getAllWindowHandles()).length === 1) return;
  await invokeFromPage(driver, "close_interview_overlay", { reportId: null });
  await until(async () => (await driver.getAllWindowHandles()).length === 1, "the overlay to close");
}

// Opens the interview overlay from the current page and waits for the reply.
// The driver loses a script that is still waiting when a window opens, so the
// page keeps the answer and it is read afterwards.
export async function openOverlayFromPage(driver, ctx) {
  await driver.executeScript(
    `window.__QUOREL_IPC__.invoke("open_interview_overlay", { ctx: arguments[0] })
       .then(() => (window.__opened = "ok"), (error) => (window.__opened = String(error)));
     return true;`,
    ctx,
  );
  return until(() => driver.executeScript("return window.__opened"), "the open to finish");
}

// Opens the interview overlay from the current (main) page, switches the
// driver to the overlay window once its page answers, and returns the main
// window's handle.
export async function switchToNewOverlay(driver, ctx) {
  const main = await driver.getWindowHandle();
  const opened = await openOverlayFromPage(driver, ctx);
  if (opened !== "ok") throw new Error(`open_interview_overlay failed: ${opened}`);
  const overlay = await until(async () => {
    const all = await driver.getAllWindowHandles();
    return all.length === 2 && all.find((handle) => handle !== main);
  }, "the overlay window");
  await driver.switchTo().window(overlay);
  await until(async () => (await driver.executeScript("return window.__QUOREL_IPC__?.label")) === "overlay",
    "the overlay page");
  return main;
}
