// General transformation of a B-rep body (see QmMakeGeneralTransform.h).
#include "topology/tools/QmMakeGeneralTransform.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/QmWritableGeometry.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTransformedGeometryMap.h"
#include "topology/tools/QmUnsharedSurfaces.h"

namespace {

constexpr char16_t kUnit[] = u"topology/tools/makegeneraltransform";
// Behaviour bit 8 of a topology context refuses the general transformation.
constexpr uint8_t kRefusesGeneralTransform = 0x08;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// Both members are references, so the placement and factors passed in must outlive the mapping.
// The factors act first, in the body's own coordinates; the placement's scale, axes and origin
// follow.
struct Mapping {
  const QmgAxis2Placement& placement;
  const QmgVector3d& factors;

  // With unit axes and scale, origin (1, 0, 0) and factors (2, 1, 1), the point (3, 4, 5) becomes
  // (7, 4, 5).
  QmgVector3d Apply(const QmgVector3d& p) const {
    const QmgAxis2Placement& q = placement;
    return q.m_origin + q.m_xAxis * (q.m_scale.m_dX * factors.m_dX * p.m_dX) +
           q.m_yAxis * (q.m_scale.m_dY * factors.m_dY * p.m_dY) + q.m_zAxis * (q.m_scale.m_dZ * factors.m_dZ * p.m_dZ);
  }
  // The determinant of the linear part.
  double Determinant() const {
    // The origin plays no part, since a translation changes neither volume nor handedness. Unit
    // axes with factors (1, 1, -1) give -1, which marks a mirror.
    const QmgAxis2Placement& q = placement;
    const QmgVector3d x = q.m_xAxis * (q.m_scale.m_dX * factors.m_dX);
    const QmgVector3d y = q.m_yAxis * (q.m_scale.m_dY * factors.m_dY);
    const QmgVector3d z = q.m_zAxis * (q.m_scale.m_dZ * factors.m_dZ);
    return x.Cross(y).Dot(z);
  }
};

bool IsFinite(const QmgVector3d& v) { return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ); }

// Factors and placement that map space onto space.
bool IsUsable(const Mapping& m) {
  const QmgAxis2Placement& q = m.placement;
  if (!IsFinite(m.factors) || !IsFinite(q.m_origin) || !IsFinite(q.m_xAxis) || !IsFinite(q.m_yAxis) ||
      !IsFinite(q.m_zAxis) || !IsFinite(q.m_scale))
    return false;
  // The volume the scaled axes would span if they were perpendicular. Comparing the determinant
  // with it judges the shape of the frame and not its size: a uniform factor of 0.001 gives 1e-9
  // for both and passes, while unit axes (1, 0, 0), (1, 1e-13, 0), (0, 0, 1) give 1e-13 against
  // about 1 and are refused.
  const double size = std::sqrt(q.m_xAxis.SquaredLength() * q.m_yAxis.SquaredLength() * q.m_zAxis.SquaredLength()) *
                      std::fabs(q.m_scale.m_dX * q.m_scale.m_dY * q.m_scale.m_dZ *
                                m.factors.m_dX * m.factors.m_dY * m.factors.m_dZ);
  const double det = m.Determinant();
  // A zero factor or axis makes the size 0 and is refused here; finite inputs whose product
  // overflows fail on the determinant.
  return std::isfinite(det) && size > 0.0 && std::fabs(det) > 1e-12 * size;
}

// Moves the stored point, or each point of a multiple vertex, in place. It keeps no record of
// having run, so the caller must see to it that a vertex comes here once. A vertex of another
// class is left alone and still yields 0.
uint32_t stTransformVertex(QmVertex& vertex, const Mapping& m) {
  if (auto* unique = dynamic_cast<QmUniqueVertex*>(&vertex)) {
    unique->SetPoint(m.Apply(unique->m_point));
  } else if (auto* multiple = dynamic_cast<QmMultipleVertex*>(&vertex)) {
    QmVertexPointBlock& points = multiple->GetPoints();
    for (uint32_t i = 0; i < points.GetCount(); ++i) points.SetAt(i, m.Apply(points.GetAt(i)));
  }
  return 0;
}

// Ends first, then the curve. Vertices are shared between edges, so the run record decides whether
// an end still has to be moved; the edge itself is recorded by the caller.
uint32_t stTransformEdge(QmTransformedGeometryMap& run, QmEdge& edge, const Mapping& m) {
  for (QmVertex* vertex : {edge.GetStartVertex(), edge.GetEndVertex()}) {
    uint32_t done = 0;
    // Lookup gives 0 for a key already recorded. On a closed edge with one vertex at both ends,
    // the second pass stops here, so the point is not mapped twice.
    if (vertex == nullptr || run.Lookup(vertex, done) == 0) continue;
    if (const uint32_t s = stTransformVertex(*vertex, m); s != 0) return s;
    // Recorded only after success. The stored 1 is not read anywhere; what counts is that the key
    // is present.
    run.SetAt(vertex, 1);
  }
  // A curve that something outside the body also holds is cloned first.
  QmGeometryCopyMap copies;
  uint32_t status = 0;
  QmgCurve* curve = QmTakeWritableCurve(edge.m_pCurve, copies, status);
  if (status != 0) return status;
  if (curve != nullptr) {
    if (const uint32_t s = curve->Transform(m.placement, &m.factors); s != 0) return s;
  }
  return 0;
}

