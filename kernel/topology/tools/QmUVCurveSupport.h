#pragma once
// Pieces shared by the UV-curve tools of the B-rep data tools: the record
// of a chain of joined co-edges, the seam-only loop test, the box and
// inside tests on parameter domains, and the translation of a UV curve.
// Internal to the tools (not exported).
#include <cstdint>
#include <new>

#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"

class QmBrepData;
class QmCoEdge;
class QmFace;
class QmLoop;
class QmgSurface;

namespace QmBrepDataTools {

// The unit the UV-curve tools trace their failures under.
inline constexpr const char16_t* kBrepDataToolsUnit = u"topology/tools/brepdatatools";

// One chain of consecutive co-edges of a loop: its UV box, the indices of
// its first and last co-edge (cyclic from first to last), a tolerance (set
// by the diagnosis only), the UV start of the first and end of the last.
struct UVChain {
  QmgDomain box;
  uint32_t first = 0;
  uint32_t last = 0;
  double tolerance = 0.0;
  QmgVector2d start;
  QmgVector2d end;
};

// The faces of the body in body order. 0; 20 for a null body; the failure
// of the listing (both traced).
uint32_t ListFaces(const QmBrepData* body, QmTArray<QmFace*>& faces);

// The face's surface; null for a null face or a face without surface.
const QmgSurface* SurfaceOf(const QmFace* face);

// Calls visit(face, surface, stop) for every face of the body that has a
// surface (with allUVCurves, only those whose co-edges all have UV
// curves), in body order. A non-zero result, or stop set, ends the walk;
// the result is returned. 20 for a null body; the failure of the listing.
template <class Visit>
uint32_t ForEachSurfaceFace(QmBrepData* body, bool allUVCurves, Visit visit);

// A loop on a surface closed in one direction only whose every co-edge has
// another co-edge of its neighbour ring in the same loop (true for an
// empty loop); false when the surface is closed in both directions.
bool IsSeamOnlyLoop(const QmLoop& loop, bool closedU, bool closedV);

// The surface closes in the direction within the tolerance; a direction
// whose parameter map spans its whole period is closed also when the other
// direction is unbounded (the open height of a cylinder).
bool IsClosedDirection(const QmgSurface& surface, bool uDirection, double tolerance);

// The box takes the point (an empty box becomes that point).
void ExtendDomain(QmgDomain& box, const QmgVector2d& point);

// Both bounds of the box lie in the domain in u and in v, each direction
// widened by (|min| + |max| + 1) 1e-12.
bool IsDomainInside(const QmgDomain& box, const QmgDomain& domain);

// Moves the co-edge's UV curve by (su, sv): a moved copy takes the place
// of the curve, so that a curve held elsewhere stays, and a failed move
// leaves the co-edge as it was. 0; 200 without UV curve; 20 for a shift
// that is not finite; the failure of the move (traced).
uint32_t TranslateUVCurve(QmCoEdge& coEdge, double su, double sv);

// The same with the linear map (u, v) -> (scaleU u + su, scaleV v + sv).
uint32_t MapUVCurve(QmCoEdge& coEdge, double scaleU, double scaleV, double su, double sv);

// The face's stored UV domain (when valid) and every UV curve of the face
// follow the map (u, v) -> (su u + ou, sv v + ov). 0, or the first failure
// of a curve (the curves before it are mapped).
uint32_t MapFaceUV(QmFace& face, double su, double sv, double ou, double ov);

// The face's surface ready to be changed: a surface held elsewhere too is
// replaced on the face by a clone first. Null (traced) when the face has
// no surface or no clone can be made.
QmgSurface* TakeWritableSurface(QmFace& face);

bool HasAllUVCurves(const QmFace& face);

uint32_t TraceException(bool allocation);

// Runs a tool so that no exception leaves it: an allocation failure gives
// 305, any other exception 301 (both traced).
template <class Tool>
uint32_t RunGuarded(Tool tool) noexcept {
  try {
    return tool();
  } catch (const std::bad_alloc&) {
    return TraceException(true);
  } catch (...) {
    return TraceException(false);
  }
}

template <class Visit>
uint32_t ForEachSurfaceFace(QmBrepData* body, bool allUVCurves, Visit visit) {
  QmTArray<QmFace*> faces;
  if (uint32_t r = ListFaces(body, faces); r != 0) return r;
  bool stop = false;
  for (uint32_t f = 0; f < faces.GetCount() && !stop; ++f) {
    const QmgSurface* surface = SurfaceOf(faces[f]);
    if (surface == nullptr || (allUVCurves && !HasAllUVCurves(*faces[f]))) continue;
    if (uint32_t r = visit(*faces[f], *surface, stop); r != 0) return r;
  }
  return 0;
}

}  // namespace QmBrepDataTools
