/*
 * Rebuilds cones whose radius at the placement is nearly zero and moves the parameter data of
 * their faces along. RelocateApexConePlacements filters the faces and hands them to stReplaceCone,
 * which measures the face through stWorkingDomain and builds a shifted copy of its cone. The copy
 * and its parameter shift are kept in a map keyed by the old surface, so later faces on the same
 * cone reuse them. Such a face then gets the new surface, and its stored domain and UV curves move
 * by the recorded amounts; these steps belong together, or the curves would no longer lie under
 * their edges.
 */
#include "topology/tools/QmRelocateApexConePlacements.h"

#include <cmath>
#include <map>
#include <set>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kUnit = u"topology/tools/kerneltools_geometry";

// Adds the box b to the accumulated box a (an invalid a becomes b).
void stAddBox(QmgBox& a, const QmgBox& b) {
  if (!b.IsValid()) return;
  if (!a.IsValid()) {
    a = b;
    return;
  }
  a.m_min = QmgVector3d(std::fmin(a.m_min.m_dX, b.m_min.m_dX), std::fmin(a.m_min.m_dY, b.m_min.m_dY),
                        std::fmin(a.m_min.m_dZ, b.m_min.m_dZ));
  a.m_max = QmgVector3d(std::fmax(a.m_max.m_dX, b.m_max.m_dX), std::fmax(a.m_max.m_dY, b.m_max.m_dY),
                        std::fmax(a.m_max.m_dZ, b.m_max.m_dZ));
}

// The rectangle of parameters the face covers: the box of its UV curves
// and of the 3D box's corners found on the cone, else the face's domain.
QmgDomain stWorkingDomain(const QmFace& face, const QmgSurface& cone) {
  QmgBox box3d;
  QmgBox uvBox;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    for (uint32_t k = 0; loop != nullptr && k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      if (coEdge == nullptr) continue;
      const QmEdge* edge = coEdge->GetEdge();
      if (edge != nullptr && edge->GetCurve() != nullptr) {
        const QmgInterval interval = edge->GetInterval();
        QmgBox b;
        if (edge->GetCurve()->ComputeBox(&interval, &b) == 0) stAddBox(box3d, b);
      }
      if (const QmgCurve* uv = coEdge->GetUVCurve()) {
        const QmgInterval interval = uv->GetInterval();
        QmgBox b;
        if (uv->ComputeBox(&interval, &b) == 0) {
          b.m_min.m_dZ = b.m_max.m_dZ = 0.0;
          stAddBox(uvBox, b);
        }
      }
    }
  }
  if (box3d.IsValid()) {
    for (int n = 0; n < 8; ++n) {
      // The integer divisions walk round the bottom of the box and then the top: n = 0, 1, 2, 3
      // give (min, min), (max, min), (max, max), (min, max) in x and y at the lower z, and n = 4
      // to 7 repeat this at the upper z.
      const QmgVector3d corner(((n + 1) / 2) % 2 ? box3d.m_max.m_dX : box3d.m_min.m_dX,
                               (n / 2) % 2 ? box3d.m_max.m_dY : box3d.m_min.m_dY,
                               n >= 4 ? box3d.m_max.m_dZ : box3d.m_min.m_dZ);
      QmgVector2d uv;
      // A corner that cannot be inverted is skipped; the others only widen the box, so the result
      // may exceed the face.
      if (cone.InvertPoint(corner, nullptr, &uv) == 0) {
        const QmgVector3d p(uv.m_dX, uv.m_dY, 0.0);
        stAddBox(uvBox, QmgBox(p.m_dX, p.m_dY, 0.0, p.m_dX, p.m_dY, 0.0));
      }
    }
  }
  if (uvBox.IsValid()) return QmgDomain(uvBox.m_min.m_dX, uvBox.m_min.m_dY, uvBox.m_max.m_dX, uvBox.m_max.m_dY);
  QmgDomain domain;
  face.GetUVDomain(domain);
  return domain;
}

// The replacement of one cone and the shift of its parameters.
struct Replacement {
  QmgCountedPtr<QmgSurface> m_pCone;
  double m_dShiftU = 0.0;
  double m_dShiftV = 0.0;
};

