// Fills, when the library loads, the entries of the representation items'
// table that the stored tessellations made from poly-B-rep data provide:
// the raw form filled from poly-B-rep data, and the conversion of pending
// poly faces into face records.
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

namespace id = qm::ident;

void RegisterPolyBrepTessServices() {
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.addRawTessData = [](QmAnyTessData& raw, QmPolyBrepData& data, uint16_t style, uint8_t merge) -> uint32_t {
    if (!raw.IsKindOf(id::TypeOf<id::QmStoredSRawTessData>())) return 200;
    return static_cast<QmStoredSRawTessData&>(raw).FillFromPolyBrepData(style, data, merge != 0) == 0 ? 0u
                                                                                                         : 0xFFFFFFFFu;
  };
  s.triangulatePolyFaces = [](QmAnyTessData& stored) -> uint32_t {
    return stored.FlushPolyBrepData() == 0 ? 0u : 0xFFFFFFFFu;
  };
}

const bool g_bPolyBrepTessServicesRegistered = (RegisterPolyBrepTessServices(), true);

}  // namespace
