import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { LOOKS, invokeFromPage, restPointer, saveScreenshot, settle, showIn } from "./driver.mjs";
import { launchAgainstFakeAiService } from "./fake_ai_service.mjs";
import { drawnLeftToRight } from "./reading_order.mjs";

describe("the dashboard", () => {
  let app;
  before(async () => {
    app = await launchAgainstFakeAiService();
    await app.invoke("upsert_user_profile", { input: { name: "Ada", email: "ada@example.com", role: "admin" } });
  });
  after(() => app?.close());

  // The page reads its language and look once when it starts.
  const showDashboardIn = async (language, look) => {
    await showIn(app.driver, language, look, "#/dashboard", ".quorel-stats-grid");
    await settle(app.driver);
  };

  const layout = () =>
    app.driver.executeScript(`
      const box = (selector) => document.querySelector(selector)?.getBoundingClientRect();
      const dashboard = box(".quorel-dashboard");
      const header = document.querySelector(".quorel-main-header");
      const button = getComputedStyle(document.querySelector(".quorel-quick-actions button"));
      return {
        dir: getComputedStyle(document.querySelector(".quorel-app-shell")).direction,
        headerDir: getComputedStyle(header).direction,
        left: dashboard.left, right: window.innerWidth - dashboard.right,
        buttonBorder: button.borderTopWidth, buttonRadius: button.borderTopLeftRadius,
      };`);

  const everyLook = async (name, check) => {
    for (const look of ["light", "dark"]) {
      for (const language of ["en", "ar"]) {
        await showDashboardIn(language, look);
        const seen = await layout();
        assert.deepEqual([seen.dir, seen.headerDir], [language === "ar" ? "rtl" : "ltr", "ltr"]);
        assert.ok(seen.left >= 24 && seen.right >= 24, `the dashboard keeps ${seen.left} and ${seen.right} px from the edges`);
        assert.deepEqual([seen.buttonBorder, seen.buttonRadius], ["1px", "8px"]);
        await check?.(language);
        await saveScreenshot(app.driver, `${name}-${language}-${look}`);
      }
    }
  };

  test("an empty dashboard offers the first role", async () => {
    await everyLook("dashboard-empty", async () => {
      await app.driver.findElement(By.xpath("//button[contains(., '+ Create your first role')]"));
      assert.equal(await drawnLeftToRight(app.driver, ".quorel-empty-box button", "+ Create your first role"), true,
        "the plus sign leads the English label");
    });
  });

  test("a role's card keeps its Latin title in its own order in Arabic", async () => {
    const created = await invokeFromPage(app.driver, "create_role_and_generate", {
      input: { title: "QA Lead (Platform) v2", seniority: "Senior", jd_text: "Own the test strategy.", primary_language: "en" },
    });
    assert.equal(created.ok, true, created.error);
    await everyLook("dashboard-role", async (language) => {
      const title = await app.driver.findElement(By.css(".quorel-role-card-title"));
      assert.equal(await title.getAttribute("textContent"), "QA Lead (Platform) v2");
      assert.deepEqual(await app.driver.executeScript("return getComputedStyle(arguments[0]).direction", title), "ltr");
      assert.ok((await title.getRect()).height > 10, "the title is drawn");
      const candidates = await app.driver.findElement(By.xpath("//article//span[contains(., 'candidates') or contains(., 'مرشحين')]"));
      assert.equal(await candidates.getText(), language === "ar" ? "٠ مرشحين" : "0 candidates");
    });
  });

  test("a closed role's card offers View Role as the same outline button as an open role's", async () => {
    const VIEW_ROLE = { en: "→ View Role", ar: "عرض الوظيفة ←" };
    const SHOW_CLOSED = { en: "Show Closed Roles", ar: "إظهار الوظائف المغلقة" };
    await app.invoke("create_role", { input: { title: "Data Analyst", seniority: "Mid", jd_text: "Model the data." } });
    const closed = await app.invoke("create_role", { input: { title: "Support Lead", seniority: "Mid", jd_text: "Run support." } });
    await app.invoke("close_role", { roleId: closed.id });
    for (const [language, look] of LOOKS) {
      await showDashboardIn(language, look);
      await app.driver.findElement(By.xpath(`//button[normalize-space(.) = '${SHOW_CLOSED[language]}']`)).click();
      await app.driver.findElement(By.xpath(`//article[.//h4[. = 'Support Lead']]`));
      await restPointer(app.driver);
      const [open, shut] = await app.driver.executeScript(
        `const drawn = (card) => {
           const button = [...card.querySelectorAll("button")].find((b) => b.textContent === arguments[0]);
           const style = getComputedStyle(button);
           const width = button.getBoundingClientRect().width / card.querySelector(".quorel-role-card-body").getBoundingClientRect().width;
           return {
             border: [style.borderTopWidth, style.borderTopStyle, style.borderTopColor].join(" "), radius: style.borderTopLeftRadius,
             fill: style.backgroundColor, text: style.color, font: [style.fontSize, style.fontWeight].join(" "),
             width: Math.round(width * 100) + "%",
           };
         };
         const card = (title) => [...document.querySelectorAll(".quorel-role-card")].find((c) => c.querySelector("h4").textContent === title);
         card("Support Lead").scrollIntoView({ block: "center" });
         return [drawn(card("Data Analyst")), drawn(card("Support Lead"))];`,
        VIEW_ROLE[language],
      );
      assert.deepEqual(shut, open, `${language} ${look}: the closed role's View Role`);
      await saveScreenshot(app.driver, `dashboard-closed-role-${language}-${look}`);
    }
  });
});
