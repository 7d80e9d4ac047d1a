// The chord height inside a face: the triangulation joins the loop's points
// to the interior rows (and the rows to each other) by edges that no
// tessellation of a line has measured. An edge between two kept triangles
// whose middle lies farther from the surface than the chord height (a long
// edge from a dense boundary to a row a cell away, a diagonal across a
// twisted cell), measured along the surface's normal at its parameter
// middle, is split by the surface's point there, round after round until
// none is left. Loop segments are never split: their points are the shared
// edges', which the neighbours use too.
//
// An edge's chord need not stray farthest at its middle: from a loop's
// point to a row, or across a cell whose bend grows along it, the surface
// draws away off the middle. An edge whose middle comes within reach of
// the height is measured at its quarter points too, and the largest
// height of the quartic through those, the middle and its ends (zero
// there) is confirmed by the chord point's distance there.
//
// A triangle's centre sags farther than its sides' middles (by up to a
// third over a quadric): the centres of the triangles on a loop segment,
// and of those with a side near the height, are measured too and split
// alike.
//
// The height along the normal is the distance to the surface only where
// the normal's foot lies inside the surface's domain. Along a side of the
// patch that falls away steeply (a terrain's cliff at its edge) a chord
// overhangs the side: its foot lies beyond the domain, and the distance to
// the surface grows past the height along the normal. The surface's point
// at the parameters measured lies no farther than that distance: where it
// lies beyond the height, the distance itself decides.
//
// On a sphere, a cylinder or a ring torus the farthest any point of a
// chord lies from the surface has a closed-form bound (ChordReachOfSurface):
// a chord that stays well within the height, between triangles whose
// centres do too, is left unmeasured, as is such a centre, since none of
// the distance tests that decide a split could pass there.
//
// A point is projected onto the surface only when no surface point lies
// within the height of it one Gauss-Newton step from where it is measured
// (such a point lies no farther than that from the surface): most chords
// whose surface point strays past the height lie well within it of a point
// a step aside. A round measures the edges and centres the splits left as
// they were again: what was found for a point at the same parameters and
// place is kept from the round that found it.
//
// Work is bounded: a few rounds, and at most as many new points as the
// mesh had vertices (and a thousand more) in all.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmParameterPairTable.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/delaunay2/ChordReachOfSurface.h"
#include "tessellation/delaunay2/QmDelaunayException.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

