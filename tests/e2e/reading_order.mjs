// Where the page draws the punctuation that ends a sentence, measured in the
// running application: a full stop (or "?", "!", ":", "…") that follows a
// Latin letter belongs on that letter's right, one that follows an Arabic
// letter on its left. A run laid out in the wrong direction puts it on the
// other side (".observations below" on an Arabic page).

/**
 * Every sentence under the elements matching `css` whose closing punctuation
 * is drawn on the wrong side of its last letter, as { text, mark }.
 */
export function misplacedSentenceEnds(driver, css) {
  return driver.executeScript(
    `const LATIN = /[A-Za-z]/;
     const ARABIC = /[\\u0600-\\u06FF]/;
     const ENDS = ".?!:…";
     const found = [];
     const box = (node, at) => {
       const range = document.createRange();
       range.setStart(node, at);
       range.setEnd(node, at + 1);
       return range.getBoundingClientRect();
     };
     for (const root of document.querySelectorAll(arguments[0])) {
       const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
       for (let node = walker.nextNode(); node; node = walker.nextNode()) {
         const text = node.data;
         for (let at = 1; at < text.length; at++) {
           if (!ENDS.includes(text[at]) || ENDS.includes(text[at - 1])) continue;
           let after = at + 1;
           while (after < text.length && ENDS.includes(text[after])) after++;
           // "3.5", "e.g", "quorel.app" end no sentence.
           if (after < text.length && !/\\s/.test(text[after])) continue;
           const latin = LATIN.test(text[at - 1]);
           if (!latin && !ARABIC.test(text[at - 1])) continue;
           const letter = box(node, at - 1);
           const mark = box(node, at);
           if (letter.width === 0 || mark.width === 0) continue;
           const right = latin ? mark.left >= letter.right - 1 : mark.right <= letter.left + 1;
           if (!right) found.push({ text: text.trim(), mark: text[at] });
         }
       }
     }
     return found;`,
    css,
  );
}

// In-page script: each character of the text under `root` as [text node,
// offset] in `places`, and that text as `whole`.
const placesUnder = `const places = [];
     const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       for (let at = 0; at < node.data.length; at++) places.push([node, at]);
     }
     const whole = places.map(([node, at]) => node.data[at]).join("");`;

// In-page script: the first element matching arguments[0] as `root`, with
// the characters under it as placesUnder gives them.
const textUnderFirstMatch = `const root = document.querySelector(arguments[0]);
     if (!root) throw new Error("nothing matches " + arguments[0]);
     ${placesUnder}`;

/**
 * Whether `text`, found in the text under the first element matching `css`
 * (across its inline elements), is drawn with each of its letters and signs
 * to the right of the one before: a Latin run that keeps its own order on an
 * Arabic page ("+ Create", "⌘+Option+I"), rather than one mirrored around its
 * neutral signs ("Create +", "Option+I+⌘"). Throws when the text is missing.
 */
export function drawnLeftToRight(driver, css, text) {
  return driver.executeScript(
    `${textUnderFirstMatch}
     const start = whole.indexOf(arguments[1]);
     if (start < 0) throw new Error(JSON.stringify(arguments[1]) + " is not in " + JSON.stringify(whole));
     let previous = null;
     for (const [node, at] of places.slice(start, start + arguments[1].length)) {
       if (/\\s/.test(node.data[at])) continue;
       const range = document.createRange();
       range.setStart(node, at);
       range.setEnd(node, at + 1);
       const box = range.getBoundingClientRect();
       if (previous && box.left < previous.left - 1) return false;
       previous = box;
     }
     return true;`,
    css,
    text,
  );
}

/**
 * The side of its number each percent sign under the elements matching `css`
 * is drawn on, as { text, side }: "left" or "right" of the digit before it
 * (Latin or Arabic-Indic), which may be in another text node ("68" and "%").
 */
