#pragma once
// The options of extracting construction geometry and parameters: the
// common options (a level, 3 when new, and four switches), and the B-rep
// and feature forms, which start at level 1 and add their own options.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObject.h"

class QmRepresentationItem;

class QM_KERNEL_API QmExtractParameters : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmExtractParameters)

 public:
  static constexpr int32_t kDefaultLevel = 3;

  QmExtractParameters() = default;
  QmExtractParameters(const QmExtractParameters&) = delete;
  QmExtractParameters& operator=(const QmExtractParameters&) = delete;
  ~QmExtractParameters() override;

  int32_t m_iLevel = kDefaultLevel;
  uint8_t m_aucSwitches[4] = {1, 1, 1, 0};
  // The tolerance of the request (model units) and the caller's array that
  // receives the extracted items (not owned; null: the extraction answers
  // 200). Each item appended is held by the array alone.
  double m_dTolerance = 0.0;
  QmCountedPtrArray<QmRepresentationItem>* m_pResults = nullptr;

 protected:
  explicit QmExtractParameters(int32_t level) : m_iLevel(level) {}
};

class QM_KERNEL_API QmBrepExtractParameters : public QmExtractParameters {
  QM_WITHOUT_IDENTITY(QmBrepExtractParameters)

 public:
  QmBrepExtractParameters() : QmExtractParameters(1) {}
  ~QmBrepExtractParameters() override;

  int32_t m_aiIndexes[3] = {-1, -1, -1};
  uint64_t m_ullValue = 0;
  uint8_t m_aucBrepSwitches[3] = {0, 1, 1};
  // The tolerance an edge curve of the selection is built with (body
  // units); 0: the model's.
  double m_dEdgeTolerance = 0.0;
};

class QM_KERNEL_API QmFeatureExtractParameters : public QmExtractParameters {
  QM_WITHOUT_IDENTITY(QmFeatureExtractParameters)

 public:
  QmFeatureExtractParameters() : QmExtractParameters(1) {}
  // Releases the entities.
  ~QmFeatureExtractParameters() override;

  QmCountedPtrArray<QmgCountedObject> m_aEntities;
};
