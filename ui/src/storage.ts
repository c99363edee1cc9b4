// The active user's profile as the page last knew it, kept in local storage so
// that the main window can open with it when the core cannot answer.
import type { UserProfile } from "./types";

export const PROFILE_CACHE_KEY = "quorel:user-profile:v1";

export function readCachedProfile(storage: Storage = window.localStorage): UserProfile | null {
  const text = storage.getItem(PROFILE_CACHE_KEY);
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === "object" ? (value as UserProfile) : null;
  } catch {
    return null;
  }
}

export function writeCachedProfile(profile: UserProfile | null, storage: Storage = window.localStorage): void {
  if (profile === null) {
    storage.removeItem(PROFILE_CACHE_KEY);
  } else {
    storage.setItem(PROFILE_CACHE_KEY, JSON.stringify(profile));
  }
}
