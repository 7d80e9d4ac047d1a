// A face's boundary read as plain geometry (3D and UV curves loop by loop
// with their orientations, the distinct vertices, the 3D box) and the
// measures of a face taken from a one-face body built around it.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmBoxMerging.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmTopoItemHold.h"
#include "topology/QmTopologyStatus.h"
#include "topology/QmVertex.h"

namespace {

constexpr char16_t kSource[] = u"topology/face";
constexpr uint32_t kLegacyFaceModelType = 1000058;
// Four pi, the factor that brings the compactness of a flat disc to 1: for radius 1, (2 pi)^2 / (4
// pi * pi) = 1.
constexpr double kFourPi = 12.566370614359172;

uint32_t Trace(uint32_t status, int32_t line) { return QmTopoTrace(status, kSource, line); }

// Empties the boundary outputs (counts set to 0, curves released).
void EmptyOutputs(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>* curves,
                  QmCountedPtrArray<QmgCurve>* uvCurves, QmTArray<uint8_t>* orientations,
                  QmTArray<uint8_t>* uvOrientations) {
  // counts is a reference because each boundary getter fills it; the other arrays are null where a
  // getter has no such output.
  counts.SetCapacity(0);
  if (curves != nullptr) curves->Clear();
  if (uvCurves != nullptr) uvCurves->Clear();
  if (orientations != nullptr) orientations->SetCapacity(0);
  if (uvOrientations != nullptr) uvOrientations->SetCapacity(0);
}

// Appends a copy of the curve (counted); false when no copy can be made.
bool AppendCopy(QmCountedPtrArray<QmgCurve>& curves, const QmgCurve& curve, const QmgInterval* restrictTo) {
  // Trimming below acts on this clone, so the curve passed in keeps its own interval.
  QmCstPtr<QmgCurve> copy(curve.Clone());
  if (!copy) return false;
  // A null, empty or identical interval leaves the copy at its full length. A trim that fails
  // counts as no copy, and nothing is appended.
  if (restrictTo != nullptr && !restrictTo->IsEmpty() && !(copy->GetInterval() == *restrictTo) &&
      copy->Trim(*restrictTo) != 0)
    return false;
  curves.Append(copy.Get());
  return true;
}

// The 3D curves of the face's first loop, for its perimeter. As for the
// boundary curves, every co-edge needs an edge curve and a known
// orientation (else -1), except in point loops (an apex, a pole), which
// have no curve and no length; a first loop that is a point loop leaves
// nothing to measure (-1).
uint32_t GetFirstLoopCurves(const QmFace& face, std::vector<const QmgCurve*>& out) {
  out.clear();
  const uint32_t loopCount = face.GetNumberOfLoops();
  if (loopCount == 0) return kQmTopoRefused;
  // Only loop 0 contributes curves, yet the later loops are walked too, because one missing curve
  // or unknown orientation in any of them refuses the whole face. On a refusal out may already
  // hold some curves, so the status has to be checked before it is used.
  for (uint32_t li = 0; li < loopCount; ++li) {
    const QmLoop* loop = face.GetLoop(li);
    if (loop == nullptr) ThrowStrongAssertFailed();
    if (loop->IsVertexLoop()) {
      if (li == 0) return kQmTopoRefused;
      continue;
    }
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmCoEdge* coEdge = loop->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      const QmEdge* edge = coEdge->GetEdge();
      const QmgCurve* curve = edge != nullptr ? edge->QmWireEdge::GetCurve() : nullptr;
      if (curve == nullptr || coEdge->GetOrientation() == 2) return kQmTopoRefused;
      // The pointer is borrowed from the edge, so the face must outlive the list.
      if (li == 0) out.push_back(curve);
    }
  }
  return 0;
}

// A model holding a body made of the face alone (CreateBrepDataFromFace's
// mode and behaviour), for measures taken on its mesh; null, traced, when
// it cannot be made.
QmCstPtr<QmBrepModel> OneFaceModel(QmFace* face, uint8_t mode, uint8_t behaviour) {
  QmBrepData* created = nullptr;
  uint32_t status = CreateBrepDataFromFace(face, mode, nullptr, behaviour, created);
  QmCstPtr<QmBrepData> body(created);
  // A zero status without a body is a failure as well, traced as kQmTopoMissing. The model below
  // is checked in the same way.
  if (status != 0 || !body) {
    Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
    return QmCstPtr<QmBrepModel>();
  }
  QmBrepModel* createdModel = nullptr;
  status = QmBrepModel::Create(body.Get(), kLegacyFaceModelType, createdModel);
  QmCstPtr<QmBrepModel> model(createdModel);
  if (status != 0 || !model) {
    Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
    return QmCstPtr<QmBrepModel>();
  }
  return model;
}

}  // namespace

