import { describe, expect, it } from "vitest";
import { refusal } from "./fakeBridge";

describe("refusal of a record argument", () => {
  it.each([
    [{ role_id: 7, status: "closing_soon", closing_date: "2026-01-31" }, null],
    [{ role_id: 7, status: "active" }, null],
    [{ role_id: 7, status: "active", closing_date: null }, null],
    [{ roleId: 7, status: "active" }, "update_role_lifecycle `input` has no field `roleId`"],
    [{ status: "active" }, "update_role_lifecycle `input` needs the field `role_id`"],
    [{ role_id: "7", status: "active" }, "update_role_lifecycle `input` needs the field `role_id` as integer"],
    [{ role_id: 7, status: "active", closing_date: 20260131 }, "update_role_lifecycle `input` needs the field `closing_date` as string"],
  ])("%j", (input, expected) => {
    expect(refusal("update_role_lifecycle", { input })).toBe(expected);
  });
});
