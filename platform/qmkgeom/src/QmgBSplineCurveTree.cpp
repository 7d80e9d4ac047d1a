// Turns a curve, seen in the xy plane, into a binary tree of boxes over a polyline, and finds
// where a line crosses it. Create samples the curve until its chords are close enough, Build
// groups the chords into leaves, and BuildRange joins the leaves under boxes. A caller goes down
// through the boxes and runs IntersectLine on leaves, which spots crossings on the polyline and
// then refines them on the curve itself. The nodes of a tree share one block holding the curve and
// the user pointer.
#define QMG_SOURCE_NAME "QmgBSplineCurveTree"
#include "qmkgeom/QmgBSplineCurveTree.h"

#include <algorithm>
#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"

using namespace qmg_curve;

// One block per tree, kept alive by its nodes. The user pointer is only stored and handed back,
// never freed here.
struct QmgBSplineCurveTree::Shared {
  QmgCountedPtr<QmgCurve> curve;  // null for a segment
  void* user = nullptr;
};

namespace {

// Segments per leaf, first uniform segments of a curve that is not a line,
// halvings of a first segment at most, and the chord deviation allowed
// relative to the size of the curve.
constexpr uint32_t kLeafSegments = 8;
constexpr uint32_t kFirstSegments = 16;
// Ten halvings make at most 1024 chords of a first segment, so at most 16384 of a curve.
constexpr int kMaxHalvings = 10;
constexpr double kRelativeChordDeviation = 1e-6;
// The shift of the inner first samples, in first segments.
constexpr double kSampleShift = 0.2360679774997897;

// Dropping z here lets later steps, such as testing two points for equality, work purely in the
// plane.
QmgVector3d Flat(const QmgVector3d& p) { return QmgVector3d(p.m_dX, p.m_dY, 0.0); }

// Distance to the segment, not to the endless line through it. From (5, 1) to the chord (0, 0)-(4,
// 0) the factor 1.25 is clamped to 1, giving the distance to (4, 0), about 1.414. A chord without
// length falls back to the distance from a, which avoids dividing by zero.
double DistanceToChord(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& p) {
  const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY;
  const double px = p.m_dX - a.m_dX, py = p.m_dY - a.m_dY;
  const double len2 = dx * dx + dy * dy;
  if (!(len2 > 0.0)) return std::sqrt(px * px + py * py);
  const double f = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
  const double ex = px - f * dx, ey = py - f * dy;
  return std::sqrt(ex * ex + ey * ey);
}

// The samples of a curve: parameters, points and, per chord, the largest
// distance found between the curve and the chord.
struct Sampler {
  explicit Sampler(const QmgCurve& sampled) : curve(sampled) {}
  // Held by reference, so the curve must outlive the sampler.
  const QmgCurve& curve;
  // Create sets this from the size of the curve before the first call of Refine.
  double tolerance = 0.0;
  std::vector<double> parameters;
  std::vector<QmgVector3d> points;
  // One entry per chord, so always one fewer than the points once sampling is done.
  std::vector<double> deviations;

  uint32_t Point(double t, QmgVector3d* p) const {
    QmgVector3d q;
    const uint32_t status = curve.EvaluatePoint(t, &q);
    if (status != 0) return status;
    if (!IsFinite(q)) return QMG_CURVE_FAIL(200);
    *p = Flat(q);
    return 0;
  }

  // Appends the end of the chord [t0, t1] (its start is already in), halved
  // while the curve leaves the chord by more than the tolerance.
  uint32_t Refine(double t0, const QmgVector3d& p0, double t1, const QmgVector3d& p1, int depth) {
    // The curve at a quarter, half and three quarters of the chord's parameters. The middle one,
    // q[1], becomes the split point below and need not be evaluated again.
    QmgVector3d q[3];
    double deviation = 0.0;
    for (int k = 0; k < 3; ++k) {
      const uint32_t status = Point(t0 + (t1 - t0) * (k + 1) / 4.0, &q[k]);
      if (status != 0) return status;
      deviation = std::max(deviation, DistanceToChord(p0, p1, q[k]));
    }
    // At the depth limit a chord is accepted however far the curve strays; the deviation is still
    // recorded and widens the leaf's box.
    if (deviation > tolerance && depth < kMaxHalvings) {
      const double tm = 0.5 * (t0 + t1);
      // The first half goes before the second, which keeps the parameters ascending.
      const uint32_t status = Refine(t0, p0, tm, q[1], depth + 1);
      if (status != 0) return status;
      return Refine(tm, q[1], t1, p1, depth + 1);
    }
    parameters.push_back(t1);
    points.push_back(p1);
    // The samples may miss the farthest point of the curve from the chord.
    deviations.push_back(2.0 * deviation);
    return 0;
  }
};

}  // namespace

