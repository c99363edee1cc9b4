// Handlers whose identity stays the same for the life of a component and that
// always call the latest ones it rendered with: a memoised child keeps them
// across renders, yet a press still acts on the state of the moment.
import { useLayoutEffect, useRef, useState } from "react";

type Handlers = Record<string, (...args: never[]) => unknown>;

/** The set of names must not change between renders. */
export function useStableHandlers<T extends Handlers>(handlers: T): T {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  const [stable] = useState(() => {
    const wrappers: Record<string, (...args: never[]) => unknown> = {};
    for (const name of Object.keys(handlers)) {
      wrappers[name] = (...args: never[]) => latest.current[name]!(...args);
    }
    return wrappers as T;
  });
  return stable;
}
