// The PDF's run-length encoding (RunLengthDecode): a length byte under 128
// copies the next length + 1 bytes as they stand; 257 - n above 128 repeats
// the next byte n times (2 to 128); 128 ends the data. A line picture's mask
// is mostly long runs of naught, which this encodes in one pass, many times
// faster than deflating it.

export function runLengthEncode(bytes: Uint8Array): Uint8Array {
  const count = bytes.length;
  const byteAt = (index: number) => bytes[index]!;
  // The worst case: every byte in a literal run, a length byte for each 128.
  const out = new Uint8Array(count + Math.ceil(count / 128) + 1);
  let written = 0;
  let index = 0;
  while (index < count) {
    const value = byteAt(index);
    let run = 1;
    while (run < 128 && index + run < count && byteAt(index + run) === value) run++;
    if (run >= 2) {
      out[written++] = 257 - run;
      out[written++] = value;
      index += run;
      continue;
    }
    // Bytes as they stand, up to where a repeat begins.
    const lengthAt = written++;
    let length = 0;
    do {
      out[written++] = byteAt(index++);
      length++;
    } while (length < 128 && index < count && !(index + 1 < count && byteAt(index) === byteAt(index + 1)));
    out[lengthAt] = length - 1;
  }
  out[written++] = 128;
  return out.subarray(0, written);
}
