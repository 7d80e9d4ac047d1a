// Fills the entries of the representation items' service table that the
// tessellation data provides, when the library loads: the coordinate
// accessor, the face and primitive counts and the box of a computed
// tessellation, and the physical properties of its face records.
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmTessDataPhysicalProperties.h"

namespace {

uint32_t ComputedBox(QmBaseTessData& tessellation, QmgBox& box) {
  double values[6];
  const uint32_t status = tessellation.ComputeBoundingBox(values, nullptr);
  box = QmgBox(values[0], values[1], values[2], values[3], values[4], values[5]);
  return status;
}

void RegisterTessellationServices() {
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.coordinatesForWrite = [](QmBaseTessData& t) { return &t.GetCoordinatesForWrite(); };
  s.computedFaceCount = [](const QmBaseTessData& t) { return t.GetNumberOfFaces(); };
  s.computedPrimitiveCount = [](const QmBaseTessData& t) { return t.GetNumberOfPrimitives(); };
  s.computedBox = &ComputedBox;
  s.accumulateFaceProperties = [](const Qm3DTessData& t, const QmFaceTessData& record, const double reference[3],
                                  const double scale[3], QmTessPhysicalAccumulator& sums) {
    ComputeTessDataPhysicalProperties(record, t, scale, reference, sums);
  };
}

const bool g_bTessellationServicesRegistered = (RegisterTessellationServices(), true);

}  // namespace
