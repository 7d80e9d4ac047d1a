// The poly B-rep data operations the legacy poly B-rep items call through
// the representation-item services: the entity count, the box of the data's
// points and a copy with a point pool of its own.
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPointsFastFind.h"

namespace {

// A copy of the pool of the same class (its points, normals and search
// index with it); count 0.
QmPoolOfPoints* CopyPool(const QmPoolOfPoints& pool) {
  if (const auto* fast = dynamic_cast<const QmPoolOfPointsFastFind*>(&pool)) return new QmPoolOfPointsFastFind(*fast);
  if (const auto* normalized = dynamic_cast<const QmNormalizedPoolOfPoints*>(&pool))
    return new QmNormalizedPoolOfPoints(*normalized);
  return new QmPoolOfPoints(pool);
}

QmPolyBrepData* CopyPolyBrepData(const QmPolyBrepData& data) {
  auto* copy = new QmPolyBrepData(data);
  if (const QmPoolOfPoints* pool = data.GetPoolOfPoints()) copy->SetPoolOfPoints(CopyPool(*pool));
  return copy;
}

const bool g_registered = [] {
  QmRepresentationItemServices& services = RepresentationItemServices();
  services.polyBrepEntityCount = [](const QmPolyBrepData& data) { return data.GetNumberOfEntities(); };
  services.polyBrepBox = [](QmPolyBrepData& data, QmgBox& box) { return data.ComputeBoundingBox(box, nullptr); };
  services.copyPolyBrepData = &CopyPolyBrepData;
  return true;
}();

}  // namespace
