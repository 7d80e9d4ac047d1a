/*
 * Linear parameter maps are taken off the surfaces of a body's faces and applied to the faces' UV
 * data instead, so that each face keeps its shape. Every face goes through the same steps: get a
 * surface that may be written to, change it, note the scale and offset used, and pass exactly
 * these to MapFaceUV. The reset walk also records whether a mapped bound landed far out, and in
 * that case a second walk recentres planes and cylinders. The first failure ends a walk, with
 * earlier faces already changed.
 */
#include "topology/tools/QmResetSurfaceParameterizations.h"

#include <algorithm>
#include <cmath>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

// Serves both as the farthest position a bound may have and as the width from which stFar no
// longer calls a domain far.
constexpr double kFarBound = 12345.0;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kBrepDataToolsUnit, line); }

// Only 0 and 1 trade places; any other orientation value passes through unchanged.
uint8_t stFlipped(uint8_t orientation) { return orientation == 0 ? 1 : orientation == 1 ? 0 : orientation; }

uint32_t stCheckBody(QmBrepData* body) {
  if (body == nullptr) return Trace(kQmToolBadArgument, __LINE__);
  const QmTopoContext* context = body->GetTopoContext();
  if (context == nullptr) return Trace(kQmToolMissing, __LINE__);
  // Surfaces may be shared between the bodies of one context.
  if (context->GetNumberOfBodies() > 1) return kQmToolRefused;
  return 0;
}

// Calls visit(shell, index of the face in the shell, face) for every face
// with a surface; a non-zero result ends the walk. A body with null
// entries is refused.
template <class Visit>
uint32_t stForEachFace(QmBrepData& body, Visit visit) {
  uint32_t status = 0;
  try {
    // The visitor's status is kept outside the lambda because the walk itself understands only go
    // on or stop. Faces without a surface leave it at 0 and the walk continues.
    qm::topocheck::ForEachFaceWhile(body, [&](QmFace& face, QmShell& shell, uint32_t index) {
      if (face.GetSurface() != nullptr) status = visit(shell, index, face);
      return status == 0;
    });
  } catch (...) {
    // Also catches what the visitor throws, so callers see a status and no exception.
    return Trace(kQmToolException, __LINE__);
  }
  return status;
}

// The maps become the identity on their mapped intervals (of the same
// kinds). outOfRange is set when a mapped bound lies beyond 12345.
uint32_t stResetSurfaceParameterMaps(QmgSurface& surface, double (&scale)[2], double (&offset)[2], bool& outOfRange,
                                     bool& changed) {
  // Stays false when both maps are the identity already, which tells the caller that the UV data
  // needs no mapping.
  changed = false;
  surface.GetParameterScales(&scale[0], &scale[1]);
  surface.GetParameterOffsets(&offset[0], &offset[1]);
  if (scale[0] == 1.0 && scale[1] == 1.0 && offset[0] == 0.0 && offset[1] == 0.0) return 0;
  const QmgDomain d = surface.GetDomain();
  // The domain is read before the maps are cleared, as the test needs the old bounds. Scale 2 and
  // offset 20000 take [0, 10] to [20000, 20020] and set the flag. It is never cleared here, so it
  // adds up over all faces.
  for (double b : {scale[0] * d.m_min.m_dX + offset[0], scale[0] * d.m_max.m_dX + offset[0],
                   scale[1] * d.m_min.m_dY + offset[1], scale[1] * d.m_max.m_dY + offset[1]})
    if (b < -kFarBound || b > kFarBound) outOfRange = true;
  if (uint32_t r = surface.SetParameterMaps(1.0, 0.0, 1.0, 0.0); r != 0) return Trace(r, __LINE__);
  changed = true;
  return 0;
}

// An offset surface can have identity maps of its own and still reach its basis through mapped
// parameters, so HasParameterMaps on the face's surface is not enough.
bool stIsOffsetOfMappedBasis(const QmgSurface& surface) {
  if (surface.GetType() != kQmgTypeOffsetSurface) return false;
  const QmgSurface* basis = static_cast<const QmgOffsetSurface&>(surface).GetBasisSurface();
  return basis != nullptr && basis->HasParameterMaps();
}

// A private copy of the face's surface (with a private copy of its basis).
QmgSurface* stTakeOwnSurface(QmFace& face) {
  // Cloned without asking whether the surface is shared, because the caller goes on to edit the
  // basis in place.
  QmCstPtr<QmgSurface> copy(face.GetSurface()->Clone());
  if (!copy) {
    Trace(kQmToolOutOfMemory, __LINE__);
    return nullptr;
  }
  face.SetSurface(copy.Get());
  return face.GetSurface();
}

