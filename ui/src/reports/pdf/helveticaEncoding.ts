// The characters the report can hand to Helvetica. The PDF embeds no font:
// the PDF library writes Helvetica text one byte a character in
// WinAnsiEncoding, and a string holding any character outside that encoding
// is written as two-byte codes the reader takes for pairs of other letters
// ("ı" prints as "1"). Every other character is drawn as a picture.

// The characters above U+00FF that WinAnsiEncoding holds, as the library's own
// table maps them: the typographic quotes and dashes, the bullet, the euro
// sign and the few Latin letters of code page 1252.
const WIN_ANSI_BEYOND_LATIN_1 = new Set(
  "\u0152\u0153\u0160\u0161\u0178\u017D\u017E\u0192\u02C6\u02DC" +
    "\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2020\u2021\u2022\u2026\u2030\u2039\u203A\u20AC\u2122",
);

/**
 * Whether Helvetica prints the character (one code point) as itself: the
 * printable ASCII and Latin-1 characters and WinAnsiEncoding's others. Control
 * characters print no glyph of their own, so they are not.
 */
export function helveticaCanEncode(character: string): boolean {
  const code = character.codePointAt(0)!;
  return (code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff) || WIN_ANSI_BEYOND_LATIN_1.has(character);
}
