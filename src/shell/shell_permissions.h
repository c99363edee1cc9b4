// The shell operations a page may call, granted alike to both windows.
//
// Operations are named "<group>:<operation>" ("window:start_dragging"); a page
// calls one through the bridge as "plugin:<group>|<operation>". An operation that
// is not in the table is refused for every window, whether the shell can do it
// or not.
#pragma once

#include <span>
#include <string_view>

namespace shell {

inline constexpr std::string_view kWindowLabels[] = {"main", "overlay"};

std::span<const std::string_view> granted_shell_operations();

bool is_shell_operation_allowed(std::string_view window_label, std::string_view operation);

}  // namespace shell
