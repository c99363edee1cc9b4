import { describe, expect, it } from "vitest";
import { rejectionMailLink } from "./rejectionMail";

const recipientOf = (link: string) => link.slice("mailto:".length, link.indexOf("?"));

describe("the rejection mail link", () => {
  it("carries the subject and the body exactly", () => {
    const link = rejectionMailLink("Sam O.", "sam@example.com", "Platform Engineer");
    const query = new URLSearchParams(link.slice(link.indexOf("?") + 1));
    expect(decodeURIComponent(recipientOf(link))).toBe("sam@example.com");
    expect(query.get("subject")).toBe("Interview update — Platform Engineer");
    expect(query.get("body")).toBe(
      "Hi Sam O.,\n\nThank you for your time. After careful review, we will not be moving forward at this time.\n\nBest regards",
    );
    expect([...query.keys()]).toEqual(["subject", "body"]);
  });

  it.each(["a@b.c?bcc=x@y.z", "a@b.c&cc=x@y.z", "a@b.c,x@y.z", "a@b.c;x@y.z", "a@b.c%3Fbcc=x@y.z", "a b@c.d", "", "nobody"])(
    "names no recipient for %j",
    (email) => {
      const link = rejectionMailLink("Sam", email, "Role");
      expect(recipientOf(link)).toBe("");
      expect([...new URLSearchParams(link.slice(link.indexOf("?") + 1)).keys()]).toEqual(["subject", "body"]);
    },
  );

  it("names the role generically when it has no title", () => {
    const link = rejectionMailLink("Sam", "sam@example.com", " ");
    expect(new URLSearchParams(link.slice(link.indexOf("?") + 1)).get("subject")).toBe("Interview update — role");
  });
});
