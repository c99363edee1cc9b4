// A small HTTP client for the hosted services: one request, one connection.
//
// Every request has a connect limit, a total limit and a bound on the body it
// reads, and stops as soon as its task's stop token fires (not at the next
// tick of a timer), so a hung service never holds a task for good.
// Thread-safe: each call uses its own handles.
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

// One part of a multipart/form-data body. A part with a file name is sent as
// a file upload.
struct FormPart {
  std::string name;
  std::string data;
  std::string file_name;     // "" for a plain field
  std::string content_type;  // "" to send none
};

struct Request {
  std::string url;
  // Sent in this order; the client adds only Host, Content-Length and, for a
  // form, Content-Type with its boundary.
  std::vector<std::pair<std::string, std::string>> headers;
  // The body is either these bytes or, when form is not empty, the form's
  // parts in this order.
  std::string body;
  std::vector<FormPart> form;
};

struct Response {
  long status = 0;
  std::string content_type;
  std::string body;  // the bytes as received
};

// Where a request failed: while its form was being built, before the answer's
// head arrived, or while its body was being read (status then holds the
// answer's status).
struct Failure {
  enum class Stage { Form, Request, Body } stage = Stage::Request;
  std::string message;
  long status = 0;
};

std::variant<Response, Failure> post(const Request& request, const Limits& limits, const std::stop_token& stop);

}  // namespace http
