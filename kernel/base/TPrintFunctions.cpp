#include "base/TPrintFunctions.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/MessageCatalogue.h"
#include "geomlib/base/GxInterrupt.h"
#include "qmkgeom/QmKGeomCallbacks.h"
#include "qmos/Format.h"
#include "qmos/Text.h"

namespace {

// The stop flag of the default table: never set.
uint32_t g_defaultStopFlag = 0;

// State of the default functions. The counters only grow; threads that
// read or write models at once print through the same functions.
std::atomic<uint32_t> g_errorCount = 0;
std::atomic<uint32_t> g_warningCount = 0;
std::atomic<uint32_t> g_indentationLevel = 0;

constexpr std::size_t kDefaultBufferUnits = 1024;

// Formats into a buffer of 1,024 units; a text that does not fit is cut to
// 1,023 units. Returns the length of the text the buffer holds, or -1 when
// the format is missing or invalid (the buffer is then empty).
int FormatDefault(char16_t (&buffer)[kDefaultBufferUnits], const char16_t* format, va_list args) {
  buffer[0] = u'\0';
  if (format == nullptr) return -1;
  va_list measure;
  va_copy(measure, args);
  const int needed = qmos::VFormatU16(nullptr, 0, format, measure);
  va_end(measure);
  if (needed < 0) return -1;
  qmos::VFormatU16(buffer, kDefaultBufferUnits, format, args);
  const int kept = static_cast<int>(kDefaultBufferUnits - 1);
  return needed < kept ? needed : kept;
}

// The default functions write to standard error: a host's own output on
// standard output stays free of the kernel's messages.
void WriteToStandardError(const char16_t* text) {
  const std::string utf8 = qmos::Utf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

// Error and warning share this: header with the new counter value, then the
// text. The header is a translated format; only a translation whose
// conversions match the default's is used.
void PrintNumbered(uint32_t count, const char16_t* context, const char16_t* idWithContext,
                   const char16_t* defaultWithContext, const char16_t* idWithout,
                   const char16_t* defaultWithout, const char16_t* format, va_list args) {
  char16_t text[kDefaultBufferUnits];
  FormatDefault(text, format, args);
  char16_t header[kDefaultBufferUnits];
  header[0] = u'\0';
  if (context != nullptr) {
    qmos::FormatU16(header, kDefaultBufferUnits,
                    LookUpMessageFormat(idWithContext, defaultWithContext), static_cast<int>(count),
                    context);
  } else {
    qmos::FormatU16(header, kDefaultBufferUnits, LookUpMessageFormat(idWithout, defaultWithout),
                    static_cast<int>(count));
  }
  // One write, so that the messages of several threads do not interleave.
  std::u16string whole(header);
  whole += text;
  WriteToStandardError(whole.c_str());
}

}  // namespace

constinit TPrintFunctions g_PrintFunctions(&PrintMessageDefault, &PrintErrorDefault,
                                           &PrintWarningDefault, &QueryDefault,
                                           &PrintToStdoutDefault, &PrintMessageDefault,
                                           &PrintIndentedDefault, &AddIndentationDefault,
                                           &ProgressStartDefault, &ProgressSizeDefault,
                                           &ProgressPositionDefault, &ProgressEndDefault,
                                           &ProgressTitleDefault, &g_defaultStopFlag);

TPrintFunctions::TPrintFunctions()
    : TPrintFunctions(&PrintMessageDefault, &PrintErrorDefault, &PrintWarningDefault, &QueryDefault,
                      &PrintToStdoutDefault, &PrintMessageDefault, &PrintIndentedDefault,
                      &AddIndentationDefault, &ProgressStartDefault, &ProgressSizeDefault,
                      &ProgressPositionDefault, &ProgressEndDefault, &ProgressTitleDefault,
                      &g_defaultStopFlag) {}

bool ReplacePrintFunctions(const TPrintFunctions* hostBlock) {
  if (hostBlock == nullptr) return false;
  g_PrintFunctions = *hostBlock;
  // The sibling library takes the block as 14 untyped slots and keeps its
  // own copy.
  void* slots[TPrintFunctions::kSlotCount];
  static_assert(sizeof slots == sizeof(TPrintFunctions));
  std::memcpy(slots, hostBlock, sizeof slots);
  QmKGeomSetPrintFunctions(slots);
  GxSetInterruptFlag(hostBlock->m_stopFlag);
  return true;
}

bool IsProgressStopRequested(const TPrintFunctions* table) {
  return table != nullptr && table->m_stopFlag != nullptr && *table->m_stopFlag != 0;
}

int PrintMessageDefault(const char16_t* format, ...) {
  char16_t text[kDefaultBufferUnits];
  va_list args;
  va_start(args, format);
  const int length = FormatDefault(text, format, args);
  va_end(args);
  return length;
}

int PrintErrorDefault(const char16_t* context, const char16_t* format, ...) {
  const uint32_t count = ++g_errorCount;
  va_list args;
  va_start(args, format);
  PrintNumbered(count, context, u"GENERAL:17", u"\n  ERROR %d: [%s]\n", u"GENERAL:1",
                u"\n  ERROR %d: \n  ", format, args);
  va_end(args);
  return 0;
}

int PrintWarningDefault(const char16_t* context, const char16_t* format, ...) {
  const uint32_t count = ++g_warningCount;
  va_list args;
  va_start(args, format);
  PrintNumbered(count, context, u"GENERAL:18", u"\n  WARNING %d : [%s]\n", u"GENERAL:2",
                u"\n  WARNING %d :\n  ", format, args);
  va_end(args);
  return 0;
}

int QueryDefault() { return 0; }

int PrintToStdoutDefault(const char16_t* format, ...) {
  char16_t text[kDefaultBufferUnits];
  va_list args;
  va_start(args, format);
  FormatDefault(text, format, args);
  va_end(args);
  WriteToStandardError(text);
  return 0;
}

void PrintIndentedDefault(const char16_t* format, ...) {
  char16_t text[kDefaultBufferUnits];
  va_list args;
  va_start(args, format);
  FormatDefault(text, format, args);
  va_end(args);
}

void AddIndentationDefault(int32_t delta) {
  // Wraps like the 32-bit counter it is, without signed overflow.
  g_indentationLevel += static_cast<uint32_t>(delta);
}

void ProgressStartDefault(int32_t) {}
void ProgressSizeDefault(int32_t) {}
void ProgressPositionDefault(int32_t) {}
void ProgressEndDefault() {}
void ProgressTitleDefault(const char16_t*) {}
