// Times as the core stores them, read one way everywhere a date is shown.
//
// The database writes "YYYY-MM-DD HH:MM:SS" in UTC with no zone, so that form
// is read as UTC, never as local time. A number above 10^6 is a Unix time:
// seconds below 10^12, milliseconds from there on. An ISO text with a zone
// keeps its zone; a date alone is that calendar day. Anything else is not a
// time, and a view shows it as it is.

const UNIX_THRESHOLD = 1e6;
const MILLISECONDS_FROM = 1e12;

const DATE_TIME =
  /^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?$/i;

function zoneOffsetMinutes(zone: string): number {
  if (zone.toUpperCase() === "Z") return 0;
  const sign = zone.startsWith("-") ? -1 : 1;
  const digits = zone.slice(1).replace(":", "");
  return sign * (Number(digits.slice(0, 2)) * 60 + Number(digits.slice(2)));
}

function readDateTimeText(text: string): Date | null {
  const match = DATE_TIME.exec(text);
  if (!match) return null;
  const [, y, mo, d, h, mi, s, fraction, zone] = match;
  const year = Number(y);
  const month = Number(mo) - 1;
  const day = Number(d);
  const hour = Number(h ?? 0);
  const minute = Number(mi ?? 0);
  const second = Number(s ?? 0);
  const millisecond = fraction ? Math.floor(Number(`0.${fraction}`) * 1000) : 0;
  if (hour > 23 || minute > 59 || second > 59) return null;

  // A day that does not exist (2026-02-30) rolls over in Date; refuse it instead.
  const calendar = new Date(Date.UTC(year, month, day));
  if (calendar.getUTCFullYear() !== year || calendar.getUTCMonth() !== month || calendar.getUTCDate() !== day) {
    return null;
  }
  if (h === undefined) return new Date(year, month, day);
  const utc = Date.UTC(year, month, day, hour, minute, second, millisecond);
  return new Date(utc - zoneOffsetMinutes(zone ?? "Z") * 60_000);
}

/** The instant a stored time names, or null when it is empty or no time. */
export function readStoredTime(stored: string | number | null | undefined): Date | null {
  if (stored === null || stored === undefined) return null;
  const text = String(stored).trim();
  if (text === "") return null;
  const number = Number(text);
  if (Number.isFinite(number) && number > UNIX_THRESHOLD) {
    const time = new Date(number < MILLISECONDS_FROM ? number * 1000 : number);
    // Beyond the range Date can hold: no time rather than an Invalid Date.
    return Number.isNaN(time.getTime()) ? null : time;
  }
  return readDateTimeText(text);
}

const LONG_DATE = { year: "numeric", month: "long", day: "numeric" } as const;

function dateLocale(language: string): string {
  // Gregorian months whatever the region's own calendar is.
  return language === "ar" ? "ar-EG-u-ca-gregory-nu-arab" : "en-US";
}

/** The long local date of a stored time: "—" when empty, the text itself when it is no time. */
export function formatStoredDate(stored: string | number | null | undefined, language: string): string {
  const text = stored === null || stored === undefined ? "" : String(stored).trim();
  if (text === "") return "—";
  const time = readStoredTime(text);
  return time ? new Intl.DateTimeFormat(dateLocale(language), LONG_DATE).format(time) : text;
}

/**
 * The UTC calendar day "YYYY-MM-DD" of a stored time, or null when it is no
 * time. A date alone is its own day wherever the page runs.
 */
export function storedUtcDay(stored: string | number | null | undefined): string | null {
  const time = readStoredTime(stored);
  if (!time) return null;
  const dateAlone = DATE_TIME.exec(String(stored).trim());
  if (dateAlone && dateAlone[4] === undefined) return `${dateAlone[1]}-${dateAlone[2]}-${dateAlone[3]}`;
  return time.toISOString().slice(0, 10);
}
