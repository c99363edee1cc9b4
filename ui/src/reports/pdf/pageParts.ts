// The parts the inner pages are made of: the header band, section titles and
// bullet lists. Each returns the y where the next content starts.
import { type Drawing, setFace, setFillColour, setTextColour } from "./drawing";
import { BRAND, CONTENT_RIGHT, CONTENT_WIDTH, INK, MARGIN, PAGE_WIDTH, type Rgb, WHITE } from "./reportStyle";
import { textBlock } from "./textBlock";

const SECTION_FILL: Rgb = [235, 240, 249];
const MOST_BULLETS = 8;

export function pageHeader(drawing: Drawing, title: string, subtitle?: string): number {
  const { doc } = drawing;
  setFillColour(doc, BRAND);
  doc.rect(0, 0, PAGE_WIDTH, 27, "F");
  setTextColour(doc, WHITE);
  setFace(doc, 18, true);
  doc.text("QUOREL", MARGIN, 12);
  setFace(doc, 12, true);
  doc.text(title, MARGIN, 21);
  if (subtitle) {
    setFace(doc, 8);
    doc.text(subtitle, CONTENT_RIGHT, 20.5, { align: "right" });
  }
  return 39;
}

export function sectionTitle(drawing: Drawing, title: string, y: number): number {
  const { doc } = drawing;
  setFillColour(doc, SECTION_FILL);
  doc.roundedRect(MARGIN, y - 5, CONTENT_WIDTH, 9, 1.5, 1.5, "F");
  setTextColour(doc, BRAND);
  setFace(doc, 10, true);
  doc.text(title.toUpperCase(), 21, y + 1);
  return y + 10;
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
    setFillColour(doc, colour);
    doc.circle(20, next - 1.2, 1, "F");
    next = textBlock(drawing, item, 25, next, 167, { size: 9, colour, lineHeight: 4.3 }) + 2;
  }
  return next;
}
