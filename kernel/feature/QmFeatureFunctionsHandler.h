#pragma once
// QmFeatureFunctionsHandler: the feature functions of one reader module
// (the functions that the typed feature API calls to read a feature tree
// of that source format). A new handler starts with the process-wide
// default functions; the module's feature entry point replaces them.
// Allocated from the sibling library's pool but not counted.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgMemoryObject.h"
#include "readers/QmReaderData.h"

// A slot of the feature function table; the context is the feature data
// the call works on. Returns a status.
using QmFeatureFunction = int32_t (*)(void* context);

inline constexpr uint32_t kQmFeatureFunctionCount = 8;

struct QmFeatureFunctionTable {
  QmFeatureFunction m_apfFunctions[kQmFeatureFunctionCount];
};

// The process-wide table of default feature functions: every slot answers
// 0xFFFFFFFF (-1, not available) until a module gives its own.
QM_KERNEL_API QmFeatureFunctionTable& GetDefaultFeatureFunctions();

class QM_KERNEL_API QmFeatureFunctionsHandler : public QmgMemoryObject {
 public:
  // Reader data of three null strings and value 0, zeros, then the eight
  // slots copied from the default table.
  QmFeatureFunctionsHandler();
  QmFeatureFunctionsHandler(const QmFeatureFunctionsHandler&) = default;
  QmFeatureFunctionsHandler& operator=(const QmFeatureFunctionsHandler&) = default;
  virtual ~QmFeatureFunctionsHandler();

  QmReaderData m_oReaderData;
  void* m_pModule = nullptr;
  uint64_t m_uiValue = 0;
  void* m_pEntryPoint = nullptr;
  QmFeatureFunctionTable m_oFunctions;
};
