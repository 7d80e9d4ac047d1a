#pragma once
// QmReaderHandler: the kernel's handle on one reader: its reader data and
// the seven function slots its module's entry function fills in.
//
//   slot 0  CheckFile      (the QmInfoFastCheck, as void*)  0: the file is of the format
//   slot 1  SetCallbacks   (the callback table)          0
//   slot 2  BeforeRead     ()                            0 lets a read go on
//   slot 3  AfterRead      ()                            called after a read
//   slot 4  LoadFile       (QmInfoLoadFile*, QmModelFile*)  0 on success
//   slot 5, 6              never called by the kernel
//
// The defaults: slots 0, 1, 5 and 6 answer "not available" (-1), slot 4
// answers "done" (0). A handler built from names has BeforeRead answering
// 0 and no AfterRead; a default handler has neither. Slots of other
// signatures are stored under the common slot type and called through
// their own (QmReaderSlots.h).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "readers/QmReaderData.h"

using QmReaderCallback = int32_t (*)(void* context);

// The default entry points of a reader handler.
QM_KERNEL_API int32_t QmReaderCallbackNotAvailable(void* context);
QM_KERNEL_API int32_t QmReaderCallbackDone(void* context);

class QM_KERNEL_API QmReaderHandler {
 public:
  static constexpr int kCallbackCount = 7;
  enum Slot : int {
    kCheckFile = 0,
    kSetCallbacks = 1,
    kBeforeRead = 2,
    kAfterRead = 3,
    kLoadFile = 4,
    kReaderFunction5 = 5,
    kReaderFunction6 = 6
  };

  // Null strings, format id 0; the slots reset, no BeforeRead or AfterRead.
  QmReaderHandler() { Reset(); }
  // The slots reset, BeforeRead answering 0, no AfterRead.
  QmReaderHandler(const QmString& prefix, const QmString& moduleFile, const QmString& resourceLibrary,
                  uint32_t formatId);
  QmReaderHandler(const QmReaderHandler&) = delete;
  QmReaderHandler& operator=(const QmReaderHandler&) = delete;
  virtual ~QmReaderHandler();

  // Resolves the module's entry function and lets it fill the slots; the
  // status of the entry function, or -2 when there is none. The base class
  // resolves nothing and answers -2.
  virtual int32_t LoadFunctions(void* module);

  // Puts slots 0, 1, 4, 5 and 6 back to their defaults; 2 and 3 stay.
  void Reset();

  QmReaderData m_oData;
  QmReaderCallback m_apCallbacks[kCallbackCount] = {};
};

// The handler of a reader module: its entry function is exported under the
// reader's prefix followed by "LoadFunctions" and is called with the handler.
class QM_KERNEL_API QmModuleReaderHandler : public QmReaderHandler {
 public:
  using QmReaderHandler::QmReaderHandler;
  ~QmModuleReaderHandler() override;

  // Resets the slots; -2 for a null module or one that does not export the
  // entry function; else the entry function's answer.
  int32_t LoadFunctions(void* module) override;
};

// The entry function a reader module exports.
using QmReaderEntryFunction = int32_t (*)(QmReaderHandler* handler);

class QmInfoFastCheck;
class QmInfoLoadFile;
class QmModelFile;
// The slots' own signatures (stored under QmReaderCallback).
using QmReaderNoArgumentFunction = int32_t (*)();
using QmReaderLoadFileFunction = int32_t (*)(QmInfoLoadFile* loadInfo, QmModelFile* modelFile);

// A slot function stored under the common slot type, and back.
template <typename F>
QmReaderCallback ToReaderCallback(F function) {
  return reinterpret_cast<QmReaderCallback>(reinterpret_cast<void (*)()>(function));
}
template <typename F>
F FromReaderCallback(QmReaderCallback slot) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(slot));
}
