/*
 * Works out triangles, normals, bounding boxes, fitted planes and line hits for planar faces with
 * holes. File-local templates hold nearly all the logic and serve both face classes, reading
 * vertices through GetLoopCount, GetLoopSize and GetPointIndex. To triangulate, a face has its
 * indexes checked, gets a plane frame, is projected to two dimensions and handed to
 * QmPolygonTriangulator; the vertex ids that come back are mapped to loop positions and kept as
 * triangles in m_pTriangulation. Later calls, line hits included, read that kept result. Index
 * validation has to come before any point is fetched from the pool.
 */
#include "tessellation/QmPolyFace.h"

#include <cmath>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/GeometryUtilities.h"
#include "tessellation/QmPolygonTriangulator.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmTriangleEntityGeometry.h"

QmPolyFace::~QmPolyFace() { ReleaseCountedPtr(m_pTriangulation); }

QmPolyFaceNoNormal::~QmPolyFaceNoNormal() { ReleaseCountedPtr(m_pTriangulation); }

// Picks the point half of the (point, normal) pair, so the templates below can treat both face
// classes alike. Neither version checks l or k.
int32_t QmPolyFace::GetPointIndex(uint32_t l, uint32_t k) const { return m_aLoops[l][k].m_iFirst; }
int32_t QmPolyFaceNoNormal::GetPointIndex(uint32_t l, uint32_t k) const { return m_aLoops[l][k]; }