// The arrays are flat and run in step, with counts giving the number of co-edges per loop: for
// counts {4, 1}, entry 4 of curves and orientations belongs to the second loop. One co-edge
// without a usable curve or with unknown orientation refuses the face. A face without loops
// succeeds with empty arrays.
uint32_t QmFace::GetBoundaryCurves(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>& curves,
                                   QmTArray<uint8_t>& orientations) const {
  EmptyOutputs(counts, &curves, nullptr, &orientations, nullptr);
  for (uint32_t li = 0; li < m_aLoops.m_uiCount; ++li) {
    const QmLoop* loop = m_aLoops.m_pData[li].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    counts.Append(loop->GetCoEdgeCount());
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmCoEdge* coEdge = loop->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      QmCstPtr<QmgCurve> curve;
      coEdge->GetEdgeCurve(curve);
      if (!curve || coEdge->GetOrientation() == 2 || !AppendCopy(curves, *curve, nullptr)) {
        // Earlier co-edges have already been appended, so everything is emptied again and a
        // refusal never leaves a partial boundary behind.
        EmptyOutputs(counts, &curves, nullptr, &orientations, nullptr);
        return kQmTopoRefused;
      }
      orientations.Append(coEdge->GetOrientation() == 1 ? 1 : 0);
    }
  }
  return 0;
}

// Same layout and same all-or-nothing rule as GetBoundaryCurves, with the curves taken in the
// parameter plane.
uint32_t QmFace::GetBoundaryUVCurves(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>& uvCurves,
                                     QmTArray<uint8_t>& uvOrientations) const {
  EmptyOutputs(counts, nullptr, &uvCurves, nullptr, &uvOrientations);
  for (uint32_t li = 0; li < m_aLoops.m_uiCount; ++li) {
    const QmLoop* loop = m_aLoops.m_pData[li].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    counts.Append(loop->GetCoEdgeCount());
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmCoEdge* coEdge = loop->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      const QmgCurve* uv = coEdge->GetUVCurve();
      // The co-edge's 3D orientation must be known too, although only the UV orientation is handed
      // out.
      if (uv == nullptr || coEdge->GetUVOrientation() == 2 || coEdge->GetOrientation() == 2 ||
          !AppendCopy(uvCurves, *uv, nullptr)) {
        EmptyOutputs(counts, nullptr, &uvCurves, nullptr, &uvOrientations);
        return kQmTopoRefused;
      }
      uvOrientations.Append(coEdge->GetUVOrientation() == 1 ? 1 : 0);
    }
  }
  return 0;
}

// More lenient than the two getters above: a missing edge curve or UV curve is skipped, not
// refused. Both orientation arrays get one entry per co-edge, while each curve array grows only
// where that curve exists, so indices run in step only when no curve is missing. An unknown 3D
// orientation or a failed copy still refuses the face.
uint32_t QmFace::GetBoundaryCurvesAndUVCurves(QmTArray<uint32_t>& counts, QmCountedPtrArray<QmgCurve>& curves,
                                              QmCountedPtrArray<QmgCurve>& uvCurves,
                                              QmTArray<uint8_t>& orientations,
                                              QmTArray<uint8_t>& uvOrientations) const {
  EmptyOutputs(counts, &curves, &uvCurves, &orientations, &uvOrientations);
  for (uint32_t li = 0; li < m_aLoops.m_uiCount; ++li) {
    const QmLoop* loop = m_aLoops.m_pData[li].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    counts.Append(loop->GetCoEdgeCount());
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmCoEdge* coEdge = loop->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      bool ok = coEdge->GetOrientation() != 2;
      const QmEdge* edge = coEdge->GetEdge();
      if (ok && edge != nullptr && edge->GetCurve() != nullptr) {
        // The copy is cut to the edge's interval, so it covers only the stretch the edge uses and
        // not the whole underlying curve.
        const QmgInterval interval = edge->GetInterval();
        ok = AppendCopy(curves, *edge->GetCurve(), &interval);
      }
      if (ok && coEdge->GetUVCurve() != nullptr) ok = AppendCopy(uvCurves, *coEdge->GetUVCurve(), nullptr);
      if (!ok) {
        EmptyOutputs(counts, &curves, &uvCurves, &orientations, &uvOrientations);
        return kQmTopoRefused;
      }
      orientations.Append(coEdge->GetOrientation() == 1 ? 1 : 0);
      // A UV orientation of 2 is not refused here; it is written as 0, like a reversed one.
      uvOrientations.Append(coEdge->GetUVOrientation() == 1 ? 1 : 0);
    }
  }
  return 0;
}

