import { beforeEach, describe, expect, it } from "vitest";
import { PROFILE_CACHE_KEY, readCachedProfile, writeCachedProfile } from "./storage";

const ADA = { id: 1, name: "Ada", email: "", role: "admin", created_by: null, created_at: "", updated_at: "" };

describe("the profile cache", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["nothing stored", null],
    ["not JSON", "{oops"],
    ["JSON null", "null"],
    ["a number", "42"],
  ])("reads %s as no profile", (_, stored) => {
    if (stored !== null) localStorage.setItem(PROFILE_CACHE_KEY, stored);
    expect(readCachedProfile()).toBeNull();
  });

  it("writes, reads back and removes", () => {
    writeCachedProfile(ADA);
    expect(readCachedProfile()).toEqual(ADA);
    writeCachedProfile(null);
    expect(localStorage.getItem(PROFILE_CACHE_KEY)).toBeNull();
  });
});