// The basis of an offset surface loses its maps; the offset surface's own
// maps take them over, so that its parameters still reach the same basis
// points.
uint32_t stResetOffsetBasis(QmgOffsetSurface& surface, bool& outOfRange) {
  QmgSurface* basis = surface.GetBasisSurface();
  double scale[2] = {1.0, 1.0}, offset[2] = {0.0, 0.0};
  bool changed = false;
  if (uint32_t r = stResetSurfaceParameterMaps(*basis, scale, offset, outOfRange, changed); r != 0) return r;
  if (!changed) return 0;
  for (int d = 0; d < 2; ++d) {
    QmgParam1d* map = surface.GetParameterization(d);
    if (map == nullptr) return Trace(kQmToolMissing, __LINE__);
    // With u and v swapped, the offset surface's first map feeds the basis's second direction, so
    // the basis values are taken crosswise.
    const int own = surface.IsUVSwapped() ? 1 - d : d;
    // The two maps are chained, own map first. With 4t + 5 on the offset surface and 2x + 3 on the
    // basis, the new map is 8t + 13: t = 1 gave 9 and then 21, and gives 21 directly.
    map->SetOffset(scale[own] * map->GetOffset() + offset[own]);
    map->SetScale(scale[own] * map->GetScale());
  }
  return 0;
}

// [20000, 20100] is far. [-20000, 20000] is not, as it is too wide to fit within the bounds
// however it is moved. A far range is narrower than 12345, so centring always brings it inside.
bool stFar(double lo, double hi) { return !(-kFarBound <= lo && hi <= kFarBound) && hi - lo < kFarBound; }

// The shift that centres [lo, hi] on zero.
double stCentringShift(double lo, double hi) { return -lo - (hi - lo) / 2; }

// For u in [20000, 20100] the shift is -20000 - 50 = -20050, giving [-50, 50]. With unit scales
// the plane then moves by +20050 along its x axis, so that the point once at 20000 and now at -50
// stays where it was.
uint32_t stRecenterPlaneDomain(QmgSurface& plane, const QmgDomain& d, bool uFar, bool vFar, double (&shift)[2]) {
  shift[0] = uFar ? stCentringShift(d.m_min.m_dX, d.m_max.m_dX) : 0.0;
  shift[1] = vFar ? stCentringShift(d.m_min.m_dY, d.m_max.m_dY) : 0.0;
  const QmgDomain moved(d.m_min.m_dX + shift[0], d.m_min.m_dY + shift[1], d.m_max.m_dX + shift[0],
                        d.m_max.m_dY + shift[1]);
  if (uint32_t r = plane.SetDomain(moved); r != 0) return Trace(r, __LINE__);
  // Each point keeps its place under the new parameters.
  const QmgAxis2Placement& p = plane.GetPlacement();
  QmgAxis2Placement translation;
  translation.m_origin = (p.m_xAxis * (shift[0] * p.m_scale.m_dX) + p.m_yAxis * (shift[1] * p.m_scale.m_dY)) * -1.0;
  translation.Update();
  if (uint32_t r = plane.Transform(translation, nullptr); r != 0) return Trace(r, __LINE__);
  return 0;
}

// One direction: the height (v) moves the placement along the axis; the
// angle (u) moves by whole periods only, which leaves every point in place.
uint32_t stRecenterCylinderDomain(QmgSurface& cylinder, const QmgDomain& d, bool uFar, bool vFar, double (&shift)[2]) {
  shift[0] = shift[1] = 0.0;
  if (uFar) {
    const double period = d.m_max.m_dX - d.m_min.m_dX;
    const double turn = cylinder.IsPeriodicInDirection(true) ? cylinder.GetPeriod(true) : 0.0;
    // Without a period, u cannot be shifted without moving points along the circle, so the
    // cylinder is left alone.
    if (!(turn > 0.0) || !(period > 0.0)) return 0;
    // Rounded to whole turns, so the result is near zero but not necessarily centred. With a
    // period of 360, [36000, 36180] asks for -36090, or -100.25 turns; 100 turns are taken and the
    // range becomes [0, 180].
    shift[0] = std::round(stCentringShift(d.m_min.m_dX, d.m_max.m_dX) / turn) * turn;
  } else if (vFar) {
    shift[1] = stCentringShift(d.m_min.m_dY, d.m_max.m_dY);
  }
  if (shift[0] == 0.0 && shift[1] == 0.0) return 0;
  const QmgDomain moved(d.m_min.m_dX + shift[0], d.m_min.m_dY + shift[1], d.m_max.m_dX + shift[0],
                        d.m_max.m_dY + shift[1]);
  if (uint32_t r = cylinder.SetDomain(moved); r != 0) return Trace(r, __LINE__);
  if (shift[1] != 0.0) {
    // One unit of v covers sv times the placement's z scale along the axis. With sv = 2 and a z
    // scale of 1, a shift of -20050 moves the origin by +40100.
    double sv = 1.0;
    cylinder.GetParameterScales(nullptr, &sv);
    QmgAxis2Placement placement = cylinder.GetPlacement();
    placement.m_origin =
        placement.m_origin - placement.m_zAxis * (shift[1] * sv * placement.m_scale.m_dZ);
    placement.Update();
    if (uint32_t r = cylinder.SetPlacement(placement); r != 0) return Trace(r, __LINE__);
  }
  return 0;
}