// Vertices are told apart by address and listed in the order they are first met. A loop of four
// edges joined end to end calls add eight times and leaves four entries; a closed edge with one
// vertex at both ends leaves one.
uint32_t QmFace::GetVertices(QmTArray<QmVertex*>& out) const {
  out.SetCapacity(0);
  auto add = [&out](QmVertex* vertex) {
    for (uint32_t i = 0; i < out.GetCount(); ++i)
      if (out[i] == vertex) return;
    out.Append(vertex);
  };
  for (uint32_t li = 0; li < m_aLoops.m_uiCount; ++li) {
    const QmLoop* loop = m_aLoops.m_pData[li].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmCoEdge* coEdge = loop->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      const QmEdge* edge = coEdge->GetEdge();
      if (edge == nullptr) {
        // A co-edge without an edge is recorded as a null entry, and so is an edge end without a
        // vertex. At most one null appears, but callers must be ready for it.
        add(nullptr);
        continue;
      }
      add(edge->GetStartVertex());
      add(edge->GetEndVertex());
    }
  }
  return 0;
}

// Merges the boxes of the boundary curves with the vertices; the surface between them is not
// looked at. A half sphere bounded by its equator therefore gets the flat box of that circle.
// After a failure the box holds only what was merged so far.
uint32_t QmFace::ComputeBoundingBox(QmgBox& box) const {
  box = QmgBox();
  for (uint32_t li = 0; li < m_aLoops.m_uiCount; ++li) {
    const QmLoop* loop = m_aLoops.m_pData[li].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    for (uint32_t ci = 0; ci < loop->GetCoEdgeCount(); ++ci) {
      const QmCoEdge* coEdge = loop->GetCoEdge(ci);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      QmgVector3d pole;
      if (loop->IsVertexLoop(&pole)) {
        // A point loop has no curve: it adds its vertex only.
        QmExtendBox(box, pole);
        continue;
      }
      QmCstPtr<QmgCurve> curve;
      QmgInterval interval;
      uint32_t status = coEdge->Get3DCurveAndInterval(curve, interval);
      if (status != 0) return Trace(status, __LINE__);
      // A zero status with no curve is accepted: such a co-edge still adds its vertices below.
      if (curve) {
        QmgBox curveBox;
        status = curve->ComputeBox(&interval, &curveBox);
        if (status != 0) return Trace(status, __LINE__);
        QmMergeBox(box, curveBox);
      }
      // The vertices are merged in addition to the curve, so the box also takes in a vertex that
      // lies slightly off its curve's end.
      if (const QmEdge* edge = coEdge->GetEdge()) {
        QmgVector3d point;
        if (const QmVertex* start = edge->GetStartVertex()) QmExtendBox(box, start->GetPoint(point));
        if (const QmVertex* end = edge->GetEndVertex()) QmExtendBox(box, end->GetPoint(point));
      }
    }
  }
  return 0;
}

// A zero status does not promise a co-edge: out stays null when the body lists none for the edge,
// so callers have to test both. The cast relies on GetCoEdgesOfEdge listing nothing but co-edges.
uint32_t GetFirstCoEdgeOfEdge(const QmEdge* edge, QmBrepData* body, QmCoEdge*& out) {
  out = nullptr;
  if (body == nullptr) return kQmTopoNotFound;
  std::vector<QmTopoItem*> fathers;
  const uint32_t status = body->GetCoEdgesOfEdge(edge, fathers);
  if (status == 0 && !fathers.empty()) out = static_cast<QmCoEdge*>(fathers.front());
  return status;
}