// The replacement cone placed at the level of the face's far end; false
// (nothing to do) when that end lies within the tolerance of the axis.
uint32_t stReplaceCone(const QmFace& face, const QmgCone& cone, double tolerance, bool& replaced,
                       Replacement& out) {
  replaced = false;
  const QmgDomain d = stWorkingDomain(face, cone);
  const QmgAxis2Placement& placement = cone.GetPlacement();
  // Two opposite corners are enough: the distance from the axis depends on one of the two
  // parameters only, and both ends of either parameter occur among them.
  const QmgVector2d corners[2] = {QmgVector2d(d.m_min.m_dX, d.m_min.m_dY), QmgVector2d(d.m_max.m_dX, d.m_max.m_dY)};
  double distances[2] = {0.0, 0.0};
  double levels[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    QmgVector3d p;
    // A failed evaluation or projection counts as nothing to do: the status is 0 and replaced
    // stays false.
    if (cone.Evaluate(corners[k], &p) != 0) return 0;
    if (QmKGeomProjectPointOnLine(placement.m_origin, placement.m_zAxis, p, &levels[k]) != 0) return 0;
    distances[k] = std::sqrt((p - (placement.m_origin + placement.m_zAxis * levels[k])).SquaredLength());
  }
  // The end farther from the axis wins; with distances 2 and 7 the upper corner is chosen, as it
  // is on a tie.
  const int chosen = distances[0] > distances[1] ? 0 : 1;
  if (tolerance > distances[chosen]) return 0;
  QmgCountedPtr<QmgSurface> copy;
  uint32_t status = cone.Clone(&copy);
  if (status != 0 || !copy) return QmToolTrace(status != 0 ? status : kQmToolOutOfMemory, kUnit, __LINE__);
  QmgCone& moved = static_cast<QmgCone&>(*copy);
  QmgAxis2Placement at = placement;
  at.m_origin = placement.m_origin + placement.m_zAxis * levels[chosen];
  at.Update();
  if ((status = moved.SetPlacement(at)) != 0) return QmToolTrace(status, kUnit, __LINE__);
  // The radius the cone has at that level, its sign kept: every point of
  // the face stays where it was.
  const double radius = cone.m_dRadius + levels[chosen] * cone.TanOfSemiAngle();
  // For radius 0, tangent 0.5 and level 10 the new radius is 5; the next line then gives an apex
  // parameter of -10, where 5 + (-10) * 0.5 is zero.
  moved.m_dRadius = radius;
  moved.m_dApexParameter = -radius * std::cos(moved.m_dSemiAngle) / std::sin(moved.m_dSemiAngle);
  const bool swapped = cone.HasReversedOrientation();
  // The chosen end becomes parameter 0 on the copy, in u when the cone's orientation is reversed
  // and in v otherwise. If v runs from 0 to 10 and the far end is at 10, the shift is -10 and the
  // range becomes -10 to 0.
  out.m_dShiftU = swapped ? -corners[chosen].m_dX : 0.0;
  out.m_dShiftV = swapped ? 0.0 : -corners[chosen].m_dY;
  const QmgDomain old = cone.GetDomain();
  const QmgDomain shifted(old.m_min.m_dX + out.m_dShiftU, old.m_min.m_dY + out.m_dShiftV,
                          old.m_max.m_dX + out.m_dShiftU, old.m_max.m_dY + out.m_dShiftV);
  if ((status = moved.Extend(shifted)) != 0 || (status = moved.SetUVDomain(shifted)) != 0)
    return QmToolTrace(status, kUnit, __LINE__);
  out.m_pCone = copy;
  replaced = true;
  return 0;
}

}  // namespace

uint32_t RelocateApexConePlacements(QmBrepData* body, double tolerance) {
  if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  QmTArray<QmFace*> faces;
  uint32_t result = body->GetFaces(faces, nullptr);
  if (result != 0) return QmToolTrace(result, kUnit, __LINE__);
  std::map<const QmgSurface*, Replacement> replacements;
  // UV curves shared between co-edges move once.
  std::set<const QmgCurve*> moved;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace& face = *faces[i];
    const QmgSurface* surface = face.GetSurface();
    if (surface == nullptr || surface->GetType() != kQmgTypeCone) continue;
    const QmgCone& cone = static_cast<const QmgCone&>(*surface);
    if (std::fabs(cone.m_dRadius) > tolerance) continue;
    auto found = replacements.find(surface);
    if (found == replacements.end()) {
      Replacement replacement;
      bool replaced = false;
      const uint32_t status = stReplaceCone(face, cone, tolerance, replaced, replacement);
      // A failure is remembered but does not stop the loop; a later failure overwrites it.
      if (status != 0) result = status;
      // Nothing is recorded for a cone that was not replaced, so another face on it, reaching
      // farther, can still trigger the replacement.
      if (!replaced) continue;
      found = replacements.emplace(surface, replacement).first;
    }
    const Replacement& replacement = found->second;
    // Keep the old cone alive while the face's domain is moved.
    const QmgCountedPtr<QmgSurface> old(const_cast<QmgSurface*>(surface));
    face.SetSurface(replacement.m_pCone.Get());
    if (replacement.m_dShiftU == 0.0 && replacement.m_dShiftV == 0.0) continue;
    // A face that uses the domain of its surface already sees the shifted one through the copy;
    // only a domain of its own needs moving.
    if (!face.UsesSurfaceDomain()) {
      const QmgDomain own = face.GetStoredUVDomain();
      if (!own.IsEmpty())
        face.SetUVDomain(QmgDomain(own.m_min.m_dX + replacement.m_dShiftU, own.m_min.m_dY + replacement.m_dShiftV,
                                   own.m_max.m_dX + replacement.m_dShiftU, own.m_max.m_dY + replacement.m_dShiftV));
    }
    QmgAxis2Placement translation;
    translation.m_origin = QmgVector3d(replacement.m_dShiftU, replacement.m_dShiftV, 0.0);
    translation.Update();
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      QmLoop* loop = face.GetLoop(l);
      for (uint32_t k = 0; loop != nullptr && k < loop->GetCoEdgeCount(); ++k) {
        QmgCurve* uv = loop->GetCoEdge(k) != nullptr ? loop->GetCoEdge(k)->GetUVCurve() : nullptr;
        if (uv != nullptr && moved.insert(uv).second) uv->Transform(translation);
      }
    }
  }
  return result;
}

}  // namespace QmKernelTools
