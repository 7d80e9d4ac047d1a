#include "tools/boolean/FaceSimplifier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Faces with more candidate edges are left as they are.
constexpr size_t kMaxCandidates = 50;
constexpr double kLockedError = 10000.0;
constexpr double kPlaneError = 1e-12;
constexpr double kAreaChange = 1e-6;
// What is known of a point's quadric.
constexpr uint8_t kPlanesSummed = 1;
constexpr uint8_t kLockKnown = 2;
// The largest sum a quadric's terms may reach before another is added.
constexpr double kFloatMax = static_cast<double>(FLT_MAX);

// The bound of the clear test for a quadric of at most that many planes,
// of the given rounding per plane summed and per plane and sixteen.
double ClearError(double planes, double rounding) { return kPlaneError + (planes + 16.0) * planes * rounding; }
}  // namespace

Quadric Quadric::FromTriangle(const QmgVector3d& c0, const QmgVector3d& c1, const QmgVector3d& c2) {
  double p[4];
  PlaneOfTriangle(c0, c1, c2, p);
  return FromPlane(p);
}

void Quadric::PlaneOfTriangle(const QmgVector3d& c0, const QmgVector3d& c1, const QmgVector3d& c2, double plane[4]) {
  QmgVector3d n = (c1 - c0).Cross(c2 - c0);
  const double squared = n.SquaredLength();
  n = squared > 1e-24 ? n * (1.0 / std::sqrt(squared)) : QmgVector3d();
  plane[0] = n.m_dX;
  plane[1] = n.m_dY;
  plane[2] = n.m_dZ;
  plane[3] = -n.Dot(c0);
}

Quadric Quadric::FromPlane(const double p[4]) {
  Quadric q;
  int k = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = i; j < 4; ++j) q.m_aCoefficients[k++] = p[i] * p[j];
  q.m_dWeight = 1.0;
  return q;
}

void Quadric::Add(const Quadric& other) {
  if (!other.m_bValid) m_bValid = false;
  for (const Quadric* q : {static_cast<const Quadric*>(this), &other}) {
    const double* c = q->m_aCoefficients;
    for (const double v : {c[0], c[4], c[7], c[9], q->m_dWeight})
      if (v > kFloatMax) return;
  }
  for (int k = 0; k < 10; ++k) m_aCoefficients[k] += other.m_aCoefficients[k];
  m_dWeight += other.m_dWeight;
}

double Quadric::Evaluate(double x, double y, double z) const {
  if (!m_bValid) return kLockedError;
  const double* q = m_aCoefficients;
  const double x2 = 2 * x, y2 = 2 * y, z2 = 2 * z;
  // This order of the sums is the one the exactness test relies on.
  double s = (x * x * q[0] + x2 * y * q[1]) + x2 * z * q[2];
  s = s + x2 * q[3];
  s = s + y * y * q[4];
  s = s + y2 * z * q[5];
  s = s + y2 * q[6];
  double t = z * z * q[7] + s;
  t = t + z2 * q[8];
  t = t + q[9];
  return t;
}

FaceSimplifier::FaceSimplifier(std::vector<TriangleVertexIndices>& triangles, QmPoolOfPoints& pool,
                               std::vector<uint8_t>* classes)
    : m_rTriangles(triangles), m_rPool(pool), m_pClasses(classes) {}

double FaceSimplifier::Area(const TriangleVertexIndices& t) const {
  const QmgVector3d c0 = Point(t.Point(0) / 3), c1 = Point(t.Point(1) / 3), c2 = Point(t.Point(2) / 3);
  return 0.5 * std::sqrt((c1 - c0).Cross(c2 - c0).SquaredLength());
}

bool FaceSimplifier::UpdateLength(MeshEdge& edge) const {
  const double length = std::sqrt((Point(static_cast<uint32_t>(edge.m_iA)) -
                                   Point(static_cast<uint32_t>(edge.m_iB))).SquaredLength());
  const bool changed = length != edge.m_dLength;
  edge.m_dLength = length;
  return changed;
}