QmgBSplineCurveTree::~QmgBSplineCurveTree() = default;

// Samples first evenly to learn the size of the curve, then refines each first segment against a
// tolerance based on that size. The caller owns the tree returned.
uint32_t QmgBSplineCurveTree::Create(const QmgCurve& curve, QmgBSplineCurveTree** out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = nullptr;
  const QmgInterval interval = curve.GetInterval();
  if (interval.IsEmpty() || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax))
    return QMG_CURVE_FAIL(200);
  Sampler sampler(curve);
  const bool straight = curve.GetType() == kQmgTypeLine;
  const uint32_t first = straight ? 1 : kFirstSegments;
  std::vector<double> ts(first + 1);
  std::vector<QmgVector3d> ps(first + 1);
  QmgBox box;
  for (uint32_t i = 0; i <= first; ++i) {
    // The inner samples sit off the round fractions of the interval, so that
    // the polyline points of symmetric curves (circles about a centre) do
    // not line up with lines at round angles through that centre.
    const double at = i == 0 || i == first ? i : i + kSampleShift;
    // Over [0, 16] the samples fall at 0, 1.236, 2.236 and so on to 15.236, then 16. The last one
    // is the interval's own end, free of rounding.
    ts[i] = i == first ? interval.m_dMax : interval.m_dMin + interval.Length() * at / first;
    const uint32_t status = sampler.Point(ts[i], &ps[i]);
    if (status != 0) return status;
    box.Extend(ps[i]);
  }
  const double size = Length(box.m_max - box.m_min);
  // A curve of size 100 gets 1e-4. The second term takes over only below a size of about 1e-6 and
  // keeps the tolerance above zero when the samples all coincide.
  sampler.tolerance = std::max(kRelativeChordDeviation * size, 1e-12 * (1.0 + size));
  // Refine appends only the ends of chords, so the very first point has to go in here.
  sampler.parameters.push_back(ts[0]);
  sampler.points.push_back(ps[0]);
  for (uint32_t i = 0; i < first; ++i) {
    if (straight) {
      sampler.parameters.push_back(ts[1]);
      sampler.points.push_back(ps[1]);
      sampler.deviations.push_back(0.0);
      continue;
    }
    const uint32_t status = sampler.Refine(ts[i], ps[i], ts[i + 1], ps[i + 1], 0);
    if (status != 0) return status;
  }
  auto shared = std::make_shared<Shared>();
  // The tree keeps its own clone, so it does not depend on the caller's curve after this returns.
  shared->curve = QmgCountedPtr<QmgCurve>(curve.Clone());
  if (!shared->curve) return QMG_CURVE_FAIL(200);
  return Build(std::move(shared), sampler.parameters, sampler.points, sampler.deviations, out);
}

// A segment has no curve behind it: its parameter runs from 0 at a to 1 at b, and PointAt
// interpolates.
uint32_t QmgBSplineCurveTree::CreateSegment(const QmgVector3d& a, const QmgVector3d& b, QmgBSplineCurveTree** out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = nullptr;
  if (!IsFinite(a) || !IsFinite(b)) return QMG_CURVE_FAIL(200);
  return Build(std::make_shared<Shared>(), {0.0, 1.0}, {Flat(a), Flat(b)}, {0.0}, out);
}

