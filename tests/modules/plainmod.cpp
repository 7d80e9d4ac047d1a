// A plain companion module for the module-loading tests.
extern "C" __attribute__((visibility("default"))) int PlainModAnswer() { return 7; }
