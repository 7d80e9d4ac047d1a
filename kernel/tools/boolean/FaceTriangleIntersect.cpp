// The region test and the face/face intersection of triangle faces.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/KeptListsTrim.h"
#include "tools/boolean/MeetingBoxPairs.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/boolean/TriangleTree.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_facetriangle";
constexpr double kZero = 1e-24;

// The lists of one face/face intersection, kept by each thread from one
// pair of faces to the next; given back after a pair of large faces.
struct IntersectLists {
  std::vector<uint32_t> mine, theirs;
  std::vector<QmgBox> mineBoxes, theirBoxes;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  std::vector<QmgVector3d> points;
};
constexpr size_t kKeptIntersectEntries = size_t{1} << 16;

double Axis(const QmgVector3d& v, int a) { return a == 0 ? v.m_dX : (a == 1 ? v.m_dY : v.m_dZ); }

bool PlaneBoxOverlap(const QmgVector3d& normal, double d, const QmgVector3d& half) {
  QmgVector3d vmin, vmax;
  double* lo = &vmin.m_dX;
  double* hi = &vmax.m_dX;
  for (int a = 0; a < 3; ++a) {
    const double h = Axis(half, a);
    if (Axis(normal, a) > 0.0) {
      lo[a] = -h;
      hi[a] = h;
    } else {
      lo[a] = h;
      hi[a] = -h;
    }
  }
  return normal.Dot(vmin) + d <= 0.0 && normal.Dot(vmax) + d >= 0.0;
}

// The region of the region test: its centre and half sides, and the
// margin by which a triangle inside it meets it whatever the rounding of
// the separating axes' tests (made once for all the face's triangles).
struct RegionOfTest {
  explicit RegionOfTest(const QmgBox& region)
      : centre((region.m_min + region.m_max) * 0.5), half((region.m_max - region.m_min) * 0.5) {
    margin = 1e-9 * (std::max({std::fabs(centre.m_dX), std::fabs(centre.m_dY), std::fabs(centre.m_dZ)}) +
                     std::max({half.m_dX, half.m_dY, half.m_dZ}));
  }
  QmgVector3d centre, half;
  double margin;
};

// The separating axes past the box's own: the nine edge/axis cross
// products, the triangle's plane (v: the corners from the centre).
[[gnu::noinline]] bool MeetsPastBoxAxes(const QmgVector3d& half, const QmgVector3d v[3]) {
  const QmgVector3d e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 3; ++a) {
      QmgVector3d unit(a == 0, a == 1, a == 2);
      const QmgVector3d axis = unit.Cross(e[k]);
      const double p0 = axis.Dot(v[0]), p1 = axis.Dot(v[1]), p2 = axis.Dot(v[2]);
      const double lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
      const double r = std::fabs(axis.m_dX) * half.m_dX + std::fabs(axis.m_dY) * half.m_dY +
                       std::fabs(axis.m_dZ) * half.m_dZ;
      if (lo > r || hi < -r) return false;
    }
  const QmgVector3d normal = e[0].Cross(e[1]);
  return PlaneBoxOverlap(normal, -normal.Dot(v[0]), half);
}

// Separating axes: the box faces, the nine edge/axis cross products, the
// triangle's plane. Touching counts as overlapping.
bool TriangleBoxOverlap(const RegionOfTest& region, const QmgVector3d corners[3]) {
  const QmgVector3d& centre = region.centre;
  const QmgVector3d& half = region.half;
  const QmgVector3d v[3] = {corners[0] - centre, corners[1] - centre, corners[2] - centre};
  // The box's own axes first: they part most triangles from the box, and
  // the answer needs every test anyway. A triangle inside the box by far
  // more than the rounding of the tests below meets it: no axis can part
  // it from the box.
  const double margin = region.margin;
  const double* h = &half.m_dX;
  const double* v0 = &v[0].m_dX;
  const double* v1 = &v[1].m_dX;
  const double* v2 = &v[2].m_dX;
  bool inside = true;
  for (int a = 0; a < 3; ++a) {
    const double lo = std::min(std::min(v0[a], v1[a]), v2[a]);
    const double hi = std::max(std::max(v0[a], v1[a]), v2[a]);
    if (lo > h[a] || hi < -h[a]) return false;
    inside = inside && lo >= margin - h[a] && hi <= h[a] - margin;
  }
  return inside || MeetsPastBoxAxes(half, v);
}

