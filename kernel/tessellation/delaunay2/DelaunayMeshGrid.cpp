// Edge flips outside insertion: the flip of one edge, its short-edge mode
// (a corner within the tolerance of an end of the edge brings in the next
// corner out before the edge is flipped), the short-edge mark of a triangle
// that the refinement run's flips read, and the straightening of grid
// diagonals, so that meshes of regular parameter grids come out with all
// rectangle diagonals in one direction.
#include "tessellation/delaunay2/DelaunayMesh.h"

#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

#include <cmath>
#include <vector>

namespace qmdelaunay {
namespace {

double SquaredDistance3d(const DelaunayVertex* a, const DelaunayVertex* b) {
  const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return dx * dx + dy * dy + dz * dz;
}

// The angle at c between the 3D points a and b (0 for a corner on an end).
double Angle3d(const DelaunayVertex* c, const DelaunayVertex* a, const DelaunayVertex* b) {
  const double ax = a->x - c->x, ay = a->y - c->y, az = a->z - c->z;
  const double bx = b->x - c->x, by = b->y - c->y, bz = b->z - c->z;
  const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  const double sine = std::sqrt(cx * cx + cy * cy + cz * cz), cosine = ax * bx + ay * by + az * bz;
  return sine == 0.0 && cosine == 0.0 ? 0.0 : std::atan2(sine, cosine);
}

// Whether the angle at c between a and b is at most the angle whose
// cosine is given (negative: an obtuse limit), without the angle itself.
bool AngleAtMostObtuse(const DelaunayVertex* c, const DelaunayVertex* a, const DelaunayVertex* b, double cosine) {
  const double ax = a->x - c->x, ay = a->y - c->y, az = a->z - c->z;
  const double bx = b->x - c->x, by = b->y - c->y, bz = b->z - c->z;
  const double dot = ax * bx + ay * by + az * bz;
  if (dot >= 0.0) return true;
  return dot * dot <= cosine * cosine * (ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz);
}

// A pair of triangles whose corners off their shared edge see it, in
// space, at angles that sum to more than a half turn by this much is far
// from the space's Delaunay pair: the parameter plane's metric strays from
// the surface's there (round a pole, across a strongly bent or unevenly
// parametrised patch).
constexpr double kPi = 3.14159265358979323846;
constexpr double kSpaceFlipMargin = 0.35;  // about 20 degrees
constexpr uint32_t kSpaceFlipPasses = 8;
// The flags of the first pass: the pair across edge o was looked at from
// this triangle and kept by the tests of its angles (1 << o), which read
// the pair the same from either side; the triangle was flipped in the pass.
constexpr uint8_t kSpaceFlipKeptPairs = 7;
constexpr uint8_t kSpaceFlipFlipped = 8;
// A pair's angles both at most half the sum that asks for a flip cannot
// sum to more: the cosine of that half.
const double kHalfFlipSumCosine = std::cos(0.5 * (kPi + kSpaceFlipMargin));

// How far a point lies off the surface: along the surface's normal at the
// parameters (the distance to the surface's point there where the normal
// is not defined); infinite when the surface cannot be evaluated there.
double PointOffSurface(const DelaunayMesh::SurfacePointAt& surfacePoint, const double uv[2], const double xyz[3]) {
  double s[3], n[3];
  if (!surfacePoint || !surfacePoint(uv, s, n)) return INFINITY;
  const double dx = xyz[0] - s[0], dy = xyz[1] - s[1], dz = xyz[2] - s[2];
  const double n2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  const double d = n2 > 0.0 ? std::fabs(dx * n[0] + dy * n[1] + dz * n[2]) / std::sqrt(n2)
                            : std::sqrt(dx * dx + dy * dy + dz * dz);
  return std::isfinite(d) ? d : INFINITY;
}

// The same for the middle of the segment between two vertices (at the
// given parameters), at the middle of their parameters.
double MiddleOffSurface(const DelaunayMesh::SurfacePointAt& surfacePoint, const double a[2], const double b[2],
                        const DelaunayVertex* p, const DelaunayVertex* q) {
  const double uv[2] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
  const double xyz[3] = {0.5 * (p->x + q->x), 0.5 * (p->y + q->y), 0.5 * (p->z + q->z)};
  return PointOffSurface(surfacePoint, uv, xyz);
}

// The same for the centre of the triangle of three vertices, at the centre
// of their parameters.
double CentreOffSurface(const DelaunayMesh::SurfacePointAt& surfacePoint, const double a[2], const double b[2],
                        const double c[2], const DelaunayVertex* p, const DelaunayVertex* q, const DelaunayVertex* r) {
  const double uv[2] = {(a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0};
  const double xyz[3] = {(p->x + q->x + r->x) / 3.0, (p->y + q->y + r->y) / 3.0, (p->z + q->z + r->z) / 3.0};
  return PointOffSurface(surfacePoint, uv, xyz);
}

}  // namespace

void DelaunayMesh::FlipTriangleEdge(const OrientedTriangle& t) {
  const OrientedTriangle n = Sym(t);
  if (IsDummy(n.tri)) return;
  const DelaunayVertex* c[4] = {Org(t), Dest(t), Apex(t), Apex(n)};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (c[i] == c[j]) return;
  Flip(t);
}

void DelaunayMesh::FlipShortEdge(const OrientedTriangle& t, double tolerance) {
  if (IsDummy(t.tri)) ThrowDelaunayFailure();
  const OrientedTriangle n = Sym(t);
  if (IsDummy(n.tri)) ThrowDelaunayFailure();
  const DelaunayVertex* far = Apex(n);
  const DelaunayVertex* apex = Apex(t);
  // Seen from n: its next corner is t's destination, its previous one t's
  // origin.
  const DelaunayVertex* dest = Dest(t);
  const DelaunayVertex* org = Org(t);
  struct Pair {
    const DelaunayVertex* corner;
    const DelaunayVertex* end;
    OrientedTriangle first;  // the edge flipped first
    OrientedTriangle then;   // then the shared edge, named from the triangle the first flip leaves alone
  };
  const Pair pairs[4] = {
      {far, dest, Lnext(n), t},  // the edge (org, far)
      {far, org, Lprev(n), t},   // the edge (far, dest)
      {apex, dest, Lprev(t), n},  // the edge (apex, org)
      {apex, org, Lnext(t), n},   // the edge (dest, apex)
  };
  const double limit = tolerance * tolerance;
  for (const Pair& p : pairs) {
    if (!(SquaredDistance3d(p.corner, p.end) < limit)) continue;
    if (SegmentOf(p.first) != nullptr || SegmentOf(p.then) != nullptr) continue;
    FlipTriangleEdge(p.first);
    FlipTriangleEdge(p.then);
    return;
  }
  ThrowDelaunayFailure();
}

void DelaunayMesh::MarkShortEdgeTriangle(DelaunayTriangle* t, double tolerance) {
  const double limit = tolerance * tolerance;
  bool shortEdge = false;
  for (int i = 0; i < 3; ++i)
    if (SquaredDistance3d(t->m_corner[i], t->m_corner[(i + 1) % 3]) < limit) shortEdge = true;
  if (shortEdge)
    t->m_uRefineFlags |= kRefineShortEdge;
  else
    t->m_uRefineFlags &= static_cast<uint8_t>(~kRefineShortEdge);
}

bool DelaunayMesh::FlipKeepsChordHeight(const SurfacePointAt& surfacePoint, const double a[2], const double b[2],
                                        const double c[2], const double d[2], const DelaunayVertex* org,
                                        const DelaunayVertex* dest, const DelaunayVertex* apex,
                                        const DelaunayVertex* far, double chordHeight) {
  const double made = std::fmax(CentreOffSurface(surfacePoint, a, d, c, org, far, apex),
                                CentreOffSurface(surfacePoint, d, b, c, far, dest, apex));
  return !(made > chordHeight) || made <= std::fmax(CentreOffSurface(surfacePoint, a, b, c, org, dest, apex),
                                                    CentreOffSurface(surfacePoint, b, a, d, dest, org, far));
}

void DelaunayMesh::FlipTowardsSpaceDelaunay(const SurfacePointAt& surfacePoint, double chordHeight) {
  // Each flip lowers the pair's angle sum a long way: the passes end, and
  // a bound on their number keeps the work linear.
  uint64_t budget = 4ull * m_triangles.SlotCount() + 64;
  // After the first pass only the pairs a flip made are looked at again:
  // the edges of its quadrilateral are theirs.
  std::vector<DelaunayTriangle*> look, next;
  look.reserve(m_triangles.SlotCount());
  for (uint32_t i = 0; i < m_triangles.SlotCount(); ++i) {
    look.push_back(m_triangles.Slot(i));
    look.back()->m_uSpaceFlipFlags = 0;
  }
  for (uint32_t pass = 0; pass < kSpaceFlipPasses && budget != 0 && !look.empty(); ++pass) {
    next.clear();
    // The first pass meets every inner edge twice, once from each side.
    // The angle tests read the pair the same from either side (the angles
    // in space, their sums in either order): a pair they kept from one
    // side, whose two triangles no flip has changed since, is kept from
    // the other too and is not looked at again.
    const bool first = pass == 0;
    for (DelaunayTriangle* t : look) {
      if (budget == 0) break;
      if (t->m_bDead || t->m_bExterior) continue;
      for (int o = 0; o < 3; ++o) {
        const OrientedTriangle ot{t, o};
        const OrientedTriangle n = Sym(ot);
        if (IsDummy(n.tri) || n.tri->m_bDead || n.tri->m_bExterior || SegmentOf(ot) != nullptr) continue;
        if (first && (n.tri->m_uSpaceFlipFlags & (1u << n.orient)) != 0 &&
            ((t->m_uSpaceFlipFlags | n.tri->m_uSpaceFlipFlags) & kSpaceFlipFlipped) == 0)
          continue;
        const DelaunayVertex* org = Org(ot);
        const DelaunayVertex* dest = Dest(ot);
        const DelaunayVertex* apex = Apex(ot);
        const DelaunayVertex* far = Apex(n);
        if (org == dest || org == apex || org == far || dest == apex || dest == far || apex == far) continue;
        const auto kept = [&]() {
          if (first) t->m_uSpaceFlipFlags |= static_cast<uint8_t>(1u << o);
        };
        if (AngleAtMostObtuse(apex, org, dest, kHalfFlipSumCosine) &&
            AngleAtMostObtuse(far, dest, org, kHalfFlipSumCosine)) {
          kept();
          continue;
        }
        const double now = Angle3d(apex, org, dest) + Angle3d(far, dest, org);
        if (!(now > kPi + kSpaceFlipMargin)) {
          kept();
          continue;
        }
        const double then = Angle3d(org, far, apex) + Angle3d(dest, apex, far);
        if (!(then < now)) {
          kept();
          continue;
        }
        // The new pair must lie in the parameter plane as the old one does.
        double a[2], b[2], c[2], d[2];
        QuadInFrame(ot, a, b, c, d);
        if (!(Orientation2d(a, d, c) > 0.0) || !(Orientation2d(d, b, c) > 0.0) || !CanFlip(ot)) continue;
        // And its diagonal keep closer to the surface than the old one: on a
        // bent pair the diagonal space prefers can cut through the bend.
        if (!(MiddleOffSurface(surfacePoint, c, d, apex, far) < MiddleOffSurface(surfacePoint, a, b, org, dest)))
          continue;
        // Nor take a triangle's centre past the chord height where the old
        // pair's centres keep nearer.
        if (chordHeight > 0.0 && !FlipKeepsChordHeight(surfacePoint, a, b, c, d, org, dest, apex, far, chordHeight))
          continue;
        DelaunayTriangle* other = n.tri;
        FlipTriangleEdge(ot);
        t->m_uSpaceFlipFlags |= kSpaceFlipFlipped;
        other->m_uSpaceFlipFlags |= kSpaceFlipFlipped;
        --budget;
        next.push_back(t);
        next.push_back(other);
        break;
      }
    }
    if (first)
      for (DelaunayTriangle* t : look) t->m_uSpaceFlipFlags = 0;
    look.swap(next);
  }
}

void DelaunayMesh::StraightenGridDiagonals() {
  m_triangles.ForEachSlot([&](DelaunayTriangle* t) {
    if (t->m_bDead || t->m_bExterior) return;
    for (int o = 0; o < 3; ++o) {
      const OrientedTriangle ot{t, o};
      const DelaunayVertex* org = Org(ot);
      const DelaunayVertex* dest = Dest(ot);
      const DelaunayVertex* apex = Apex(ot);
      if (!(org->u > apex->u && dest->u == apex->u && dest->v > apex->v && org->v == apex->v)) continue;
      const OrientedTriangle n = Sym(ot);
      if (IsDummy(n.tri) || n.tri->m_bExterior || SegmentOf(ot) != nullptr) continue;
      const DelaunayVertex* far = Apex(n);
      if (far->u == org->u && far->v == dest->v) {
        FlipTriangleEdge(ot);
        break;
      }
    }
  });
}

void DelaunayMesh::ChooseGridDiagonalsNearerSurface(const SurfacePointAt& surfacePoint) {
  // One look at each rectangle: from the triangle below its diagonal from
  // lower left to upper right, as the straightening leaves it.
  m_triangles.ForEachSlot([&](DelaunayTriangle* t) {
    if (t->m_bDead || t->m_bExterior) return;
    for (int o = 0; o < 3; ++o) {
      const OrientedTriangle ot{t, o};
      const DelaunayVertex* org = Org(ot);
      const DelaunayVertex* dest = Dest(ot);
      const DelaunayVertex* apex = Apex(ot);
      const bool up = dest->u > org->u;
      const DelaunayVertex* low = up ? org : dest;
      const DelaunayVertex* high = up ? dest : org;
      if (!(high->u > low->u && high->v > low->v && apex->u == high->u && apex->v == low->v)) continue;
      const OrientedTriangle n = Sym(ot);
      if (IsDummy(n.tri) || n.tri->m_bDead || n.tri->m_bExterior || SegmentOf(ot) != nullptr) continue;
      const DelaunayVertex* far = Apex(n);
      if (!(far->u == low->u && far->v == high->v)) continue;
      const double a[2] = {org->u, org->v}, b[2] = {dest->u, dest->v}, c[2] = {apex->u, apex->v},
                   d[2] = {far->u, far->v};
      const double now = MiddleOffSurface(surfacePoint, a, b, org, dest);
      const double then = MiddleOffSurface(surfacePoint, c, d, apex, far);
      if (then < now && CanFlip(ot)) FlipTriangleEdge(ot);
      break;
    }
  });
}

}  // namespace qmdelaunay