void FaceSimplifier::BuildVertexTriangles() {
  // Each point's triangles in one array, in triangle order, a triangle once
  // however many of its corners are at the point (a corner counts where no
  // earlier corner of its triangle is at its point): counted, then placed.
  m_aFanStart.assign(size_t{m_uiNbPoints} + 1, 0);
  for (const TriangleVertexIndices& tri : m_rTriangles) {
    const uint32_t v0 = tri.Point(0) / 3, v1 = tri.Point(1) / 3, v2 = tri.Point(2) / 3;
    if (v0 >= m_uiNbPoints || v1 >= m_uiNbPoints || v2 >= m_uiNbPoints) ThrowStrongAssertFailed();
    ++m_aFanStart[v0 + 1];
    if (v1 != v0) ++m_aFanStart[v1 + 1];
    if (v2 != v0 && v2 != v1) ++m_aFanStart[v2 + 1];
  }
  for (uint32_t v = 0; v < m_uiNbPoints; ++v) m_aFanStart[v + 1] += m_aFanStart[v];
  m_aFanIds.resize(m_aFanStart[m_uiNbPoints]);
  std::vector<uint32_t> next(m_aFanStart.begin(), m_aFanStart.end() - 1);
  for (uint32_t t = 0; t < m_rTriangles.size(); ++t) {
    const TriangleVertexIndices& tri = m_rTriangles[t];
    const uint32_t v0 = tri.Point(0) / 3, v1 = tri.Point(1) / 3, v2 = tri.Point(2) / 3;
    m_aFanIds[next[v0]++] = t;
    if (v1 != v0) m_aFanIds[next[v1]++] = t;
    if (v2 != v0 && v2 != v1) m_aFanIds[next[v2]++] = t;
  }
}

void FaceSimplifier::BuildChangingFans() {
  m_aVertexTriangles.assign(m_uiNbPoints, {});
  for (uint32_t v = 0; v < m_uiNbPoints; ++v)
    for (const uint32_t t : Fan(v)) m_aVertexTriangles[v].push_back(t);
}

// A point's quadric sums the planes of its triangles in triangle order, a
// triangle's plane once for each of its corners at the point, as a pass
// over the triangles gives them. The point is locked where a side from it
// is a side of other than two of its triangles (the boundary, or three
// triangles or more on a side: the count is the same seen from either
// end), or where its fan pinches. Each point's planes are summed when an
// edge first asks for them, and its lock looked for only when an edge
// through it could go by its errors, so that a face found past the
// candidates' limit makes no more of them and a curved one few locks.
Quadric& FaceSimplifier::PlanesOf(uint32_t v) {
  if ((m_aQuadricReady[v] & kPlanesSummed) != 0) return m_aQuadrics[v];
  m_aQuadricReady[v] |= kPlanesSummed;
  Quadric& q = m_aQuadrics[v];
  for (const uint32_t t : Fan(v)) {
    const TriangleVertexIndices& tri = m_rTriangles[t];
    // The plane's quadric made in place, and summed in as Add sums it.
    const double* p = &m_aPlanes[4 * size_t{t}];
    double terms[10];
    int k = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = i; j < 4; ++j) terms[k++] = p[i] * p[j];
    const bool termsFit = !(terms[0] > kFloatMax || terms[4] > kFloatMax || terms[7] > kFloatMax || terms[9] > kFloatMax);
    // Once for each corner at the point, counted without a branch.
    const int corners = (tri.Point(0) / 3 == v ? 1 : 0) + (tri.Point(1) / 3 == v ? 1 : 0) + (tri.Point(2) / 3 == v ? 1 : 0);
    for (int c = 0; c < corners; ++c) {
      double* sum = q.m_aCoefficients;
      if (!termsFit || sum[0] > kFloatMax || sum[4] > kFloatMax || sum[7] > kFloatMax || sum[9] > kFloatMax ||
          q.m_dWeight > kFloatMax)
        continue;
      for (k = 0; k < 10; ++k) sum[k] += terms[k];
      q.m_dWeight += 1.0;
    }
  }
  return q;
}

const Quadric& FaceSimplifier::QuadricOf(uint32_t v) {
  Quadric& q = PlanesOf(v);
  IsLocked(v);
  return q;
}

bool FaceSimplifier::IsLocked(uint32_t v) {
  // The lock is kept as the quadric's validity, which the summing of its
  // planes leaves as it is: it may be known before them.
  Quadric& q = m_aQuadrics[v];
  if ((m_aQuadricReady[v] & kLockKnown) == 0) {
    m_aQuadricReady[v] |= kLockKnown;
    if (IsOnBoundary(v) || IsPinched(v)) q.Invalidate();
  }
  return !q.m_bValid;
}

