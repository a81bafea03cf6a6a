#pragma once

#include <string_view>

namespace miru {

// "1.0" and the beta sign of code page 437, as the title, the forms and the exports show it.
inline constexpr std::string_view kVersionText = "1.0\xE1";

}  // namespace miru
