// A stand-in for the hosted speech-to-text service on 127.0.0.1: records each
// request's raw body and answers it with the transcript, or with what the
// transcript function gives at that moment (once it resolves, when it gives a
// promise: a test holds an answer back that way).
import { createServer } from "node:http";
import { closeServer } from "./http_server.mjs";

export async function startFakeSpeechService(transcript) {
  const requests = [];
  const server = createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      requests.push({ path: request.url, headers: request.headers, body: Buffer.concat(chunks) });
      Promise.resolve(typeof transcript === "function" ? transcript() : transcript).then((text) => {
        response.writeHead(200, { "Content-Type": "application/json" });
        response.end(JSON.stringify({ text }));
      });
    });
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    baseUrl: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => closeServer(server),
  };
}
