/*
 * Routes memory queries, user messages and debug text through one process-wide table of function
 * pointers that callers can swap. The table is built from the native defaults on first use; each
 * query or output call looks it up afresh and falls back to the native function when its slot is
 * null. ScopedHooks copies the whole table when constructed and writes it back when destroyed, so
 * nested scopes must end in reverse order. The table has no lock, so a swap must not overlap with
 * calls on other threads.
 */
#include "qmos/Hooks.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "qmos/Text.h"

namespace qmos {
namespace {

uint64_t ProcessVirtualSize() {
  // First field of /proc/self/statm: total program size in pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long long pages = 0;
  if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
  std::fclose(f);
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

MemoryStatus RealMemoryStatus() {
  MemoryStatus s;
  struct sysinfo info {};
  if (::sysinfo(&info) == 0) {
    // sysinfo counts in units of mem_unit bytes; the cast widens before the multiplication.
    s.totalPhysical = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    s.availablePhysical =
        static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
  }
  // The process address space: RLIMIT_AS when finite, else the 128 TiB of
  // user space on x86-64.
  struct rlimit limit {};
  uint64_t total = uint64_t{1} << 47;
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    total = static_cast<uint64_t>(limit.rlim_cur);
  const uint64_t used = ProcessVirtualSize();
  s.totalVirtual = total;
  // Usage can exceed a limit that was lowered after the memory was mapped; the unsigned
  // subtraction would then wrap to a huge value.
  s.availableVirtual = used < total ? total - used : 0;
  return s;
}

void StderrMessage(std::u16string_view caption, std::u16string_view text) {
  const std::string c = Utf16ToUtf8(caption);
  const std::string t = Utf16ToUtf8(text);
  std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

void StderrDebugOutput(const char* text) {
  if (text != nullptr) std::fputs(text, stderr);
}

Hooks& Current() {
  static Hooks hooks = DefaultHooks();
  return hooks;
}

}  // namespace

Hooks DefaultHooks() {
  Hooks h;
  h.memoryStatus = &RealMemoryStatus;
  h.showMessage = &StderrMessage;
  h.debugOutput = &StderrDebugOutput;
  return h;
}

Hooks& CurrentHooks() { return Current(); }

MemoryStatus QueryMemoryStatus() {
  auto fn = Current().memoryStatus ? Current().memoryStatus : &RealMemoryStatus;
  return fn();
}

void ShowMessage(std::u16string_view caption, std::u16string_view text) {
  auto fn = Current().showMessage ? Current().showMessage : &StderrMessage;
  fn(caption, text);
}

void DebugOutput(const char* text) {
  auto fn = Current().debugOutput ? Current().debugOutput : &StderrDebugOutput;
  fn(text);
}

ScopedHooks::ScopedHooks() : saved_(Current()) {}

ScopedHooks::ScopedHooks(const Hooks& replacement) : saved_(Current()) {
  Current() = replacement;
}

ScopedHooks::~ScopedHooks() { Current() = saved_; }

}  // namespace qmos