bool FaceSimplifier::IsOnBoundary(uint32_t v) {
  // The other points of v's triangles, each once a triangle: a point
  // met other than twice is across a side of one or of three triangles.
  // A corner is taken without a branch where it is not v nor an earlier
  // corner of its triangle.
  std::vector<uint32_t>& others = m_aScratch;
  const FanOfPoint fan = Fan(v);
  // Room once for the largest fan asked about: the scratch list only grows.
  if (others.size() < 3 * fan.size()) others.resize(3 * fan.size());
  size_t count = 0;
  for (const uint32_t t : fan) {
    const TriangleVertexIndices& tri = m_rTriangles[t];
    const uint32_t w0 = tri.Point(0) / 3, w1 = tri.Point(1) / 3, w2 = tri.Point(2) / 3;
    others[count] = w0;
    count += w0 != v ? 1 : 0;
    others[count] = w1;
    count += (w1 != v) & (w1 != w0) ? 1 : 0;
    others[count] = w2;
    count += (w2 != v) & (w2 != w0) & (w2 != w1) ? 1 : 0;
  }
  // A fan's handful of points in order by insertion, more by a sort.
  if (count > 16) {
    std::sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(count));
  } else {
    for (size_t i = 1; i < count; ++i) {
      const uint32_t w = others[i];
      size_t at = i;
      for (; at > 0 && others[at - 1] > w; --at) others[at] = others[at - 1];
      others[at] = w;
    }
  }
  for (size_t i = 0; i < count;) {
    size_t j = i;
    while (j < count && others[j] == others[i]) ++j;
    if (j - i != 2) return true;
    i = j;
  }
  return false;
}

bool FaceSimplifier::IsPinched(uint32_t v) {
  // The distinct points of triangle s that triangle t has too.
  auto sharedCorners = [this](uint32_t s, uint32_t t) {
    const TriangleVertexIndices &a = m_rTriangles[s], &b = m_rTriangles[t];
    uint32_t count = 0;
    for (int i = 0; i < 3; ++i) {
      bool repeated = false;
      for (int j = 0; j < i; ++j) repeated = repeated || a.Point(j) == a.Point(i);
      if (!repeated && (b.Point(0) == a.Point(i) || b.Point(1) == a.Point(i) || b.Point(2) == a.Point(i))) ++count;
    }
    return count;
  };
  const FanOfPoint fan = Fan(v);
  if (fan.size() < 2) return false;
  std::vector<uint32_t>& triangles = m_aScratch;
  triangles.assign(fan.begin(), fan.end());
  std::vector<char>& marked = m_aMarks;
  marked.assign(triangles.size(), 0);
  marked[0] = 1;
  size_t reached = 1;
  // Both ways round from the first triangle: an open fan has two sides.
  for (int walk = 0; walk < 2; ++walk) {
    uint32_t current = triangles[0];
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t k = 0; k < triangles.size(); ++k)
        if (marked[k] == 0 && sharedCorners(current, triangles[k]) == 2) {
          marked[k] = 1;
          ++reached;
          current = triangles[k];
          moved = true;
          break;
        }
    }
  }
  return reached < triangles.size();
}

bool FaceSimplifier::EndErrors(uint32_t a, uint32_t b, double& ea, double& eb) {
  const Quadric& qa = PlanesOf(a);
  const Quadric& qb = PlanesOf(b);
  if (!qa.m_bValid || !qb.m_bValid) return false;
  Quadric q = qa;
  q.Add(qb);
  const QmgVector3d pa = Point(a), pb = Point(b);
  ea = q.Evaluate(pa.m_dX, pa.m_dY, pa.m_dZ);
  eb = q.Evaluate(pb.m_dX, pb.m_dY, pb.m_dZ);
  // Errors that let neither end go need no lock: the answer is the same.
  if (ea >= kPlaneError && eb >= kPlaneError) return true;
  return QuadricOf(a).m_bValid && QuadricOf(b).m_bValid;
}

