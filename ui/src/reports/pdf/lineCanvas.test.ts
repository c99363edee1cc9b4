import { describe, expect, it } from "vitest";
import { lineCanvasOf } from "./lineCanvas";

// A canvas whose 2D context, like a real one, forgets its state when the
// canvas is resized, keeps its pixels between paintings, and inks every row
// under a line's text, 10 pixels a letter, up to its right end. It starts
// `startWidth` by `startHeight` pixels (a page's new canvas is 300 by 150).
function fakeCanvasMaker(startWidth = 0, startHeight = 0) {
  const painted: { text: string; font: string; fillStyle: string; direction: string; textAlign: string }[] = [];
  let measured = 0;
  const makeCanvas = () => {
    let width = startWidth;
    let height = startHeight;
    let alpha = new Uint8ClampedArray(width * height);
    const fresh = { font: "10px sans-serif", fillStyle: "#000000", direction: "inherit", textAlign: "start", textBaseline: "alphabetic" };
    const context = {
      ...fresh,
      measureText(text: string) {
        measured++;
        return { width: text.length * 10 };
      },
      clearRect: () => alpha.fill(0),
      fillText(text: string, right: number) {
        painted.push({
          text,
          font: context.font,
          fillStyle: context.fillStyle,
          direction: context.direction,
          textAlign: context.textAlign,
        });
        for (let row = 0; row < height; row++) {
          for (let column = Math.max(0, right - text.length * 10); column < right; column++) alpha[row * width + column] = 255;
        }
      },
      getImageData(_x: number, _y: number, areaWidth: number, areaHeight: number) {
        const data = new Uint8ClampedArray(areaWidth * areaHeight * 4);
        for (let row = 0; row < areaHeight; row++) {
          for (let column = 0; column < areaWidth; column++) data[(row * areaWidth + column) * 4 + 3] = alpha[row * width + column]!;
        }
        return { data, width: areaWidth, height: areaHeight } as ImageData;
      },
    };
    const resize = () => {
      alpha = new Uint8ClampedArray(width * height);
      Object.assign(context, fresh);
    };
    return {
      get width() {
        return width;
      },
      set width(value: number) {
        width = value;
        resize();
      },
      get height() {
        return height;
      },
      set height(value: number) {
        height = value;
        resize();
      },
      getContext: () => context,
    } as unknown as HTMLCanvasElement;
  };
  return { makeCanvas, painted, measured: () => measured };
}

const inkedColumns = (pixels: ImageData) =>
  Array.from({ length: pixels.width }, (_, column) => pixels.data[column * 4 + 3]).filter((alpha) => alpha === 255).length;

describe("the canvas lines are painted on", () => {
  it("paints each run on a clear area, in its own direction, face and colour even after the canvas grew", () => {
    const { makeCanvas, painted } = fakeCanvasMaker();
    const lineCanvas = lineCanvasOf(makeCanvas)!;
    const long = lineCanvas.paint("abcdefgh", "rtl", "20px A", "rgb(1, 2, 3)", 84, 10, 7)!;
    const short = lineCanvas.paint("ab", "ltr", "20px A", "rgb(1, 2, 3)", 84, 10, 7)!;
    const taller = lineCanvas.paint("abc", "ltr", "20px A", "rgb(1, 2, 3)", 84, 20, 14)!;
    const last = lineCanvas.paint("abcd", "rtl", "20px A", "rgb(1, 2, 3)", 84, 20, 14)!;
    expect([long, short, taller, last].map(inkedColumns)).toEqual([80, 20, 30, 40]);
    expect(painted.map(({ font, fillStyle, direction, textAlign }) => [font, fillStyle, direction, textAlign])).toEqual([
      ["20px A", "rgb(1, 2, 3)", "rtl", "right"],
      ["20px A", "rgb(1, 2, 3)", "ltr", "right"],
      ["20px A", "rgb(1, 2, 3)", "ltr", "right"],
      ["20px A", "rgb(1, 2, 3)", "rtl", "right"],
    ]);
  });

  it("paints right to left, from the right, a first line that fits the size a new canvas starts with", () => {
    const { makeCanvas, painted } = fakeCanvasMaker(300, 150);
    const lineCanvas = lineCanvasOf(makeCanvas)!;
    lineCanvas.paint("ab", "rtl", "20px A", "rgb(1, 2, 3)", 84, 150, 100);
    expect(painted.map(({ direction, textAlign }) => [direction, textAlign])).toEqual([["rtl", "right"]]);
  });

  it("measures a text in a face once", () => {
    const { makeCanvas, measured } = fakeCanvasMaker();
    const lineCanvas = lineCanvasOf(makeCanvas)!;
    expect([lineCanvas.measure("abc", "20px A"), lineCanvas.measure("abc", "20px A"), lineCanvas.measure("abc", "bold 20px A")]).toEqual([
      30, 30, 30,
    ]);
    expect(measured()).toBe(2);
  });

  it("is null where the maker's canvases have no 2D context", () => {
    expect(lineCanvasOf(() => ({ getContext: () => null }) as unknown as HTMLCanvasElement)).toBeNull();
  });
});
