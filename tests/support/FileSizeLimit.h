#pragma once
// Runs a piece of a test in a forked child whose files may not grow past a
// size (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past the limit
// fails with an error instead of ending the child): the way to make a
// write fail part way through.
#include <cstdint>
#include <functional>

// The body's answer (0 to 255) as the child's exit status, or -1 when the
// child could not be started or did not end normally. The child ends with
// _exit: nothing of the parent's state is torn down twice.
int RunUnderFileSizeLimit(uint64_t bytes, const std::function<int()>& body);
