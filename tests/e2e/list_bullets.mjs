// Where the page draws a list item's bullet, measured on a screenshot: the ink
// on the item's first line, across the whole width of the box around its list,
// that is not the item's text. A bullet belongs beside its item's text; an
// item laid out in the other direction than its list puts it at the box's far
// side. A mark written as text of the item's own is measured on the layout.
import { PNG } from "pngjs";
import { takeScreenshot } from "./driver.mjs";

// A pixel is ink when its channels differ from the background's by more than this in all.
const INK_DIFFERENCE = 48;

/**
 * For each element matching `css` (list items the caller has scrolled into
 * view), its text and the distance in pixels from its first line's text to
 * the farthest ink beside it on that line, within the nearest element around
 * it that matches `boxCss` (its bullet's far edge); null when nothing but the
 * text is drawn there.
 */
export async function bulletDistances(driver, css, boxCss) {
  const items = await driver.executeScript(
    `const opaque = (element) => {
       for (let at = element; at; at = at.parentElement) {
         const colour = getComputedStyle(at).backgroundColor.match(/[\\d.]+/g).map(Number);
         if (colour.length === 3 || colour[3] === 1) return colour.slice(0, 3);
       }
       return [255, 255, 255];
     };
     return [...document.querySelectorAll(arguments[0])].map((item) => {
       const range = document.createRange();
       range.selectNodeContents(item);
       const boxes = [...range.getClientRects()].filter((box) => box.width > 0 && box.height > 0);
       const top = Math.min(...boxes.map((box) => box.top));
       const line = boxes.filter((box) => box.top < top + 2);
       const box = item.closest(arguments[1]).getBoundingClientRect();
       return {
         text: item.textContent,
         top, bottom: Math.min(...line.map((box) => box.bottom)),
         left: Math.min(...line.map((box) => box.left)), right: Math.max(...line.map((box) => box.right)),
         from: box.left, to: box.right,
         background: opaque(item),
       };
     });`,
    css,
    boxCss,
  );
  const shot = PNG.sync.read(Buffer.from(await takeScreenshot(driver), "base64"));
  return items.map(({ text, top, bottom, left, right, from, to, background }) => {
    let inkLeft = Infinity;
    let inkRight = -Infinity;
    for (let y = Math.ceil(top); y < Math.floor(bottom); y++) {
      for (let x = Math.max(0, Math.floor(from)); x < Math.min(shot.width, Math.ceil(to)); x++) {
        if (x >= left - 1 && x <= right + 1) continue;
        const at = (y * shot.width + x) * 4;
        const ink = background.every((channel, index) => Math.abs(shot.data[at + index] - channel) > INK_DIFFERENCE);
        if (!ink) continue;
        inkLeft = Math.min(inkLeft, x);
        inkRight = Math.max(inkRight, x);
      }
    }
    if (inkLeft > inkRight) return { text, distance: null };
    // From the text to the farthest ink: a bullet's far edge, and anything else drawn on the line.
    return { text, distance: Math.round(Math.max(left - inkLeft, inkRight - right)) };
  });
}

/**
 * For each element matching `css` (a list item whose mark is a text of its
 * own, "📌 ", in its element hidden from assistive technology), its text, the
 * side of the item's text its mark is drawn on ("left", "right", or "within"
 * when the text surrounds it on its line), and the gap in pixels between the
 * mark and the nearest letter of that line. Measured on the page's layout: the
 * mark is a letter like the others.
 */
export function markPlaces(driver, css) {
  return driver.executeScript(
    `const drawn = (range) => [...range.getClientRects()].filter((box) => box.width > 0 && box.height > 0);
     return [...document.querySelectorAll(arguments[0])].map((item) => {
       const mark = item.querySelector("[aria-hidden='true']");
       const markRange = document.createRange();
       markRange.setStart(mark.firstChild, 0);
       markRange.setEnd(mark.firstChild, mark.firstChild.data.trimEnd().length);
       const [markBox] = drawn(markRange);
       const textRange = document.createRange();
       textRange.setStartAfter(mark);
       textRange.setEndAfter(item.lastChild);
       const middle = (markBox.top + markBox.bottom) / 2;
       const line = drawn(textRange).filter((box) => box.top < middle && box.bottom > middle);
       const left = Math.min(...line.map((box) => box.left));
       const right = Math.max(...line.map((box) => box.right));
       const place = markBox.right <= left + 1 ? "left" : markBox.left >= right - 1 ? "right" : "within";
       return {
         text: textRange.toString(),
         place,
         gap: Math.round(place === "left" ? left - markBox.right : place === "right" ? markBox.left - right : 0),
       };
     });`,
    css,
  );
}
