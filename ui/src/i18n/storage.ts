// The language choices the page keeps in local storage: the page language of
// every window, and the interview language chosen for each role and each
// candidate. Readers never trust what they find; anything unexpected reads as
// the default. Storage that refuses access (private mode, full quota) is
// treated as empty, because losing a preference must not stop the page.
import { asContentLanguage, toPageLanguage, type ContentLanguage, type PageLanguage } from "./languages";

export const PAGE_LANGUAGE_KEY = "quorel-language";

export function roleLanguageKey(roleId: number | string): string {
  return `quorel:role-language:${roleId}`;
}

export function candidateLanguageKey(candidateId: number | string): string {
  return `quorel:candidate-language:${candidateId}`;
}

function localStore(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

function readText(key: string, storage: Storage | undefined): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function writeText(key: string, value: string, storage: Storage | undefined): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The choice still holds for this page; it is only not remembered.
  }
}

/** "ar" only when "ar" is stored; anything else, or nothing, is "en". */
export function readPageLanguage(storage: Storage | undefined = localStore()): PageLanguage {
  return toPageLanguage(readText(PAGE_LANGUAGE_KEY, storage));
}

export function writePageLanguage(lang: PageLanguage, storage: Storage | undefined = localStore()): void {
  writeText(PAGE_LANGUAGE_KEY, lang, storage);
}

/** The role's stored interview language, or `fallback` when none valid is stored. */
export function readRoleLanguage(
  roleId: number | string,
  fallback: ContentLanguage = "mixed",
  storage: Storage | undefined = localStore(),
): ContentLanguage {
  return asContentLanguage(readText(roleLanguageKey(roleId), storage)) ?? fallback;
}

export function writeRoleLanguage(
  roleId: number | string,
  language: ContentLanguage,
  storage: Storage | undefined = localStore(),
): void {
  writeText(roleLanguageKey(roleId), language, storage);
}

/**
 * The candidate's stored interview language, or `fallback` when none valid is
 * stored; the interview overlay passes the role's language as the fallback.
 */
export function readCandidateLanguage(
  candidateId: number | string,
  fallback: ContentLanguage = "mixed",
  storage: Storage | undefined = localStore(),
): ContentLanguage {
  return asContentLanguage(readText(candidateLanguageKey(candidateId), storage)) ?? fallback;
}

export function writeCandidateLanguage(
  candidateId: number | string,
  language: ContentLanguage,
  storage: Storage | undefined = localStore(),
): void {
  writeText(candidateLanguageKey(candidateId), language, storage);
}