// The area is measured on a tessellation of a one-face body, so it is an approximation on curved
// faces. On each failure area is set to -1 and the status is returned.
uint32_t QmFace::ComputeArea(QmTopoContext& context, double& area) {
  // Declared first, so it is destroyed last, after the model and body built around this face have
  // been let go.
  QmTopoItemHold hold(this);
  QmBrepData* created = nullptr;
  // These are the steps of OneFaceModel, repeated so that the status, which that function only
  // traces, can be returned.
  uint32_t status = CreateBrepDataFromFace(this, 1, nullptr, 0, created);
  QmCstPtr<QmBrepData> body(created);
  if (status != 0 || !body) {
    area = -1.0;
    return Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
  }
  QmBrepModel* createdModel = nullptr;
  status = QmBrepModel::Create(body.Get(), kLegacyFaceModelType, createdModel);
  QmCstPtr<QmBrepModel> model(createdModel);
  if (status != 0 || !model) {
    area = -1.0;
    return Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
  }
  const double s = context.GetScale();
  const double scale[3] = {s, s, s};
  double volumeCentre[3] = {0, 0, 0}, surfaceCentre[3] = {0, 0, 0};
  double volume = 0.0, surfaceInertia[6] = {}, volumeInertia[6] = {};
  uint8_t closed = 0;
  // Only area is used afterwards; the other results are dropped.
  status = model->ComputeTessellationPhysicalProperties(scale, volumeCentre, surfaceCentre, &area, &volume, &closed,
                                                        surfaceInertia, volumeInertia, 0.99, nullptr, nullptr);
  if (status != 0) {
    area = -1.0;
    return Trace(status, __LINE__);
  }
  return 0;
}

// The ratio is the squared perimeter of the first loop over 4 pi times the area: a flat unit
// square gives 16 / 12.566, about 1.27. area is both input and output: 0 asks for it to be
// computed, while any other value is taken as already known.
uint32_t QmFace::ComputeCompactness(QmTopoContext& context, double& ratio, double& area) {
  ratio = 0.0;
  if (area == 0.0) {
    uint32_t status = ComputeArea(context, area);
    if (status != 0) return status;
    // The area is the divisor of the ratio, so a face measured as zero is refused here.
    if (area == 0.0) return Trace(kQmTopoRefused, __LINE__);
  }
  QmTopoItemHold hold(this);
  // Lives until the end of the method, because measured and the curve pointers gathered later
  // point into it after the block below has closed.
  QmCstPtr<QmFace> copy;
  const QmFace* measured = this;
  // Loops and edge curves that are lacking are made on a copy, so measuring does not change this
  // face.
  if (m_aLoops.m_uiCount == 0 || !HasAllEdgeCurvesOutsidePointLoops()) {
    QmFace* made = nullptr;
    uint32_t status = CopyFace(made);
    copy = made;
    if (status != 0 || !copy) return Trace(status != 0 ? status : kQmTopoMissing, __LINE__);
    // The outer loop has to come first: ComputeEdgeCurvesFromUVCurves only fills the edges of
    // co-edges that already exist. Edge curves are then tested again on the copy, and computed
    // only if still lacking.
    if (copy->GetNumberOfLoops() == 0) {
      status = copy->ComputeOuterLoop(false, nullptr);
      if (status != 0) return Trace(status, __LINE__);
    }
    if (!copy->HasAllEdgeCurvesOutsidePointLoops()) {
      status = copy->ComputeEdgeCurvesFromUVCurves(context);
      if (status != 0) return Trace(status, __LINE__);
    }
    measured = copy.Get();
  }
  // Without boundary curves there is no perimeter to measure: the ratio
  // stays 0 and the failure is returned.
  std::vector<const QmgCurve*> curves;
  uint32_t status = GetFirstLoopCurves(*measured, curves);
  if (status != 0) return Trace(status, __LINE__);
  double perimeter = 0.0;
  uint32_t result = 0;
  for (const QmgCurve* curve : curves) {
    double length = 0.0;
    // 1e-8, loosened on very large curves to what their doubles resolve.
    status = curve->ComputeLength(nullptr, std::max(1e-8, 1e-12 * curve->GetCharacteristicSize()), &length);
    if (status != 0) {
      result = Trace(status, __LINE__);
      break;
    }
    perimeter += length;
  }
  // Also reached after a failed length, with the sum of the curves before it, so the ratio counts
  // only when the status is 0.
  ratio = perimeter * perimeter / (kFourPi * area);
  return result;
}

