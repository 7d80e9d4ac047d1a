/*
 * Builds one-face B-rep models on a surface and finds the surface that all faces of a model share.
 * CreateBrepModelOnSurface creates the body, fills the loops of face 0 with co-edges, joins these
 * at vertices, picks the outer loop and wraps the body in a model. The order matters: joining
 * reads the curves and orientations that the loop builders stored, and it may turn a
 * parameter-space orientation. Helpers pass a status up, and the output model is assigned only
 * after the last step has succeeded.
 */
#include "representation/QmBrepModelOnSurface.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmStepOnDisk.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCurveOrientedPoints.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmBrepToolsServices.h"

namespace {

constexpr const char16_t* kSource = u"representation/qmbrepmodelsurface";
constexpr uint32_t kLegacyUntrimmedSurface = 1000057;
constexpr uint32_t kLegacyTrimmedSurface = 1000058;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// The parts of a composite curve with their senses, released with the
// holder.
struct Segments {
  // parts[k] and senses[k] describe the same segment. A sense of 1 becomes orientation 1, any
  // other value 0.
  QmgArray<QmgCurve*> parts;
  QmgArray<uint8_t> senses;
  // Runs on error returns as well, so the loop builders need no release code of their own.
  ~Segments() {
    for (uint32_t i = 0; i < parts.Count(); ++i) QmgCountedObject::Release(parts[i]);
  }
};

uint32_t Decompose(const QmgCurve& composite, Segments& out) {
  return QmKGeomDecomposeCompositeCurve(&composite, &out.parts, &out.senses);
}

bool IsComposite(const QmgCurve* curve) { return curve != nullptr && curve->GetType() == kQmgTypeCompositeCurve; }
// B-spline is the one kind accepted for parameter-space curves given by the caller: UVLoop rejects
// a loop with any other kind, while AddUVCurves leaves such a curve out.
bool IsUVCurveKind(const QmgCurve* curve) { return curve != nullptr && curve->GetType() == kQmgTypeBSplineCurve; }

QmgCurve* CopyOf(const QmgCurve& curve) { return curve.Clone(); }

// A co-edge on a new edge in the loop.
QmCoEdge* AddCoEdge(QmLoop& loop, uint8_t orientation, QmgCurve* curve3d, QmgCurve* uvCurve, uint8_t uvOrientation) {
  QmEdge* edge = new QmEdge();
  // With no 3D curve the edge stays without one, which CoEdgePoint later takes as the sign to use
  // the parameter-space curve.
  if (curve3d != nullptr) edge->SetCurve(curve3d);
  QmCoEdge* coEdge = new QmCoEdge(orientation, nullptr, uvCurve, uvOrientation, edge);
  loop.AddCoEdge(coEdge);
  return coEdge;
}

// Points on a parameter-space curve arrive as 3D vectors with u in x and v in y; z is ignored.
QmgVector3d OnSurface(const QmgSurface& surface, const QmgVector3d& uv) {
  QmgVector3d p;
  surface.Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &p);
  return p;
}

