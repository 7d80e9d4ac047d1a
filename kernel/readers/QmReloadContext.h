#pragma once
// The changed-file scan: which source files of an open model changed on
// disk since they were read, and whether their products are found again in
// freshly read models. The context names the open model's root occurrence
// and root product definition and the roots of the fresh models.
//
//   CollectModifiedOccurrences   collects, depth first from the root (each
//       occurrence once, also when shared through prototypes), the
//       occurrences whose product information reports a modified file;
//       each is searched in the fresh roots' trees for an occurrence of the
//       same file and product whose referenced occurrence has the same
//       flags: status 0 not found (the lost list), 1 found, 2 found but one
//       of its effective sons is not loaded (flag bit 2 clear) (the found
//       list). The answer is the highest status seen.
//   CollectModifiedProductDefinitions  the same on product definitions and
//       their sub-products.
//   FindOccurrenceByFilePath / FindProductDefinitionByFilePath  the first
//       fresh root (or one in its tree) whose product information names the
//       path, ignoring case; null when none.
//
// An occurrence or definition without product information is a broken
// invariant (ThrowStrongAssertFailed), as in the product structure's own
// searches.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"

struct QmReloadContext {
  static constexpr uint32_t kLoadedFlag = 2;

  QmCstPtr<QmProductDefinition> m_pRootDefinition;
  QmCountedPtrArray<QmProductDefinition> m_aDefinitions;
  QmCstPtr<QmProductOccurrence> m_pRootOccurrence;
  QmCountedPtrArray<QmProductOccurrence> m_aOccurrences;

  QmCstPtr<QmProductOccurrence> GetRootOccurrence() const { return m_pRootOccurrence; }
  QmCstPtr<QmProductDefinition> GetRootDefinition() const { return m_pRootDefinition; }
};

QM_KERNEL_API int32_t CollectModifiedOccurrences(QmReloadContext& context,
                                                 QmCountedPtrArray<QmProductOccurrence>& found,
                                                 QmCountedPtrArray<QmProductOccurrence>& lost);
QM_KERNEL_API int32_t CollectModifiedProductDefinitions(QmReloadContext& context,
                                                        QmCountedPtrArray<QmProductDefinition>& found,
                                                        QmCountedPtrArray<QmProductDefinition>& lost);
QM_KERNEL_API void FindOccurrenceByFilePath(QmReloadContext& context, QmCstPtr<QmProductOccurrence>& out,
                                            const QmString& path);
QM_KERNEL_API void FindProductDefinitionByFilePath(QmReloadContext& context, QmCstPtr<QmProductDefinition>& out,
                                                   const QmString& path);
