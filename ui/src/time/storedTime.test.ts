import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { formatStoredDate, readStoredTime, storedUtcDay } from "./storedTime";

// A zone far from UTC, so that reading the database's zone-less text as local
// time would be off by hours, and a late UTC hour falls on the next local day.
beforeAll(() => {
  vi.stubEnv("TZ", "Asia/Tokyo");
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const INSTANT = Date.UTC(2026, 2, 14, 9, 30, 5);

describe("readStoredTime", () => {
  it.each([
    ["the database's UTC text", "2026-03-14 09:30:05", INSTANT],
    ["the same with a fraction", "2026-03-14 09:30:05.250", INSTANT + 250],
    ["Unix seconds as text", String(INSTANT / 1000), INSTANT],
    ["Unix seconds as a number", INSTANT / 1000, INSTANT],
    ["Unix milliseconds", String(INSTANT), INSTANT],
    ["ISO in UTC", "2026-03-14T09:30:05Z", INSTANT],
    ["ISO with a zone", "2026-03-14T12:30:05+03:00", INSTANT],
    ["ISO with a zone without colon", "2026-03-14T04:30:05-0500", INSTANT],
  ])("%s", (_name, stored, expected) => {
    expect(readStoredTime(stored)?.getTime()).toBe(expected);
  });

  it.each([
    ["empty", ""],
    ["blank", "   "],
    ["null", null],
    ["garbage", "next Tuesday"],
    ["a small number", "42"],
    ["a number beyond the range of dates", "1e300"],
    ["a day that does not exist", "2026-02-30 10:00:00"],
    ["an hour that does not exist", "2026-03-14 24:00:00"],
  ])("%s is no time", (_name, stored) => {
    expect(readStoredTime(stored)).toBeNull();
  });

  it("runs where local time is not UTC", () => {
    expect(new Date(INSTANT).getTimezoneOffset()).not.toBe(0);
  });

  it("reads a date alone as that calendar day", () => {
    const day = readStoredTime("2026-03-14");
    expect([day?.getFullYear(), day?.getMonth(), day?.getDate(), day?.getHours()]).toEqual([2026, 2, 14, 0]);
  });
});

describe("formatStoredDate", () => {
  it("shows one instant the same whichever way it was stored", () => {
    const forms = ["2026-03-14 09:30:05", String(INSTANT / 1000), String(INSTANT)];
    expect(new Set(forms.map((stored) => formatStoredDate(stored, "en")))).toEqual(new Set(["March 14, 2026"]));
  });

  it.each([
    ["", "—"],
    [null, "—"],
    ["sometime soon", "sometime soon"],
  ])("%j shows %j", (stored, shown) => {
    expect(formatStoredDate(stored, "en")).toBe(shown);
  });

  it("shows the local day of a late UTC time", () => {
    expect(formatStoredDate("2026-03-14 22:00:00", "en")).toBe("March 15, 2026");
  });

  it("uses Gregorian months and Arabic digits in Arabic", () => {
    expect(formatStoredDate("2026-03-14 09:30:05", "ar")).toBe("١٤ مارس ٢٠٢٦");
  });
});

describe("storedUtcDay", () => {
  it.each([
    ["the database's UTC text", "2026-03-14 09:30:05", "2026-03-14"],
    ["a late UTC hour, already the next day in Tokyo", "2026-03-14 22:00:00", "2026-03-14"],
    ["Unix seconds", String(INSTANT / 1000), "2026-03-14"],
    ["Unix milliseconds", String(INSTANT), "2026-03-14"],
    ["a zone east of UTC that is still the day before there", "2026-03-15T01:00:00+03:00", "2026-03-14"],
    ["a date alone, read as local midnight", "2026-03-14", "2026-03-14"],
    ["empty", "", null],
    ["garbage", "next Tuesday", null],
  ])("%s", (_name, stored, day) => {
    expect(storedUtcDay(stored)).toBe(day);
  });
});