// Where a run along the curve with the orientation starts or ends.
QmgVector3d RunPoint(const QmgCurve& curve, const QmgInterval& interval, uint8_t orientation, bool atEnd) {
  QmgVector3d p;
  if (atEnd)
    ComputeCurveOrientedEndPoint(curve, orientation, p, &interval);
  else
    ComputeCurveOrientedStartPoint(curve, orientation, p, &interval);
  return p;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The point where the co-edge starts (atEnd false) or ends in the loop's
// direction: from its edge's 3D curve when it has one, else from its
// parameter-space curve mapped by the surface. Before that, when the
// co-edge has both curves and its 3D curve is open, its parameter-space
// direction is checked against the 3D one and turned when the wrong end
// of it meets the 3D point.
QmgVector3d CoEdgePoint(QmCoEdge& coEdge, const QmgSurface& surface, double tolerance, bool atEnd) {
  QmEdge* edge = coEdge.GetEdge();
  const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
  const QmgCurve* uv = coEdge.GetUVCurve();
  if (curve != nullptr) {
    const QmgVector3d p = RunPoint(*curve, edge->GetInterval(), coEdge.GetOrientation(), atEnd);
    // On a closed 3D curve the start and end coincide, so comparing distances could not tell the
    // two directions apart and the orientation is left alone.
    if (uv != nullptr && !curve->IsClosed(tolerance)) {
      const QmgInterval range = uv->GetInterval();
      const uint8_t uvOrientation = coEdge.GetUVOrientation();
      const QmgVector3d meets = OnSurface(surface, RunPoint(*uv, range, uvOrientation, atEnd));
      const QmgVector3d other = OnSurface(surface, RunPoint(*uv, range, uvOrientation, !atEnd));
      // Example: if the end expected to meet p maps to a point 5 away and the opposite end to one
      // 0.01 away, the orientation flips from 1 to 0 or from 0 to 1. The comparison is strict, so
      // equal distances keep the present direction. The point returned comes from the 3D curve
      // either way.
      if (Distance(meets, p) > Distance(other, p)) coEdge.SetUVOrientation(uvOrientation == 1 ? 0 : 1);
    }
    return p;
  }
  if (uv == nullptr) return QmgVector3d();
  return OnSurface(surface, RunPoint(*uv, uv->GetInterval(), coEdge.GetUVOrientation(), atEnd));
}

// One vertex per joint of the loop, holding the end of the co-edge before
// it and the start of the one after it (both kept, not merged); then the
// loop clean-up of the B-rep tools.
void JoinCoEdges(QmLoop& loop, const QmgSurface& surface, double tolerance) {
  // Joint j lies between co-edge j-1 and co-edge j, and joint 0 wraps round to the last one. With
  // four co-edges the pairs are 3-0, 0-1, 1-2 and 2-3. With a single co-edge, previous and current
  // are the same object, and one vertex serves both ends of its edge.
  const uint32_t n = loop.GetCoEdgeCount();
  for (uint32_t j = 0; j < n; ++j) {
    QmCoEdge* previous = loop.GetCoEdge(j == 0 ? n - 1 : j - 1);
    QmCoEdge* current = loop.GetCoEdge(j);
    if (previous == nullptr || current == nullptr) ThrowStrongAssertFailed();
    // Both calls can also change the parameter-space orientation of their co-edge, so this is not
    // a pure read.
    const QmgVector3d end = CoEdgePoint(*previous, surface, tolerance, true);
    const QmgVector3d start = CoEdgePoint(*current, surface, tolerance, false);
    auto* vertex = new QmMultipleVertex();
    vertex->Append(end);
    vertex->Append(start);
    // The loop's direction and the edge's own direction differ when the orientation is not 1. A
    // reversed co-edge ends where its edge starts, so the vertex goes to the opposite end of the
    // edge.
    if (previous->GetOrientation() == 1)
      previous->SetEdgeEndVertex(vertex);
    else
      previous->SetEdgeStartVertex(vertex);
    if (current->GetOrientation() == 1)
      current->SetEdgeStartVertex(vertex);
    else
      current->SetEdgeEndVertex(vertex);
  }
  // Runs after all joints have their vertices. Without a registered clean-up the loop stays as
  // joined above.
  if (auto clean = BrepToolsServices().cleanLoopWithTolerance; clean != nullptr) clean(loop, tolerance);
}

// The loop of the face's parameter domain: four straight co-edges.
uint32_t DomainLoop(const QmFace& face, QmCstPtr<QmLoop>& out) {
  QmgDomain d;
  face.GetUVDomain(d);
  const QmgVector3d corners[4] = {QmgVector3d(d.m_min.m_dX, d.m_min.m_dY, 0), QmgVector3d(d.m_max.m_dX, d.m_min.m_dY, 0),
                                  QmgVector3d(d.m_max.m_dX, d.m_max.m_dY, 0),
                                  QmgVector3d(d.m_min.m_dX, d.m_max.m_dY, 0)};
  QmCstPtr<QmLoop> loop(new QmLoop());
  // The corners run from (min u, min v) through (max u, min v) and (max u, max v) to (min u, max
  // v). The modulo makes the fourth line go from corner 3 back to corner 0, which closes the
  // rectangle.
  for (int i = 0; i < 4; ++i) {
    QmgCountedPtr<QmgCurve> line;
    if (const uint32_t status = QmKGeomCreateLineCurve(corners[i], corners[(i + 1) % 4], 2, &line); status != 0)
      return Traced(status, __LINE__);
    AddCoEdge(*loop, 1, nullptr, line.Get(), 1);
  }
  out = loop;
  return 0;
}

// A loop of parameter-space curves only.
uint32_t UVLoop(const QmgCurve& curve, QmLoop& loop) {
  if (IsComposite(&curve)) {
    Segments segments;
    if (const uint32_t status = Decompose(curve, segments); status != 0) return Traced(status, __LINE__);
    for (uint32_t k = 0; k < segments.parts.Count(); ++k) {
      // One segment of another kind fails the whole loop. The trace records 200, but the caller
      // receives 0xFFFFFFFF.
      if (!IsUVCurveKind(segments.parts[k])) {
        Traced(200, __LINE__);
        return 0xFFFFFFFFu;
      }
      AddCoEdge(loop, 1, nullptr, segments.parts[k], 1);
    }
    return 0;
  }
  if (!IsUVCurveKind(&curve)) {
    Traced(200, __LINE__);
    return 0xFFFFFFFFu;
  }
  AddCoEdge(loop, 1, nullptr, CopyOf(curve), 1);
  return 0;
}

// A loop of 3D curves; the segments of a composite keep their senses.
uint32_t CurveLoop(const QmgCurve& curve, QmLoop& loop) {
  if (IsComposite(&curve)) {
    Segments segments;
    if (const uint32_t status = Decompose(curve, segments); status != 0) return Traced(status, __LINE__);
    // The sense becomes the co-edge's orientation along its edge. The parameter-space orientation
    // of 1 is only a starting value, which AddUVCurves or CoEdgePoint may change later.
    for (uint32_t k = 0; k < segments.parts.Count(); ++k)
      AddCoEdge(loop, segments.senses[k] == 1 ? 1 : 0, segments.parts[k], nullptr, 1);
    return 0;
  }
  AddCoEdge(loop, 1, CopyOf(curve), nullptr, 1);
  return 0;
}

// The parameter-space curves of a loop built from 3D curves.
uint32_t AddUVCurves(const QmgCurve& curve3d, const QmgCurve& uv, QmLoop& loop) {
  const bool composite3d = IsComposite(&curve3d), compositeUV = IsComposite(&uv);
  if (composite3d && compositeUV) {
    Segments segments;
    if (const uint32_t status = Decompose(uv, segments); status != 0) return Traced(status, __LINE__);
    // Three parameter-space segments against four co-edges, for instance, cannot be paired; the
    // loop then keeps its 3D curves alone, and this is not an error.
    if (segments.parts.Count() != loop.GetCoEdgeCount()) return 0;
    for (uint32_t k = 0; k < segments.parts.Count(); ++k) {
      QmCoEdge* coEdge = loop.GetCoEdge(k);
      // A segment of another kind leaves its co-edge without a parameter-space curve, but the
      // orientation is still stored.
      if (IsUVCurveKind(segments.parts[k])) coEdge->SetUVCurve(segments.parts[k]);
      coEdge->SetUVOrientation(segments.senses[k] == 1 ? 1 : 0);
    }
    return 0;
  }
  if (!composite3d && !compositeUV && IsUVCurveKind(&uv) && loop.GetCoEdgeCount() != 0)
    loop.GetCoEdge(0)->SetUVCurveAndOrientation(CopyOf(uv), 1);
  return 0;
}

}  // namespace

