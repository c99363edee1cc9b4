import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, Key, until as driverUntil } from "selenium-webdriver";
import { invokeFromPage, launch, patience, saveScreenshot, until } from "./driver.mjs";

describe("the application under the driver", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(async () => {
    await app?.close();
  });

  test("a first run shows profile set-up, then the main window with the user in its menu, who can set up the team", async () => {
    const { driver } = app;
    const heading = await driver.wait(driverUntil.elementLocated(By.css("h1")), patience);
    await driver.wait(driverUntil.elementTextIs(heading, "Welcome to Quorel"), patience);
    assert.equal(await driver.getTitle(), "Quorel - Interview Co-Pilot");
    assert.match(await driver.getCurrentUrl(), /^quorel:\/\/localhost\/index\.html/);
    assert.equal(await driver.executeScript("return window.__QUOREL_IPC__.label"), "main");
    const rect = await driver.manage().window().getRect();
    assert.deepEqual([rect.width, rect.height], [1280, 800]);
    await saveScreenshot(driver, "profile-setup");

    // A name and Enter, as a new user sets up: the preset role is the one that can grow the team.
    await driver.findElement(By.css("input[placeholder='Your name']")).sendKeys("Ada Lovelace", Key.ENTER);
    const menu = await driver.wait(driverUntil.elementLocated(By.css(".quorel-main-header button[aria-label='Menu']")), patience);
    await saveScreenshot(driver, "main-window");
    await menu.click();
    const panel = await driver.wait(driverUntil.elementLocated(By.css(".quorel-menu-panel")), patience);
    assert.match(await panel.getText(), /Ada Lovelace/);
    await driver.findElement(By.css("button[aria-label='Close menu']")).click();

    const role = await invokeFromPage(driver, "create_role", {
      input: { title: "QA Lead", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    assert.equal(role.ok, true, role.error);
    const member = await invokeFromPage(driver, "save_team_user", {
      input: { name: "Kim", email: "kim@example.com", role: "interviewer" },
    });
    assert.equal(member.ok, true, member.error);
  });

  test("answers commands through the bridge", async () => {
    const { driver } = app;
    assert.deepEqual(await invokeFromPage(driver, "get_app_version"), { ok: true, value: "0.1.0" });
    assert.deepEqual(await invokeFromPage(driver, "List_roles"), { ok: false, error: "Command List_roles not found" });
    assert.deepEqual(await invokeFromPage(driver, "pipeline_log", {}), {
      ok: false,
      error: "invalid args `message` for command `pipeline_log`: command pipeline_log missing required key message",
    });
  });

  // The reply's text to message, posted to the bridge's channel as it is. The
  // text crosses as the message of the Error the channel's promise is rejected
  // with; a promise that resolves got no reply of the application's.
  const postRaw = (driver, message) =>
    driver.executeAsyncScript(
      `const [message, done] = arguments;
       window.webkit.messageHandlers.quorel.postMessage(message).then(
         (value) => done(\`resolved: \${value}\`), (failure) => done(failure.message));`,
      message,
    );

  test("reads a message by its length: a NUL in it makes it malformed", async () => {
    const { driver } = app;
    assert.equal(await postRaw(driver, '{"cmd":"get_app_version"}'), '1"0.1.0"');
    assert.equal(await postRaw(driver, '{"cmd":"get_app_version"}\u0000x'),
      '0"malformed invocation: trailing characters at line 1 column 26"');
    assert.equal(await postRaw(driver, '{"cmd":"get_app_version\u0000"}'),
      '0"malformed invocation: control character (\\\\u0000-\\\\u001F) found while parsing a string at line 1 column 24"');
  });

  test("integers beyond 2^53 reach the core with every digit", async () => {
    const { driver } = app;
    const config = (await invokeFromPage(driver, "get_vad_config")).value;
    const stored = { ...config, silence_chunks: 2 ** 63, min_speech_chunks: 2 ** 60 };
    assert.deepEqual(await invokeFromPage(driver, "update_vad_config", { config: stored }), { ok: true, value: null });
    assert.match(await postRaw(driver, '{"cmd":"get_vad_config"}'),
      /"silence_chunks":9223372036854775808,"min_speech_chunks":1152921504606846976,/);
    // Beyond what the field holds, the decoder's own refusal.
    assert.deepEqual(await invokeFromPage(driver, "update_vad_config", { config: { ...config, silence_chunks: 2 ** 64 } }), {
      ok: false,
      error: "invalid args `config` for command `update_vad_config`: invalid type: floating point `1.8446744073709552e19`, expected u64",
    });
    assert.deepEqual(await invokeFromPage(driver, "update_vad_config", { config }), { ok: true, value: null });
  });

  test("pipeline_log prints the page's line unchanged", async () => {
    const line = `[pipeline] e2e ${Date.now()} «نص» {"rms":0.5}`;
    assert.deepEqual(await invokeFromPage(app.driver, "pipeline_log", { message: line }), { ok: true, value: null });
    await app.printed(line);
  });

  test("enforces the shell permission table", async () => {
    const { driver } = app;
    assert.deepEqual(await invokeFromPage(driver, "plugin:app|version"), { ok: true, value: "0.1.0" });
    assert.deepEqual(await invokeFromPage(driver, "plugin:window|minimize"), {
      ok: false,
      error: 'window:minimize not allowed for the window "main"',
    });
  });

  test("refuses navigation away from the embedded page", async () => {
    const { driver } = app;
    await driver.executeScript("window.location.href = 'file:///etc/hostname'");
    await driver.executeScript("window.location.href = 'https://example.invalid/'");
    await driver.sleep(500);
    assert.match(await driver.getCurrentUrl(), /^quorel:\/\/localhost\/index\.html/);
    assert.equal((await driver.findElements(By.css(".quorel-app-shell"))).length, 1);
  });

  test("exit_app ends the process with status 0", async () => {
    try {
      await app.driver.executeScript("window.__QUOREL_IPC__.invoke('exit_app', {}); return true;");
    } catch {
      // the process may end before the driver hears back from the page
    }
    await until(() => app.exitStatus() !== null, "the process to end");
    assert.equal(app.exitStatus(), 0);
  });
});