void FaceSimplifier::PrepareClearTest() {
  // The largest coordinate of the face's points (those of a fan, each
  // once), plane offset and number of planes a point's quadric sums.
  double largest = 0.0, offset = 0.0;
  size_t planes = 0;
  for (uint32_t v = 0; v < m_uiNbPoints; ++v) {
    const size_t fan = Fan(v).size();
    if (fan == 0) continue;
    planes = std::max(planes, 3 * fan);
    const QmgVector3d p = Point(v);
    largest = std::max({largest, std::fabs(p.m_dX), std::fabs(p.m_dY), std::fabs(p.m_dZ)});
  }
  for (size_t t = 0; t < m_rTriangles.size(); ++t) offset = std::max(offset, std::fabs(m_aPlanes[4 * t + 3]));
  m_dClearScale = 2.0 * largest + offset;
  m_dClearSlack = 8.0 * std::ldexp(1.0, -53) * m_dClearScale;
  m_dClearError = -1.0;
  if (!(m_dClearScale < 1e15)) return;
  // An edge's quadric sums at most this many planes; its evaluation is
  // off the exact sum of the planes' squared distances by at most
  // gamma(w + 16) w s^2 (each plane's terms bounded by s^2 = (2 |x| + |d|)^2
  // for a unit normal), taken twice over.
  const double w = 2.0 * static_cast<double>(planes);
  const double unit = std::ldexp(1.0, -53);
  m_dClearRounding = 4.0 * unit * m_dClearScale * m_dClearScale;
  m_dClearError = ClearError(w, m_dClearRounding);
}

bool FaceSimplifier::IsClearlyKept(uint32_t a, uint32_t b) const {
  // The summed quadric of an edge at one end is at least the squared
  // distance of that end from any plane of the other end's triangles; one
  // beyond the evaluation's error bound keeps that end.
  return IsClearlyKeptAt(a, b, m_dClearError);
}

bool FaceSimplifier::IsClearlyKeptAt(uint32_t a, uint32_t b, double error) const {
  // The end of the smaller fan is asked first: one of its few planes
  // mostly settles the edge, where the planes of a large fan (about the
  // centre of a flat fan of many sides, all in one plane) would each be
  // measured again for every edge of the fan.
  if (m_dClearError < 0.0) return false;
  if (Fan(a).size() <= Fan(b).size())
    return IsClearlyOffSome(a, Point(b), error) && IsClearlyOffSome(b, Point(a), error);
  return IsClearlyOffSome(b, Point(a), error) && IsClearlyOffSome(a, Point(b), error);
}

size_t FaceSimplifier::CountCandidatesOverTriangles() {
  // Every edge once, from its higher end: the points from the last down,
  // each with the lower points of its fan, a point once (marked with the
  // point whose fan met it last). Each end in turn is the one that would
  // stay, the edge left out when that end lies clearly off some plane of
  // the other end's triangles both ways, else tested as the count over the
  // points tests it. Whether an edge is a candidate does not hang on the
  // order the edges are met in, only how soon a face past the limit is
  // found: the points made last (those of the cuts, where flat fans are
  // likely) come first. The bound of the clear test is that of the edge's
  // own planes, at most three a triangle of either end (a face's largest
  // fans, as round a pole, bound every edge of the face in the other
  // count).
  m_aCandidateEnds.assign(m_uiNbPoints, 0);
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  std::vector<uint32_t> metBy(m_uiNbPoints, kNone);
  size_t found = 0;
  // The lower points of a fan, each once, in the order they are met: taken
  // without a branch (about half the corners are lower).
  size_t largestFan = 0;
  for (uint32_t v = 0; v < m_uiNbPoints; ++v) largestFan = std::max<size_t>(largestFan, m_aFanStart[v + 1] - m_aFanStart[v]);
  std::vector<uint32_t> lower(3 * largestFan);
  for (uint32_t v = m_uiNbPoints; v-- > 0;) {
    const FanOfPoint fan = Fan(v);
    if (fan.empty()) continue;
    size_t count = 0;
    for (const uint32_t t : fan) {
      const TriangleVertexIndices& tri = m_rTriangles[t];
      for (int c = 0; c < 3; ++c) {
        const uint32_t u = tri.Point(c) / 3;
        const bool taken = (u < v) & (metBy[u] != v);
        lower[count] = u;
        count += taken ? 1 : 0;
        metBy[u] = u < v ? v : metBy[u];
      }
    }
    for (size_t k = 0; k < count; ++k) {
      const uint32_t u = lower[k];
      const double planes = 3.0 * static_cast<double>(Fan(u).size() + fan.size());
      const double error = ClearError(planes, m_dClearRounding);
      if (IsClearlyKeptAt(u, v, error)) continue;
      // IsCandidate's clear test cannot keep the edge here: an end is not
      // clearly off the other's planes at this edge's bound, so neither
      // at the face's, which is larger. The errors alone decide.
      // A locked end makes no candidate whatever the errors: the higher
      // end, mostly a point of the cuts on the face's boundary, is asked
      // first, before either end's planes are summed.
      if (IsLocked(v)) continue;
      double ea = 0.0, eb = 0.0;
      if (!EndErrors(u, v, ea, eb) || (ea >= kPlaneError && eb >= kPlaneError)) continue;
      m_aCandidateEnds[u] = m_aCandidateEnds[v] = 1;
      if (++found > kMaxCandidates) return found;
    }
  }
  return found;
}

