#pragma once
// For a child process that must run out of memory: caps its address space
// at what it maps now plus the headroom. False when the mapped size cannot
// be read or the cap cannot be set.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

inline bool CapAddressSpace(long headroomMb) {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                                    (static_cast<rlim_t>(headroomMb) << 20);
  return pages != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}
