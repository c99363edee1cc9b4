import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Logo } from "./Logo";

afterEach(cleanup);

describe("Logo", () => {
  it.each([
    ["no height", undefined, "28"],
    ["a height of 32", 32, "32"],
    ["a height of 16", 16, "16"],
  ])("with %s is the product image at that height, width following", (_, height, shown) => {
    render(<Logo height={height} />);
    const image = screen.getByRole("img", { name: "Quorel" }) as HTMLImageElement;
    expect(image.getAttribute("src")).toBe("/logo.png");
    expect(image.getAttribute("height")).toBe(shown);
    expect(image.style.height).toBe(`${shown}px`);
    expect(image.style.width).toBe("auto");
    expect(image.style.objectFit).toBe("contain");
  });
});
