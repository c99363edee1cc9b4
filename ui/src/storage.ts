// What the page keeps in local storage. Storage that refuses access (private
// mode, full quota) reads as empty and drops writes: losing a preference must
// not stop the page.
import type { UserProfile } from "./types";

export function localStore(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function readStored(key: string, storage: Storage | undefined = localStore()): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string, storage: Storage | undefined = localStore()): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The choice still holds for this page; it is only not remembered.
  }
}

// The active user's profile as the page last knew it, so that the main window
// can open with it when the core cannot answer.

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
