/*
 * Turns a face, loop and edge selection into a request to the one stored tessellation an item
 * holds, and reports success only when that request left something in the output array.
 */
#include "extract/QmPolyBrepExtraction.h"

#include "base/QmTArray.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmTessExtractionRequest.h"

int32_t ExtractPolyBrepParameters(const QmRepresentationItem* item, const QmBrepExtractParameters& selection,
                                  QmCoordinateSystem* system, QmCountedPtrArray<QmRepresentationItem>& out) {
  if (item == nullptr) return static_cast<int32_t>(kQmExtractWrongItem);
  QmTArray<QmPolyBrepModel*> models;
  const_cast<QmRepresentationItem*>(item)->GetPolyBrepModels(models);
  if (models.GetCount() != 1 || models[0] == nullptr) return -1;
  QmAnyTessData* stored = models[0]->GetStoredTessellation();
  if (stored == nullptr) return -1;
  out.Clear();
  const int32_t face = selection.m_aiIndexes[0], loop = selection.m_aiIndexes[1], edge = selection.m_aiIndexes[2];
  // A loop without its edge, or an edge without its loop, selects nothing.
  if (face < 0 || (loop < 0) != (edge < 0)) return -1;
  QmTessExtractionRequest request;
  request.m_uiIndex = static_cast<uint32_t>(face);
  // Loop and wire are set together or left at the request's defaults: indexes 0, -1, -1 ask for
  // face 0 as a whole, while 0, 2, -1 were refused above.
  if (loop >= 0) {
    request.m_uiLoop = static_cast<uint32_t>(loop);
    request.m_uiWire = static_cast<uint32_t>(edge);
  }
  request.m_bPolyBrep1 = selection.m_aucBrepSwitches[0];
  request.m_bPolyBrep2 = selection.m_aucBrepSwitches[1];
  request.m_bRawCopy = selection.m_aucBrepSwitches[2];
  // An extraction that succeeds without making anything counts as a failure, so 0 means at least
  // one item.
  return stored->ExtractRepresentationItems(request, system, out) == 0 && out.GetCount() != 0 ? 0 : -1;
}