namespace {

using qmpoly::PointAt;

template <class F>
bool DegenerateLoop(const F& face, uint32_t l) {
  // Compares indexes, never coordinates, and looks for repeats only in loops of exactly three: 5,
  // 7, 5 is degenerate, while 5, 7, 5, 7 is not and goes on to the triangulator.
  const uint32_t m = face.GetLoopSize(l);
  if (m < 3) return true;
  if (m > 3) return false;
  const int32_t a = face.GetPointIndex(l, 0), b = face.GetPointIndex(l, 1), c = face.GetPointIndex(l, 2);
  return a == b || b == c || a == c;
}

template <class F>
bool ValidIndexes(const F& face, const QmPoolOfPoints* pool) {
  // Degenerate loops are checked as well, so one bad index in an ignored hole still rejects the
  // face. A face without loops passes.
  if (pool == nullptr) return false;
  for (uint32_t l = 0; l < face.GetLoopCount(); ++l)
    for (uint32_t k = 0; k < face.GetLoopSize(l); ++k)
      if (!qmpoly::IsPointIndexValid(pool, face.GetPointIndex(l, k))) return false;
  return true;
}

QmgVector3d StoredNormal(const float n[3]) { return QmgVector3d(n[0], n[1], n[2]); }
// Narrows to float, so a normal read back through StoredNormal is of unit length only to single
// precision.
void Store(float to[3], const QmgVector3d& n) {
  to[0] = static_cast<float>(n.m_dX), to[1] = static_cast<float>(n.m_dY), to[2] = static_cast<float>(n.m_dZ);
}

// Newell's normal of one loop (not of unit length).
template <class F>
QmgVector3d NewellNormal(const F& face, const QmPoolOfPoints& pool, uint32_t l) {
  // The length is twice the enclosed area and the direction follows the winding. For the unit
  // square (0,0), (1,0), (1,1), (0,1) at z = 0 only the third edge adds to nz, (1 - 0) * (1 + 1) =
  // 2, giving (0, 0, 2).
  const uint32_t m = face.GetLoopSize(l);
  double nx = 0.0, ny = 0.0, nz = 0.0;
  for (uint32_t i = 0; i < m; ++i) {
    const QmgVector3d a = PointAt(pool, face.GetPointIndex(l, i));
    // The modulo closes the loop from the last vertex to the first. If the loop does repeat its
    // first vertex, the two points are equal and the extra edge adds zero.
    const QmgVector3d b = PointAt(pool, face.GetPointIndex(l, (i + 1) % m));
    // Each term in single precision, as the normal has always been
    // summed, one at a time so that the optimiser keeps the rounding
    // (base/QmSinglePrecision.h).
    nx += QmSinglePrecision((a.m_dY - b.m_dY) * (a.m_dZ + b.m_dZ));
    ny += QmSinglePrecision((a.m_dZ - b.m_dZ) * (a.m_dX + b.m_dX));
    nz += QmSinglePrecision((a.m_dX - b.m_dX) * (a.m_dY + b.m_dY));
  }
  return QmgVector3d(nx, ny, nz);
}

// The plane frame of the face: the centroid of the points of its
// non-degenerate loops, and a unit normal turned towards the reference
// direction (the stored normal, else the winding of the first kept loop).
template <class F>
bool PlaneFrame(const F& face, const QmPoolOfPoints& pool, QmgVector3d& origin, QmgVector3d& normal) {
  QmTArray<QmgVector3d> points;
  // The loop count stands for "no loop kept yet", as no real loop has that number.
  uint32_t firstKept = face.GetLoopCount();
  for (uint32_t l = 0; l < face.GetLoopCount(); ++l) {
    if (DegenerateLoop(face, l)) continue;
    if (firstKept == face.GetLoopCount()) firstKept = l;
    for (uint32_t k = 0; k < face.GetLoopSize(l); ++k) points.Append(PointAt(pool, face.GetPointIndex(l, k)));
  }
  // Every kept loop brings at least three points, so past this test firstKept names a real loop
  // and may be passed to NewellNormal.
  if (points.GetCount() < 3) return false;
  QmgVector3d reference = StoredNormal(face.m_afNormal);
  // The negated comparison also sends a NaN normal to the winding fallback.
  if (!(reference.SquaredLength() > 0.0)) reference = NewellNormal(face, pool, firstKept);
  QmgVector3d n;
  if (!ComputeLeastSquaresNormal(points, n)) n = NewellNormal(face, pool, firstKept);
  const double l2 = n.SquaredLength();
  // The limit is on the squared length, so it stands for a length of 1e-12. Written as a negation
  // it also refuses NaN, before the division below.
  if (!(l2 > 1e-24) || !std::isfinite(l2)) return false;
  n = n * (1.0 / std::sqrt(l2));
  // This sign decides which way the triangles turn, since the plane axes are built around n.
  if (n.Dot(reference) < 0.0) n = n * -1.0;
  QmgVector3d centre(0.0, 0.0, 0.0);
  for (uint32_t i = 0; i < points.GetCount(); ++i) centre = centre + points[i];
  // Taking coordinates relative to the centroid keeps them small for a face far from the model
  // origin, where less precision is lost. A point used by two loops counts twice, which only
  // shifts the origin.
  origin = centre * (1.0 / points.GetCount());
  normal = n;
  return true;
}

// Two unit axes x, y with x, y, normal right-handed.
void PlaneAxes(const QmgVector3d& n, QmgVector3d& x, QmgVector3d& y) {
  // Picks an axis well away from n, so that what remains after removing the part along n cannot
  // vanish. With |n.x| below 0.6 the remainder is at least 0.8 long; otherwise |n.y| is at most
  // 0.8 and it is at least 0.6 long.
  const QmgVector3d seed = std::fabs(n.m_dX) < 0.6 ? QmgVector3d(1.0, 0.0, 0.0) : QmgVector3d(0.0, 1.0, 0.0);
  x = seed - n * seed.Dot(n);
  x = x * (1.0 / std::sqrt(x.SquaredLength()));
  // Already of unit length, as n and x are perpendicular unit vectors. For n = (0, 0, 1) the axes
  // are x = (1, 0, 0) and y = (0, 1, 0).
  y = n.Cross(x);
}

// The loops in plane coordinates; vertex ids number the vertices of all
// loops one after the other (ids of degenerate loops are skipped).
template <class F>
uint32_t TriangulateInPlane(const F& face, const QmPoolOfPoints& pool, std::vector<uint32_t>& ids,
                            std::vector<std::pair<uint32_t, uint32_t>>& vertexOf) {
  QmgVector3d origin, n, x, y;
  if (!PlaneFrame(face, pool, origin, n)) return 0xFFFFFFFFu;
  PlaneAxes(n, x, y);
  QmPolygonTriangulator triangulator;
  bool outer = true;
  for (uint32_t l = 0; l < face.GetLoopCount(); ++l) {
    // A degenerate hole is dropped and the rest of the face is still triangulated; a degenerate
    // loop 0 makes the whole call fail after the loop.
    if (DegenerateLoop(face, l)) {
      if (l == 0) outer = false;
      continue;
    }
    if (!outer && l == 0) continue;
    std::vector<QmPolygonTriangulator::Vertex> loop;
    loop.reserve(face.GetLoopSize(l));
    for (uint32_t k = 0; k < face.GetLoopSize(l); ++k) {
      const QmgVector3d d = PointAt(pool, face.GetPointIndex(l, k)) - origin;
      // The id is the slot that the next line fills in vertexOf, so the two must stay in step.
      // With an outer loop of four vertices and a hole of three, the hole's second vertex gets id
      // 5 and vertexOf[5] is (1, 1).
      loop.push_back(QmPolygonTriangulator::Vertex{d.Dot(x), d.Dot(y), static_cast<uint32_t>(vertexOf.size())});
      vertexOf.emplace_back(l, k);
    }
    triangulator.AddLoop(loop);
  }
  // A degenerate outer loop leaves nothing to bound the holes.
  if (!outer) return 0xFFFFFFFFu;
  return triangulator.Triangulate(ids);
}

template <class F, class Cache, class List, class Record>
uint32_t TriangulateAndCacheFace(F& face, QmPoolOfPoints* pool, bool append, List& out, Record makeRecord) {
  // Tested before the pool, so a face that keeps a triangulation answers 0xFFFFFFFF even for a
  // null pool.
  if (face.m_pTriangulation) return 0xFFFFFFFFu;
  if (!ValidIndexes(face, pool)) return 200;
  std::vector<uint32_t> ids;
  std::vector<std::pair<uint32_t, uint32_t>> vertexOf;
  // Any failure code of the triangulator becomes 0xFFFFFFFF here. Up to this point neither the
  // face nor out has been changed.
  if (TriangulateInPlane(face, *pool, ids, vertexOf) != 0) return 0xFFFFFFFFu;
  QmCstPtr<Cache> cache(new Cache());
  cache->m_aTriangles.Reserve(static_cast<uint32_t>(ids.size() / 3));
  // Written as t + 2 < size because size - 2 would wrap around for an empty list.
  for (size_t t = 0; t + 2 < ids.size(); t += 3) {
    const std::pair<uint32_t, uint32_t> v[3] = {vertexOf[ids[t]], vertexOf[ids[t + 1]], vertexOf[ids[t + 2]]};
    cache->m_aTriangles.Append(makeRecord(face, *pool, v));
  }
  if (append)
    for (uint32_t i = 0; i < cache->m_aTriangles.GetCount(); ++i) out.Append(cache->m_aTriangles[i]);
  // Set last, so the face only ever keeps a completely filled triangulation. The local reference
  // goes away on return and the face's own remains.
  face.m_pTriangulation = cache;
  return 0;
}

QmPolyBrepTriangle PairRecord(const QmPolyFace& face, const QmPoolOfPoints&,
                              const std::pair<uint32_t, uint32_t> v[3]) {
  QmPolyBrepTriangle t;
  // Copies whole pairs, so each corner keeps the normal index it has in the loop.
  for (int k = 0; k < 3; ++k) t.m_aVertices[k] = face.m_aLoops[v[k].first][v[k].second];
  return t;
}

QmPolyBrepTriangleNoNormal PointRecord(const QmPolyFaceNoNormal& face, const QmPoolOfPoints& pool,
                                       const std::pair<uint32_t, uint32_t> v[3]) {
  QmPolyBrepTriangleNoNormal t;
  for (int k = 0; k < 3; ++k) t.m_aiPoints[k] = face.m_aLoops[v[k].first][v[k].second];
  // The loops hold no normal indexes, so the normal comes from the points; they have to be filled
  // in before this call.
  qmpoly::ComputeMissingTriangleNormal(t, pool);
  return t;
}

// TriangulateAndCacheFace fills m_aTriangles only; strips and fans count for a triangulation put
// into the face from elsewhere. One that fails to convert is left out without an error.
void AppendCached(const QmTessDataTriangulated& c, QmPoolOfPoints&, QmObjectArray<QmPolyBrepTriangle>& out) {
  for (uint32_t i = 0; i < c.m_aTriangles.GetCount(); ++i) out.Append(c.m_aTriangles[i]);
  QmObjectArray<QmPolyBrepTriangle> part;
  for (uint32_t i = 0; i < c.m_aStripes.GetCount(); ++i)
    if (qmpoly::ToTriangles(c.m_aStripes[i], part) == 0)
      for (uint32_t k = 0; k < part.GetCount(); ++k) out.Append(part[k]);
  for (uint32_t i = 0; i < c.m_aFans.GetCount(); ++i)
    if (qmpoly::ToTriangles(c.m_aFans[i], part) == 0)
      for (uint32_t k = 0; k < part.GetCount(); ++k) out.Append(part[k]);
}

void AppendCached(const QmTessDataTriangulatedNoNormal& c, QmPoolOfPoints& pool,
                  QmObjectArray<QmPolyBrepTriangleNoNormal>& out) {
  for (uint32_t i = 0; i < c.m_aTriangles.GetCount(); ++i) out.Append(c.m_aTriangles[i]);
  QmObjectArray<QmPolyBrepTriangleNoNormal> part;
  for (uint32_t i = 0; i < c.m_aStripes.GetCount(); ++i)
    if (qmpoly::ToTriangles(c.m_aStripes[i], pool, part) == 0)
      for (uint32_t k = 0; k < part.GetCount(); ++k) out.Append(part[k]);
  for (uint32_t i = 0; i < c.m_aFans.GetCount(); ++i)
    if (qmpoly::ToTriangles(c.m_aFans[i], pool, part) == 0)
      for (uint32_t k = 0; k < part.GetCount(); ++k) out.Append(part[k]);
}

template <class F>
uint32_t FaceBox(const F& face, const QmPoolOfPoints& pool, QmgBox& box, const QmMatrix* matrix) {
  // Emptied before the index check, so the caller gets an empty box, not an old one, along with
  // 200. A face without vertices gives an empty box and 0.
  box.SetEmpty();
  if (!ValidIndexes(face, &pool)) return 200;
  for (uint32_t l = 0; l < face.GetLoopCount(); ++l)
    for (uint32_t k = 0; k < face.GetLoopSize(l); ++k)
      qmpoly::AddToBox(box, PointAt(pool, face.GetPointIndex(l, k)), matrix);
  return 0;
}

template <class F>
QmgCountedPtr<QmgSurface> FacePlane(F& face, const QmPoolOfPoints& pool, double tolerance, QmgVector3d& direction) {
  QmgCountedPtr<QmgSurface> none;
  if (!ValidIndexes(face, &pool)) return none;
  // Unlike PlaneFrame, this takes the points of degenerate loops too and has no Newell fallback:
  // without a least-squares fit there is no plane.
  QmTArray<QmgVector3d> points;
  for (uint32_t l = 0; l < face.GetLoopCount(); ++l)
    for (uint32_t k = 0; k < face.GetLoopSize(l); ++k) points.Append(PointAt(pool, face.GetPointIndex(l, k)));
  QmgVector3d n;
  if (points.GetCount() < 3 || !ComputeLeastSquaresNormal(points, n)) return none;
  const double l2 = n.SquaredLength();
  if (!(l2 > 1e-24) || !std::isfinite(l2)) return none;
  n = n * (1.0 / std::sqrt(l2));
  QmgVector3d centre(0.0, 0.0, 0.0);
  for (uint32_t i = 0; i < points.GetCount(); ++i) centre = centre + points[i];
  centre = centre * (1.0 / points.GetCount());
  // The fitted plane goes through the centroid, so the distance of a point is its offset from
  // there along the unit normal. A NaN distance fails the comparison and yields no plane.
  for (uint32_t i = 0; i < points.GetCount(); ++i)
    if (!(std::fabs((points[i] - centre).Dot(n)) <= tolerance)) return none;
  // May write m_afNormal, which is why the face is not const here. The result code is not needed:
  // if the normal is still zero, the dot product below is zero and n keeps the side the fit gave
  // it.
  if (StoredNormal(face.m_afNormal).SquaredLength() < 1e-12) face.ComputeNormal(pool);
  if (n.Dot(StoredNormal(face.m_afNormal)) < 0.0) n = n * -1.0;
  QmgTransformation frame;
  QmgCountedPtr<QmgSurface> plane;
  if (frame.InitFromDirection(centre, n) != 0 || QmgPlane::Create(frame.GetPlacement(), &plane) != 0) return none;
  // Written only on success; on each null return the caller's direction stays as it was.
  direction = n;
  return plane;
}

template <class F, class List>
uint32_t FaceLineHit(F& face, QmPoolOfPoints& pool, const QmgVector3d& origin, const QmgVector3d& direction,
                     double tolerance, QmgVector3d& hit, List& triangles) {
  // Fills the face's kept triangulation on first use, so later lines against the same face skip
  // that work.
  if (face.Triangulate(&pool, triangles) != 0) return 0;
  double best = 9e99;
  uint32_t result = 0;
  for (uint32_t t = 0; t < triangles.GetCount(); ++t) {
    int32_t p[3];
    for (int k = 0; k < 3; ++k) {
      // The two triangle types name their corners differently, so the branch has to be chosen at
      // compile time; an ordinary if would not compile for either type.
      if constexpr (std::is_same_v<List, QmObjectArray<QmPolyBrepTriangle>>)
        p[k] = triangles[t].m_aVertices[k].m_iFirst;
      else
        p[k] = triangles[t].m_aiPoints[k];
    }
    QmgVector3d x;
    if (!qmpoly::IntersectTriangle(PointAt(pool, p[0]), PointAt(pool, p[1]), PointAt(pool, p[2]), origin,
                                   direction, tolerance, x))
      continue;
    const double d = (x - origin).SquaredLength();
    // Squared distance ignores the side of the origin: a hit 2 behind it (4) beats one 3 ahead
    // (9). On a tie the earlier triangle wins, and hit is left alone when nothing is struck.
    if (d < best) best = d, hit = x, result = 1;
  }
  return result;
}

}  // namespace

