// InterviewContext: the running interview that the overlay window shows.
#pragma once

namespace session {

// Its fields and their JSON form come with the overlay commands.
struct InterviewContext {};

}  // namespace session
