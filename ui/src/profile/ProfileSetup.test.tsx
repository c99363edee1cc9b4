import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ProfileSetup } from "./ProfileSetup";

describe("ProfileSetup", () => {
  // On an Arabic page a Latin name or address must keep its own order.
  it("lets every field take its direction from its value", () => {
    const { container } = render(<ProfileSetup initialProfile={null} saving={false} error={null} onSubmit={() => {}} />);
    const fields = [...container.querySelectorAll("input, textarea")];
    expect(fields.map((field) => field.getAttribute("placeholder"))).toEqual(["Your name", "you@company.sa"]);
    expect(fields.map((field) => field.getAttribute("dir"))).toEqual(["auto", "auto"]);
  });
});