bool FaceSimplifier::HasTooManyCandidates() {
  // The points made last (those of the cuts) are where flat fans are
  // likely: the edges are counted from the last point down, each once from
  // its higher end, over an eighth of the points at most.
  const uint32_t budget = std::max<uint32_t>(64, m_uiNbPoints / 8);
  size_t candidates = 0;
  uint32_t visited = 0;
  std::vector<uint32_t> others;
  for (uint32_t v = m_uiNbPoints; v-- > 0 && visited < budget;) {
    if (Fan(v).empty()) continue;
    ++visited;
    others.clear();
    for (const uint32_t t : Fan(v))
      for (int c = 0; c < 3; ++c) {
        const uint32_t w = m_rTriangles[t].Point(c) / 3;
        if (w < v) others.push_back(w);
      }
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (const uint32_t w : others) {
      double ea = 0.0, eb = 0.0;
      if (IsClearlyKept(w, v)) continue;
      if (EndErrors(w, v, ea, eb) && (ea < kPlaneError || eb < kPlaneError) && ++candidates > kMaxCandidates)
        return true;
    }
  }
  return false;
}

bool FaceSimplifier::IsCandidate(uint32_t a, uint32_t b) {
  double ea = 0.0, eb = 0.0;
  return !IsClearlyKept(a, b) && EndErrors(a, b, ea, eb) && (ea < kPlaneError || eb < kPlaneError);
}

size_t FaceSimplifier::CountCandidates() {
  size_t candidates = 0;
  m_aCandidateEnds.assign(m_uiNbPoints, 0);
  std::vector<uint32_t> others;
  for (uint32_t v = 0; v < m_uiNbPoints; ++v) {
    if (Fan(v).empty()) continue;
    others.clear();
    for (const uint32_t t : Fan(v))
      for (int c = 0; c < 3; ++c)
        if (m_rTriangles[t].Point(c) / 3 > v) others.push_back(m_rTriangles[t].Point(c) / 3);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (const uint32_t w : others) {
      if (!IsCandidate(v, w)) continue;
      m_aCandidateEnds[v] = m_aCandidateEnds[w] = 1;
      if (++candidates > kMaxCandidates) return candidates;
    }
  }
  return candidates;
}

