// A module for the OS layer's loading tests: one exported entry point.
extern "C" __attribute__((visibility("default"))) int OsProbeAnswer() { return 42; }
