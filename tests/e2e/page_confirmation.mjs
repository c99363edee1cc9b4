// The page's own confirmation as the end-to-end tests meet it. It must come
// instead of the web engine's dialog: a wait for it fails at once, naming the
// engine dialog's text, when the engine asks instead (that dialog is
// dismissed, so the action it asked about is not taken).
import { By } from "selenium-webdriver";
import { until } from "./driver.mjs";

const CARD = ".quorel-confirmation";

// The text of the engine's own dialog, which is dismissed, or null when none is open.
async function dismissEngineDialog(driver) {
  try {
    const dialog = await driver.switchTo().alert();
    const text = await dialog.getText();
    await dialog.dismiss();
    return text;
  } catch (failure) {
    if (failure.name === "NoSuchAlertError") return null;
    throw failure;
  }
}

// Waits for the page's confirmation and tells what it shows: its question,
// the direction it is laid out in, its buttons, the one with the focus,
// whether each button is what the window shows at its middle (nothing drawn
// over it), and its card's distances from the window's four sides.
export async function pageConfirmation(driver) {
  const card = await until(async () => {
    const asked = await dismissEngineDialog(driver);
    if (asked !== null) throw new Error(`the web engine's own dialog asked "${asked}", not the page`);
    return (await driver.findElements(By.css(CARD)))[0];
  }, "the page's confirmation");
  return driver.executeScript(
    `const card = arguments[0];
     const buttons = [...card.querySelectorAll("button")];
     const shownAtMiddle = (element) => {
       const box = element.getBoundingClientRect();
       return element.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
     };
     const box = card.getBoundingClientRect();
     return {
       question: card.querySelector("h2").innerText,
       direction: getComputedStyle(card).direction,
       buttons: buttons.map((button) => button.textContent),
       focused: card.contains(document.activeElement) ? document.activeElement.textContent : null,
       onTop: buttons.every(shownAtMiddle),
       margins: [box.left, box.top, innerWidth - box.right, innerHeight - box.bottom].map(Math.floor),
     };`,
    card,
  );
}

// Presses keys on whatever has the focus, as a person at the keyboard does.
export function press(driver, ...keys) {
  return driver.actions().sendKeys(...keys).perform();
}

export function confirmationGone(driver) {
  return until(async () => (await driver.findElements(By.css(CARD))).length === 0, "the confirmation to close");
}