// Edges are transformed at once, but the surface is only noted by the address of the face's
// pointer. Several faces may hold one surface, so surfaces wait until the slots of the whole body
// are known. The addresses require that the faces stay alive and in place until then.
uint32_t stTransformFaceBoundary(QmTransformedGeometryMap& run, QmFace& face, const Mapping& m,
                                 std::vector<QmgCountedPtr<QmgSurface>*>& slots) {
  slots.push_back(&face.m_pSurface);
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      uint32_t done = 0;
      // An edge between two faces is met once from each side, and a seam edge twice in one face;
      // only the first meeting transforms it.
      if (edge == nullptr || run.Lookup(edge, done) == 0) continue;
      if (const uint32_t s = stTransformEdge(run, *edge, m); s != 0) return s;
      run.SetAt(edge, 1);
    }
  }
  return 0;
}

}  // namespace

namespace QmKernelTools {

// Refusals come before the first change to the body. After that the order matters: shared geometry
// is separated, boundaries are mapped while surfaces are gathered, surfaces are mapped, and the
// loops are attached last.
uint32_t MakeGeneralTransform(QmBrepData& body, const QmgAxis2Placement& placement, const QmgVector3d& factors) {
  const QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return Trace(kQmToolMissing, __LINE__);
  if ((context->GetBehaviour() & kRefusesGeneralTransform) != 0) return Trace(kQmToolBadArgument, __LINE__);
  if (context->GetNumberOfBodies() != 1 || !context->HasBody(&body)) return Trace(kQmToolRefused, __LINE__);
  const Mapping m{placement, factors};
  if (!IsUsable(m)) return Trace(kQmToolBadArgument, __LINE__);

  // 2. The run record; geometry shared inside the body copied once.
  QmTransformedGeometryMap run;
  // The run record knows vertices and edges but not curves, so it cannot tell that two edges hold
  // the same curve. Hence this step precedes the walk.
  if (const uint32_t s = body.DuplicateSharedGeometry(true, true); s != 0) return Trace(s, __LINE__);
  const bool mirror = m.Determinant() < 0.0;
  // 4. Vertices and edge curves once each, surfaces gathered; face
  // orientations flipped by a mirror.
  std::vector<QmgCountedPtr<QmgSurface>*> slots;
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexes();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = connex->GetShell(s);
      if (shell == nullptr) continue;
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        QmFace* face = shell->GetFace(f);
        if (face == nullptr) continue;
        if (const uint32_t status = stTransformFaceBoundary(run, *face, m, slots); status != 0)
          return Trace(status, __LINE__);
        // The orientation belongs to the shell's use of the face, so it is flipped per shell even
        // when the face's edges were already done. A mirror swaps 0 and 1; the value 2 is kept as
        // it is.
        const uint8_t orientation = shell->GetFaceOrientation(f);
        if (mirror && orientation != 2) shell->SetFace(f, QmCstPtr<QmFace>(face), orientation == 1 ? 0 : 1);
      }
    }
  }
  // 5. and 6. Each distinct surface once, on a copy of its own.
  std::vector<QmUnsharedSurface> copies;
  if (const uint32_t s = QmUnshareSurfaceSlots(slots, copies, kUnit); s != 0) return Trace(s, __LINE__);
  // Walking the copies and not the slots keeps a surface used by several faces from being
  // transformed once per face.
  for (const QmUnsharedSurface& c : copies)
    if (const uint32_t s = c.copy->Transform(placement, &factors); s != 0) return Trace(s, __LINE__);
  // 7. Loops and co-edges on the transformed surfaces.
  QmTArray<QmFace*> faces;
  // The surfaces were exchanged through the gathered slots and not through SetSurface, so the
  // loops are attached again here, once the surfaces have their final shape.
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) faces[i]->AttachLoops();
  // The stored box no longer holds: its level becomes none.
  body.SetFlags(static_cast<uint8_t>(body.GetFlags() & ~kQmBodyBoxLevelMask));
  return 0;
}

uint32_t MakeGeneralTransform(QmBrepData& body, const QmgVector3d& factors) {
  return MakeGeneralTransform(body, QmgAxis2Placement(), factors);
}

uint32_t MakeFlipZ(QmBrepData& body) { return MakeGeneralTransform(body, QmgVector3d(1.0, 1.0, -1.0)); }

}  // namespace QmKernelTools
