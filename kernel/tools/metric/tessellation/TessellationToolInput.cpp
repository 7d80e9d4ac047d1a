/*
 * Prepares one item for the tessellation tools: it sorts the item by kind, checks its stored
 * tessellation and, on request, pairs the faces of the model with the face tessellations. The
 * result is told by status and m_pTessData together, as 0 with a null tessellation means an item
 * to skip. The tessellation is published only after IsUsable has passed it, and the faces are
 * collected last. GetFaceSurfaceKey then names the surface of a matched face.
 */
#include "tools/metric/tessellation/TessellationToolInput.h"

#include <cmath>

#include "accessor/visitor/ZRVQVisitorRiExtractor.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace QmKernelTools::Metric::Tessellation {

namespace {

constexpr uint32_t kBrepModelType = 1000065;
constexpr uint32_t kPolyBrepModelType = 1000066;
constexpr uint32_t kNoUsableTessellation = 200;

// Every point index of every triangle inside the coordinates, on a finite
// point. The points of a face are read in one pass (as the tools' trees
// read them), into one list reused from face to face.
bool IsUsable(Qm3DTessData& tessellation) {
  const QmTArray<float>& coordinates = tessellation.GetCoordinates();
  const uint64_t count = coordinates.GetCount();
  const float* data = coordinates.GetData();
  std::vector<uint32_t> points;
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = tessellation.GetFaceTessData(f);
    // One face without a record makes the whole tessellation unusable, not just that face.
    if (face == nullptr) return false;
    QmTessDataIteratorTriangleNormal triangles(*face, tessellation);
    points.clear();
    triangles.AppendTrianglePoints(points);
    for (const uint32_t point : points) {
      // Widened so that at + 3 cannot wrap for an index near the 32-bit limit. The index is a
      // coordinate offset: with 9 coordinates, 6 is the last that fits.
      const uint64_t at = point;
      if (at + 3 > count) return false;
      if (!std::isfinite(data[at]) || !std::isfinite(data[at + 1]) || !std::isfinite(data[at + 2])) return false;
    }
  }
  return true;
}

}  // namespace

uint32_t ReadTessellationToolInput(const QmExtractedItem& item, bool matchFaces, bool collectionFailureIgnored,
                                   const char16_t* source, TessellationToolInput& out) {
  // Clears what an earlier item left, since the early returns below fill only part of the struct.
  out = TessellationToolInput();
  QmRepresentationItem* representation = const_cast<QmRepresentationItem*>(item.m_pItem.Get());
  if (representation == nullptr) {
    QmKGeomTraceError(kNoUsableTessellation, source, __LINE__, 0);
    return kNoUsableTessellation;
  }
  const uint32_t type = representation->GetType();
  if (type != kBrepModelType && type != kPolyBrepModelType) return 0;
  out.m_pItem = representation;
  if (type == kBrepModelType)
    out.m_pBrepModel = static_cast<QmBrepModel*>(representation);
  else
    out.m_pPolyBrepModel = static_cast<QmPolyBrepModel*>(representation);
  // The cast gives null both for no tessellation and for one of another class, so the two end in
  // the same failure.
  auto* tessellation = dynamic_cast<Qm3DTessData*>(representation->GetTessellation());
  if (tessellation == nullptr || !IsUsable(*tessellation)) {
    QmKGeomTraceError(kNoUsableTessellation, source, __LINE__, 0);
    return kNoUsableTessellation;
  }
  out.m_pTessData = tessellation;
  if (!matchFaces || out.m_pBrepModel == nullptr || out.m_pBrepModel->GetBrepData() == nullptr) return 0;
  QmTArray<QmFace*> faces;
  const uint32_t collected = out.m_pBrepModel->GetBrepData()->GetFaces(faces, nullptr);
  if (collected != 0) {
    if (collectionFailureIgnored) return 0;
    QmKGeomTraceError(collected, source, __LINE__, 0);
    // Withdrawn again, so that a failed item does not look ready to measure.
    out.m_pTessData = nullptr;
    return collected;
  }
  // Faces are matched by position alone, which needs equal counts. With 6 faces and 5 face
  // tessellations the list stays empty and GetFace returns null for every index.
  if (faces.GetCount() == tessellation->GetNumberOfFaces())
    out.m_aFaces.assign(faces.GetData(), faces.GetData() + faces.GetCount());
  return 0;
}

std::string GetFaceSurfaceKey(const QmFace* face) {
  if (face == nullptr) return std::string();
  const Kernel::Topology::IFace& topology = *face;
  const QmgSurface* surface = topology.GetSurface();
  if (surface == nullptr) return std::string();
  const char* name = surface->GetClassName();
  return name != nullptr ? std::string(name) : std::string();
}

}  // namespace QmKernelTools::Metric::Tessellation
