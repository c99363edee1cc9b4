// The "Email All Candidates" link: one blind-copy list of every address, in
// role order, duplicates kept, and a fixed subject.
import type { Candidate } from "./records";

const SUBJECT = "Hiring process update";

/** The trimmed, non-empty addresses of the candidates, in their order. */
export function candidateAddresses(candidates: readonly Candidate[]): string[] {
  return candidates.map((candidate) => (candidate.email ?? "").trim()).filter((email) => email !== "");
}

export function mailtoAll(addresses: readonly string[]): string {
  return `mailto:?bcc=${encodeURIComponent(addresses.join(","))}&subject=${encodeURIComponent(SUBJECT)}`;
}
