// Hamlib 4.5's NET rigctl backend allocates its CTCSS and DCS lists in rig_open and leaves
// them behind when the handle is closed after rigctld went away (752 bytes a lost
// connection). That is Hamlib's to fix; the suppression names rig_open so that a handle this
// program forgets to clean up is still reported. Hamlib has no frame pointers, so only the
// slow unwinder finds rig_open in the allocation's stack.
extern "C" const char* __lsan_default_suppressions() { return "leak:rig_open\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