// QmgBox::Extend by a valid or invalid box, in line.
inline void ExtendByBox(QmgBox& box, const QmgBox& other) {
  if (!other.IsValid()) return;
  for (const QmgVector3d* p : {&other.m_min, &other.m_max}) {
    if (!box.IsValid()) {
      box.m_min = box.m_max = *p;
      continue;
    }
    box.m_min = {std::min(box.m_min.m_dX, p->m_dX), std::min(box.m_min.m_dY, p->m_dY),
                 std::min(box.m_min.m_dZ, p->m_dZ)};
    box.m_max = {std::max(box.m_max.m_dX, p->m_dX), std::max(box.m_max.m_dY, p->m_dY),
                 std::max(box.m_max.m_dZ, p->m_dZ)};
  }
}

// BoxesAreDisjoint's comparisons, here where the compiler sees them (in
// line: the candidates' filter makes them for every candidate of a face).
[[gnu::always_inline]] inline bool BoxesOverlap(const QmgBox& a, const QmgBox& b) {
  const double* amin = &a.m_min.m_dX;
  const double* amax = &a.m_max.m_dX;
  const double* bmin = &b.m_min.m_dX;
  const double* bmax = &b.m_max.m_dX;
  for (int k = 0; k < 3; ++k)
    if (amin[k] > amax[k] || bmin[k] > bmax[k] || amin[k] > bmax[k] || bmin[k] > amax[k]) return false;
  return true;
}

QmgBox Enlarged(const QmgBox& box, double d) {
  return QmgBox(box.m_min.m_dX - d, box.m_min.m_dY - d, box.m_min.m_dZ - d, box.m_max.m_dX + d,
                box.m_max.m_dY + d, box.m_max.m_dZ + d);
}

bool BoxesDisjointWithTolerance(const QmgBox& a, const QmgBox& b, double tol) {
  for (int k = 0; k < 3; ++k)
    if (Axis(a.m_min, k) - tol > Axis(b.m_max, k) || Axis(b.m_min, k) > Axis(a.m_max, k) + tol) return true;
  return false;
}

int32_t IntersectBoxesWithTolerance(const QmgBox& a, const QmgBox& b, double tol, QmgBox& out) {
  if (BoxesDisjointWithTolerance(a, b, tol)) {
    QmKGeomTraceError(20, kUnit, __LINE__, 0);
    return 20;
  }
  double* lo = &out.m_min.m_dX;
  double* hi = &out.m_max.m_dX;
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::max(Axis(a.m_min, k), Axis(b.m_min, k));
    hi[k] = std::min(Axis(a.m_max, k), Axis(b.m_max, k));
    if (lo[k] > hi[k]) std::swap(lo[k], hi[k]);
  }
  return 0;
}

QmgBox TriangleBox(const Solid& solid, const TriangleVertexIndices& t) {
  QmgBox box;
  for (int c = 0; c < 3; ++c) {
    QmgVector3d p;
    solid.GetPoint(t.Point(c), p);
    box.Extend(p);
  }
  return box;
}

QmgVector3d UnitOrZero(const QmgVector3d& v) {
  QmgVector3d u = v;
  if (!u.Normalize()) u = QmgVector3d(0, 0, 0);
  return u;
}

double PlaneDistance(const QmgVector3d& origin, const QmgVector3d& normal, const QmgVector3d& p) {
  return std::fabs((p - origin).Dot(normal));
}

