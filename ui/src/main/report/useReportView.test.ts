import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import type { ReportTarget } from "../routes";
import { reportPayload } from "./reportFixture";
import type { CandidateReportPayload } from "./reportRecords";
import { useReportView } from "./useReportView";

let bridge: FakeBridge;

afterEach(() => {
  expect(bridge.refused).toEqual([]);
  delete window.__QUOREL_IPC__;
});

it("drops a load answered after the target moved on, even in the same view", async () => {
  let answerFirst!: (payload: CandidateReportPayload) => void;
  bridge = installFakeBridge({
    get_session_report: ({ sessionId }) =>
      sessionId === 21 ? new Promise((done) => (answerFirst = done)) : reportPayload({ id: 22, session_number: 3 }),
    list_roles: () => [],
  });
  const { result, rerender } = renderHook((target: ReportTarget) => useReportView(target), {
    initialProps: { roleId: 7, candidateId: 3, sessionId: 21 },
  });
  rerender({ roleId: 7, candidateId: 3, sessionId: 22 });
  await waitFor(() => expect(result.current.payload?.session.id).toBe(22));
  await act(async () => answerFirst(reportPayload({ id: 21, manager_notes: "old" })));
  expect(result.current.payload?.session.id).toBe(22);
  expect(result.current.notes).toBe("");
  expect(result.current.loading).toBe(false);
});
