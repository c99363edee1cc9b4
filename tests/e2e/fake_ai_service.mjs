// A stand-in for the hosted AI chat service on 127.0.0.1: answers each chat
// request with a canned JSON document chosen by what the prompt asks for.
import { createServer } from "node:http";

const profile = {
  role_category: "technical_engineering",
  seniority_level: "senior",
  primary_skills: ["Playwright"],
  question_complexity: "hands_on_technical",
};

const questions = {
  questions: Array.from({ length: 12 }, (_, i) => ({
    id: `q${i + 1}`,
    text: `How would you test feature ${i + 1}?`,
    category: i < 4 ? "screening" : i < 10 ? "deep_dive" : "behavioral",
    focus_area: "testing",
    expected_depth: "10_min",
    follow_up_probes: ["Why?"],
    resume_connection: "",
  })),
};

const rubric = {
  categories: [
    { name: "Craft", weight: 0.4, criteria: ["tests"], "1_star": "p", "3_star": "o", "5_star": "e" },
  ],
};

function answerFor(prompt) {
  if (prompt.includes("Generate exactly 12 interview questions")) return questions;
  if (prompt.includes("weighted scoring rubric")) return rubric;
  return profile;
}

export async function startFakeAiService() {
  const requests = [];
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      requests.push({ path: request.url, body });
      const prompt = JSON.parse(body).messages.at(-1).content;
      const reply = { choices: [{ message: { role: "assistant", content: JSON.stringify(answerFor(prompt)) } }] };
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(JSON.stringify(reply));
    });
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    baseUrl: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => new Promise((done) => server.close(done)),
  };
}
