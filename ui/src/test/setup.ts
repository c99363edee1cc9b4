// Each test starts from an empty document.
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

afterEach(cleanup);

// The suites run in parallel workers; on a busy machine a view can take longer
// than the library's default second to appear. Only a view that never comes
// uses this up.
configure({ asyncUtilTimeout: 30000 });

// jsdom lays nothing out, so it has no scrolling; views may still ask for it.
// Suites that run under Node have no elements at all.
if (typeof Element !== "undefined") {
  Element.prototype.scrollIntoView ??= function scrollIntoView() {};
}
