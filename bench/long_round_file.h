// The application's file holding the long round (long_round.h), for the
// benchmarks that open it in the real application's overlay.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/result.h"

namespace bench {

// Makes the application's folders under folder (application_file.h) with a
// file that start-up has opened and migrated, adds the long round to it and
// closes it again, so that the application can open it; the round's id.
Result<std::int64_t> write_long_round_file(const std::filesystem::path& folder);

}  // namespace bench
