// HTTP status codes as people read them.
#pragma once

#include <string>

namespace http {

// The code and its standard reason phrase, "401 Unauthorized". The phrase
// comes from the code, not from the wire, so it is the same whichever HTTP
// version carried the answer (HTTP/2 carries none). A code without a standard
// phrase is given as the number alone.
std::string status_with_reason(long status);

}  // namespace http
