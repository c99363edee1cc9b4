// Each test starts from an empty document.
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";

afterEach(cleanup);

// jsdom lays nothing out, so it has no scrolling; views may still ask for it.
Element.prototype.scrollIntoView ??= function scrollIntoView() {};
