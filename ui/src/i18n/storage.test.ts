import { afterEach, describe, expect, it } from "vitest";
import type { ContentLanguage } from "./languages";
import {
  readCandidateLanguage,
  readPageLanguage,
  readRoleLanguage,
  writeCandidateLanguage,
  writePageLanguage,
  writeRoleLanguage,
} from "./storage";

afterEach(() => {
  localStorage.clear();
});

// A storage that refuses every access, as a browser in private mode or with a
// full quota may.
const refusing: Storage = {
  length: 0,
  clear: () => {},
  key: () => null,
  getItem: () => {
    throw new DOMException("denied", "SecurityError");
  },
  setItem: () => {
    throw new DOMException("full", "QuotaExceededError");
  },
  removeItem: () => {},
};

describe("page language in storage", () => {
  it.each([
    [null, "en"],
    ["ar", "ar"],
    ["en", "en"],
    ["AR", "en"],
    ["ar ", "en"],
    ["arabic", "en"],
    ["mixed", "en"],
    ["", "en"],
  ])("stored %j reads as %s", (stored, expected) => {
    if (stored !== null) localStorage.setItem("quorel-language", stored);
    expect(readPageLanguage()).toBe(expected);
  });

  it.each(["ar", "en"] as const)("writes %s under quorel-language", (lang) => {
    writePageLanguage(lang);
    expect(localStorage.getItem("quorel-language")).toBe(lang);
    expect(localStorage.length).toBe(1);
  });

  it("reads English and writes nothing when storage refuses access", () => {
    expect(readPageLanguage(refusing)).toBe("en");
    expect(() => writePageLanguage("ar", refusing)).not.toThrow();
  });
});

const interviewLanguages = [
  {
    owner: "role",
    key: "quorel:role-language:12",
    read: readRoleLanguage,
    write: writeRoleLanguage,
  },
  {
    owner: "candidate",
    key: "quorel:candidate-language:12",
    read: readCandidateLanguage,
    write: writeCandidateLanguage,
  },
];

describe.each(interviewLanguages)("interview language of a $owner", ({ key, read, write }) => {
  it.each([
    ["ar", undefined, "ar"],
    ["en", undefined, "en"],
    ["mixed", undefined, "mixed"],
    [null, undefined, "mixed"],
    ["fr", undefined, "mixed"],
    ["fr", "ar", "ar"],
    ["", "en", "en"],
    ["Mixed", undefined, "mixed"],
    ["AR", "en", "en"],
    [" en", undefined, "mixed"],
    ['"ar"', undefined, "mixed"],
    ["en", "ar", "en"],
  ] as const)("stored %j with default %j reads as %s", (stored, fallback, expected) => {
    if (stored !== null) localStorage.setItem(key, stored);
    expect(read(12, fallback as ContentLanguage | undefined)).toBe(expected);
  });

  it("writes under the id in decimal, whether given as a number or text", () => {
    write(12, "ar");
    expect(localStorage.getItem(key)).toBe("ar");
    expect(read("12")).toBe("ar");
    write("12", "en");
    expect(localStorage.getItem(key)).toBe("en");
    expect(localStorage.length).toBe(1);
  });

  it("keeps each id's language apart", () => {
    write(12, "ar");
    write(120, "en");
    expect(read(12)).toBe("ar");
    expect(read(120)).toBe("en");
    expect(read(1)).toBe("mixed");
  });

  it("reads the default and writes nothing when storage refuses access", () => {
    expect(read(12, "en", refusing)).toBe("en");
    expect(() => write(12, "ar", refusing)).not.toThrow();
  });
});

it("keeps a role's and a candidate's language apart under the same id", () => {
  writeRoleLanguage(5, "ar");
  expect(readCandidateLanguage(5)).toBe("mixed");
  writeCandidateLanguage(5, "en");
  expect(readRoleLanguage(5)).toBe("ar");
  expect(readCandidateLanguage(5, readRoleLanguage(5))).toBe("en");
  expect(readCandidateLanguage(6, readRoleLanguage(5))).toBe("ar");
});
