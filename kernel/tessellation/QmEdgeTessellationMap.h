#pragma once
// QmEdgeTessellationMap: the edges' shared tessellations of one request:
// an edge is tessellated once, by the first face that meets it, and the
// other face takes the same pool points. Its records QmEdgeTessellation
// belong to the map.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmEdgeTessPoint.h"
#include "tessellation/QmSolidFaceTessData.h"

class QmEdge;
class QmStripe;
class QmSolidFaceTessData;
class QmgSurface;

struct QM_KERNEL_API QmEdgeTessellation {
  QmEdgeTessellation() = default;
  QmEdgeTessellation(const QmEdgeTessellation&) = delete;
  QmEdgeTessellation& operator=(const QmEdgeTessellation&) = delete;
  ~QmEdgeTessellation();

  QmEdgeTessPointArray m_aPoints;
  uint8_t m_ucRebuild = 0;
  QmArrayBase<QmCstPtr<QmStripe>> m_aStripes;
  const QmgSurface* m_pSurface = nullptr;
  QmCstPtr<QmSolidFaceTessData> m_pFaceTessellation;
  uint32_t m_uiPass = 0;
};

class QM_KERNEL_API QmEdgeTessellationMap : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmEdgeTessellationMap)

 public:
  QmEdgeTessellationMap();
  QmEdgeTessellationMap(const QmEdgeTessellationMap&) = delete;
  QmEdgeTessellationMap& operator=(const QmEdgeTessellationMap&) = delete;
  ~QmEdgeTessellationMap() override;

  QmMapPtrToPtr m_oEdgeNumbers;
  QmMapPtrToPtr m_oEdges;
  uint32_t m_uiPass = 0;
};
