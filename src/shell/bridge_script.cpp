/*
 * Builds the JavaScript that joins a page to the shell, and the text of replies to it. In the
 * page, invoke encodes a command and posts it on the channel; the reply comes back as a rejection
 * whose first character tells value from error. Events go the other way: event_delivery_script
 * calls the hidden hook, which runs the handlers that listen registered. The script and reply_text
 * must agree on the prefix, and changing one means changing the other.
 */
#include "shell/bridge_script.h"

#include <nlohmann/json.hpp>

namespace shell {
namespace {

// Replies arrive as text, "1" + JSON value on success or "0" + JSON error
// text on failure, carried as the message of the Error the channel's promise
// is rejected with (see bridge_script.h). A promise that resolves instead got
// the engine's own answer for a reply that was never given. Raw byte
// arguments travel as {raw: [bytes]}.
constexpr const char* kScript = R"JS((() => {
  "use strict";
  if (window.__QUOREL_IPC__) return;
  const label = __QUOREL_LABEL__;
  const channel = window.webkit.messageHandlers.quorel;
  const listeners = new Map();

  // JSON text as JSON.stringify writes it, except that a number that is an
  // integer beyond 2^53 keeps every digit of its value: JSON.stringify writes
  // 2 ** 63 as 9223372036854776000, another integer, while the core reads
  // integers exactly (9223372036854775808). Only a text with a run of 16
  // digits or an exponent can hold such a number; any other is sent as
  // JSON.stringify made it, so long arrays of bytes stay quick to write.
  function jsonText(value) {
    const text = JSON.stringify(value);
    return /\d{16}/.test(text) || text.includes("e+") ? exactJsonText(value) : text;
  }

  function exactJsonText(value) {
    const open = [];
    const write = (key, item) => {
      if (item !== null && (typeof item === "object" || typeof item === "bigint") && typeof item.toJSON === "function") {
        item = item.toJSON(key);
      }
      if (item instanceof Number || item instanceof String || item instanceof Boolean) item = item.valueOf();
      if (typeof item === "number" && Number.isInteger(item) && !Number.isSafeInteger(item)) {
        return BigInt(item).toString();
      }
      if (item === null || typeof item !== "object") return JSON.stringify(item);
      if (open.includes(item)) throw new TypeError("JSON.stringify cannot serialize cyclic structures.");
      open.push(item);
      let text;
      if (Array.isArray(item)) {
        text = "[" + Array.from(item, (element, index) => write(String(index), element) ?? "null").join(",") + "]";
      } else {
        const members = [];
        for (const name of Object.keys(item)) {
          const member = write(name, item[name]);
          if (member !== undefined) members.push(JSON.stringify(name) + ":" + member);
        }
        text = "{" + members.join(",") + "}";
      }
      open.pop();
      return text;
    };
    return write("", value);
  }

  function encode(cmd, args) {
    if (args instanceof ArrayBuffer) return { cmd, raw: Array.from(new Uint8Array(args)) };
    if (ArrayBuffer.isView(args)) {
      return { cmd, raw: Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    }
    return { cmd, args: args === undefined ? {} : args };
  }

  function invoke(cmd, args) {
    let message;
    try {
      message = jsonText(encode(String(cmd), args));
    } catch (failure) {
      return Promise.reject(String((failure && failure.message) || failure));
    }
    return channel.postMessage(message).then(
      () => {
        throw "the window closed before the reply arrived";
      },
      (failure) => {
        const text = failure && typeof failure.message === "string" ? failure.message : "";
        if (text[0] !== "1" && text[0] !== "0") throw failure;
        const value = JSON.parse(text.slice(1));
        if (text[0] === "1") return value;
        throw value;
      },
    );
  }

  function listen(event, handler) {
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (message) => handler(message);
    listeners.get(name).add(entry);
    return () => { listeners.get(name).delete(entry); };
  }

  function deliver(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const handler of [...handlers]) {
      try {
        handler({ event, payload });
      } catch (failure) {
        console.error(failure);
      }
    }
  }

  Object.defineProperty(window, "__QUOREL_IPC__", { value: Object.freeze({ label, invoke, listen }) });
  Object.defineProperty(window, "__QUOREL_DELIVER__", { value: deliver });
})();
)JS";

std::string json_literal(const std::string& text) {
  // Compact output with non-ASCII characters left as they are. Invalid UTF-8 is replaced rather
  // than thrown on. Quotes and backslashes come out escaped, so the result can stand in a script
  // as a string literal: a"b becomes "a\"b".
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// json must already be valid JSON text, since the page parses all that follows the first
// character. With true, [1,2] becomes 1[1,2] and invoke resolves to the array; with false, "no"
// becomes 0"no" and invoke rejects with the string no.
std::string reply_text(bool ok, std::string json) {
  // In place: a copy of a reply of megabytes into new memory costs more than
  // moving it along by one byte.
  json.insert(json.begin(), ok ? '1' : '0');
  return json;
}

std::string bridge_script(const std::string& label) {
  std::string script = kScript;
  const std::string placeholder = "__QUOREL_LABEL__";
  // Only the first occurrence is replaced, so the script must name the placeholder once, as code.
  // Were it missing, find would give npos and replace would throw std::out_of_range. The label
  // main yields const label = "main"; with the quotes coming from json_literal.
  script.replace(script.find(placeholder), placeholder.size(), json_literal(label));
  return script;
}

std::string event_delivery_script(const std::string& event, const std::string& payload_json) {
  // The test before the call makes this do nothing in a page where the bridge script has not run.
  // payload_json goes in unquoted and must be JSON text, which is also a JavaScript expression.
  // The hook walks a copy of the handlers, so one may remove itself while it runs, and logs a
  // handler that throws so that the rest still run.
  return "window.__QUOREL_DELIVER__ && window.__QUOREL_DELIVER__(" + json_literal(event) + ", " + payload_json +
         ");";
}

std::string save_request_script() {
  // dispatchEvent runs the listeners before it returns, so saves is filled by the time it is
  // awaited; a listener must call waitUntil at once, as a promise added later is not waited for.
  // allSettled, unlike all, does not stop at the first rejection, so one failed save does not cut
  // the others short. The count includes failed saves and is 0 when no listener answered.
  return std::string(R"JS(const saves = [];
window.dispatchEvent(new CustomEvent()JS") +
         json_literal(kSaveRequestEvent) + R"JS(, { detail: { waitUntil: (done) => saves.push(done) } }));
await Promise.allSettled(saves);
return saves.length;
)JS";
}

}  // namespace shell
