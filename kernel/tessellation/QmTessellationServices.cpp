// Fills the entries that the tessellation data provides, when the library
// loads: in the representation items' table the coordinate accessor, the
// face and primitive counts and the box of a computed tessellation, and the
// physical properties of its face records; in the physical properties'
// table the point those are summed about; in the B-rep tessellators' table
// the face-tessellation record operations, the box and spheres of the
// array of face tessellations, their merge pass and the output builder that
// assembles the body's 3D tessellation from them.
#include <cmath>

#include "product/QmFreeEdgeDiagnostics.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmTessDataPhysicalProperties.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/physicalproperties/QmPhysicalPropertiesServices.h"

namespace {

uint32_t ComputedBox(QmBaseTessData& tessellation, QmgBox& box) {
  double values[6];
  const uint32_t status = tessellation.ComputeBoundingBox(values, nullptr);
  box = QmgBox(values[0], values[1], values[2], values[3], values[4], values[5]);
  return status;
}

QmSolidFaceTessData* AsFace(QmTessData* record) {
  return record != nullptr && record->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>())
             ? static_cast<QmSolidFaceTessData*>(record)
             : nullptr;
}

void RegisterFaceRecordServices() {
  QmBrepTessellators& t = BrepTessellators();
  t.scaleRecordSpheres = [](QmArrayOfTessData& faces, double factor) {
    for (uint32_t i = 0; i < faces.GetCount(); ++i)
      if (QmSolidFaceTessData* face = AsFace(faces.GetAt(i))) face->m_sBoundingSphere.Scale(factor);
  };
  t.faceTessellationsBox = [](QmArrayOfTessData& faces, QmgBox& box) -> uint32_t {
    double values[6];
    const int32_t status = faces.ComputeBoundingBox(values, nullptr);
    box = QmgBox(values[0], values[1], values[2], values[3], values[4], values[5]);
    return status == 0 ? 0 : 0xFFFFFFFFu;
  };
  t.recomputeSpheres = [](QmArrayOfTessData& faces, bool force) { faces.ComputeBoundingSphere(force); };
  t.mergeFaces = [](QmArrayOfTessData& faces, double distance) { return faces.MergeFaceTessellations(distance); };
  t.buildOutput = [](QmArrayOfTessData& faces, Qm3DTessData& output) {
    return output.SetFromArrayOfTessData(faces, nullptr, nullptr);
  };
  t.setRecordSameSense = [](QmTessData& record, bool sameSense) {
    if (QmSolidFaceTessData* face = AsFace(&record)) face->m_ucSameSense = sameSense ? 1 : 0;
  };
  t.isOnClosedSurface = [](const QmTessData& record) {
    const QmSolidFaceTessData* face = AsFace(const_cast<QmTessData*>(&record));
    return face != nullptr && face->m_ucOnClosedSurface != 0;
  };
  t.recordHasTriangles = [](const QmTessData& record) {
    const QmSolidFaceTessData* face = AsFace(const_cast<QmTessData*>(&record));
    return face != nullptr && (face->m_aTriangles.GetCount() != 0 || face->m_aStripVertices.GetCount() >= 3);
  };
  t.clearRecordCounts = [](QmTessData& record) {
    if (QmSolidFaceTessData* face = AsFace(&record)) {
      face->m_uiTriangleCount = 0;
      face->m_uiStripCount = 0;
      face->m_aTriangles.SetCapacity(0);
      face->m_aStripVertices.SetCapacity(0);
      face->m_aStripLengths.SetCapacity(0);
    }
  };
}

// Free edges (402) and degenerate triangles (401) of a 3D tessellation; 403
// for both. Other tessellations are refused (0xFFFFFFFF).
uint32_t FindFreeEdgesAndDegenerateTriangles(const QmBaseTessData& tessellation, bool solid,
                                             QmTArray<unsigned int>& degenerate, QmTArray<unsigned int>& freeEdges) {
  degenerate.SetCapacity(0);
  freeEdges.SetCapacity(0);
  if (!tessellation.IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) {
    QmKGeomTraceError(0xFFFFFFFFu, u"tessdata/3dtessdata", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  uint32_t code = static_cast<const Qm3DTessData&>(tessellation).FindFreeEdges(solid, degenerate, freeEdges);
  if (degenerate.GetCount() != 0) code |= kQmFiliformTrianglesFound;
  return code;
}

void RegisterTessellationServices() {
  TessellationDiagnosticServices().findFreeEdgesAndFiliformTriangles = &FindFreeEdgesAndDegenerateTriangles;
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.coordinatesForWrite = [](QmBaseTessData& t) { return &t.GetCoordinatesForWrite(); };
  s.computedFaceCount = [](const QmBaseTessData& t) { return t.GetNumberOfFaces(); };
  s.computedPrimitiveCount = [](const QmBaseTessData& t) { return t.GetNumberOfPrimitives(); };
  s.computedBox = &ComputedBox;
  s.accumulateFaceProperties = [](const Qm3DTessData& t, const QmFaceTessData& record, const double reference[3],
                                  const double scale[3], QmTessPhysicalAccumulator& sums) {
    ComputeTessDataPhysicalProperties(record, t, scale, reference, sums);
  };
  // The point a tessellation's physical properties are summed about: the
  // centre of its bounding sphere, near its points, so that the products of
  // far-off coordinates do not swamp the sums; the origin for an empty or
  // unusable sphere.
  PhysicalPropertiesServices().tessellationReferencePoint = [](const Qm3DTessData& t, double out[3]) {
    const QmBoundingSphere& sphere = t.m_oBoundingSphere;
    const bool usable = !sphere.IsEmpty() && std::isfinite(sphere.m_afCenter[0]) &&
                        std::isfinite(sphere.m_afCenter[1]) && std::isfinite(sphere.m_afCenter[2]);
    for (int k = 0; k < 3; ++k) out[k] = usable ? sphere.m_afCenter[k] : 0.0;
  };
}

const bool g_bTessellationServicesRegistered = (RegisterTessellationServices(), RegisterFaceRecordServices(), true);

}  // namespace
