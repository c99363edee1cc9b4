// The language choices the page keeps in local storage: the page language of
// every window, and the interview language chosen for each role and each
// candidate. Readers never trust what they find; anything unexpected reads as
// the default.
import { localStore, readStored, writeStored } from "../storage";
import { asContentLanguage, toPageLanguage, type ContentLanguage, type PageLanguage } from "./languages";

export const PAGE_LANGUAGE_KEY = "quorel-language";

export function roleLanguageKey(roleId: number | string): string {
  return `quorel:role-language:${roleId}`;
}

export function candidateLanguageKey(candidateId: number | string): string {
  return `quorel:candidate-language:${candidateId}`;
}

/** "ar" only when "ar" is stored; anything else, or nothing, is "en". */
export function readPageLanguage(storage: Storage | undefined = localStore()): PageLanguage {
  return toPageLanguage(readStored(PAGE_LANGUAGE_KEY, storage));
}

export function writePageLanguage(lang: PageLanguage, storage: Storage | undefined = localStore()): void {
  writeStored(PAGE_LANGUAGE_KEY, lang, storage);
}

/** The role's stored interview language, or `fallback` when none valid is stored. */
export function readRoleLanguage(
  roleId: number | string,
  fallback: ContentLanguage = "mixed",
  storage: Storage | undefined = localStore(),
): ContentLanguage {
  return asContentLanguage(readStored(roleLanguageKey(roleId), storage)) ?? fallback;
}

export function writeRoleLanguage(
  roleId: number | string,
  language: ContentLanguage,
  storage: Storage | undefined = localStore(),
): void {
  writeStored(roleLanguageKey(roleId), language, storage);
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
  return asContentLanguage(readStored(candidateLanguageKey(candidateId), storage)) ?? fallback;
}

export function writeCandidateLanguage(
  candidateId: number | string,
  language: ContentLanguage,
  storage: Storage | undefined = localStore(),
): void {
  writeStored(candidateLanguageKey(candidateId), language, storage);
}