uint32_t CreateBrepModelOnSurface(QmgSurface& surface, const QmTArray<QmgCurve*>* curves3d,
                                  const QmTArray<QmgCurve*>* uvCurves, uint8_t domainLoop, uint8_t creationFlags,
                                  QmBrepModel*& out, void*, double tolerance) {
  out = nullptr;
  QmBrepData* created = nullptr;
  if (const uint32_t status = CreateBrepDataFromSurface(&surface, nullptr, creationFlags, created); status != 0)
    return Traced(status, __LINE__);
  QmCstPtr<QmBrepData> body(created);
  // Zero means that the body keeps the tolerance it was created with.
  if (tolerance != 0.0) body->SetTolerance(tolerance);
  QmFace* face = body->GetFace(0, nullptr, nullptr);
  if (face == nullptr) ThrowStrongAssertFailed();

  // Index of the first curve loop. With a domain loop and two curves, loop 0 is the rectangle, the
  // curves take loops 1 and 2, and the face needs three loops.
  const uint32_t first = domainLoop != 0 ? 1 : 0;
  const bool with3d = curves3d != nullptr && curves3d->GetCount() != 0;
  // The 3D curves define the loops whenever there are any; parameter-space curves define them only
  // in their absence.
  const QmTArray<QmgCurve*>* boundary = with3d ? curves3d : uvCurves;
  const uint32_t curveCount = boundary != nullptr ? boundary->GetCount() : 0;
  // The loop count is only ever raised here, never lowered.
  if (face->GetNumberOfLoops() < first + curveCount) face->SetLoopCount(first + curveCount);
  if (domainLoop != 0) {
    QmCstPtr<QmLoop> loop;
    if (const uint32_t status = DomainLoop(*face, loop); status != 0) return status;
    face->SetLoop(0, loop);
  }
  for (uint32_t i = 0; i < curveCount; ++i) {
    const QmgCurve* curve = (*boundary)[i];
    if (curve == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmLoop> loop(new QmLoop());
    const uint32_t status = with3d ? CurveLoop(*curve, *loop) : UVLoop(*curve, *loop);
    if (status != 0) return status;
    // The two lists are paired by index, so lists of different length are not combined at all. A
    // null parameter-space entry just leaves that loop with 3D curves only.
    if (with3d && uvCurves != nullptr && uvCurves->GetCount() == curves3d->GetCount() && (*uvCurves)[i] != nullptr)
      if (const uint32_t uvStatus = AddUVCurves(*curve, *(*uvCurves)[i], *loop); uvStatus != 0) return uvStatus;
    face->SetLoop(first + i, loop);
  }
  // Read back from the body, so it is valid whether or not the caller gave a tolerance.
  const double bodyTolerance = body->GetTolerance();
  for (uint32_t i = 0; i < face->GetNumberOfLoops(); ++i) {
    QmLoop* loop = face->GetLoops().m_pData[i].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    JoinCoEdges(*loop, surface, bodyTolerance);
  }
  // With the flag or with a single loop, loop 0 is outer without a search. Otherwise the search
  // needs a context, and a failed search or a negative index leaves the face's outer loop setting
  // untouched.
  if ((creationFlags & 1) != 0 || face->GetNumberOfLoops() == 1) {
    face->SetOuterLoopIndex(0);
  } else if (QmTopoContext* context = body->GetTopoContext(); context != nullptr) {
    int16_t index = -1;
    if (face->FindOuterLoopIndex(*context, index) == 0 && index >= 0) face->SetOuterLoopIndex(index);
  }
  QmBrepModel* model = nullptr;
  if (const uint32_t status = QmBrepModel::Create(body.Get(), kLegacyTrimmedSurface, model); status != 0)
    return Traced(status, __LINE__);
  out = model;
  return 0;
}

uint32_t CreateBrepModelFromSurface(QmgSurface& surface, QmBrepModel*& out) {
  out = nullptr;
  QmBrepData* created = nullptr;
  const uint8_t flags = surface.GetType() == kQmgTypeBSplineSurface ? 0 : 8;
  if (const uint32_t status = CreateBrepDataFromSurface(&surface, nullptr, flags, created); status != 0)
    return Traced(status, __LINE__);
  QmCstPtr<QmBrepData> body(created);
  QmBrepModel* model = nullptr;
  if (const uint32_t status = QmBrepModel::Create(body.Get(), kLegacyUntrimmedSurface, model); status != 0)
    return Traced(status, __LINE__);
  out = model;
  return 0;
}

QmgSurface* GetSingleFaceSurface(const QmBrepModel& model) {
  const QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return nullptr;
  const uint32_t faces = body->CountFaces();
  QmgSurface* shared = nullptr;
  for (uint32_t i = 0; i < faces; ++i) {
    const QmFace* face = body->GetFace(i, nullptr, nullptr);
    QmgSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
    // Surfaces are compared by address, so two equal surfaces held as separate objects count as
    // different. One face without a surface also makes the answer null, as does a model with no
    // faces.
    if (surface == nullptr || (shared != nullptr && surface != shared)) return nullptr;
    shared = surface;
  }
  return shared;
}

QmgSurface* GetSingleFaceSurfaceInMemory(const QmBrepModel& model) {
  // The guard lives until the function returns, so it covers the whole search. It takes a
  // non-const pointer, hence the cast.
  QmStepProtectedInMemory guard(const_cast<QmBrepModel*>(&model));
  return GetSingleFaceSurface(model);
}
