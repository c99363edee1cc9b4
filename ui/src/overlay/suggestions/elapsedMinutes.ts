// Minutes since a round started, from the start time the round stores.
// The database writes "YYYY-MM-DD HH:MM:SS" without a zone and means UTC; the
// browser would read that form as local time, so it is made explicit first.

const DIGITS_ONLY = /^\d+$/;

function parseStart(startedAt: string): number {
  const text = startedAt.trim();
  const isoText = text.includes("T") ? text : `${text.replace(" ", "T")}Z`;
  const parsed = Date.parse(isoText);
  if (!Number.isNaN(parsed)) return parsed;
  if (DIGITS_ONLY.test(text)) return Number(text) * 1000;
  return Number.NaN;
}

/** Fractional minutes from `startedAt` to `now`; 0 when unreadable, missing or in the future. */
export function elapsedMinutes(startedAt: string | null | undefined, now: number): number {
  if (!startedAt) return 0;
  const start = parseStart(startedAt);
  if (Number.isNaN(start)) return 0;
  return Math.max(0, (now - start) / 60_000);
}
