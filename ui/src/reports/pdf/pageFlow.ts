// Pages come into being here: each gets its watermark first, beneath all its
// content, then its header band. Content that would reach the footer moves to
// a continuation page with the same title.
import type { jsPDF } from "jspdf";
import { type Drawing, type PageTitle, setFace, setFillColour, setTextColour } from "./drawing";
import { drawSubtitle } from "./headerSubtitle";
import { BRAND, CONTENT_RIGHT, MARGIN, PAGE_HEIGHT, PAGE_WIDTH, type Rgb, WHITE } from "./reportStyle";

/** Where an inner page's content starts, below the header band. */
export const CONTENT_TOP = 39;
/** No baseline of content goes below this; the footer starts at 279. */
export const CONTENT_BOTTOM = 272;

const WATERMARK = "CONFIDENTIAL";
const WATERMARK_COLOUR: Rgb = [224, 228, 235];
const WATERMARK_ANGLE = 35;

// jsPDF aligns rotated text before turning it, so the centre is found by hand:
// start half the text's width back along the rotated baseline.
export function drawWatermark(doc: jsPDF): void {
  doc.saveGraphicsState();
  setTextColour(doc, WATERMARK_COLOUR);
  setFace(doc, 36, true);
  const half = doc.getTextWidth(WATERMARK) / 2;
  const radians = (WATERMARK_ANGLE * Math.PI) / 180;
  const x = PAGE_WIDTH / 2 - half * Math.cos(radians);
  const y = PAGE_HEIGHT / 2 + half * Math.sin(radians);
  doc.text(WATERMARK, x, y, { angle: WATERMARK_ANGLE });
  doc.restoreGraphicsState();
}

function drawHeader(drawing: Drawing, page: PageTitle): void {
  const { doc } = drawing;
  setFillColour(doc, BRAND);
  doc.rect(0, 0, PAGE_WIDTH, 27, "F");
  setTextColour(doc, WHITE);
  setFace(doc, 18, true);
  doc.text("QUOREL", MARGIN, 12);
  setFace(doc, 12, true);
  doc.text(page.title, MARGIN, 21);
  if (page.subtitle.length > 0) {
    const style = { size: 8, colour: WHITE, width: 110, direction: drawing.headerDirection };
    drawSubtitle(drawing, page.subtitle, CONTENT_RIGHT, 20.5, style);
  }
}

/** Dresses a page that already exists (the table plugin adds its own). */
export function dressPage(drawing: Drawing, page: PageTitle): void {
  drawWatermark(drawing.doc);
  drawHeader(drawing, page);
}

/**
 * Adds an inner page with its header; `continuation` is what a page after it
 * is headed with, or null to keep its content on this page. Its content may
 * reach CONTENT_BOTTOM. Returns CONTENT_TOP.
 */
export function startPage(drawing: Drawing, page: PageTitle, continuation: PageTitle | null): number {
  drawing.doc.addPage();
  dressPage(drawing, page);
  drawing.continuation = continuation;
  drawing.contentBottom = CONTENT_BOTTOM;
  return CONTENT_TOP;
}

/** The y to draw `needed` millimetres of content at: y itself, or the top of a continuation page. */
export function makeRoom(drawing: Drawing, y: number, needed: number): number {
  const next = drawing.continuation;
  if (!next || y + needed <= drawing.contentBottom) return y;
  return startPage(drawing, next, next);
}

/** "{candidate} · Continued": the subtitle of every page that carries on another. */
export function continued(candidateName: string, title: string): PageTitle {
  return { title, subtitle: [candidateName, "Continued"] };
}
