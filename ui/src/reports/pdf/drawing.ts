// What every page of the report draws with: the document, the table plugin
// and, where the page has one, a way to make the canvas pictures of text are
// drawn on. Without a canvas (as under Node) pictures are left out.
import type { jsPDF } from "jspdf";
import type { autoTable } from "jspdf-autotable";
import type { Direction } from "./lineOrder";
import type { Rgb } from "./reportStyle";

/** Where a line stands in its place. */
export type LineAlign = "left" | "center" | "right";

export interface PageTitle {
  title: string;
  /** What the subtitle says, part by part ("{candidate}", "{role}"); none for no subtitle. */
  subtitle: readonly string[];
}

export interface Drawing {
  doc: jsPDF;
  autoTable: typeof autoTable;
  makeCanvas: (() => HTMLCanvasElement) | null;
  /** The order of every page header's subtitle parts, one for the whole document. */
  headerDirection: Direction;
  /**
   * The header a page continuing the current one gets when its content runs
   * past the footer; null where the page's content is held to its page.
   */
  continuation: PageTitle | null;
  /**
   * No baseline of the current page's content goes below this: the page's
   * content bottom, or a box's bottom on a page that holds text in a box.
   */
  contentBottom: number;
}

export function setTextColour(doc: jsPDF, colour: Rgb): void {
  doc.setTextColor(colour[0], colour[1], colour[2]);
}

export function setFillColour(doc: jsPDF, colour: Rgb): void {
  doc.setFillColor(colour[0], colour[1], colour[2]);
}

export function setDrawColour(doc: jsPDF, colour: Rgb): void {
  doc.setDrawColor(colour[0], colour[1], colour[2]);
}

export function setFace(doc: jsPDF, size: number, bold = false): void {
  doc.setFont("helvetica", bold ? "bold" : "normal");
  doc.setFontSize(size);
}
