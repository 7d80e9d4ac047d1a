#pragma once
// QmFeatureFunctionsHandler: the feature functions of one reader module,
// which answer questions about the features that module produced. The
// kernel start makes a default handler (every function answers that it
// knows nothing) and one handler per module that has feature functions;
// features remember the handler current when they were made. Selecting a
// handler loads its module (from the kernel's module directory only, under
// the fixed file name of the handler; never a name from file data) and
// lets the module's entry function fill the table. The handlers, the
// current one and the default table are process-wide and guarded.
// Allocated from the sibling library's pool but not counted.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgMemoryObject.h"
#include "readers/QmReaderData.h"

class QmFeature;

// A slot of the feature function table; the argument is what the slot's
// caller hands over (see below). Returns a status.
//   2  a QmFeatureRequest: 0 when the module filled its kind
//   3  the feature (QmFeature*): the operation's result
//   4  a QmGenericFeatureTypeData, 5 a type-data request, 6 the writer's
//      module-context slot (the generic type data of the native records)
//   0, 1, 7  not called by the kernel
using QmFeatureFunction = int32_t (*)(void* context);

inline constexpr uint32_t kQmFeatureFunctionCount = 8;

struct QmFeatureFunctionTable {
  QmFeatureFunction m_apfFunctions[kQmFeatureFunctionCount];
};

// The question of functions 2: the module sets the feature's kind.
struct QmFeatureRequest {
  const QmFeature* m_pFeature = nullptr;
  uint64_t m_uiReserved1 = 0;
  uint64_t m_uiReserved2 = 0;
  int32_t m_iKind = -1;
};

// The process-wide table of default feature functions: every slot answers
// 0xFFFFFFFF (-1, not available) until a module gives its own.
QM_KERNEL_API QmFeatureFunctionTable& GetDefaultFeatureFunctions();

class QM_KERNEL_API QmFeatureFunctionsHandler : public QmgMemoryObject {
 public:
  // Reader data of three null strings and value 0, zeros, then the eight
  // slots copied from the default table.
  QmFeatureFunctionsHandler();
  // The module's prefix, file name and resource library, its format id.
  QmFeatureFunctionsHandler(const QmString& prefix, const QmString& fileName, const QmString& resource,
                            uint32_t formatId);
  QmFeatureFunctionsHandler(const QmFeatureFunctionsHandler&) = default;
  QmFeatureFunctionsHandler& operator=(const QmFeatureFunctionsHandler&) = default;
  // Calls the release function (when set) with the module context.
  virtual ~QmFeatureFunctionsHandler();

  // The table reset, then the module's entry function called with this
  // handler: its answer (0 success); -2 without module or entry function.
  virtual int32_t LoadFeatureFunctions(void* module);
  // Makes this handler current after its module filled its table: 0; -1
  // when the module cannot be loaded or its entry fails (the handler
  // current before stays current).
  virtual int32_t Activate();
  // The eight default functions in the table.
  void ResetFunctions();

  QmReaderData m_oReaderData;
  void* m_pModule = nullptr;
  uint64_t m_uiValue = 0;
  void* m_pEntryPoint = nullptr;
  QmFeatureFunctionTable m_oFunctions;
  // The reader format id (0 the default handler).
  uint32_t m_uiFormatId = 0;
  // Set by the module's entry function: its own data, and the function
  // that frees it when the handler goes.
  void* m_pContext = nullptr;
  void (*m_pfRelease)(void* context) = nullptr;
  // The name of the exported entry function ("<Prefix>LoadFeatureFunctions").
  char m_acEntryName[64] = {};
};

// The module entry: fills the handler's context, release function and
// feature functions; 0 on success.
using QmLoadFeatureFunctionsEntry = int32_t (*)(QmFeatureFunctionsHandler* handler);

// Made at kernel start: the default handler (current) and the handlers of
// the modules with feature functions. 0.
QM_KERNEL_API int32_t CreateFeatureFunctionsHandlers();
// Deletes them all (release functions called); nothing is current after.
QM_KERNEL_API int32_t DestroyFeatureFunctionsHandlers();
// The default handler made current; then the handler of that prefix
// (exact text) activated and given the resource library name. The handler
// current afterwards (the default one when none matches or it fails).
QM_KERNEL_API QmFeatureFunctionsHandler* SelectFeatureFunctionsHandler(const QmString& prefix,
                                                                       const QmString& resource);
// The handler of a format id, the default handler for an unknown one; for
// 0 the default handler with functions 0 to 5 answering 0.
QM_KERNEL_API QmFeatureFunctionsHandler* GetFeatureFunctionsHandler(uint32_t formatId);
// The default handler with functions 0 to 5 answering 0 (typed features).
QM_KERNEL_API QmFeatureFunctionsHandler* GetNeutralFeatureFunctionsHandler();
// None of functions 0 to 3 is the default one.
QM_KERNEL_API bool AreFeatureFunctionsLoaded(const QmFeatureFunctionsHandler& handler);
QM_KERNEL_API void SetCurrentFeatureFunctionsHandler(QmFeatureFunctionsHandler* handler);
// Null before the kernel start and after its stop.
QM_KERNEL_API QmFeatureFunctionsHandler* GetCurrentFeatureFunctionsHandler();