bool QmPolyFace::IsDegenerateLoop(uint32_t l) const { return DegenerateLoop(*this, l); }
bool QmPolyFaceNoNormal::IsDegenerateLoop(uint32_t l) const { return DegenerateLoop(*this, l); }
bool QmPolyFace::HasValidIndexes(const QmPoolOfPoints* pool) const { return ValidIndexes(*this, pool); }
bool QmPolyFaceNoNormal::HasValidIndexes(const QmPoolOfPoints* pool) const { return ValidIndexes(*this, pool); }

uint32_t QmPolyFace::ComputeNormal(const QmPoolOfPoints& pool) {
  if (StoredNormal(m_afNormal).SquaredLength() != 0.0) return 0;
  if (!ValidIndexes(*this, &pool)) return 200;
  QmTArray<QmgVector3d> points;
  for (uint32_t l = 0; l < GetLoopCount(); ++l)
    for (uint32_t k = 0; k < GetLoopSize(l); ++k) points.Append(PointAt(pool, GetPointIndex(l, k)));
  QmgVector3d n;
  if (points.GetCount() < 3 || !ComputeLeastSquaresNormal(points, n)) return 0;
  if (GetLoopCount() != 0 && GetLoopSize(0) >= 3) {
    // Only the sign of this cross product matters. If the three points are collinear it is zero
    // and the fitted direction stays as it is.
    const QmgVector3d p0 = PointAt(pool, GetPointIndex(0, 0));
    const QmgVector3d winding = (PointAt(pool, GetPointIndex(0, 1)) - p0).Cross(PointAt(pool, GetPointIndex(0, 2)) - p0);
    if (winding.Dot(n) < 0.0) n = n * -1.0;
  }
  const double l2 = n.SquaredLength();
  if (l2 > 1e-24 && std::isfinite(l2)) Store(m_afNormal, n * (1.0 / std::sqrt(l2)));
  return 0;
}

