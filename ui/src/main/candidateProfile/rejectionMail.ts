// The rejection e-mail the profile view opens in the mail program.

// Anything that could end the address and start a header ("?", "&"), smuggle
// an encoded character ("%") or list another recipient (",", ";", spaces).
const NOT_PLAIN = /[?&%,;\s]/;

/** The address when it is one plain address, else null: the mail then names no recipient. */
export function plainAddress(email: string | null | undefined): string | null {
  const address = (email ?? "").trim();
  return address !== "" && address.includes("@") && !NOT_PLAIN.test(address) ? address : null;
}

export function rejectionMailBody(name: string): string {
  return `Hi ${name},\n\nThank you for your time. After careful review, we will not be moving forward at this time.\n\nBest regards`;
}

export function rejectionMailSubject(roleTitle: string): string {
  return `Interview update — ${roleTitle.trim() === "" ? "role" : roleTitle}`;
}

/** A mail link naming the address only when it is plain; subject and body percent-encoded. */
export function mailLink(email: string | null | undefined, subject: string, body: string): string {
  const address = plainAddress(email);
  return (
    `mailto:${address === null ? "" : encodeURIComponent(address)}` +
    `?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`
  );
}

export function rejectionMailLink(name: string, email: string | null | undefined, roleTitle: string): string {
  return mailLink(email, rejectionMailSubject(roleTitle), rejectionMailBody(name));
}