// The triangle's points on the plane: crossings of its edges and corners
// within the tolerance, each corner once. With three points one of which is
// a corner, the last corner added is dropped.
int IntersectTrianglePlane(const QmgVector3d a[3], const QmgVector3d& planePoint, const QmgVector3d& normal,
                           double tol, QmgVector3d& p, QmgVector3d& q) {
  QmgVector3d found[3];
  bool isCorner[3] = {false, false, false};
  bool cornerAdded[3] = {false, false, false};
  int count = 0;
  auto add = [&](const QmgVector3d& point, int corner) {
    if (corner >= 0) {
      if (cornerAdded[corner]) return;
      cornerAdded[corner] = true;
    }
    if (count < 3) {
      found[count] = point;
      isCorner[count] = corner >= 0;
      ++count;
    }
  };
  for (int k = 0; k < 3; ++k) {
    const QmgVector3d& s = a[k];
    const QmgVector3d edge = a[kNextCorner[k]] - s;
    double t = 0.0;
    if (QmKGeomIntersectLinePlane(s, edge, planePoint, normal, &t) != 0) continue;
    const double length = std::sqrt(edge.SquaredLength());
    const double r = length > 0.0 ? tol / length : 0.0;
    if (std::fabs(t) <= r)
      add(s, k);
    else if (t > r && t < 1.0 - r)
      add(s + edge * t, -1);
    else if (t >= 1.0 - r && t <= 1.0 + r)
      add(a[kNextCorner[k]], kNextCorner[k]);
  }
  if (count == 3) {
    int drop = -1;
    for (int i = 0; i < 3; ++i)
      if (isCorner[i]) drop = i;
    if (drop >= 0) {
      for (int i = drop; i + 1 < 3; ++i) found[i] = found[i + 1];
      count = 2;
    }
  }
  if (count == 0) return 0;
  p = found[0];
  q = count > 1 ? found[1] : found[0];
  return count;
}

// The largest coordinate of the corners of two triangles, in magnitude.
double LargestCoordinate(const QmgVector3d t[3], const QmgVector3d p[3]) {
  double largest = 0.0;
  auto take = [&largest](const QmgVector3d& v) {
    for (const double c : {v.m_dX, v.m_dY, v.m_dZ})
      if (std::fabs(c) > largest) largest = std::fabs(c);
  };
  for (int k = 0; k < 3; ++k) {
    take(t[k]);
    take(p[k]);
  }
  return largest;
}

// Whether the triangle lies on one side of the other's plane by more than
// the tolerance and the rounding of the plane crossing that measures it
// (IntersectTrianglePlane then finds no point: each side's crossing falls
// off the side by more than the tolerance).
// largest: the largest coordinate of both triangles' corners, in magnitude
// (LargestCoordinate).
bool ApartFromPlane(const QmgVector3d t[3], const QmgVector3d p[3], double tol, double largest) {
  if (!(tol >= 0.0)) return false;
  const QmgVector3d normal = (p[2] - p[0]).Cross(p[1] - p[0]);
  const double length = std::sqrt(normal.SquaredLength());
  const double bound = tol * length * (1.0 + 1e-9) + 1e-13 * largest * length;
  const double d0 = (t[0] - p[0]).Dot(normal), d1 = (t[1] - p[0]).Dot(normal), d2 = (t[2] - p[0]).Dot(normal);
  return (d0 > bound && d1 > bound && d2 > bound) || (d0 < -bound && d1 < -bound && d2 < -bound);
}

