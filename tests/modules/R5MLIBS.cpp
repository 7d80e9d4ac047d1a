// Stand-in for the host SDK library: the kernel only looks for it among the
// loaded modules and takes its directory as the directory of the modules.
extern "C" __attribute__((visibility("default"))) int R5mlibsStandIn() { return 1; }