uint32_t QmPolyFaceNoNormal::ComputeNormal(const QmPoolOfPoints& pool) {
  if (GetLoopCount() == 0) return 0xFFFFFFFFu;
  if (!ValidIndexes(*this, &pool)) return 200;
  // A loop of fewer than three vertices leaves n zero and so fails the length test below, before
  // the stored normal is touched.
  const uint32_t m = GetLoopSize(0);
  QmgVector3d n(0.0, 0.0, 0.0);
  if (m == 3) {
    const QmgVector3d p0 = PointAt(pool, GetPointIndex(0, 0));
    n = (PointAt(pool, GetPointIndex(0, 1)) - p0).Cross(PointAt(pool, GetPointIndex(0, 2)) - p0);
  } else if (m > 3) {
    n = NewellNormal(*this, pool, 0);
  }
  const double l2 = n.SquaredLength();
  if (!(l2 > 1e-24) || !std::isfinite(l2)) return 0xFFFFFFFFu;
  Store(m_afNormal, n * (1.0 / std::sqrt(l2)));
  return 0;
}

uint32_t QmPolyFace::TriangulateAndCache(QmPoolOfPoints* pool, uint8_t, bool append, TriangleList& out) {
  return TriangulateAndCacheFace<QmPolyFace, QmTessDataTriangulated>(*this, pool, append, out, PairRecord);
}

