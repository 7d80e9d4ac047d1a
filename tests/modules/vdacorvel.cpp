// A reader module for the reader environment's tests whose entry function
// fails.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t VdacorvelLoadFunctions(void*) { return 7; }