bool IntersectTrianglesNonCoplanar(const QmgVector3d a[3], const QmgVector3d b[3], double tol, int& n,
                                   QmgVector3d out[2]) {
  n = 0;
  const double big = -std::numeric_limits<double>::max();
  out[0] = out[1] = QmgVector3d(big, big, big);
  QmgVector3d a0, a1, b0, b1;
  const int kA = IntersectTrianglePlane(a, b[0], (b[2] - b[0]).Cross(b[1] - b[0]), tol, a0, a1);
  if (kA == 0) return false;
  const int kB = IntersectTrianglePlane(b, a[0], (a[2] - a[0]).Cross(a[1] - a[0]), tol, b0, b1);
  if (kB == 0) return false;
  if (kA == 1 && kB == 1 && std::sqrt((a0 - b0).SquaredLength()) <= tol) {
    n = 1;
    out[0] = (a0 + b0) * 0.5;
    return true;
  }
  const bool aLonger = (a1 - a0).SquaredLength() > (b1 - b0).SquaredLength();
  const QmgVector3d s = aLonger ? a0 : b0;
  const QmgVector3d d = aLonger ? a1 - a0 : b1 - b0;
  const QmgVector3d o0 = aLonger ? b0 : a0;
  const QmgVector3d o1 = aLonger ? b1 : a1;
  const double dd = d.SquaredLength();
  if (dd <= kZero) {
    // Both reduced to points farther apart than the tolerance.
    if (std::sqrt((o0 - s).SquaredLength()) <= tol) {
      n = 1;
      out[0] = (o0 + s) * 0.5;
    }
    return n != 0;
  }
  double t0 = (o0 - s).Dot(d) / dd, t1 = (o1 - s).Dot(d) / dd;
  if (t0 > t1) std::swap(t0, t1);
  const double lo = std::max(t0, 0.0), hi = std::min(t1, 1.0);
  if (lo <= hi) {
    const QmgVector3d p = s + d * lo, q = s + d * hi;
    if ((p - q).SquaredLength() >= tol * tol) {
      n = 2;
      out[0] = p;
      out[1] = q;
    } else {
      n = 1;
      out[0] = (p + q) * 0.5;
    }
  }
  return n != 0;
}

struct PerimeterPoint {
  double m_dParameter;
  int m_iEdge;
  QmgVector3d m_sPoint;
  bool m_bCorner;
};

void ToArray(const QmgVector3d& v, double out[3]) {
  out[0] = v.m_dX;
  out[1] = v.m_dY;
  out[2] = v.m_dZ;
}

// The outline of the overlap of two coplanar triangles: the pieces of each
// triangle's boundary that lie in the other.
bool IntersectTrianglesCoplanar(const QmgVector3d a[3], const QmgVector3d b[3], const QmgVector3d& nA,
                                const QmgVector3d& nB, double tol, std::vector<QmgVector3d>& out) {
  std::vector<PerimeterPoint> lists[2];
  double cornerParameter[2][3];
  for (int s = 0; s < 2; ++s) {
    const QmgVector3d* t = s == 0 ? a : b;
    cornerParameter[s][0] = 0.0;
    cornerParameter[s][1] = std::sqrt((t[1] - t[0]).SquaredLength());
    cornerParameter[s][2] = cornerParameter[s][1] + std::sqrt((t[2] - t[1]).SquaredLength());
  }
  for (int s = 0; s < 2; ++s) {
    const QmgVector3d* own = s == 0 ? a : b;
    const QmgVector3d* other = s == 0 ? b : a;
    const QmgVector3d& normal = s == 0 ? nB : nA;
    double o0[3], o1[3], o2[3], nn[3];
    ToArray(other[0], o0);
    ToArray(other[1], o1);
    ToArray(other[2], o2);
    ToArray(normal, nn);
    for (int i = 0; i < 3; ++i) {
      if (PlaneDistance(other[0], normal, own[i]) > tol) continue;
      double p[3];
      ToArray(own[i], p);
      uint8_t position = 0;
      uint32_t index = 0;
      SpacePartition::ClassifyPointOnTriangle(o0, o1, o2, nn, p, tol, position, index);
      if (position == SpacePartition::kQmTriangleInside || position == SpacePartition::kQmTriangleOnVertex ||
          position == SpacePartition::kQmTriangleOnEdge)
        lists[s].push_back({cornerParameter[s][i], i, own[i], true});
    }
  }
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 3; ++m) {
      uint32_t count = 0;
      QmgVector3d x[2];
      if (QmKGeomIntersectSegments(a[k], a[kNextCorner[k]], b[m], b[kNextCorner[m]], tol, &count, x) != 0 || count != 1)
        continue;
      auto enter = [&](std::vector<PerimeterPoint>& list, double base, const QmgVector3d& corner, int edge) {
        for (const PerimeterPoint& e : list)
          if ((e.m_sPoint - x[0]).SquaredLength() < tol * tol) return;
        list.push_back({base + std::sqrt((x[0] - corner).SquaredLength()), edge, x[0], false});
      };
      enter(lists[0], cornerParameter[0][k], a[k], k);
      enter(lists[1], cornerParameter[1][m], b[m], m);
    }
  if (lists[0].size() == 1 || lists[1].size() == 1) return false;
  for (std::vector<PerimeterPoint>& list : lists) {
    std::stable_sort(list.begin(), list.end(),
                     [](const PerimeterPoint& l, const PerimeterPoint& r) { return l.m_dParameter < r.m_dParameter; });
    const size_t size = list.size();
    for (size_t i = 0; i < size; ++i) {
      const size_t j = (i + 1) % size;
      if (j == 0 && size == 2) continue;
      const PerimeterPoint& pi = list[i];
      const PerimeterPoint& pj = list[j];
      if (pj.m_iEdge == pi.m_iEdge || (pj.m_iEdge == pi.m_iEdge + 1 && pj.m_bCorner && j != 0) ||
          (pi.m_iEdge == 2 && pj.m_iEdge == 0 && pj.m_bCorner && j == 0)) {
        out.push_back(pi.m_sPoint);
        out.push_back(pj.m_sPoint);
      }
    }
  }
  return !out.empty();
}

}  // namespace

