/*
 * Fills a voxel grid with the host's opaque item pointers and walks rays through it to collect
 * them again. The pointers are never dereferenced here, so they serve only as identities.
 * Exceptions end in both functions as null or -1.
 */
#include "zrlibwrapper/QmGxGridQueries.h"

#include <unordered_set>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/cache/GxGrid.h"

namespace {

// The ray is followed to its end.
constexpr double kWholeRay = 1e20;

}  // namespace

GxGrid* BuildGxGrid(const QmgBox& box, const uint32_t counts[3], const QmTArray<void*>& items,
                    const QmTArray<const QmgBox*>& boxes) {
  // Boxes pair with items by index, so surplus boxes are ignored while too few would be read past
  // the end.
  if (counts == nullptr || boxes.GetCount() < items.GetCount()) return nullptr;
  try {
    GxGrid* grid = new (GxBridgeContext()) GxGrid(ConvertKernelBox(box), counts);
    if (grid == nullptr) return nullptr;
    // One refused item stops the loop, and the partly filled grid is deleted below.
    bool entered = grid->IsUsable();
    for (uint32_t i = 0; entered && i < items.GetCount(); ++i) {
      if (boxes[i] != nullptr) entered = grid->AddElement(items[i], ConvertKernelBox(*boxes[i])) == kGxSuccess;
    }
    if (entered) return grid;
    delete grid;
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

int32_t CastRayThroughGxGrid(GxGrid* grid, const QmgVector3d& point, const QmgVector3d& direction, bool& missed,
                             QmTArray<void*>& items) {
  if (grid == nullptr) return -1;
  try {
    bool outside = false;
    if (grid->StartRay({point.m_dX, point.m_dY, point.m_dZ}, {direction.m_dX, direction.m_dY, direction.m_dZ},
                       &outside) != kGxSuccess)
      return -1;
    missed = outside;
    if (outside) return 0;
    // Seeded with the caller's items: with A already listed, hits A, B, B append only B.
    std::unordered_set<const void*> listed(items.GetData(), items.GetData() + items.GetCount());
    GxTA<GxGridElement*> hits;
    GxTA<double> entries, exits;
    for (bool done = false; !done;) {
      if (grid->NextRayHits(kWholeRay, &done, hits, entries, exits) != kGxSuccess) return -1;
      // Hits are read even from the step that sets done, so the last batch is not lost.
      for (uint32_t i = 0; i < hits.GetCount(); ++i) {
        void* item = hits[i]->m_pObject;
        if (item != nullptr && listed.insert(item).second) items.Append(item);
      }
    }
    return 0;
  } catch (...) {
    return -1;
  }
}