void FaceSimplifier::BuildEdges() {
  m_aEdges.clear();
  m_aCandidates.clear();
  m_aVertexEdges.assign(m_uiNbPoints, {});
  std::vector<uint32_t> others;
  for (uint32_t v = 0; v < m_uiNbPoints; ++v) {
    if (Fan(v).empty()) continue;
    // A face past the candidates' limit is left as it is: the rest of the
    // edges are not needed.
    if (m_aCandidates.size() > kMaxCandidates) return;
    others.clear();
    for (const uint32_t t : Fan(v))
      for (int c = 0; c < 3; ++c)
        if (m_rTriangles[t].Point(c) / 3 != v) others.push_back(m_rTriangles[t].Point(c) / 3);
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    for (auto it = std::upper_bound(others.begin(), others.end(), v); it != others.end(); ++it) {
      // Only the edges at an end of a candidate are ever read: those a
      // collapse moves, and those that tell whether a moved one repeats
      // another (both have an end at the collapsed edge's kept end).
      if (m_aCandidateEnds[v] == 0 && m_aCandidateEnds[*it] == 0) continue;
      MeshEdge edge;
      edge.m_iA = static_cast<int32_t>(v);
      edge.m_iB = static_cast<int32_t>(*it);
      UpdateLength(edge);
      double ea = 0.0, eb = 0.0;
      if (!IsClearlyKept(v, *it) && EndErrors(v, *it, ea, eb)) {
        const Quadric& qa = PlanesOf(v);
        const Quadric& qb = PlanesOf(*it);
        const bool keepA = ea < kPlaneError, keepB = eb < kPlaneError;
        // Of two ends that both may stay, the one of fewer planes does.
        const bool reverse = keepB && (!keepA || qb.m_dWeight < qa.m_dWeight);
        if (keepA || keepB) {
          if (reverse) std::swap(edge.m_iA, edge.m_iB);
          edge.m_iTarget = edge.m_iA;
          edge.m_dCost = reverse ? eb : ea;
          m_aCandidates.push_back(static_cast<uint32_t>(m_aEdges.size()));
        }
      }
      m_aVertexEdges[static_cast<uint32_t>(edge.m_iA)].insert(static_cast<uint32_t>(m_aEdges.size()));
      m_aVertexEdges[static_cast<uint32_t>(edge.m_iB)].insert(static_cast<uint32_t>(m_aEdges.size()));
      m_aEdges.push_back(edge);
    }
  }
}

void FaceSimplifier::SortCandidates() {
  // Longest first: the shortest is taken off the end.
  std::sort(m_aCandidates.begin(), m_aCandidates.end(),
            [this](uint32_t l, uint32_t r) { return m_aEdges[l].m_dLength > m_aEdges[r].m_dLength; });
}

bool FaceSimplifier::TryCollapse(const MeshEdge& edge) {
  const auto a = static_cast<uint32_t>(edge.m_iA), b = static_cast<uint32_t>(edge.m_iB);
  if (m_aRemovedPoints[a] != 0 || m_aRemovedPoints[b] != 0) return false;
  if ((edge.m_iTarget != edge.m_iA && edge.m_iTarget != edge.m_iB) || edge.m_dCost != 0.0) return false;
  std::vector<uint32_t> changed, removed;
  for (const uint32_t t : m_aVertexTriangles[a]) {
    if (m_aRemovedTriangles[t] != 0) continue;
    (m_aVertexTriangles[b].count(t) != 0 ? removed : changed).push_back(t);
  }
  const size_t aSide = changed.size();
  for (const uint32_t t : m_aVertexTriangles[b])
    if (m_aRemovedTriangles[t] == 0 && m_aVertexTriangles[a].count(t) == 0) changed.push_back(t);
  auto sum = [this](const std::vector<uint32_t>& list, size_t from) {
    double area = 0.0;
    for (size_t i = from; i < list.size(); ++i) {
      if (list[i] >= m_rTriangles.size()) ThrowStrongAssertFailed();
      area += Area(m_rTriangles[list[i]]);
    }
    return area;
  };
  const double areaRemoved = sum(removed, 0), areaBefore = sum(changed, 0);
  auto move = [&](uint32_t from, uint32_t to) {
    for (size_t i = aSide; i < changed.size(); ++i)
      for (int c = 0; c < 3; ++c)
        if (m_rTriangles[changed[i]].Point(c) == 3 * from) m_rTriangles[changed[i]].Point(c) = 3 * to;
  };
  move(b, a);
  for (size_t i = aSide; i < changed.size(); ++i) m_aVertexTriangles[a].insert(changed[i]);
  const double areaAfter = sum(changed, 0);
  if (std::fabs(areaRemoved + areaBefore - areaAfter) > kAreaChange) {
    // A fold: everything back as it was.
    move(a, b);
    for (size_t i = aSide; i < changed.size(); ++i) m_aVertexTriangles[a].erase(changed[i]);
    return false;
  }
  for (const uint32_t t : removed) {
    m_aRemovedTriangles[t] = 1;
    for (int c = 0; c < 3; ++c) m_aVertexTriangles[m_rTriangles[t].Point(c) / 3].erase(t);
  }
  m_aVertexTriangles[b].clear();
  m_aRemovedPoints[b] = 1;
  return true;
}

