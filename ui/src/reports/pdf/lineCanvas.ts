// The canvases a line's pictures are measured and painted on: one of each for
// a canvas maker, kept between runs and between exports. Resizing a canvas
// resets its state, and setting a face or measuring a run again is not free,
// so the painting canvas only grows, and directions, faces, colours and widths
// are set or measured only when they change.
import { setBounded } from "./boundedMap";

const MOST_WIDTHS = 10_000;

export class LineCanvas {
  private readonly widths = new Map<string, number>();
  private measuringFace = "";
  private painting: { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D | null } | null = null;
  // Whether the painting context has been set to paint from the right: a new
  // canvas (300 by 150) may already hold the first run, and a resize forgets it.
  private paintingReady = false;
  private paintingDirection = "";
  private paintingFace = "";
  private paintingColour = "";

  constructor(
    private readonly makeCanvas: () => HTMLCanvasElement,
    private readonly measuring: CanvasRenderingContext2D,
  ) {}

  /** The width of the text in pixels in the face. */
  measure(text: string, face: string): number {
    const key = `${face}\u0000${text}`;
    const known = this.widths.get(key);
    if (known !== undefined) return known;
    if (this.measuringFace !== face) {
      this.measuring.font = face;
      this.measuringFace = face;
    }
    const width = this.measuring.measureText(text).width;
    setBounded(this.widths, MOST_WIDTHS, key, width);
    return width;
  }

  /**
   * The text painted in `direction`, ending 2 pixels from the right of an area
   * `width` by `height` pixels with its baseline on row `baseline`, at most
   * `width` - 4 wide, and the area read back; null without a 2D context to
   * paint with.
   */
  paint(
    text: string,
    direction: CanvasDirection,
    face: string,
    colour: string,
    width: number,
    height: number,
    baseline: number,
  ): ImageData | null {
    if (!this.painting) {
      const canvas = this.makeCanvas();
      // Read back at once: a canvas kept in main memory answers that fastest.
      this.painting = { canvas, context: canvas.getContext("2d", { willReadFrequently: true }) };
    }
    const { canvas, context } = this.painting;
    if (!context) return null;
    if (!this.paintingReady || canvas.width < width || canvas.height < height) {
      canvas.width = Math.max(canvas.width, width);
      canvas.height = Math.max(canvas.height, height);
      context.textAlign = "right";
      context.textBaseline = "alphabetic";
      this.paintingDirection = "";
      this.paintingFace = "";
      this.paintingColour = "";
      this.paintingReady = true;
    } else {
      // Ink may have run past the last area, below it for instance.
      context.clearRect(0, 0, canvas.width, canvas.height);
    }
    if (this.paintingDirection !== direction) {
      context.direction = direction;
      this.paintingDirection = direction;
    }
    if (this.paintingColour !== colour) {
      context.fillStyle = colour;
      this.paintingColour = colour;
    }
    if (this.paintingFace !== face) {
      context.font = face;
      this.paintingFace = face;
    }
    context.fillText(text, width - 2, baseline, width - 4);
    return context.getImageData(0, 0, width, height);
  }
}

const lineCanvases = new WeakMap<() => HTMLCanvasElement, LineCanvas | null>();

/** The maker's line canvas; null where its canvases have no 2D context. */
export function lineCanvasOf(makeCanvas: () => HTMLCanvasElement): LineCanvas | null {
  let lineCanvas = lineCanvases.get(makeCanvas);
  if (lineCanvas === undefined) {
    const measuring = makeCanvas().getContext("2d");
    lineCanvas = measuring ? new LineCanvas(makeCanvas, measuring) : null;
    lineCanvases.set(makeCanvas, lineCanvas);
  }
  return lineCanvas;
}
