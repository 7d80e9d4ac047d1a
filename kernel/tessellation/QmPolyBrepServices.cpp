// Fills, when the library loads, the entries of the representation items'
// table that poly B-rep data provides: its entity count, box, copy and
// poly-face triangulation.
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmPolyBrepData.h"

namespace {

void RegisterPolyBrepServices() {
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.polyBrepEntityCount = [](const QmPolyBrepData& data) -> uint32_t { return data.GetNumberOfEntities(); };
  s.polyBrepBox = [](QmPolyBrepData& data, QmgBox& box) -> uint32_t {
    if (data.GetPoolOfPoints() == nullptr) return 0xFFFFFFFFu;
    return data.ComputeBoundingBox(box, nullptr);
  };
  s.copyPolyBrepData = [](const QmPolyBrepData& data) -> QmPolyBrepData* {
    QmPolyBrepData* copy = nullptr;
    return data.CloneWithPoolCopy(copy) == 0 ? copy : nullptr;
  };
  s.triangulatePolyBrepData = [](QmPolyBrepData& data) -> uint32_t {
    return data.TriangulatePolyFaces(data.GetPoolOfPoints());
  };
}

const bool g_bPolyBrepServicesRegistered = (RegisterPolyBrepServices(), true);

}  // namespace
