#pragma once
// Replaceable functions (test seams). The defaults do the real work;
// ScopedHooks restores the previous set when it goes out of scope.
#include <cstdint>
#include <string_view>

#include "qmos/Export.h"

namespace qmos {

struct MemoryStatus {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
  uint64_t totalVirtual = 0;
  uint64_t availableVirtual = 0;
};

struct Hooks {
  // Memory figures of the machine and of the process address space.
  MemoryStatus (*memoryStatus)() = nullptr;
  // A message for the user (the original platform shows a message box);
  // the default writes caption and text to standard error.
  void (*showMessage)(std::u16string_view caption, std::u16string_view text) = nullptr;
  // Text for a debugger; the default writes it to standard error.
  void (*debugOutput)(const char* text) = nullptr;
};

QMOS_API Hooks& CurrentHooks();
QMOS_API Hooks DefaultHooks();

QMOS_API MemoryStatus QueryMemoryStatus();
QMOS_API void ShowMessage(std::u16string_view caption, std::u16string_view text);
QMOS_API void DebugOutput(const char* text);

class QMOS_API ScopedHooks {
 public:
  ScopedHooks();
  explicit ScopedHooks(const Hooks& replacement);
  ~ScopedHooks();
  ScopedHooks(const ScopedHooks&) = delete;
  ScopedHooks& operator=(const ScopedHooks&) = delete;

 private:
  Hooks saved_;
};

}  // namespace qmos
