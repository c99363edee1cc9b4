// Mail links (mailto:) handed to the desktop's mail program.
//
// The page hands its mail links over through the shell operation "mail:open",
// whose reply says whether a mail program took the link; a mail link the page
// follows as a navigation is handed over the same way, with nobody to tell.
// Nothing but a mail link is ever handed to the desktop from here. Main thread
// only.
#pragma once

#include <string>

#include "common/result.h"

namespace shell {

bool is_mail_link(const std::string& uri);

// Starts the desktop's default handler of mailto: links with link. Fails with
// the desktop's reason, also written to standard error, when no program took
// it: none registered, or the registered one could not be started.
// REQUIRES: is_mail_link(link).
Result<void> open_mail_link(const std::string& link);

}  // namespace shell