uint32_t QmPolyFaceNoNormal::TriangulateAndCache(QmPoolOfPoints* pool, uint8_t, bool append, TriangleList& out) {
  return TriangulateAndCacheFace<QmPolyFaceNoNormal, QmTessDataTriangulatedNoNormal>(*this, pool, append, out,
                                                                                   PointRecord);
}

uint32_t QmPolyFace::Triangulate(QmPoolOfPoints* pool, TriangleList& out) {
  // The 2 is the mode byte, which TriangulateAndCache does not read.
  if (!m_pTriangulation) return TriangulateAndCache(pool, 2, true, out);
  if (pool == nullptr) return 200;
  // From here on neither loops nor indexes are looked at again, so after a change to m_aLoops the
  // kept triangles still describe the old loops until m_pTriangulation is released.
  AppendCached(*m_pTriangulation, *pool, out);
  return 0;
}

uint32_t QmPolyFaceNoNormal::Triangulate(QmPoolOfPoints* pool, TriangleList& out) {
  if (!m_pTriangulation) return TriangulateAndCache(pool, 2, true, out);
  if (pool == nullptr) return 200;
  AppendCached(*m_pTriangulation, *pool, out);
  return 0;
}

uint32_t QmPolyFace::ComputeBoundingBox(const QmPoolOfPoints& pool, QmgBox& box, const QmMatrix* matrix) const {
  return FaceBox(*this, pool, box, matrix);
}
uint32_t QmPolyFaceNoNormal::ComputeBoundingBox(const QmPoolOfPoints& pool, QmgBox& box,
                                                const QmMatrix* matrix) const {
  return FaceBox(*this, pool, box, matrix);
}