// The points where two triangles meet: one contact point, or segment ends
// in pairs.
bool IntersectTriangles(const Solid& solidA, const Solid& solidB, const TriangleVertexIndices& triangleA,
                        const TriangleVertexIndices& triangleB, double tol, std::vector<QmgVector3d>& out) {
  out.clear();
  QmgVector3d a[3], b[3];
  for (int c = 0; c < 3; ++c) {
    solidA.GetPoint(triangleA.Point(c), a[c]);
    solidB.GetPoint(triangleB.Point(c), b[c]);
  }
  const QmgVector3d nA = UnitOrZero((a[1] - a[0]).Cross(a[2] - a[0]));
  const QmgVector3d nB = UnitOrZero((b[1] - b[0]).Cross(b[2] - b[0]));
  bool coplanar = true;
  for (int c = 0; c < 3 && coplanar; ++c)
    coplanar = PlaneDistance(a[0], nA, b[c]) <= tol && PlaneDistance(b[0], nB, a[c]) <= tol;
  if (!coplanar) coplanar = std::fabs(std::fabs(nA.Dot(nB)) - 1.0) < 1e-10;
  if (coplanar) return IntersectTrianglesCoplanar(a, b, nA, nB, tol, out);
  // Most pairs of meeting boxes have a triangle apart from the other's
  // plane: told before the crossings are measured.
  const double largest = LargestCoordinate(a, b);
  if (ApartFromPlane(a, b, tol, largest) || ApartFromPlane(b, a, tol, largest)) return false;
  int n = 0;
  QmgVector3d points[2];
  if (!IntersectTrianglesNonCoplanar(a, b, tol, n, points)) return false;
  out.assign(points, points + n);
  return true;
}