namespace qmdelaunay {
namespace {

constexpr int kChordRounds = 8;
constexpr uint64_t kChordPointsAtLeast = 1000;
// The share of the height an edge's middle must pass before its quarter
// points are measured: where the surface bends one way along a chord, the
// chord's sag is concave between its ends and so nowhere more than twice
// its middle's.
constexpr double kQuarterPointsFrom = 0.5;

// The share of the height a side's middle must pass before the centres
// of its triangles are measured: over a quadric through its corners a
// triangle's centre sags by 4/9 of the sum of its sides' middles, so by
// no more than 4/3 of the largest.
constexpr double kCentreFrom = 0.75;

// The share of the height within which the closed-form reach of a chord or
// a centre must stay for it to be left unmeasured: the local projection
// that confirms a split finds the nearest foot to far better than this.
constexpr double kReachShare = 0.99;

// How near an edge, in shares of its length, a split point is taken onto
// it (as a constraint's crossing or middle is taken for a vertex).
constexpr double kOnEdgeShare = 1e-9;

// The quartic's largest size is looked for at sixteenths of the edge.
constexpr int kPeakSteps = 16;

// A chord's point measured against the surface: where, and whether it lies
// farther from it than the height.
struct MeasuredPoint {
  double xyz[3];
  bool beyond;
};
// The most points a run keeps (about 2 MB with their table).
constexpr size_t kMostPointsMeasured = size_t{1} << 15;

struct ChordSplit {
  DelaunayVertex* from;
  double uv[2];
  double xyz[3];
  // The other end of the edge split at its middle (null: a centre).
  DelaunayVertex* to;
  // A centre's triangle as it was measured, by its corners.
  DelaunayVertex* corners[3] = {nullptr, nullptr, nullptr};
};

// Whether the triangle has the three corners, in any order.
bool HasCorners(const DelaunayTriangle* t, DelaunayVertex* const corners[3]) {
  for (int k = 0; k < 3; ++k)
    if (t->m_corner[0] != corners[k] && t->m_corner[1] != corners[k] && t->m_corner[2] != corners[k]) return false;
  return true;
}

// The middle of the triangle's corners in space.
void TriangleCentre(const DelaunayTriangle* t, double centre[3]) {
  const DelaunayVertex* a = t->m_corner[0];
  const DelaunayVertex* b = t->m_corner[1];
  const DelaunayVertex* c = t->m_corner[2];
  centre[0] = (a->x + b->x + c->x) / 3.0;
  centre[1] = (a->y + b->y + c->y) / 3.0;
  centre[2] = (a->z + b->z + c->z) / 3.0;
}

// The chord point's height over the surface's point at uv along the
// surface's normal there (signed, of the vertices' units); xyz receives
// the surface's point. false where the surface gives no point or no
// normal.
bool ChordPointHeight(const DelaunayMesh::SurfacePointAt& surfacePoint, const double uv[2], const double chord[3],
                      double xyz[3], double& height) {
  double normal[3];
  if (!surfacePoint(uv, xyz, normal)) return false;
  const double squaredNormal = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
  if (!(squaredNormal > 0.0) || !std::isfinite(squaredNormal)) return false;
  height = ((xyz[0] - chord[0]) * normal[0] + (xyz[1] - chord[1]) * normal[1] + (xyz[2] - chord[2]) * normal[2]) /
           std::sqrt(squaredNormal);
  return std::isfinite(height);
}

// Whether the surface's point xyz (at the parameters a chord's point is
// measured at) lies farther than the height from that chord point: only
// then can the normal's foot leave the domain by enough to matter.
bool SurfacePointBeyond(const double xyz[3], const double chord[3], double chordHeight) {
  const double dx = xyz[0] - chord[0], dy = xyz[1] - chord[1], dz = xyz[2] - chord[2];
  return dx * dx + dy * dy + dz * dz > chordHeight * chordHeight;
}

// The largest size of the quartic through heights 0, h1, h2, h3, 0 at an
// edge's ends, quarter points and middle, looked for at sixteenths of the
// edge; at receives where (0 to 1).
double QuarticChordPeak(double h1, double h2, double h3, double& at) {
  double largest = 0.0;
  at = 0.5;
  for (int k = 1; k < kPeakSteps; ++k) {
    // In quarters of the edge: the quarter points and the middle at 1, 2, 3.
    const double x = 4.0 * k / kPeakSteps;
    const double p = h1 * x * (x - 2.0) * (x - 3.0) * (x - 4.0) / -6.0 +
                     h2 * x * (x - 1.0) * (x - 3.0) * (x - 4.0) / 4.0 +
                     h3 * x * (x - 1.0) * (x - 2.0) * (x - 4.0) / -6.0;
    if (std::fabs(p) > largest) {
      largest = std::fabs(p);
      at = double(k) / kPeakSteps;
    }
  }
  return largest;
}

}  // namespace

double DelaunayFaceRun::DistanceToSurface(const double xyz[3], const double scaledUV[2]) {
  if (m_surface == nullptr) return 0.0;
  if (!(m_dCharacteristicSize > 0.0)) m_dCharacteristicSize = QmSurfaceClosureTable::CharacteristicSize(*m_surface);
  const double scale = m_dModelScale;
  const QmgVector3d point(xyz[0] / scale, xyz[1] / scale, xyz[2] / scale);
  const QmgVector2d start(scaledUV[0] / m_mesh.stScaleU, scaledUV[1] / m_mesh.stScaleV);
  const QmgDomain domain = m_surface->GetDomain();
  const double tolerance = 1e-9;
  uint8_t found = 0;
  QmgSurfacePointResult foot;
  QmgVector3d onSurface;
  if (m_surface->ProjectPointLocalOfSize(m_dCharacteristicSize, &domain, point, start, &tolerance, &found, &foot) != 0 ||
      found == 0 || m_surface->Evaluate(QmgVector2d(foot.m_dU, foot.m_dV), &onSurface) != 0)
    return 0.0;  // not measured: left as it is
  return std::sqrt((point - onSurface).SquaredLength()) * scale;
}

bool DelaunayFaceRun::SurfacePointWithin(const double xyz[3], const double scaledUV[2], double height) {
  if (m_surface == nullptr || !(height > 0.0)) return false;
  const double scale = m_dModelScale;
  const QmgVector3d point(xyz[0] / scale, xyz[1] / scale, xyz[2] / scale);
  const QmgVector2d at(scaledUV[0] / m_mesh.stScaleU, scaledUV[1] / m_mesh.stScaleV);
  QmgVector3d d[4];  // the point, d/dv, d/du and the cross derivative
  if (!SurfaceDerivativesAt(scaledUV, d)) return false;
  // One Gauss-Newton step towards the foot: the parameters whose tangent
  // plane point is the point's projection onto the plane at uv.
  const QmgVector3d r = point - d[0];
  const double a = d[2].Dot(d[2]), b = d[2].Dot(d[1]), c = d[1].Dot(d[1]);
  const double det = a * c - b * b;
  if (!(det > 0.0) || !std::isfinite(det)) return false;
  const double ru = r.Dot(d[2]), rv = r.Dot(d[1]);
  const QmgDomain domain = m_surface->GetDomain();
  const QmgVector2d step(std::clamp(at.m_dX + (c * ru - b * rv) / det, domain.m_min.m_dX, domain.m_max.m_dX),
                         std::clamp(at.m_dY + (a * rv - b * ru) / det, domain.m_min.m_dY, domain.m_max.m_dY));
  QmgVector3d on;
  if (!std::isfinite(step.m_dX) || !std::isfinite(step.m_dY) || m_surface->Evaluate(step, &on) != 0) return false;
  const double squared = (point - on).SquaredLength() * scale * scale;
  return std::isfinite(squared) && squared <= height * height;
}

void DelaunayFaceRun::SplitEdgesBeyondChord(const DelaunayMesh::SurfacePointAt& surfacePoint, double chordHeight) {
  if (!(chordHeight > 0.0) || !std::isfinite(chordHeight)) return;
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  if (pool == nullptr) return;
  uint64_t budget = kChordPointsAtLeast + uint64_t{m_mesh.VertexCount()};
  std::vector<ChordSplit> splits;
  // The triangles beside a side whose middle passes kCentreFrom of the
  // height, in a round (gathered by the edges' pass, then sorted once for
  // the centres' pass: a small face's run allocates no node a triangle).
  std::vector<const DelaunayTriangle*> nearHeight;
  const ChordReachOfSurface reach(m_surface, m_dModelScale);
  // A round measures every unchanged edge and centre again: what was found
  // for a point at the same parameters and place is kept for the later
  // rounds. A point with a surface point within the height one step from
  // where it is measured lies no farther from the surface: only a point
  // without one is projected.
  QmParameterPairTable<MeasuredPoint> measured(kMostPointsMeasured);
  auto beyondHeight = [&](const double xyz[3], const double uv[2]) {
    if (const MeasuredPoint* kept = measured.Find(uv[0], uv[1]))
      if (kept->xyz[0] == xyz[0] && kept->xyz[1] == xyz[1] && kept->xyz[2] == xyz[2]) return kept->beyond;
    const MeasuredPoint m{{xyz[0], xyz[1], xyz[2]},
                          !SurfacePointWithin(xyz, uv, chordHeight) && DistanceToSurface(xyz, uv) > chordHeight};
    measured.Keep(uv[0], uv[1], m);
    return m.beyond;
  };
  const double within = kReachShare * chordHeight;
  // The kept triangles whose centre the closed form does not keep within
  // the height, in a round (few: each centre is tested once), sorted.
  std::vector<const DelaunayTriangle*> centresBeyond;
  auto centreWithin = [&](const DelaunayTriangle* t) {
    return centresBeyond.empty() || !std::binary_search(centresBeyond.begin(), centresBeyond.end(), t);
  };
  for (int round = 0; round < kChordRounds && budget > 0; ++round) {
    splits.clear();
    centresBeyond.clear();
    if (reach.Known())
      m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
        if (t->m_bExterior) return;
        double centre[3];
        TriangleCentre(t, centre);
        if (!reach.Within(centre, nullptr, within)) centresBeyond.push_back(t);
      });
    std::sort(centresBeyond.begin(), centresBeyond.end());
    m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      if (t->m_bExterior) return;
      for (int e = 0; e < 3; ++e) {
        if (t->m_segment[e] != nullptr) continue;
        const DelaunayTriangle* n = t->m_neighbour[e];
        if (n == nullptr || m_mesh.IsDummy(n) || n->m_bDead || n->m_bExterior) continue;
        const OrientedTriangle side{t, e};
        DelaunayVertex* a = DelaunayMesh::Org(side);
        DelaunayVertex* b = DelaunayMesh::Dest(side);
        // Each inner edge once, from the triangle in which it runs from the
        // earlier vertex to the later: the choice, and with it the order of
        // the round's splits and the end each is located from, depends on
        // the mesh alone, never on where the pool's blocks lie in memory.
        if (!m_mesh.CreatedBefore(a, b)) continue;
        // A chord the closed form keeps within the height splits nowhere;
        // its middle is measured only for a neighbour's centre that may not
        // be within it.
        bool chordWithin = false;
        if (reach.Known()) {
          const double ends[2][3] = {{a->x, a->y, a->z}, {b->x, b->y, b->z}};
          chordWithin = reach.Within(ends[0], ends[1], within);
          if (chordWithin && centreWithin(t) && centreWithin(n)) continue;
        }
        ChordSplit s{a, {0.0, 0.0}, {0.0, 0.0, 0.0}, b};
        m_mesh.Midpoint(a, b, s.uv);
        // The chord's middle measured along the surface's normal there: its
        // height over the surface, whatever the parametrisation does along
        // it (near a pole the parameter middle lies aside of the chord's).
        const double middle[3] = {0.5 * (a->x + b->x), 0.5 * (a->y + b->y), 0.5 * (a->z + b->z)};
        double h2 = 0.0;
        if (!ChordPointHeight(surfacePoint, s.uv, middle, s.xyz, h2)) continue;
        if (std::fabs(h2) > kCentreFrom * chordHeight) {
          nearHeight.push_back(t);
          nearHeight.push_back(n);
        }
        if (chordWithin) continue;
        // Within the height along the normal but with the surface's point
        // beyond it: the distance, bounded by the domain, decides.
        if (!(std::fabs(h2) > chordHeight) && SurfacePointBeyond(s.xyz, middle, chordHeight) &&
            beyondHeight(middle, s.uv)) {
          nearHeight.push_back(t);
          nearHeight.push_back(n);
          splits.push_back(s);
          continue;
        }
        if (!(std::fabs(h2) > kQuarterPointsFrom * chordHeight)) continue;
        // Confirmed by the distance to the surface of the chord's point
        // (at a pole or an apex the parameter middle of an edge is not the
        // surface's middle of it, and the edge may lie on the surface).
        if (std::fabs(h2) > chordHeight && beyondHeight(middle, s.uv)) {
          splits.push_back(s);
          continue;
        }
        // Near the height at the middle, or past it there only along the
        // normal: the quarter points, and the quartic's peak between them.
        // The split stays at the middle.
        double ends[2][2];
        m_mesh.NearCopy(a, a->UV(), ends[0]);
        m_mesh.NearCopy(b, a->UV(), ends[1]);
        auto along = [&](double t, double uv[2], double chord[3]) {
          uv[0] = m_mesh.WrapCoordinate(ends[0][0] + t * (ends[1][0] - ends[0][0]), 0);
          uv[1] = m_mesh.WrapCoordinate(ends[0][1] + t * (ends[1][1] - ends[0][1]), 1);
          chord[0] = a->x + t * (b->x - a->x);
          chord[1] = a->y + t * (b->y - a->y);
          chord[2] = a->z + t * (b->z - a->z);
        };
        double uv[2], chord[3], onSurface[3], h1 = 0.0, h3 = 0.0;
        along(0.25, uv, chord);
        if (!ChordPointHeight(surfacePoint, uv, chord, onSurface, h1)) continue;
        along(0.75, uv, chord);
        if (!ChordPointHeight(surfacePoint, uv, chord, onSurface, h3)) continue;
        double at = 0.5;
        if (!(QuarticChordPeak(h1, h2, h3, at) > chordHeight) || at == 0.5) continue;
        along(at, uv, chord);
        if (beyondHeight(chord, uv)) splits.push_back(s);
      }
    });
    // The centres: of the triangles on a loop segment (whose chord is not
    // measured here) and of those with a side whose middle comes near the
    // height. Split by the surface's point there when beyond it.
    std::sort(nearHeight.begin(), nearHeight.end());
    m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
      if (t->m_bExterior) return;
      bool measure = std::binary_search(nearHeight.begin(), nearHeight.end(), t);
      for (int e = 0; e < 3 && !measure; ++e) measure = t->m_segment[e] != nullptr;
      if (!measure) return;
      if (reach.Known() && centreWithin(t)) return;
      DelaunayVertex* a = t->m_corner[0];
      double corners[3][2];
      for (int k = 0; k < 3; ++k) m_mesh.NearCopy(t->m_corner[k], a->UV(), corners[k]);
      ChordSplit s{a, {0.0, 0.0}, {0.0, 0.0, 0.0}, nullptr};
      for (int k = 0; k < 3; ++k) s.corners[k] = t->m_corner[k];
      s.uv[0] = m_mesh.WrapCoordinate((corners[0][0] + corners[1][0] + corners[2][0]) / 3.0, 0);
      s.uv[1] = m_mesh.WrapCoordinate((corners[0][1] + corners[1][1] + corners[2][1]) / 3.0, 1);
      double centre[3];
      TriangleCentre(t, centre);
      double h = 0.0;
      if (!ChordPointHeight(surfacePoint, s.uv, centre, s.xyz, h)) return;
      if (!(std::fabs(h) > chordHeight) && !SurfacePointBeyond(s.xyz, centre, chordHeight)) return;
      if (beyondHeight(centre, s.uv)) splits.push_back(s);
    });
    nearHeight.clear();
    if (splits.empty()) return;
    bool inserted = false;
    for (const ChordSplit& s : splits) {
      if (budget == 0) break;
      DelaunayVertex* w = m_mesh.NewExtraVertex(s.uv[0], s.uv[1], s.xyz[0], s.xyz[1], s.xyz[2], kNoPoint);
      OrientedTriangle near;
      m_mesh.PrepareLocateVertex(s.from, near);
      OrientedTriangle t;
      // A point that falls outside the face, on a vertex or on a loop (its
      // edge changed by an earlier split of this round) is left out.
      int where = LocOnVertex;
      try {
        m_mesh.PrepareLocate(w->UV(), t, &near);
        where = m_mesh.DelaunayLocate(w->UV(), t);
      } catch (const QmDelaunayException&) {
      }
      if (where == LocOnVertex || where == LocOutside || t.tri == nullptr || m_mesh.IsDummy(t.tri) ||
          t.tri->m_bExterior) {
        m_mesh.KillVertex(w);
        continue;
      }
      // An edge's middle that rounding puts a hair inside one of the
      // edge's triangles goes onto the edge: inside, the fan would hold a
      // sliver along the edge whose side in space, from the surface's point
      // off the chord, folds against its neighbours.
      const bool onEdge = where == LocInTriangle && m_mesh.TurnToInnerEdgeNear(w, t, kOnEdgeShare);
      // An edge's middle inside a triangle and near none of its edges: an
      // earlier split of the round took its edge away. Where its fan there
      // would fold in space (the fold test of a checked run), it waits for
      // the next round, which measures the edges there are now, rather than
      // failing the face's run.
      // So does a triangle's centre that now lies in another triangle, one
      // an earlier split of the round made in place of its own.
      if (!onEdge && where == LocInTriangle && m_mesh.stCrossingCheck &&
          (s.to != nullptr || !HasCorners(t.tri, s.corners)) && m_mesh.FoldsInSpace(w, t)) {
        m_mesh.KillVertex(w);
        continue;
      }
      if ((onEdge ? m_mesh.InsertVertexOnEdge(w, t) : m_mesh.InsertVertex(w, t)) != InsertSuccess) {
        m_mesh.KillVertex(w);
        continue;
      }
      w->m_pointIndex = pool->AddPoint(s.xyz);
      --budget;
      inserted = true;
    }
    if (!inserted) return;
  }
}

}  // namespace qmdelaunay
