/*
 * Turns a compared face from a bare model into the record that matching reads. PrepareCompareFace
 * runs the steps in a fixed order: tessellate, triangulate again in the parameter domain, box and
 * place, build loop and edge records, build the triangle tree. Later steps read what earlier ones
 * leave in the record, above all the distance allowance and the held tessellation, into which the
 * edge records point. A face whose geometry cannot be worked is marked not comparable with status
 * 0; missing inputs, a wrong face count or a failing face list, box or placement return a non-zero
 * status.
 */
#include "tools/compare/PrepareCompareFace.h"

#include <algorithm>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareRunState.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";
constexpr uint32_t kLeastSamples = 10;

// Callers pass their own __LINE__, so the trace names the place of the failure and not this
// helper.
int32_t Fail(uint32_t status, int line, int32_t result) {
  QmKGeomTraceError(status, kUnit, line, 0);
  return result;
}

void Enlarge(QmgBox& box, double by) {
  // An empty box stays empty, so no extent ever comes from the allowance alone.
  if (!box.IsValid()) return;
  box.m_min = box.m_min - QmgVector3d(by, by, by);
  box.m_max = box.m_max + QmgVector3d(by, by, by);
}

// The record's loops and edges from the face's loops and the boundary
// polylines of the tessellation (one group of stripes per loop, one stripe
// per co-edge). False when a loop's co-edges do not match its group.
bool BuildLoopRecords(QmCompareFaceData& face, const QmFace& brepFace, const QmSolidFaceTessData& tessellation,
                      QmPoolOfPoints* pool) {
  const uint32_t loops = brepFace.GetNumberOfLoops();
  face.m_aLoops.clear();
  // The loop and edge vectors get their final size before any address in them is taken. Edges keep
  // a raw pointer to their loop record, so growing m_aLoops afterwards would leave those pointers
  // dangling.
  face.m_aLoops.resize(loops);
  face.m_uiPendingLoops = loops;
  for (uint32_t i = 0; i < loops; ++i) {
    QmLoop* loop = brepFace.GetLoop(i);
    // A skipped loop keeps its default record without edges, so index i still means the same loop
    // in the face, in m_aLoops and in the stripe groups.
    if (loop == nullptr || loop->IsVertexLoop()) continue;
    const QmArrayOfStripes* group = i < tessellation.m_aLoops.m_uiCount ? tessellation.m_aLoops.m_pData[i].Get() : nullptr;
    const uint32_t coEdges = loop->GetCoEdgeCount();
    if (group == nullptr || group->GetCount() != coEdges) return false;
    QmCompareLoopData& record = face.m_aLoops[i];
    record.m_pLoop = loop;
    record.m_eState = kMatchingUndecided;
    record.m_aEdges.resize(coEdges);
    record.m_uiPendingEdges = coEdges;
    for (uint32_t j = 0; j < coEdges; ++j) {
      QmStripe& stripe = group->GetStripe(j);
      QmCompareEdgeData& edge = record.m_aEdges[j];
      stripe.ComputeBoundingBox(edge.m_oBox, pool, nullptr);
      // No placement is applied here: edge and loop boxes stay in the frame of the point pool,
      // while the face's own box is placed in the world.
      Enlarge(edge.m_oBox, face.m_dDistanceAllowance);
      AddBoxToCompareBox(record.m_oBox, edge.m_oBox);
      edge.m_pCoEdge = loop->GetCoEdge(j);
      edge.m_pPolyline = &stripe;
      edge.m_eState = kMatchingUndecided;
      edge.m_pFace = &face;
      edge.m_pLoop = &record;
      edge.m_dDeviation = -1.0;
      // A polyline of 4 points gets 10 samples, one of 25 points gets 25. The pending count must
      // equal the number of states appended, since each settled sample takes one off.
      const uint32_t samples = std::max(stripe.m_aIndexes.GetCount(), kLeastSamples);
      for (uint32_t k = 0; k < samples; ++k) edge.m_aSampleStates.Append(kMatchingUndecided);
      edge.m_uiPendingSamples = samples;
    }
  }
  return true;
}

}  // namespace

