import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { PNG } from "pngjs";
import { By, Key, until as driverUntil } from "selenium-webdriver";
import { launch, patience, reloadPage, saveScreenshot, settle, takeScreenshot, until } from "./driver.mjs";
import { drawnLeftToRight } from "./reading_order.mjs";

// The first and last rows of a screenshot that hold dark ink within a rectangle.
function inkRows(base64Png, { x, y, width, height }) {
  const image = PNG.sync.read(Buffer.from(base64Png, "base64"));
  const left = Math.max(0, Math.floor(x));
  const right = Math.min(image.width, Math.ceil(x + width));
  const rows = [];
  for (let row = Math.max(0, Math.floor(y)); row < Math.min(image.height, Math.ceil(y + height)); row++) {
    for (let column = left; column < right; column++) {
      const at = (row * image.width + column) * 4;
      if (image.data[at] + image.data[at + 1] + image.data[at + 2] < 3 * 128) {
        rows.push(row);
        break;
      }
    }
  }
  return rows.length ? { top: rows[0], bottom: rows.at(-1) } : null;
}

describe("the page's languages and themes", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(async () => {
    await app?.close();
  });

  const button = (text) => app.driver.findElement(By.xpath(`//button[contains(normalize-space(), '${text}')]`));
  const waitFor = (xpath) => app.driver.wait(driverUntil.elementLocated(By.xpath(xpath)), patience);
  const mainView = () => waitFor("//header//button[@aria-label='Toggle language']");
  const languagePill = () => app.driver.findElement(By.css("button[aria-label='Toggle language']"));
  const openMenu = async () => {
    await (await app.driver.findElement(By.css(".quorel-main-header button:last-child"))).click();
    return waitFor("//aside[contains(@class, 'quorel-menu-panel')]");
  };
  const closeMenu = async () => {
    await (await app.driver.findElement(By.css("button[aria-label='Close menu']"))).click();
    await app.driver.wait(async () => (await app.driver.findElements(By.css(".quorel-menu-panel"))).length === 0, patience);
  };
  // Help, Switch Role and Switch User close the menu themselves.
  const fromMenu = async (text) => {
    await openMenu();
    await (await button(text)).click();
  };
  const profileSetup = () => waitFor("//h1[text()='Welcome to Quorel']");
  // Colours fade over .15 s and a screenshot shows the last painted frame. The
  // pointer is moved off the controls first: a hovered button rises by 2 px.
  const shot = async (name) => {
    await app.driver.actions().move({ x: 4, y: 790 }).move({ x: 2, y: 798 }).perform();
    await settle(app.driver);
    await saveScreenshot(app.driver, name);
  };
  const documentState = () =>
    app.driver.executeScript(
      "return [document.documentElement.dir, document.documentElement.lang, document.documentElement.classList.contains('dark')]",
    );
  const style = (element, ...properties) =>
    app.driver.executeScript(
      "const style = getComputedStyle(arguments[0]); return arguments[1].map((p) => style.getPropertyValue(p));",
      element,
      properties,
    );
  const setLook = async (look) => {
    await openMenu();
    await (await button(look)).click();
    await until(async () => (await documentState())[2] === (look === "Dark"), `the ${look} look`);
    await closeMenu();
  };
  // Selects a field's text and types over it, as a person would; clearing the
  // value from outside would not reach React.
  const typeInto = async (field, text) => {
    await field.sendKeys(Key.chord(Key.CONTROL, "a"));
    await field.sendKeys(Key.BACK_SPACE);
    await field.sendKeys(text);
  };
  const setLanguage = async (language) => {
    if ((await documentState())[1] === language) return;
    await (await languagePill()).click();
    await until(async () => (await documentState())[1] === language, `the language ${language}`);
  };

  test("a first user chooses a role and a name", async () => {
    const { driver } = app;
    await profileSetup();
    await (await button("Admin")).click();
    await driver.findElement(By.css("input[placeholder='Your name']")).sendKeys("Hana");
    await (await button("Get Started")).click();
    await mainView();
    const menu = await openMenu();
    assert.match(await menu.getText(), /Hana/);
    assert.equal(await menu.findElement(By.css("select[aria-label='Switch test role']")).getAttribute("value"), "admin");
    await closeMenu();
  });

  test("Arabic turns the document right-to-left and survives a reload", async () => {
    const { driver } = app;
    await (await button("العربية")).click();
    assert.deepEqual(await documentState(), ["rtl", "ar", false]);
    await driver.navigate().refresh();
    await waitFor("//button[@aria-label='Toggle language' and contains(., 'EN')]");
    assert.deepEqual((await documentState()).slice(0, 2), ["rtl", "ar"]);
  });

  test("buttons and fields are drawn as controls", async () => {
    const { driver } = app;
    await setLook("Light");
    await openMenu();
    const [border, radius, padding, weight] = await style(await button("Switch Role"), "border-top-width",
      "border-top-left-radius", "padding-top", "font-weight");
    assert.deepEqual([border, radius, weight], ["1px", "8px", "600"]);
    assert.ok(parseFloat(padding) >= 8, `a button's inner spacing is ${padding}`);
    // The theme buttons share one row: one baseline whatever their symbols.
    const baselines = await driver.executeScript(`
      return [...document.querySelectorAll(".theme-toggle button")].map((control) => {
        const probe = document.createElement("span");
        probe.style.cssText = "display: inline-block; width: 0; height: 0; vertical-align: baseline";
        control.append(probe);
        const baseline = probe.getBoundingClientRect().top;
        probe.remove();
        return baseline;
      });`);
    assert.ok(baselines.length === 3 && Math.max(...baselines) - Math.min(...baselines) < 0.5, `baselines ${baselines}`);

    await (await button("Switch Role")).click();
    await profileSetup();
    const [background, color] = await style(await button("Save Profile"), "background-color", "color");
    assert.deepEqual([background, color], ["rgb(161, 98, 7)", "rgb(255, 255, 255)"]);
    const name = await driver.findElement(By.css("input[placeholder='Your name']"));
    const [left, top] = await style(name, "padding-left", "padding-top");
    assert.ok(parseFloat(left) >= 8 && parseFloat(top) >= 6, `a field's inner spacing is ${top} ${left}`);
    await (await button("Cancel")).click();
    await mainView();
  });

  test("profile set-up, the main view and the help guide in both languages and both looks", async () => {
    const { driver } = app;
    for (const look of ["Light", "Dark"]) {
      await setLook(look);
      for (const language of ["en", "ar"]) {
        await setLanguage(language);
        const suffix = `${language}-${look.toLowerCase()}`;

        const header = await driver.findElement(By.css(".quorel-main-header")).getRect();
        const menuButton = await driver.findElement(By.css(".quorel-main-header button:last-child")).getRect();
        const width = await driver.executeScript("return window.innerWidth");
        assert.ok(menuButton.x + menuButton.width <= width - 24, `the menu button ends at ${menuButton.x + menuButton.width} of ${width}`);
        assert.deepEqual(await style(await driver.findElement(By.css(".quorel-main-header")), "direction"), ["ltr"]);
        assert.ok(header.x >= 0 && header.x + header.width <= width, `the header spans ${header.x}..${header.x + header.width}`);
        await shot(`main-${suffix}`);

        const panel = await (await openMenu()).getRect();
        const sideOk = language === "ar" ? panel.x === 0 : panel.x + panel.width === width;
        assert.ok(sideOk, `the menu panel spans ${panel.x}..${panel.x + panel.width} of ${width}`);
        await shot(`menu-${suffix}`);
        await (await button(language === "ar" ? "دليل المساعدة" : "Help Guide")).click();
        await waitFor(`//h2[text()='${language === "ar" ? "دليل المساعدة" : "Help Guide"}']`);
        await (await button(language === "ar" ? "حل المشكلات" : "Troubleshooting")).click();
        const visible = await driver.executeScript(`
          const body = document.querySelector(".quorel-help-body").getBoundingClientRect();
          const text = document.querySelector(".quorel-help-text").getBoundingClientRect();
          return text.top >= body.top && text.bottom <= body.bottom;`);
        assert.equal(visible, true, "the opened last section is scrolled into view");
        assert.equal(await drawnLeftToRight(driver, ".quorel-help-text", "⌘+Option+I"), true, "the shortcut reads in key order");
        const row = await button(language === "ar" ? "حل المشكلات" : "Troubleshooting");
        await driver.actions().move({ origin: row }).perform();
        await settle(driver);
        assert.deepEqual(await style(row, "transform", "opacity"), ["none", "1"], "a hovered section stays in place");
        await shot(`help-${suffix}`);
        await driver.actions().sendKeys(Key.ESCAPE).perform();
        await driver.wait(async () => (await driver.findElements(By.css("[role='dialog']"))).length === 0, patience);

        await fromMenu("Switch Role");
        await profileSetup();
        await shot(`profile-setup-${suffix}`);
        await (await button("Cancel")).click();
        await mainView();
      }
    }
    assert.equal((await documentState())[2], true);
  });

  test("Latin typed into a field of the Arabic page keeps its own order", async () => {
    const { driver } = app;
    await setLanguage("ar");
    await fromMenu("Switch Role");
    await profileSetup();
    const name = await driver.findElement(By.css("input[placeholder='Your name']"));
    await typeInto(name, "Sam O.");
    assert.equal(await name.getAttribute("value"), "Sam O.");
    assert.deepEqual(await style(name, "direction", "text-align"), ["ltr", "right"]);
    await shot("profile-setup-latin-name-ar");
    await typeInto(name, "سامي");
    assert.deepEqual(await style(name, "direction", "text-align"), ["rtl", "right"]);
    await (await button("Cancel")).click();
    await mainView();
  });

  // في ends in ي, whose two dots hang below the letter's body; فى ends in the
  // dotless ى. Drawn with the page's faces, the first must be taller by the
  // dots. Heights, not positions: the engine may move a word as a whole by
  // the offset of a mark at its start.
  test("a word ending in ي keeps its two dots", async () => {
    const { driver } = app;
    await setLook("Light");
    const words = await driver.executeAsyncScript(`
      const done = arguments[0];
      const probe = document.createElement("div");
      probe.id = "yeh-probe";
      probe.dir = "rtl";
      probe.lang = "ar";
      probe.style.cssText = "position: fixed; top: 0; left: 0; z-index: 9999; padding: 24px 48px;" +
        "background: #fff; color: #000; font-size: 64px; line-height: 2.5";
      probe.textContent = "في فى";
      document.body.append(probe);
      const word = (from, to) => {
        const range = document.createRange();
        range.setStart(probe.firstChild, from);
        range.setEnd(probe.firstChild, to);
        const box = range.getBoundingClientRect();
        return { x: box.x, width: box.width };
      };
      document.fonts.load('64px "Noto Sans Arabic"', "فيى").then(
        (faces) => done({ loaded: faces.length, withDots: word(0, 2), withoutDots: word(3, 5) }),
        () => done({ loaded: 0 }));`);
    assert.ok(words.loaded > 0, "the embedded Arabic face is loaded");
    await shot("arabic-final-yeh");
    const window = await takeScreenshot(driver);
    const probe = await driver.findElement(By.id("yeh-probe")).getRect();
    const height = (word) => {
      const ink = inkRows(window, { ...word, y: probe.y, height: probe.height });
      assert.ok(ink, "the probe drew its words");
      return ink.bottom - ink.top;
    };
    const [withDots, withoutDots] = [height(words.withDots), height(words.withoutDots)];
    await driver.executeScript("document.getElementById('yeh-probe').remove()");
    // The dots hang about 0.19 em below the dotless letter; 0.1 em is 6.4 px here.
    assert.ok(withDots - withoutDots >= 6, `في is ${withDots} px high, فى ${withoutDots} px`);
  });

  // A view whose markup was changed behind React's back fails when React next
  // updates it; the crash screen takes the window over.
  test("the crash screen keeps its colours in both looks", async () => {
    const { driver } = app;
    await setLanguage("en");
    for (const look of ["Light", "Dark"]) {
      await setLook(look);
      await fromMenu("Help Guide");
      await waitFor("//h2[text()='Help Guide']");
      await driver.executeScript("document.querySelector('.quorel-help-layer').remove()");
      await driver.actions().sendKeys(Key.ESCAPE).perform();
      const screen = await driver.wait(driverUntil.elementLocated(By.css("[role='alert']")), patience);
      const message = await screen.findElement(By.css("pre")).getText();
      assert.ok(message !== "" && !message.startsWith("Minified React error"), `the crash screen says: ${message}`);
      assert.deepEqual(
        [
          await style(screen, "background-color", "color"),
          await style(await screen.findElement(By.css("h2")), "color"),
          await style(await screen.findElement(By.css("pre")), "color"),
          await style(await button("Reload App"), "background-color", "color"),
        ],
        [["rgb(17, 17, 17)", "rgb(245, 245, 245)"], ["rgb(245, 245, 245)"], ["rgb(255, 136, 136)"],
          ["rgb(42, 86, 168)", "rgb(255, 255, 255)"]],
      );
      await shot(`crash-${look.toLowerCase()}`);
      await reloadPage(driver, "[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Reload App')).click();");
      await mainView();
    }
  });
});
