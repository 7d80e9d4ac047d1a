#include "tessellation/tessellationi/QmPartTessellation.h"

#include "core/QmCountedPtrLists.h"
#include "product/QmPartDefinition.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/wiretessellation/TessellateDrawing.h"
#include "view/QmDrawing.h"

uint32_t ComputePartTessellation(QmProductTessellation& tessellation, QmPartDefinition& part) {
  ClearCountedPtrArray(tessellation.m_aEntities);
  const uint64_t wanted =
      static_cast<uint64_t>(part.m_aRepresentationItems.m_uiCount) + part.m_aDrawings.m_uiCount;
  SetCountedPtrArrayCapacity(tessellation.m_aEntities, static_cast<uint32_t>(wanted < 0xFFFFFFFFu ? wanted : 0));
  QmCstPtr<QmEdgeTessellationMap> map(new QmEdgeTessellationMap);
  map->Init();
  tessellation.m_oSettings.m_oParameters.m_pEdgeMap = map;
  for (uint32_t i = 0; i < part.m_aRepresentationItems.m_uiCount; ++i)
    if (QmRepresentationItem* item = part.m_aRepresentationItems.m_pData[i].Get()) item->Tessellate(0, tessellation);
  for (uint32_t i = 0; i < part.m_aDrawings.m_uiCount; ++i)
    if (QmDrawing* drawing = part.m_aDrawings.m_pData[i].Get()) TessellateDrawing(*drawing, false, tessellation);
  return 0;
}