uint32_t stRecenter(QmBrepData& body) {
  return stForEachFace(body, [](QmShell&, uint32_t, QmFace& face) -> uint32_t {
    const QmgDomain d = face.GetSurface()->GetDomain();
    const bool uFar = stFar(d.m_min.m_dX, d.m_max.m_dX), vFar = stFar(d.m_min.m_dY, d.m_max.m_dY);
    if (!uFar && !vFar) return 0;
    const uint32_t type = face.GetSurface()->GetType();
    if (type != kQmgTypePlane && type != kQmgTypeCylinder) return 0;
    QmgSurface* surface = TakeWritableSurface(face);
    if (surface == nullptr) return kQmToolMissing;
    double shift[2] = {0.0, 0.0};
    const uint32_t r = type == kQmgTypePlane ? stRecenterPlaneDomain(*surface, d, uFar, vFar, shift)
                                             : stRecenterCylinderDomain(*surface, d, uFar, vFar, shift);
    if (r != 0) return r;
    if (shift[0] == 0.0 && shift[1] == 0.0) return 0;
    // The UV data gets the very shift the domain got; any difference would slide the face over its
    // surface.
    return MapFaceUV(face, 1.0, 1.0, shift[0], shift[1]);
  });
}

uint32_t stRecenterFarParameterDomains(QmBrepData* body) {
  if (uint32_t r = stCheckBody(body); r != 0) return r;
  return stRecenter(*body);
}

}  // namespace

uint32_t RecenterFarParameterDomains(QmBrepData* body) {
  return RunGuarded([&] { return stRecenterFarParameterDomains(body); });
}

namespace {

uint32_t stResetSurfaceParameterizations(QmBrepData* body) {
  if (uint32_t r = stCheckBody(body); r != 0) return r;
  bool outOfRange = false;
  uint32_t r = stForEachFace(*body, [&outOfRange](QmShell& shell, uint32_t index, QmFace& face) -> uint32_t {
    const bool offsetWithMaps = stIsOffsetOfMappedBasis(*face.GetSurface());
    if (!face.GetSurface()->HasParameterMaps() && !offsetWithMaps) return 0;
    QmgSurface* surface = offsetWithMaps ? stTakeOwnSurface(face) : TakeWritableSurface(face);
    if (surface == nullptr) return kQmToolMissing;
    // The basis comes first: its maps are folded into the offset surface's own maps, which the
    // next step clears and reports. In the other order the offset surface would end up with maps
    // again.
    if (offsetWithMaps)
      if (uint32_t s = stResetOffsetBasis(static_cast<QmgOffsetSurface&>(*surface), outOfRange); s != 0) return s;
    double scale[2] = {1.0, 1.0}, offset[2] = {0.0, 0.0};
    bool changed = false;
    if (uint32_t s = stResetSurfaceParameterMaps(*surface, scale, offset, outOfRange, changed); s != 0) return s;
    // Also reached when basis and own maps cancel out, such as scales 2 and 0.5 without offsets.
    // The face's UV data is then right as it is.
    if (!changed) return 0;
    face.AttachLoops();
    if (uint32_t s = MapFaceUV(face, scale[0], scale[1], offset[0], offset[1]); s != 0) return s;
    // A negative product mirrors the parameter plane, which reverses the surface normal and the
    // sense of the loops, so both orientations are flipped to match. Scales (-1, 2) need this;
    // (-1, -1) are only a half turn and do not.
    if (scale[0] * scale[1] < 0) {
      shell.SetFace(index, QmCstPtr<QmFace>(&face), stFlipped(shell.GetFaceOrientation(index)));
      for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
        if (QmLoop* loop = face.GetLoop(l); loop != nullptr) loop->SetOrientation(stFlipped(loop->GetOrientation()));
    }
    return 0;
  });
  if (r != 0) return r;
  if (outOfRange) {
    // Runs once the maps of the whole body are cleared, and looks at every face again, not only at
    // those that set the flag. Domains that are too wide and other surface types are passed over.
    r = stRecenter(*body);
    if (r != 0) return Trace(r, __LINE__);
  }
  return 0;
}

}  // namespace

uint32_t ResetSurfaceParameterizations(QmBrepData* body) {
  return RunGuarded([&] { return stResetSurfaceParameterizations(body); });
}

}  // namespace QmBrepDataTools
