// Section titles and bullet lists, the parts the inner pages are made of.
// Each returns the y where the next content starts.
import { type Drawing, setFillColour } from "./drawing";
import { lineDirection } from "./mixedLine";
import { singleLine } from "./singleLine";
import { makeRoom } from "./pageFlow";
import { BRAND, CONTENT_RIGHT, CONTENT_WIDTH, INK, MARGIN, type Rgb } from "./reportStyle";
import { LINE_BREAK, textBlock } from "./textBlock";

const SECTION_FILL: Rgb = [235, 240, 249];
const MOST_BULLETS = 8;
const BULLET_TEXT_WIDTH = 167;

export function sectionTitle(drawing: Drawing, title: string, y: number): number {
  const { doc } = drawing;
  // A title never ends a page without a line of its section under it.
  const top = makeRoom(drawing, y, 10);
  setFillColour(doc, SECTION_FILL);
  doc.roundedRect(MARGIN, top - 5, CONTENT_WIDTH, 9, 1.5, 1.5, "F");
  singleLine(drawing, title.toUpperCase(), 21, top + 1, { size: 10, colour: BRAND, bold: true, width: 168 });
  return top + 10;
}

export function bulletList(
  drawing: Drawing,
  items: readonly string[],
  y: number,
  colour: Rgb = INK,
  emptyText = "None recorded.",
): number {
  const { doc } = drawing;
  const shown = items.length === 0 ? [emptyText] : items.slice(0, MOST_BULLETS);
  let next = y;
  for (const item of shown) {
    next = makeRoom(drawing, next, 0);
    // A right-to-left item reads from the right, so its bullet stands on that side.
    const fromRight = lineDirection(item.split(LINE_BREAK, 1)[0]!) === "rtl";
    setFillColour(doc, colour);
    doc.circle(fromRight ? CONTENT_RIGHT - 2 : 20, next - 1.2, 1, "F");
    const text = fromRight ? CONTENT_RIGHT - 7 - BULLET_TEXT_WIDTH : 25;
    next = textBlock(drawing, item, text, next, BULLET_TEXT_WIDTH, { size: 9, colour, lineHeight: 4.3 }) + 2;
  }
  return next;
}