export function percentSignSides(driver, css) {
  return driver.executeScript(
    `const DIGIT = /[0-9\\u0660-\\u0669]/;
     const centre = ([node, at]) => {
       const range = document.createRange();
       range.setStart(node, at);
       range.setEnd(node, at + 1);
       const box = range.getBoundingClientRect();
       return box.left + box.width / 2;
     };
     const found = [];
     for (const root of document.querySelectorAll(arguments[0])) {
       const places = [];
       const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
       for (let node = walker.nextNode(); node; node = walker.nextNode()) {
         for (let at = 0; at < node.data.length; at++) places.push([node, at]);
       }
       const letter = ([node, at]) => node.data[at];
       places.forEach((place, index) => {
         if (index === 0 || letter(place) !== "%" || !DIGIT.test(letter(places[index - 1]))) return;
         found.push({
           text: place[0].parentElement.textContent.trim(),
           side: centre(place) < centre(places[index - 1]) ? "left" : "right",
         });
       });
     }
     return found;`,
    css,
  );
}

/**
 * The centre ({ x, y }) of each of `words`, found in that order in the text
 * under the first element matching `css` (across its inline elements), so
 * that a test can tell the order a text is drawn in. With `within`, the
 * element is the first match whose text holds `within`, and the words are
 * found from where it starts. Throws when one is missing.
 */
export function wordCentres(driver, css, words, within = "") {
  return driver.executeScript(
    `const root = [...document.querySelectorAll(arguments[0])].find((element) => element.textContent.includes(arguments[2]));
     if (!root) throw new Error("nothing matching " + arguments[0] + " holds " + JSON.stringify(arguments[2]));
     ${placesUnder}
     let from = whole.indexOf(arguments[2]);
     return arguments[1].map((word) => {
       const start = whole.indexOf(word, from);
       if (start < 0) throw new Error(JSON.stringify(word) + " is not in " + JSON.stringify(whole));
       from = start + word.length;
       // The first letter of a line also reports an empty box at the end of
       // the line before; only the boxes of drawn letters count.
       const boxes = places.slice(start, from).flatMap(([node, at]) => {
         const range = document.createRange();
         range.setStart(node, at);
         range.setEnd(node, at + 1);
         return [...range.getClientRects()].filter((box) => box.width > 0);
       });
       const left = Math.min(...boxes.map((box) => box.left));
       const right = Math.max(...boxes.map((box) => box.right));
       const top = Math.min(...boxes.map((box) => box.top));
       const bottom = Math.max(...boxes.map((box) => box.bottom));
       return { x: (left + right) / 2, y: (top + bottom) / 2 };
     });`,
    css,
    words,
    within,
  );
}

/**
 * Whether word centres (as wordCentres gives them) follow one another as a
 * text in `direction` ("rtl" or "ltr") is read: each on the far side of the
 * one before on its line, or on a line below it.
 */
export function readInOrder(centres, direction) {
  const onward = direction === "rtl" ? -1 : 1;
  return centres.every((centre, index) => {
    if (index === 0) return true;
    const before = centres[index - 1];
    return centre.y > before.y + 4 || (Math.abs(centre.y - before.y) <= 4 && (centre.x - before.x) * onward > 0);
  });
}

/**
 * How the page draws each of `lines`, as its characters from left to right.
 * Each line is one the page shows in an element matching `css` (a run of its
 * own, in the direction the page's rule gives it); it is laid out again alone,
 * in that direction and face, on one unwrapped line, so that its order is the
 * page's own and not that of where the view happens to wrap it. Characters
 * drawn with no width (a mark inside a ligature) are left out. Throws when a
 * line is not shown.
 */
export function linesAsDrawn(driver, css, lines) {
  return driver.executeScript(
    `const shown = [...document.querySelectorAll(arguments[0])];
     return arguments[1].map((line) => {
       const own = shown.find((element) => element.textContent === line);
       if (!own) throw new Error(JSON.stringify(line) + " is not shown under " + arguments[0]);
       const scratch = document.createElement("div");
       scratch.dir = getComputedStyle(own).direction;
       scratch.style.cssText = "position: absolute; left: 0; top: 0; width: max-content; white-space: pre";
       scratch.style.font = getComputedStyle(own).font;
       scratch.textContent = line;
       document.body.append(scratch);
       const text = scratch.firstChild;
       const placed = [];
       for (let at = 0; at < line.length; at++) {
         const range = document.createRange();
         range.setStart(text, at);
         range.setEnd(text, at + 1);
         // A character at the edge of a run also reports an empty box where the run meets the next one.
         for (const box of range.getClientRects()) if (box.width > 0) placed.push([box.left + box.width / 2, line[at]]);
       }
       scratch.remove();
       return placed.sort((a, b) => a[0] - b[0]).map(([, character]) => character).join("");
     });`,
    css,
    lines,
  );
}