int32_t FaceTriangle::ClipToBox(const QmgBox& region, double /*tolerance*/) {
  const RegionOfTest test(region);
  m_aCandidates.clear();
  m_aCandidateBoxes.clear();
  m_oCandidateIndex.Clear();
  m_uiCandidateScans = 0;
  m_aUntouched.clear();
  m_sWorkBox.SetEmpty();
  // The triangles' boxes the solid's tree measured, while it holds the
  // face as it is. The tree's build made the face's box of them then: a
  // valid one holds them all already.
  const QmgBox* measured = m_pOwner != nullptr && m_pOwner->m_pTriangleTree != nullptr
                               ? m_pOwner->m_pTriangleTree->SourceTriangleBoxes(*this)
                               : nullptr;
  const bool boxKnown = measured != nullptr && m_sBox.IsValid();
  // A measured box apart from the region by far more than the rounding of
  // the overlap test along an axis of the region: that test would part
  // the triangle from it on that axis, read here without its corners.
  const QmgVector3d& centre = test.centre;
  const QmgVector3d& half = test.half;
  const double apart = 1e-7 * (std::max({std::fabs(centre.m_dX), std::fabs(centre.m_dY), std::fabs(centre.m_dZ)}) +
                               std::max({half.m_dX, half.m_dY, half.m_dZ}));
  auto clearlyApart = [&](const QmgBox& box) {
    return box.m_min.m_dX > region.m_max.m_dX + apart || box.m_max.m_dX < region.m_min.m_dX - apart ||
           box.m_min.m_dY > region.m_max.m_dY + apart || box.m_max.m_dY < region.m_min.m_dY - apart ||
           box.m_min.m_dZ > region.m_max.m_dZ + apart || box.m_max.m_dZ < region.m_min.m_dZ - apart;
  };
  if (measured != nullptr) m_aUntouched.reserve(m_aSourceTriangles.size());
  for (uint32_t i = 0; i < m_aSourceTriangles.size(); ++i) {
    if (measured != nullptr && clearlyApart(measured[i])) {
      m_aUntouched.push_back(i);
      if (!boxKnown) m_sBox.Extend(measured[i]);
      continue;
    }
    QmgVector3d corners[3];
    for (int c = 0; c < 3; ++c) m_pOwner->GetPoint(m_aSourceTriangles[i].Point(c), corners[c]);
    QmgBox box;
    if (measured != nullptr)
      box = measured[i];
    else
      for (const QmgVector3d& p : corners) box.Extend(p);
    if (TriangleBoxOverlap(test, corners)) {
      m_aCandidates.push_back(i);
      m_aCandidateBoxes.push_back(box);
      ExtendByBox(m_sWorkBox, box);
    } else {
      m_aUntouched.push_back(i);
    }
    if (!boxKnown) ExtendByBox(m_sBox, box);
  }
  if (m_aCandidates.empty()) {
    m_eState = kFaceOutside;
    m_aUntouched.clear();
    m_aCandidateBoxes.clear();
  } else {
    m_eState = kFaceContact;
    m_aSegIntersects.assign(m_aCandidates.size(), nullptr);
  }
  return 0;
}

int32_t FaceTriangle::AddIntersectionSegment(uint32_t candidate, const QmgVector3d& p, const QmgVector3d& q,
                                             uint32_t face) {
  if (candidate >= m_aCandidates.size() || m_aSegIntersects.size() != m_aCandidates.size()) return 1;
  SegIntersect*& record = m_aSegIntersects[candidate];
  if (record == nullptr) record = SegIntersect::Take();
  if (!record->Contains(p, q)) record->Add(p, q, face);
  return 0;
}

int32_t FaceTriangle::CollectCandidatePairs(FaceTriangle& /*other*/, double /*tolerance*/,
                                            const std::vector<QmgBox>& mine, const std::vector<QmgBox>& theirs,
                                            std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  pairs.clear();
  if (mine.empty() || theirs.empty()) return 0;
  // The kept pairs are those whose boxes meet: a grid over the other
  // face's boxes finds them without splitting the other solid's triangle
  // tree, which the rays then split only where they pass.
  return CollectMeetingBoxPairs(mine, theirs, pairs);
}