double QmFace::ComputeAreaToDiameterRatio(uint8_t behaviour) {
  QmTopoItemHold hold(this);
  const QmCstPtr<QmBrepModel> model = OneFaceModel(this, 2, behaviour);
  if (!model) return -1.0;
  QmGraphicParameters parameters;
  parameters.m_uiFlags |= 1u | 4u;
  parameters.m_dDivisor = 500.0;
  parameters.m_dAngle = 10.0;
  uint32_t status = model->ComputeTessellation(parameters);
  QmArrayOfTessData* faces = parameters.GetFaceTessellations();
  // The body has a single face, so exactly one record must come back; any other count is refused
  // even when the status is 0.
  if (status != 0 || faces == nullptr || faces->GetCount() != 1) {
    Trace(status != 0 ? status : kQmTopoRefused, __LINE__);
    return -1.0;
  }
  auto* triangulate = BrepTessellators().triangulateFace;
  if (triangulate == nullptr) {
    Trace(kQmFaceGeometryNotAvailable, __LINE__);
    return -1.0;
  }
  status = triangulate(*faces->GetAt(0), *this, 0, model->GetScale(), parameters.m_dChordHeight);
  if (status != 0) {
    Trace(status, __LINE__);
    return -1.0;
  }
  // The face records of this version keep no triangle list to measure.
  Trace(kQmTopoNotSupported, __LINE__);
  return -1.0;
}

// Returns the longest triangle side in the mesh of a one-face body, or -1 when the mesh cannot be
// made or has no side that can be measured.
double QmFace::ComputeMaxTessellationEdge(uint8_t behaviour) {
  QmTopoItemHold hold(this);
  const QmCstPtr<QmBrepModel> model = OneFaceModel(this, 1, behaviour);
  if (!model) return -1.0;
  QmTessellationRequest request;
  uint32_t status = model->TessellateBody(request, nullptr);
  // A mesh coarser than asked still has its triangles to measure.
  const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
  const QmTessData* record = faces != nullptr && faces->GetCount() == 1 ? faces->GetAt(0) : nullptr;
  // The kind is tested before the static_cast below, which performs no check of its own.
  if ((status != 0 && status != kQmTessRequestUnmet) || record == nullptr ||
      !record->IsKindOf(qm::ident::QmSolidFaceTessData::id) || record->GetPoolOfPoints() == nullptr) {
    Trace(status != 0 ? status : kQmTopoRefused, __LINE__);
    return -1.0;
  }
  const auto& face = *static_cast<const QmSolidFaceTessData*>(record);
  const QmTArray<float>* xyz = face.GetPoolOfPoints()->GetCoordinates();
  // This counts floats, not points: each point takes three in a row, and the triangle corners are
  // offsets to a point's first float.
  const uint32_t count = xyz != nullptr ? xyz->GetCount() : 0;
  double longest = -1.0;
  for (const std::array<uint32_t, 3>& t : CollectFaceTriangleCorners(face)) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = t[k], b = t[(k + 1) % 3];
      // The offsets are compared with count first because the unsigned subtraction would wrap
      // round. With count 9, offset 6 leaves exactly three floats and is used, 7 leaves two and is
      // skipped, and 10 is caught by the first test.
      if (a > count || b > count || count - a < 3 || count - b < 3) continue;
      const float* p = xyz->GetData() + a;
      const float* q = xyz->GetData() + b;
      // Widened to double before subtracting, so that the difference is not rounded to float.
      const double dx = double(p[0]) - q[0], dy = double(p[1]) - q[1], dz = double(p[2]) - q[2];
      const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
      // Sides with infinite or NaN coordinates are left out, so they cannot become the maximum.
      if (std::isfinite(length)) longest = std::max(longest, length);
    }
  }
  // Still -1 only if no side was measured. A mesh of collapsed triangles gives 0, which is a valid
  // result and is not traced.
  if (longest < 0.0) Trace(kQmTopoRefused, __LINE__);
  return longest;
}
