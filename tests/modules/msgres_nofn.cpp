// A resource library without a message function.
extern "C" __attribute__((visibility("default"))) int MsgresNoFunctionMarker() { return 1; }