QmSolidFaceTessData* RetessellateCompareFace(QmCompareFaceData& face, QmGraphicParameters& parameters,
                                             QmCstPtr<QmArrayOfTessData>& set, double& usedChord) {
  const double chord = parameters.m_dChordHeight;
  face.m_pItem->ComputeTessellation(parameters);
  // The chord height is read back after the tessellation, which may have changed it, and before
  // the caller's value is restored for the next face.
  usedChord = parameters.m_dChordHeight;
  parameters.m_dChordHeight = chord;
  QmArrayOfTessData* output = parameters.GetFaceTessellations();
  auto* tessellation =
      output != nullptr && output->GetCount() == 1 ? dynamic_cast<QmSolidFaceTessData*>(output->GetAt(0)) : nullptr;
  if (tessellation == nullptr || output->GetPoolOfPoints() == nullptr ||
      output->GetPoolOfPoints()->GetCoordinates() == nullptr)
    return nullptr;
  set = new QmArrayOfTessData;
  set->SetPoolOfPoints(output->GetPoolOfPoints());
  set->m_oBoundingSphere = output->m_oBoundingSphere;
  set->Add(tessellation);
  return tessellation;
}

int32_t PropagateBoxToAncestors(const QmgBox& box, QmCompareFaceNode* node) {
  // The walk starts at the node itself, so a leaf grows along with its ancestors. A null node does
  // nothing.
  for (; node != nullptr; node = node->m_pParent) AddBoxToCompareBox(node->m_oBox, box);
  return 0;
}

int32_t PrepareCompareFace(QmCompareFaceData& face) {
  // The level becomes non-zero only on full success. A face made not comparable keeps level 0, so
  // that outcome is read from m_eMatchingType.
  if (face.m_uiPreparationLevel != 0) return 0;
  QmGraphicParameters* parameters = CompareRunState().m_pParameters;
  QmBrepModel* model = face.m_pItem;
  // The model's body must be in memory here: a body still to be loaded
  // counts as missing.
  if (parameters == nullptr || model == nullptr || model->GetBrepData() == nullptr) return Fail(200, __LINE__, -1);
  // A model of several faces is refused before it is tessellated: its
  // tessellation would hold one record per face.
  QmTArray<QmFace*> faces;
  if (const uint32_t status = model->GetBrepData()->GetFaces(faces, nullptr); status != 0)
    return Fail(status, __LINE__, static_cast<int32_t>(status));
  if (faces.GetCount() != 1) return Fail(200, __LINE__, -1);

  const double chord = parameters->m_dChordHeight;
  QmCstPtr<QmArrayOfTessData> set;
  double used = 0.0;
  QmSolidFaceTessData* tessellation = RetessellateCompareFace(face, *parameters, set, used);
  // Taken from the chord height actually used, not the requested one: 0.02 gives an allowance of
  // 0.1. The enlarging of the face and edge boxes below depends on it.
  face.m_dDistanceAllowance = 5.0 * used;
  if (tessellation == nullptr) {
    face.m_eMatchingType = kMatchingNotComparable;
    return 0;
  }
  face.m_uiPendingLoops = 0;

  QmTArray<QmgSurface*> surfaces;
  model->GetPureFaces(surfaces);
  const QmgSurface* surface = surfaces.GetCount() != 0 ? surfaces[0] : nullptr;
  face.m_aUV.SetCapacity(0);
  if (surface == nullptr ||
      DelaunayTriangulateWithCrossingFix(tessellation, surface, 0, model->GetScale(), chord, false, &face.m_aUV,
                                         nullptr, nullptr, nullptr, nullptr, false) != 0) {
    face.m_eMatchingType = kMatchingNotComparable;
    return 0;
  }
  // The edge records hold raw pointers to stripes of this tessellation, so the face must keep the
  // set for as long as its loops are in use.
  face.m_pTessellation = set;

  double corners[6];
  if (set->ComputeBoundingBox(corners, nullptr) != 0) return Fail(0xFFFFFFFFu, __LINE__, -1);
  QmgBox box(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
  // Widened before it is placed, so the allowance applies along the model's axes and turns with
  // the box.
  Enlarge(box, face.m_dDistanceAllowance);
  bool placed = false;
  QmgAxis2Placement placement;
  double largestScale = 1.0;
  if (const int32_t status = GetCompareFacePlacement(face, false, placed, placement, largestScale); status != 0)
    return Fail(static_cast<uint32_t>(status), __LINE__, status);
  if (placed) TransformBox(box, placement, nullptr);
  face.m_oBox = box;
  PropagateBoxToAncestors(face.m_oBox, face.m_pLeaf);

  if (!BuildLoopRecords(face, *faces[0], *tessellation, set->GetPoolOfPoints())) {
    face.m_eMatchingType = kMatchingNotComparable;
    return 0;
  }
  // The tree comes last, and only its success marks the face as prepared.
  if (BuildFaceTriangleTree(face) == 0)
    face.m_uiPreparationLevel = 1;
  else
    face.m_eMatchingType = kMatchingNotComparable;
  return 0;
}

}  // namespace QmKernelTools::Compare