uint32_t QmgBSplineCurveTree::Build(std::shared_ptr<Shared> shared, const std::vector<double>& parameters,
                                    const std::vector<QmgVector3d>& points, const std::vector<double>& deviations,
                                    QmgBSplineCurveTree** out) {
  const uint32_t segments = static_cast<uint32_t>(deviations.size());
  // Rounds up: 20 chords at 8 per leaf need 3 leaves.
  const uint32_t leaves = (segments + kLeafSegments - 1) / kLeafSegments;
  std::unique_ptr<QmgBSplineCurveTree> root = BuildRange(shared, parameters, points, deviations, 0, leaves);
  root->m_shared = std::move(shared);
  *out = root.release();
  return 0;
}

// Covers the leaves from first up to but not including last, and needs at least one. Three leaves
// split into [0, 1) and [1, 3). Inner nodes get only a box, the union of their children's widened
// boxes; points are kept in leaves.
std::unique_ptr<QmgBSplineCurveTree> QmgBSplineCurveTree::BuildRange(const std::shared_ptr<Shared>& shared,
                                                                    const std::vector<double>& parameters,
                                                                    const std::vector<QmgVector3d>& points,
                                                                    const std::vector<double>& deviations,
                                                                    uint32_t first, uint32_t last) {
  std::unique_ptr<QmgBSplineCurveTree> node(new QmgBSplineCurveTree());
  node->m_shared = shared;
  if (last - first > 1) {
    const uint32_t middle = first + (last - first) / 2;
    node->m_first = BuildRange(shared, parameters, points, deviations, first, middle);
    node->m_second = BuildRange(shared, parameters, points, deviations, middle, last);
    node->m_box = node->m_first->m_box;
    node->m_box.Extend(node->m_second->m_box);
    return node;
  }
  const uint32_t s0 = first * kLeafSegments;
  // The last leaf may be short: with 20 chords, leaf 2 takes chords 16 to 19.
  const uint32_t s1 = std::min<uint32_t>(s0 + kLeafSegments, static_cast<uint32_t>(deviations.size()));
  double widen = 0.0;
  for (uint32_t s = s0; s < s1; ++s) widen = std::max(widen, deviations[s]);
  // Runs to s1 inclusive because chord s joins points s and s + 1. The point between two leaves is
  // therefore stored in both.
  for (uint32_t i = s0; i <= s1; ++i) {
    node->m_points.push_back(points[i]);
    node->m_parameters.push_back(parameters[i]);
    node->m_box.Extend(points[i]);
  }
  // Lets IntersectLine report the first point of the curve once, and not repeat points shared
  // between leaves.
  node->m_bStartsCurve = s0 == 0;
  // Rounding must not let a line through a polyline point miss the box.
  const double magnitude = std::max({std::fabs(node->m_box.m_min.m_dX), std::fabs(node->m_box.m_min.m_dY),
                                     std::fabs(node->m_box.m_max.m_dX), std::fabs(node->m_box.m_max.m_dY)});
  // Grows with the coordinates: at a magnitude of 1000 it adds about 1e-9.
  widen += 1e-12 * (1.0 + magnitude);
  node->m_box.m_min = QmgVector3d(node->m_box.m_min.m_dX - widen, node->m_box.m_min.m_dY - widen, 0.0);
  node->m_box.m_max = QmgVector3d(node->m_box.m_max.m_dX + widen, node->m_box.m_max.m_dY + widen, 0.0);
  return node;
}

uint32_t QmgBSplineCurveTree::GetBox(QmgBox* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = m_box;
  return 0;
}

// Gives null and 0 for an inner node. The pointer leads into the node's own storage and is valid
// only while the node lives.
uint32_t QmgBSplineCurveTree::GetPolyline(const QmgVector3d** points, uint32_t* count) const {
  if (points == nullptr || count == nullptr) return QMG_CURVE_FAIL(200);
  *points = m_points.empty() ? nullptr : m_points.data();
  *count = static_cast<uint32_t>(m_points.size());
  return 0;
}

// Takes the curve's own parameter. Without a curve the node must be the single leaf of a segment,
// whose first and last points are its ends.
uint32_t QmgBSplineCurveTree::PointAt(double parameter, QmgVector3d* point) const {
  if (m_shared->curve) {
    QmgVector3d p;
    const uint32_t status = m_shared->curve->EvaluatePoint(parameter, &p);
    if (status != 0) return status;
    *point = Flat(p);
    return 0;
  }
  *point = m_points.front() + (m_points.back() - m_points.front()) * parameter;
  return 0;
}