void FaceSimplifier::CollapseEdge(uint32_t e) {
  const MeshEdge edge = m_aEdges[e];
  if (!TryCollapse(edge)) return;
  const auto a = static_cast<uint32_t>(edge.m_iA), b = static_cast<uint32_t>(edge.m_iB);
  m_aQuadrics[a].Add(m_aQuadrics[b]);
  auto touchesA = [&](const MeshEdge& k) {
    return static_cast<uint32_t>(k.m_iA) == a || static_cast<uint32_t>(k.m_iB) == a;
  };
  bool resort = false;
  uint32_t collapsed = ~uint32_t{0};
  const SortedIds aroundB = m_aVertexEdges[b];
  for (const uint32_t k : aroundB) {
    MeshEdge& other = m_aEdges[k];
    if (touchesA(other)) {
      collapsed = k;
      continue;
    }
    const auto c = static_cast<uint32_t>(static_cast<uint32_t>(other.m_iA) == b ? other.m_iB : other.m_iA);
    const bool duplicates = std::any_of(m_aVertexEdges[c].begin(), m_aVertexEdges[c].end(),
                                        [&](uint32_t j) { return touchesA(m_aEdges[j]); });
    if (duplicates) {
      m_aVertexEdges[c].erase(k);
      continue;
    }
    (static_cast<uint32_t>(other.m_iA) == b ? other.m_iA : other.m_iB) = static_cast<int32_t>(a);
    m_aVertexEdges[a].insert(k);
    if (UpdateLength(other)) resort = true;
  }
  if (collapsed != ~uint32_t{0}) m_aVertexEdges[a].erase(collapsed);
  m_aVertexEdges[b].clear();
  if (resort) SortCandidates();
}

void FaceSimplifier::Compact() {
  const bool withClasses = m_pClasses != nullptr && m_pClasses->size() == m_rTriangles.size();
  for (size_t t = m_aRemovedTriangles.size(); t-- > 0;) {
    if (m_aRemovedTriangles[t] == 0 || t >= m_rTriangles.size()) continue;
    m_rTriangles.erase(m_rTriangles.begin() + static_cast<std::ptrdiff_t>(t));
    if (withClasses) m_pClasses->erase(m_pClasses->begin() + static_cast<std::ptrdiff_t>(t));
  }
  m_aRemovedTriangles.assign(m_rTriangles.size(), 0);
}

void FaceSimplifier::Run() {
  m_uiNbPoints = m_rPool.GetNumberOfPoints();
  if (m_uiNbPoints == 0) return;
  m_pFloats = m_rPool.GetPointData(0);
  BuildVertexTriangles();
  m_aQuadrics.assign(m_uiNbPoints, Quadric());
  m_aQuadricReady.assign(m_uiNbPoints, 0);
  // Each triangle's plane once, for the quadrics of its corners.
  m_aPlanes.resize(4 * m_rTriangles.size());
  for (size_t t = 0; t < m_rTriangles.size(); ++t) {
    const TriangleVertexIndices& tri = m_rTriangles[t];
    Quadric::PlaneOfTriangle(Point(tri.Point(0) / 3), Point(tri.Point(1) / 3), Point(tri.Point(2) / 3), &m_aPlanes[4 * t]);
  }
  PrepareClearTest();
  // The edges are built only for a face that has a few candidates. Without
  // a bound for the clear test, a quick look for too many comes first.
  size_t candidates = 0;
  if (m_dClearError >= 0.0) {
    candidates = CountCandidatesOverTriangles();
  } else {
    if (HasTooManyCandidates()) return;
    candidates = CountCandidates();
  }
  if (candidates == 0 || candidates > kMaxCandidates) return;
  BuildEdges();
  if (m_aCandidates.empty() || m_aCandidates.size() > kMaxCandidates) return;
  SortCandidates();
  BuildChangingFans();
  m_aRemovedPoints.assign(m_uiNbPoints, 0);
  m_aRemovedTriangles.assign(m_rTriangles.size(), 0);
  while (!m_aCandidates.empty()) {
    const uint32_t e = m_aCandidates.back();
    m_aCandidates.pop_back();
    CollapseEdge(e);
  }
  Compact();
}

}  // namespace QmKernelTools::Boolean::Tessellated