QmgCountedPtr<QmgSurface> QmPolyFace::FitPlane(const QmPoolOfPoints& pool, double tolerance, QmgVector3d& direction) {
  return FacePlane(*this, pool, tolerance, direction);
}
QmgCountedPtr<QmgSurface> QmPolyFaceNoNormal::FitPlane(const QmPoolOfPoints& pool, double tolerance,
                                                       QmgVector3d& direction) {
  return FacePlane(*this, pool, tolerance, direction);
}

uint32_t QmPolyFace::IntersectLine(QmPoolOfPoints& pool, const QmgVector3d& origin, const QmgVector3d& direction,
                                   double tolerance, QmgVector3d& hit) {
  // Must start empty: Triangulate appends, and the search runs over the whole list.
  TriangleList triangles;
  return FaceLineHit(*this, pool, origin, direction, tolerance, hit, triangles);
}
uint32_t QmPolyFaceNoNormal::IntersectLine(QmPoolOfPoints& pool, const QmgVector3d& origin,
                                           const QmgVector3d& direction, double tolerance, QmgVector3d& hit) {
  TriangleList triangles;
  return FaceLineHit(*this, pool, origin, direction, tolerance, hit, triangles);
}

void QmPolyFaceNoNormal::GetReversed(QmPolyFaceNoNormal& out) const {
  out.m_aLoops.Resize(GetLoopCount());
  for (uint32_t l = 0; l < GetLoopCount(); ++l) {
    QmTArray<int> reversed;
    // Testing before the decrement lets the unsigned k reach 0 and stop, also for an empty loop. A
    // loop 4, 7, 9 becomes 9, 7, 4.
    for (uint32_t k = GetLoopSize(l); k-- > 0;) reversed.Append(m_aLoops[l][k]);
    out.m_aLoops[l] = reversed;
  }
  // Matches the reversed winding. An unknown normal turns into negative zeros, which still compare
  // equal to zero and so still count as unknown.
  for (int k = 0; k < 3; ++k) out.m_afNormal[k] = -m_afNormal[k];
}
