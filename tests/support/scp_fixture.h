#pragma once
// A small MASTER.SCP for the screens: out of order, partly in lower case and with CR LF, as a
// hand-kept file may be.

#include <string_view>

namespace miru::testing {

inline constexpr std::string_view kSmallScp =
    "# a MASTER.SCP for the screens\r\n"
    "DL1ABC\r\n"
    "DL1ABO\r\n"
    "dl1abx\r\n"
    "K1ABC\r\n"
    "EA1ABC\r\n"
    "OK1AB\r\n"
    "W1AB/P\r\n"
    "CT1BOH\r\n";

}  // namespace miru::testing
