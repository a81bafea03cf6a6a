// Built against one display room to show that a header of a room it does not link is out of
// reach (see tests/CMakeLists.txt).
#include MIRU_PROBE_HEADER
