import { describe, expect, it } from "vitest";
import { parseRoute, reportHash } from "./routes";

const NONE = { viewHint: null, report: null, profile: null, roleId: null };

describe("parseRoute", () => {
  it.each([
    ["#/dashboard", { ...NONE, viewHint: "list" }],
    ["#//dashboard/", { ...NONE, viewHint: "list" }],
    ["", NONE],
    ["#/", NONE],
    ["#/roles", NONE],
    ["#/roles/abc", NONE],
    ["#/dashboard/7", NONE],
    ["#/roles/7", { ...NONE, viewHint: "detail", roleId: 7 }],
    ["#/roles/7/edit", { ...NONE, viewHint: "detail", roleId: 7 }],
    [
      "#/roles/7/candidates/3/sessions/12/report",
      { ...NONE, viewHint: "report", report: { roleId: 7, candidateId: 3, sessionId: 12 }, roleId: 7 },
    ],
    ["#/roles/7/candidates/3/sessions/x/report", { ...NONE, viewHint: "detail", roleId: 7 }],
    ["#/roles/7/candidates/3/sessions/12/report/more", { ...NONE, viewHint: "detail", roleId: 7 }],
    ["#/roles/7/candidates/3/report", { ...NONE, viewHint: "report", report: { roleId: 7, candidateId: 3 }, roleId: 7 }],
    ["#/roles/7/candidates/3/profile", { ...NONE, viewHint: "profile", profile: { roleId: 7, candidateId: 3 }, roleId: 7 }],
    ["#/roles/7/candidates/Infinity/profile", { ...NONE, viewHint: "detail", roleId: 7 }],
    ["#/roles/1.5/candidates/3/profile", { ...NONE, viewHint: "profile", profile: { roleId: 1.5, candidateId: 3 }, roleId: 1.5 }],
  ])("%j", (hash, expected) => {
    expect(parseRoute(hash)).toEqual(expected);
  });
});

describe("reportHash", () => {
  it.each([
    [12, "#/roles/7/candidates/3/sessions/12/report"],
    [0, "#/roles/7/candidates/3/report"],
    [null, "#/roles/7/candidates/3/report"],
  ])("session %j", (sessionId, expected) => {
    expect(reportHash(7, 3, sessionId)).toBe(expected);
  });
});
