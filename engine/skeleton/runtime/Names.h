#pragma once

#include <string_view>

namespace spine {

// False for names that could leave the folder they are looked up in: empty, absolute, or with a
// ".." part or a backslash.
bool isSafeRelativeName(std::string_view name);

} // namespace spine
