// Fills, when the library loads, the entries of the representation items'
// table that poly B-rep data provides: its entity count, box, copy and
// poly-face triangulation.
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPointsFastFind.h"

namespace {

// A copy of the pool of the same class (its points, normals and search
// index with it).
QmPoolOfPoints* CopyPool(const QmPoolOfPoints& pool) {
  if (const auto* fast = dynamic_cast<const QmPoolOfPointsFastFind*>(&pool)) return new QmPoolOfPointsFastFind(*fast);
  if (const auto* normalized = dynamic_cast<const QmNormalizedPoolOfPoints*>(&pool))
    return new QmNormalizedPoolOfPoints(*normalized);
  return new QmPoolOfPoints(pool);
}

// The data with every entity array as it is and a pool of its own.
QmPolyBrepData* CopyPolyBrepData(const QmPolyBrepData& data) {
  auto* copy = new QmPolyBrepData(data);
  if (const QmPoolOfPoints* pool = data.GetPoolOfPoints()) copy->SetPoolOfPoints(CopyPool(*pool));
  return copy;
}

void RegisterPolyBrepServices() {
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.polyBrepEntityCount = [](const QmPolyBrepData& data) -> uint32_t { return data.GetNumberOfEntities(); };
  s.polyBrepBox = [](QmPolyBrepData& data, QmgBox& box) -> uint32_t {
    if (data.GetPoolOfPoints() == nullptr) return 0xFFFFFFFFu;
    return data.ComputeBoundingBox(box, nullptr);
  };
  s.copyPolyBrepData = &CopyPolyBrepData;
  s.triangulatePolyBrepData = [](QmPolyBrepData& data) -> uint32_t {
    return data.TriangulatePolyFaces(data.GetPoolOfPoints());
  };
}

const bool g_bPolyBrepServicesRegistered = (RegisterPolyBrepServices(), true);

}  // namespace
