// A reader module for the reader environment's tests that does not export
// its format's entry function (WrlcorvelLoadFunctions).
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t WrlcorvelLoadFunction(void*) { return 0; }
