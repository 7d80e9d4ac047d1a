/*
 * Formats narrow text and sends it to standard output, the debugger or a log file, as chosen by a
 * mode fixed at construction. Printf hands its arguments to VPrintf, which writes the indentation
 * prefix before the formatted text. The stream falls back to standard output whenever no file is
 * open, so it is never null when written.
 */
#include "base/TLogger.h"

#include <string>

#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/Hooks.h"

TLogger g_StaticLogger(3, nullptr, nullptr, 1, false);

namespace {
constexpr std::size_t kDebuggerBufferBytes = 1024;
}  // namespace

TLogger::TLogger(uint32_t mode, const char16_t* name, const char16_t* path,
                 uint32_t indentationWidth, bool append)
    : m_mode(mode), m_stream(stdout), m_indentationWidth(indentationWidth) {
  // A null name keeps standard output even when a path is given.
  if (mode != kModeFile || name == nullptr) return;
  const std::u16string file =
      path != nullptr ? std::u16string(path) : qmos::FormatU16String(u"%s.txt", name);
  std::FILE* f = qmos::OpenFile(std::u16string_view(file), append ? "ab+" : "wb+");
  if (f != nullptr) m_stream = f;
}

TLogger::~TLogger() { CloseStream(); }

void TLogger::CloseStream() {
  // Standard output is not the logger's to close; resetting the stream to it also gives OpenFile
  // its fallback when the new file cannot be opened.
  if (m_stream != nullptr && m_stream != stdout) qmos::CloseFile(m_stream);
  m_stream = stdout;
}

void TLogger::OpenFile(const char16_t* path) {
  if (m_mode != kModeFile || path == nullptr) return;
  CloseStream();
  std::FILE* f = qmos::OpenFile(std::u16string_view(path), "wb+");
  if (f != nullptr) m_stream = f;
}

void TLogger::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void TLogger::VPrintf(const char* format, va_list args) {
  if (m_mode == kModeOff) return;
  if (m_indentationLevel > 0) {
    // The level in two digits, then level x width spaces.
    std::string prefix = qmos::FormatNarrowString("%.2d", m_indentationLevel);
    // Level 3 with width 2 gives "03" and six spaces; the product is taken in 64 bits because a
    // 32-bit one could overflow.
    const int64_t spaces = static_cast<int64_t>(m_indentationLevel) * m_indentationWidth;
    prefix.append(static_cast<std::size_t>(spaces), ' ');
    Write(prefix.c_str());
  }
  // A null format still prints the prefix.
  if (format == nullptr) return;
  switch (m_mode) {
    case kModeStdout:
    case kModeFile:
      Write(qmos::VFormatNarrowString(format, args).c_str());
      break;
    case kModeDebugger: {
      char buffer[kDebuggerBufferBytes];
      buffer[0] = '\0';
      qmos::VFormatNarrow(buffer, sizeof buffer, format, args);
      qmos::DebugOutput(buffer);
      break;
    }
    default:
      break;
  }
}

void TLogger::Write(const char* text) {
  switch (m_mode) {
    case kModeStdout:
      std::fputs(text, stdout);
      break;
    case kModeFile:
      std::fputs(text, m_stream);
      qmos::FlushFile(m_stream);
      break;
    case kModeDebugger:
      qmos::DebugOutput(text);
      break;
    default:
      break;
  }
}
