// A second writer module of format 12 for the writer plug-in tests: it
// writes the model file alone, with an answer of its own.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t QmModelFileWriterStl(void*, void*) { return 1202; }
