// A small HTTP client for the hosted services: one request, one connection.
//
// Every request has a connect limit, a total limit and a bound on the body it
// reads, and stops when its task's stop token fires, so a hung service never
// holds a task for good. Thread-safe: each call uses its own handle.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace http {

struct Limits {
  std::chrono::milliseconds connect{10'000};
  std::chrono::milliseconds total{120'000};
  std::size_t max_body = 8u << 20;
};

struct Request {
  std::string url;
  // Sent in this order; the client adds only Host and Content-Length.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct Response {
  long status = 0;
  std::string content_type;
  std::string body;  // the bytes as received
};

// Where a request failed: before the answer's head arrived, or while its body
// was being read.
struct Failure {
  enum class Stage { Request, Body } stage = Stage::Request;
  std::string message;
};

std::variant<Response, Failure> post(const Request& request, const Limits& limits, const std::stop_token& stop);

}  // namespace http
