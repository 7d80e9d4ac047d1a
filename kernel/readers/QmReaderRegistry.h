#pragma once
// The session's reader handlers: one per reader format of
// readers/QmReaderFormats.def, registered at kernel start in that order.
//
//   RegisterReaderHandlers  creates the handlers and appends them to the
//                           session's handler array; 0, or 0xFFFFFFFF when
//                           a handler could not be made (those made stay).
//   LoadReaderByPrefix      loads the module of the handler with that
//                           prefix (exactly, case-sensitive) and lets its
//                           entry function fill the slots; the handler, or
//                           the null reader handler when no handler has the
//                           prefix, the module does not load, or its entry
//                           function is missing or fails. The PRC reader
//                           (id 24) is the kernel itself: its slots are the
//                           built-in reader's. Reader modules come from the
//                           directory of the host library (base/DynamicLibrary.h,
//                           LoadHostModule; or are already loaded) under the
//                           fixed names of the format table, never from the
//                           system's search or a name that file data supplies.
//                           The feature functions of the same prefix are
//                           selected (feature/QmFeatureFunctionsHandler.h).
//   FindReaderByFormatId    the first handler with that id, else the null
//                           reader handler; loads nothing.
//   IsReaderAvailable       the PRC reader always; another one when its check
//                           and callback slots are no longer the "not
//                           available" default and its load slot is no
//                           longer the "done" default.
//   DetectReaderForFile     builds one fast-check record from the path and
//                           offers it, in registration order, first to the
//                           handlers whose extension list matches the file
//                           (each loaded first; one whose module does not load
//                           is passed over), then, unless asked for the
//                           extension alone, to every handler; the first
//                           whose check answers 0 wins: 0 and its prefix,
//                           else -1 and the prefix unchanged.
//   MatchesReaderExtension  the file name of path against the extension list
//                           of the reader with that prefix (ignoring case).
//   UnloadReaderModules     releases one reference of each reader and writer
//                           module the process holds (readers/QmReaderModules.def);
//                           the handlers of a module no longer loaded after
//                           that go back to the slots they were made with and
//                           are loaded again by the next LoadReaderByPrefix.
//
// Every lookup answers the null reader handler (prefix, module and
// resource names empty, format id 0, never available) when it finds
// nothing, also before the kernel has started. The slots of every handler
// change under one lock: reads on several threads each call through the
// slots they took (QmReaderSlots), so a load on one thread never changes
// what a read on another calls.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "readers/QmReaderHandler.h"

class QmInfoFastCheck;
class QmInfoLoadFile;
class QmModelFile;
class QmStepSession;

inline constexpr uint32_t kQmPrcReaderFormatId = 24;

QM_KERNEL_API uint32_t RegisterReaderHandlers(QmStepSession& session);
QM_KERNEL_API QmReaderHandler* LoadReaderByPrefix(const QmString& prefix, const QmString& resourceLibrary);
QM_KERNEL_API QmReaderHandler* FindReaderByFormatId(uint32_t formatId);
QM_KERNEL_API QmReaderHandler* FindReaderByPrefix(const QmString& prefix);
QM_KERNEL_API QmReaderHandler& GetNullReaderHandler();
QM_KERNEL_API bool IsReaderAvailable(const QmReaderHandler& handler);
QM_KERNEL_API void ResetReaderFunctions(QmReaderHandler& handler);
QM_KERNEL_API int32_t DetectReaderForFile(const QmString& path, QmString& prefixOut, bool extensionOnly);
QM_KERNEL_API bool MatchesReaderExtension(const char16_t* path, const char16_t* prefix);
QM_KERNEL_API void UnloadReaderModules();

// The four attribute titles under which readers put a part's density and
// mass units ("CAD_DENSITY", "cad_density", "CAD_MASS_UNITS",
// "cad_mass_units").
QM_KERNEL_API const QmString& GetCadDensityTitle(bool lowerCase);
QM_KERNEL_API const QmString& GetCadMassUnitsTitle(bool lowerCase);

// The slots of a handler as one read calls them, taken under the lock.
class QM_KERNEL_API QmReaderSlots {
 public:
  explicit QmReaderSlots(const QmReaderHandler& handler);

  uint32_t GetFormatId() const { return m_uiFormatId; }
  bool IsAvailable() const { return m_bAvailable; }
  bool HasBeforeRead() const { return m_apSlots[QmReaderHandler::kBeforeRead] != nullptr; }
  // -1 with the default check.
  int32_t CheckFile(QmInfoFastCheck& record) const;
  // Non-zero without a BeforeRead.
  int32_t BeforeRead() const;
  void AfterRead() const;
  int32_t LoadFile(QmInfoLoadFile& information, QmModelFile& modelFile) const;

 private:
  QmReaderCallback m_apSlots[QmReaderHandler::kCallbackCount] = {};
  uint32_t m_uiFormatId = 0;
  bool m_bAvailable = false;
};
