#pragma once
// A small logger of formatted narrow text with an indentation prefix. Modes:
// 0 standard output, 1 the debugger's output, 2 a file; any other mode
// writes nothing, and mode 6 returns before the prefix is even formatted.
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "base/QmKernelExport.h"

class QM_KERNEL_API TLogger {
 public:
  static constexpr uint32_t kModeStdout = 0;
  static constexpr uint32_t kModeDebugger = 1;
  static constexpr uint32_t kModeFile = 2;
  static constexpr uint32_t kModeOff = 6;

  // In mode 2 with a name, opens path, or "<name>.txt" when no path is
  // given, appending or truncating; when it cannot be opened the logger
  // writes to standard output. Other modes use standard output.
  TLogger(uint32_t mode, const char16_t* name, const char16_t* path, uint32_t indentationWidth,
          bool append);
  virtual ~TLogger();

  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  // In mode 2 with a path, reopens the log on that file, truncated
  // (standard output on failure).
  void OpenFile(const char16_t* path);

  // Formats with the C runtime's narrow rules (%S is a char16_t string).
  void Printf(const char* format, ...);
  void VPrintf(const char* format, va_list args);

  // The indentation level: when above 0, every print starts with the level
  // in two digits and level x width spaces.
  void SetIndentationLevel(int32_t level) { m_indentationLevel = level; }
  int32_t GetIndentationLevel() const { return m_indentationLevel; }
  uint32_t GetMode() const { return m_mode; }
  // The stream written in modes 0 and 2.
  std::FILE* GetStream() const { return m_stream; }

 private:
  void Write(const char* text);
  void CloseStream();

  uint32_t m_mode;
  int32_t m_reserved = 0;
  std::FILE* m_stream;
  int32_t m_indentationLevel = 0;
  int32_t m_reserved2 = -1;
  uint32_t m_indentationWidth;
};

// The logger that exists from load time: writes nothing, width 1.
QM_KERNEL_API extern TLogger g_StaticLogger;
