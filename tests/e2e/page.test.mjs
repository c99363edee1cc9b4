import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until as driverUntil } from "selenium-webdriver";
import { launch, saveScreenshot, until } from "./driver.mjs";

describe("the page's languages and themes", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(async () => {
    await app?.close();
  });

  const button = (text) => app.driver.findElement(By.xpath(`//button[contains(normalize-space(), '${text}')]`));
  // Colours fade over .15 s and a screenshot shows the last painted frame.
  const shot = async (name) => {
    await app.driver.sleep(500);
    await saveScreenshot(app.driver, name);
  };
  const documentState = () =>
    app.driver.executeScript(
      "return [document.documentElement.dir, document.documentElement.lang, document.documentElement.classList.contains('dark')]",
    );

  test("a first user chooses a role and a name", async () => {
    const { driver } = app;
    await driver.wait(driverUntil.elementLocated(By.xpath("//h1[text()='Welcome to Quorel']")), 10000);
    await (await button("Admin")).click();
    await driver.findElement(By.css("input[placeholder='Your name']")).sendKeys("Hana");
    await (await button("Get Started")).click();
    await driver.wait(driverUntil.elementLocated(By.xpath("//*[contains(text(), 'Signed in as')]")), 10000);
    assert.match(await driver.findElement(By.css("body")).getText(), /Hana[\s\S]*\(Admin\)/);
  });

  test("Arabic turns the document right-to-left and survives a reload", async () => {
    const { driver } = app;
    await (await button("العربية")).click();
    assert.deepEqual(await documentState(), ["rtl", "ar", false]);
    await driver.navigate().refresh();
    await driver.wait(driverUntil.elementLocated(By.xpath("//button[normalize-space()='English']")), 10000);
    assert.deepEqual((await documentState()).slice(0, 2), ["rtl", "ar"]);
  });

  test("the help guide and profile set-up in both languages and both looks", async () => {
    const { driver } = app;
    for (const look of ["Light", "Dark"]) {
      await (await button(look)).click();
      await until(async () => (await documentState())[2] === (look === "Dark"), `the ${look} look`);
      for (const language of ["ar", "en"]) {
        const current = (await documentState())[1];
        if (current !== language) await (await button(language === "ar" ? "العربية" : "English")).click();
        await (await button("Help")).click();
        const title = language === "ar" ? "دليل المساعدة" : "Help Guide";
        await driver.wait(driverUntil.elementLocated(By.xpath(`//h2[text()='${title}']`)), 5000);
        await (await button(language === "ar" ? "التقييم والمعايير" : "Scoring & Rubrics")).click();
        await shot(`help-${language}-${look.toLowerCase()}`);
        await driver.findElement(By.css(`button[aria-label='${language === "ar" ? "إغلاق" : "Close"}']`)).click();
      }
      await (await button("Switch Role")).click();
      await driver.wait(driverUntil.elementLocated(By.xpath("//h1[text()='Welcome to Quorel']")), 5000);
      await shot(`profile-setup-${look.toLowerCase()}`);
      await (await button("Cancel")).click();
      await driver.wait(driverUntil.elementLocated(By.xpath("//*[contains(text(), 'Signed in as')]")), 5000);
    }
    assert.equal((await documentState())[2], true);
  });
});