// Works on leaves only. Crossings are appended to out in the order of the curve, not along the
// line, and those found before an early return stay there. Status 20 means that a chord lies along
// the line, so there is no single crossing to report.
uint32_t QmgBSplineCurveTree::IntersectLine(const QmgVector2d& origin, const QmgVector2d& direction, double tolerance,
                                            std::vector<QmgCurveLineCrossing>* out) const {
  if (!IsLeaf() || out == nullptr || m_points.empty()) return QMG_CURVE_FAIL(200);
  const double d2 = direction.m_dX * direction.m_dX + direction.m_dY * direction.m_dY;
  if (!(d2 > 0.0) || !std::isfinite(d2)) return QMG_CURVE_FAIL(200);
  // Which side of the line a point lies on, and its parameter along it.
  auto side = [&](const QmgVector3d& p) {
    // A cross product: its sign tells the side and zero means on the line. It grows with the
    // length of the direction, so it is compared only with zero.
    return (p.m_dX - origin.m_dX) * direction.m_dY - (p.m_dY - origin.m_dY) * direction.m_dX;
  };
  auto along = [&](const QmgVector3d& p) {
    // Measured in lengths of the direction vector: from the origin along (2, 0), the point (3, 0)
    // is at 6 / 4 = 1.5.
    return ((p.m_dX - origin.m_dX) * direction.m_dX + (p.m_dY - origin.m_dY) * direction.m_dY) / d2;
  };
  auto add = [&](const QmgVector3d& p, double t) { out->push_back({along(p), t}); };
  const size_t n = m_points.size();
  if (m_bStartsCurve && side(m_points[0]) == 0.0) add(m_points[0], m_parameters[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    const QmgVector3d& a = m_points[i];
    const QmgVector3d& b = m_points[i + 1];
    double fa = side(a);
    const double fb = side(b);
    if (fa == 0.0 && fb == 0.0 && !(a == b)) return 20;
    // A polyline point on the line belongs to the chord that ends there. The chord that starts
    // there skips it below, so it is not counted twice.
    if (fb == 0.0) {
      add(b, m_parameters[i + 1]);
      continue;
    }
    if (fa == 0.0 || (fa < 0.0) == (fb < 0.0)) continue;
    double lo = m_parameters[i], hi = m_parameters[i + 1];
    QmgVector3d p = a;
    double t = lo;
    // Bisects on the curve itself, since the chord only shows that the sides differ. The point at
    // lo stays on the side of fa, and hi never moves to that side. The cap of 200 ends the loop
    // when the tolerance is zero and the width test may never hold.
    for (int k = 0; k < 200; ++k) {
      t = 0.5 * (lo + hi);
      uint32_t status = PointAt(t, &p);
      if (status != 0) return status;
      const double f = side(p);
      if (f == 0.0) break;
      if ((f < 0.0) == (fa < 0.0)) {
        lo = t;
        fa = f;
      } else {
        hi = t;
      }
      // The width allowed grows with the parameters: a tolerance of 1e-9 near parameter 1 stops at
      // about 3e-9. A negative tolerance counts as zero.
      if (hi - lo <= std::max(tolerance, 0.0) * (std::fabs(lo) + std::fabs(hi) + 1.0)) break;
    }
    add(p, t);
  }
  return 0;
}

// Stored in the shared block, so a pointer set through one node is seen from the whole tree.
void QmgBSplineCurveTree::SetUserData(void* data) { m_shared->user = data; }

void* QmgBSplineCurveTree::GetUserData() const { return m_shared->user; }

// Counts this node and those below it by reserved capacity, not by elements in use. The shared
// block and the cloned curve are not included.
std::size_t QmgBSplineCurveTree::GetMemorySize() const {
  std::size_t size = sizeof(*this) + m_points.capacity() * sizeof(QmgVector3d) + m_parameters.capacity() * sizeof(double);
  if (m_first) size += m_first->GetMemorySize();
  if (m_second) size += m_second->GetMemorySize();
  return size;
}
