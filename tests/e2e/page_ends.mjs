// Notices, from what an application writes, that the page of one of its
// windows ended under a test. The shell loads such a page again, or shows a
// message in its place, and the driver may keep its session on the new page:
// whatever the test set up there is gone, and a command the old page was to
// answer can wait for ever. So unless the test said it ends pages itself,
// every driver command of the application, and every until(), fails as soon
// as the shell tells of the end. So do they once the application ends at the
// check of waits for the main thread, expected page ends or not.

// The shell's line for a window whose page ended, whatever it does next.
const PAGE_END = /^\[quorel\] the (\S+) window's page .*$/m;
// The line of the check that ends the application at a wait for the main
// thread made under a lock the main thread takes (scripts/build compiles it
// in): the application is gone, which no test expects.
const WAIT_UNDER_LOCK = /^\[quorel\] .* waits for the main thread while holding .*$/m;

// The failures of the applications of this test process that are still
// running and whose page ended unexpectedly.
const unexpectedEnds = new Set();

// The first such failure, or null.
export function pageEndedUnderTest() {
  return unexpectedEnds.values().next().value ?? null;
}

// A watch over one application's output. heard(text) is given the whole
// output each time it grows; ended rejects with the failure once a page ends
// unless expect() was called; any() tells whether a page has ended, expected
// or not; close() forgets the application.
export function watchPageEnds() {
  let expected = false;
  let failure = null;
  let endSeen = false;
  let scanned = 0;
  let fail;
  const ended = new Promise((_, reject) => (fail = reject));
  ended.catch(() => {});  // only the commands racing it report it
  return {
    ended,
    expect() {
      expected = true;
    },
    heard(text) {
      if (failure) return;
      const lines = text.lastIndexOf("\n") + 1;
      const fresh = text.slice(scanned, lines);
      scanned = lines;
      const waitUnderLock = WAIT_UNDER_LOCK.exec(fresh);
      if (waitUnderLock) {
        failure = new Error(`the application ended at a wait for the main thread under a lock ("${waitUnderLock[0]}")`);
      } else if (!endSeen) {
        const end = PAGE_END.exec(fresh);
        if (!end) return;
        endSeen = true;
        if (expected) return;
        failure = new Error(`the ${end[1]} window's page ended while the test ran, which it did not expect ` +
                            `("${end[0]}"); what the test set up in it is gone`);
      } else {
        return;
      }
      endSeen = true;
      unexpectedEnds.add(failure);
      fail(failure);
    },
    any: () => endSeen,
    close() {
      unexpectedEnds.delete(failure);
    },
  };
}
