// A stand-in for the native bridge in page tests. It refuses, as a failed
// test should, every call that the core would not accept: an unknown command,
// a missing or unknown argument key, or a value of the wrong JSON type; and
// for a record value, a missing required field, a field of the wrong type, or
// a field the record does not have (the core would ignore it, so it is a
// mistake of the page). The command table it checks against is generated
// from the core.
import table from "../generated/command-table.json";
import type { BridgeEvent } from "../bridge";

interface RecordField {
  key: string;
  type: string;
  required: boolean;
}

interface Parameter {
  key: string;
  type: string;
  optional: boolean;
  fields?: RecordField[];
}

const COMMANDS = new Map<string, Parameter[]>(table.commands.map((c) => [c.name, c.parameters as Parameter[]]));

function matchesType(value: unknown, type: string): boolean {
  switch (type) {
    case "string":
      return typeof value === "string";
    case "boolean":
      return typeof value === "boolean";
    case "integer":
      return Number.isInteger(value);
    case "number":
      return typeof value === "number";
    case "array":
      return Array.isArray(value);
    case "object":
      return value !== null && typeof value === "object" && !Array.isArray(value);
    default:
      return true;
  }
}

/** The reason the core would refuse this call, or null when it would accept it. */
export function refusal(command: string, args: Record<string, unknown>): string | null {
  if (command.startsWith("plugin:")) return null;
  const parameters = COMMANDS.get(command);
  if (!parameters) return `Command ${command} not found`;
  for (const key of Object.keys(args)) {
    if (!parameters.some((p) => p.key === key)) return `${command} takes no argument \`${key}\``;
  }
  for (const parameter of parameters) {
    const value = args[parameter.key];
    if (value === undefined || value === null) {
      if (!parameter.optional) return `${command} needs \`${parameter.key}\``;
      continue;
    }
    if (!matchesType(value, parameter.type)) return `${command} needs \`${parameter.key}\` as ${parameter.type}`;
    if (parameter.fields) {
      const refused = recordRefusal(`${command} \`${parameter.key}\``, value as Record<string, unknown>, parameter.fields);
      if (refused) return refused;
    }
  }
  return null;
}

function recordRefusal(where: string, record: Record<string, unknown>, fields: RecordField[]): string | null {
  for (const key of Object.keys(record)) {
    if (!fields.some((field) => field.key === key)) return `${where} has no field \`${key}\``;
  }
  for (const field of fields) {
    const value = record[field.key];
    if (value === undefined || value === null) {
      if (field.required) return `${where} needs the field \`${field.key}\``;
      continue;
    }
    if (!matchesType(value, field.type)) return `${where} needs the field \`${field.key}\` as ${field.type}`;
  }
  return null;
}

type Handler = (args: Record<string, unknown>) => unknown;
/** Answers by command name. */
export type BridgeHandlers = Record<string, Handler>;

export interface FakeBridge {
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  /** Calls the core would have refused; a test expects this to stay empty. */
  refused: string[];
  emit: (event: string, payload: unknown) => void;
  /** The arguments of every call of `command`, in order. */
  argsOf: (command: string) => Array<Record<string, unknown>>;
}

/**
 * Installs window.__QUOREL_IPC__ for one test. handlers answer commands by
 * name (a thrown value or rejected promise becomes the error text); a command
 * without a handler answers null.
 */
export function installFakeBridge(handlers: BridgeHandlers = {}, label = "main"): FakeBridge {
  const listeners = new Map<string, Set<(e: BridgeEvent<unknown>) => void>>();
  const bridge: FakeBridge = {
    calls: [],
    refused: [],
    emit: (event, payload) => listeners.get(event)?.forEach((handler) => handler({ event, payload })),
    argsOf: (command) => bridge.calls.filter((call) => call.command === command).map((call) => call.args),
  };
  window.__QUOREL_IPC__ = {
    label,
    invoke: async (command: string, args: Record<string, unknown> = {}) => {
      const refused = refusal(command, args);
      if (refused) {
        bridge.refused.push(refused);
        throw new Error(`fake bridge: ${refused}`);
      }
      bridge.calls.push({ command, args });
      const handler = handlers[command];
      return handler ? handler(args) : null;
    },
    listen: (event: string, handler: (e: BridgeEvent<unknown>) => void) => {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
      return () => listeners.get(event)?.delete(handler);
    },
  };
  return bridge;
}
