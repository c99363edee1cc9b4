// The role commands that wait for the AI service: creating a role with its
// profile, question bank and rubric in one step, and replacing a role's bank.
// Both hold the database lock only around their database steps, never while a
// request to the service is outstanding.
#pragma once

#include <cstdint>
#include <stop_token>

#include "roles/role_commands.h"

namespace roles {

// Classifies the job description (or takes the user's edited profile), asks
// for the 12 questions and the rubric at the same time, and stores the role
// with all of it in one insert. Nothing is written unless every step succeeded.
Result<Role> create_role_and_generate(db::DbState& db, const CreateRoleInput& input, const std::stop_token& stop);

// Replaces all five banks of an active role with 12 new questions. A role that
// stopped being active while the questions were generated keeps its banks.
Result<Role> regenerate_role_questions(db::DbState& db, std::int64_t id, const std::stop_token& stop);

}  // namespace roles
