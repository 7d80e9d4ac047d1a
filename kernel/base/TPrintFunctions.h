#pragma once
// The table of 14 callbacks through which the kernel reports every message,
// error, warning and progress step to its host, and reads the host's stop
// request. The library fills a global table with the default functions when
// it is loaded; the host replaces the whole table at once.
#include <cstddef>
#include <cstdint>

#include "base/QmKernelExport.h"

// Slot types, in slot order. Wide formats are printf formats whose %s is a
// char16_t string.
using TPrintMessageFunction = int (*)(const char16_t* format, ...);  // 0, 5
using TPrintContextFunction = int (*)(const char16_t* context, const char16_t* format,
                                      ...);                            // 1, 2
using TQueryFunction = int (*)();                                      // 3
using TPrintToStdoutFunction = int (*)(const char16_t* format, ...);   // 4
using TPrintIndentedFunction = void (*)(const char16_t* format, ...);  // 6
using TAddIndentationFunction = void (*)(int32_t delta);               // 7
using TProgressStartFunction = void (*)(int32_t value);                // 8
using TProgressSizeFunction = void (*)(int32_t steps);                 // 9
using TProgressPositionFunction = void (*)(int32_t position);          // 10
using TProgressEndFunction = void (*)();                               // 11
using TProgressTitleFunction = void (*)(const char16_t* title);        // 12

class QM_KERNEL_API TPrintFunctions {
 public:
  static constexpr std::size_t kSlotCount = 14;

  // A table holding the default functions.
  TPrintFunctions();
  // Stores the 14 values in slot order.
  constexpr TPrintFunctions(TPrintMessageFunction message, TPrintContextFunction error,
                            TPrintContextFunction warning, TQueryFunction query,
                            TPrintToStdoutFunction toStdout, TPrintMessageFunction message2,
                            TPrintIndentedFunction indented, TAddIndentationFunction addIndentation,
                            TProgressStartFunction progressStart,
                            TProgressSizeFunction progressSize,
                            TProgressPositionFunction progressPosition,
                            TProgressEndFunction progressEnd, TProgressTitleFunction progressTitle,
                            uint32_t* stopFlag)
      : m_message(message),
        m_error(error),
        m_warning(warning),
        m_query(query),
        m_toStdout(toStdout),
        m_message2(message2),
        m_indented(indented),
        m_addIndentation(addIndentation),
        m_progressStart(progressStart),
        m_progressSize(progressSize),
        m_progressPosition(progressPosition),
        m_progressEnd(progressEnd),
        m_progressTitle(progressTitle),
        m_stopFlag(stopFlag) {}

  // Slots 0 to 12: functions; slot 13: the host's stop flag (non-zero asks
  // every long operation to stop).
  TPrintMessageFunction m_message;
  TPrintContextFunction m_error;
  TPrintContextFunction m_warning;
  TQueryFunction m_query;
  TPrintToStdoutFunction m_toStdout;
  TPrintMessageFunction m_message2;
  TPrintIndentedFunction m_indented;
  TAddIndentationFunction m_addIndentation;
  TProgressStartFunction m_progressStart;
  TProgressSizeFunction m_progressSize;
  TProgressPositionFunction m_progressPosition;
  TProgressEndFunction m_progressEnd;
  TProgressTitleFunction m_progressTitle;
  uint32_t* m_stopFlag;
};

static_assert(sizeof(TPrintFunctions) == TPrintFunctions::kSlotCount * 8,
              "the callback table is 14 consecutive 8-byte slots");

// The kernel's table. Holds the defaults from load time until the host
// replaces it.
QM_KERNEL_API extern TPrintFunctions g_PrintFunctions;

// Replaces the global table with the host's block: copies the 14 slots,
// hands the block to the sibling geometry library and gives slot 13 to the
// NURBS library as its interrupt flag. The session's callback setter calls
// this; there is no partial replacement. A null block changes nothing and
// returns false.
QM_KERNEL_API bool ReplacePrintFunctions(const TPrintFunctions* hostBlock);

// Whether the stop flag of the table is set. A null table or a null flag
// pointer never requests a stop.
QM_KERNEL_API bool IsProgressStopRequested(const TPrintFunctions* table);

// The default functions. Those that print (errors, warnings and slot 4,
// whose name is the host's) write to standard error, never to standard
// output, so that a host writing its results to standard output keeps
// them clean; a host that wants the messages elsewhere replaces the table.
// They may be called from several threads at once: each message is one
// write, and the error and warning numbers are counted atomically.
QM_KERNEL_API int PrintMessageDefault(const char16_t* format, ...);
QM_KERNEL_API int PrintErrorDefault(const char16_t* context, const char16_t* format, ...);
QM_KERNEL_API int PrintWarningDefault(const char16_t* context, const char16_t* format, ...);
QM_KERNEL_API int QueryDefault();
QM_KERNEL_API int PrintToStdoutDefault(const char16_t* format, ...);
QM_KERNEL_API void PrintIndentedDefault(const char16_t* format, ...);
QM_KERNEL_API void AddIndentationDefault(int32_t delta);
QM_KERNEL_API void ProgressStartDefault(int32_t value);
QM_KERNEL_API void ProgressSizeDefault(int32_t steps);
QM_KERNEL_API void ProgressPositionDefault(int32_t position);
QM_KERNEL_API void ProgressEndDefault();
QM_KERNEL_API void ProgressTitleDefault(const char16_t* title);
