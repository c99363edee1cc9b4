/*
 * Turns a users row into a UserProfile by column position, so a query must select its columns in
 * the order of kUserColumns.
 */
#include "team/user_profile.h"

namespace team {

Result<UserProfile> read_user(const db::Row& row) {
  UserProfile user;
  Result<std::int64_t> id = row.integer(0);
  if (!id) return error(id.error());
  user.id = *id;
  // Index 4, created_by, is left out of this list because it may be null and is read separately.
  for (auto [index, field] : {std::pair{1, &user.name}, {2, &user.email}, {3, &user.role}, {5, &user.created_at},
                              {6, &user.updated_at}}) {
    Result<std::string> text = row.text(index);
    if (!text) return error(text.error());
    *field = std::move(*text);
  }
  Result<std::optional<std::int64_t>> created_by = row.optional_integer(4);
  if (!created_by) return error(created_by.error());
  user.created_by = *created_by;
  return user;
}

}  // namespace team
