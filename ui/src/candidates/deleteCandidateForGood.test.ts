import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge, type BridgeHandlers, type FakeBridge } from "../test/fakeBridge";
import { deleteCandidateForGood } from "./deleteCandidateForGood";

let bridge: FakeBridge;
afterEach(() => {
  expect(bridge.refused).toEqual([]);
  delete window.__QUOREL_IPC__;
});

const refuse = (text: string) => () => Promise.reject(text);

describe("deleteCandidateForGood", () => {
  it.each<[string, BridgeHandlers, string[], { changed: boolean; error: string | null }]>([
    ["both steps go through", {}, ["delete_candidate", "permanently_delete_candidate"], { changed: true, error: null }],
    [
      "the soft delete is refused",
      { delete_candidate: refuse("Candidate 4 not found") },
      ["delete_candidate"],
      { changed: false, error: "Candidate 4 not found" },
    ],
    [
      "the permanent delete is refused",
      { permanently_delete_candidate: refuse("403 Forbidden: recruiter cannot perform delete_candidate") },
      ["delete_candidate", "permanently_delete_candidate"],
      { changed: true, error: "403 Forbidden: recruiter cannot perform delete_candidate" },
    ],
  ])("soft-deletes first, then deletes for good: %s", async (_, handlers, sent, outcome) => {
    bridge = installFakeBridge(handlers);
    expect(await deleteCandidateForGood(4)).toEqual(outcome);
    expect(bridge.calls).toEqual(sent.map((command) => ({ command, args: { candidateId: 4 } })));
  });
});