int32_t FaceTriangle::Intersect(Face& otherFace, double tol) {
  auto* other = dynamic_cast<FaceTriangle*>(&otherFace);
  if (other == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  QmgBox common;
  if (IntersectBoxesWithTolerance(m_sBox, other->m_sBox, tol, common) != 0) return 0;
  const double diagonal = std::sqrt((common.m_max - common.m_min).SquaredLength());
  common = Enlarged(common, std::max(tol, diagonal / 1000.0));
  if (m_aCandidates.empty() || other->m_aCandidates.empty()) return 0;
  // The candidates' boxes come from the region test, made once for all the
  // faces a face meets.
  // The kept candidates' places and boxes side by side: the boxes go to
  // the pair search as they are.
  // A face met by many faces of the other solid (a mesh cut by the sides
  // of a prism) indexes its candidates' boxes once it has been measured
  // whole a few times, then measures only those the index puts near the
  // common box, in the same ascending order.
  const bool commonFinite = std::isfinite(common.m_min.m_dX) && std::isfinite(common.m_min.m_dY) &&
                            std::isfinite(common.m_min.m_dZ) && std::isfinite(common.m_max.m_dX) &&
                            std::isfinite(common.m_max.m_dY) && std::isfinite(common.m_max.m_dZ);
  thread_local std::vector<uint32_t> near;
  auto keep = [&](FaceTriangle& face, std::vector<uint32_t>& kept, std::vector<QmgBox>& boxes) {
    const bool known = face.m_aCandidateBoxes.size() == face.m_aCandidates.size();
    constexpr size_t kIndexedFrom = 64;
    constexpr uint32_t kScansBeforeIndex = 4;
    CandidateBoxIndex& index = face.m_oCandidateIndex;
    if (known && commonFinite && face.m_aCandidates.size() >= kIndexedFrom &&
        ++face.m_uiCandidateScans > kScansBeforeIndex &&
        (index.IsBuiltFor(face.m_aCandidates.size(), tol) || index.Build(face.m_aCandidateBoxes, tol, common))) {
      index.CollectNear(common, near);
      for (const uint32_t i : near) {
        const QmgBox box = Enlarged(face.m_aCandidateBoxes[i], tol);
        if (!BoxesOverlap(box, common)) continue;
        kept.push_back(i);
        boxes.push_back(box);
      }
      return;
    }
    // Room for every candidate measured: most are kept where the faces lie
    // across each other.
    kept.reserve(face.m_aCandidates.size());
    boxes.reserve(face.m_aCandidates.size());
    for (uint32_t i = 0; i < face.m_aCandidates.size(); ++i) {
      const QmgBox box =
          Enlarged(known ? face.m_aCandidateBoxes[i]
                         : TriangleBox(*face.m_pOwner, face.m_aSourceTriangles[face.m_aCandidates[i]]),
                   tol);
      if (!BoxesOverlap(box, common)) continue;
      kept.push_back(i);
      boxes.push_back(box);
    }
  };
  IntersectLists& lists = ThreadScratch<IntersectLists>();
  const KeptListsTrim trim(lists, [](const IntersectLists& l) {
    return l.pairs.capacity() > kKeptIntersectEntries || l.mineBoxes.capacity() > kKeptIntersectEntries ||
           l.theirBoxes.capacity() > kKeptIntersectEntries;
  });
  std::vector<uint32_t>& mine = lists.mine;
  std::vector<uint32_t>& theirs = lists.theirs;
  std::vector<QmgBox>& mineBoxes = lists.mineBoxes;
  std::vector<QmgBox>& theirBoxes = lists.theirBoxes;
  mine.clear();
  theirs.clear();
  mineBoxes.clear();
  theirBoxes.clear();
  keep(*this, mine, mineBoxes);
  keep(*other, theirs, theirBoxes);
  std::vector<std::pair<uint32_t, uint32_t>>& pairs = lists.pairs;
  if (const int32_t status = CollectCandidatePairs(*other, tol, mineBoxes, theirBoxes, pairs); status != 0)
    return status;
  std::vector<QmgVector3d>& points = lists.points;
  points.clear();
  points.reserve(24);
  for (const auto& [ka, kb] : pairs) {
    const uint32_t a = mine[ka], b = theirs[kb];
    if (!IntersectTriangles(*m_pOwner, *other->m_pOwner, m_aSourceTriangles[m_aCandidates[a]],
                            other->m_aSourceTriangles[other->m_aCandidates[b]], tol, points))
      continue;
    if (points.size() == 1) points.push_back(points[0]);
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
      AddIntersectionSegment(a, points[k], points[k + 1], static_cast<uint32_t>(other->m_iIndex));
      other->AddIntersectionSegment(b, points[k], points[k + 1], static_cast<uint32_t>(m_iIndex));
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
