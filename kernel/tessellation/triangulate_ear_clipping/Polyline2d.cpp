/*
 * Answers questions about a polyline by walking its entries and fetching the points through the
 * accessor on each call, so nothing is cached and changed indices or points show in the next
 * answer. Area and inside test accumulate over the edges. The two visibility queries share one
 * blocking test, which forgives an edge that ends where the segment ends.
 */
#include "tessellation/triangulate_ear_clipping/Polyline2d.h"

#include <cmath>
#include <utility>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace kernel::tessellation::triangulate_ear_clipping {
namespace {
constexpr char16_t kSource[] = u"tessellation/triangulate_ear_clipping/polyline_2d";

bool Coincide(const QmgVector2d& p, const QmgVector2d& q, double tolerance) {
  return std::fabs(p.m_dX - q.m_dX) <= tolerance && std::fabs(p.m_dY - q.m_dY) <= tolerance;
}
}  // namespace

Polyline2d::Polyline2d(const std::vector<uint32_t>* indices, PointAccessor2d accessor)
    : m_pIndices(indices), m_accessor(std::move(accessor)) {}

bool Polyline2d::IsClosed() const {
  return m_pIndices != nullptr && m_pIndices->size() >= 2 && m_pIndices->front() == m_pIndices->back();
}

double Polyline2d::SignedArea() const {
  if (!IsClosed() || m_pIndices->size() < 3) return 0.0;
  double sum = 0.0;
  for (size_t i = 1; i < m_pIndices->size(); ++i) {
    const QmgVector2d& a = At(i - 1);
    const QmgVector2d& b = At(i);
    // Shoelace sum: the unit square taken counter-clockwise gives 0 + 1 + 1 + 0 = 2, hence area 1,
    // and -1 the other way round.
    sum += a.m_dX * b.m_dY - a.m_dY * b.m_dX;
  }
  return 0.5 * sum;
}

int Polyline2d::Classify(const QmgVector2d& p, double tolerance) const {
  if (!IsClosed()) return 0;
  bool inside = false;
  for (size_t i = 0; i + 1 < m_pIndices->size(); ++i) {
    const QmgVector2d& a = At(i);
    const QmgVector2d& b = At(i + 1);
    if (QmKGeomSquaredDistancePointSegment2d(a, b, p) <= tolerance * tolerance) return 2;
    // Counts the edges crossed by a ray to the right; an odd number means inside. The comparison
    // is strict at both ends, so a vertex level with p is not counted twice, and horizontal edges
    // drop out before the division by their zero height.
    if ((a.m_dY > p.m_dY) != (b.m_dY > p.m_dY)) {
      const double x = (p.m_dY - a.m_dY) * (b.m_dX - a.m_dX) / (b.m_dY - a.m_dY) + a.m_dX;
      if (x > p.m_dX) inside = !inside;
    }
  }
  return inside ? 1 : 0;
}

QmgDomain Polyline2d::BoundingBox() const {
  QmgDomain box;
  if (m_pIndices == nullptr) return box;
  for (size_t i = 0; i < m_pIndices->size(); ++i) {
    const QmgVector2d& p = At(i);
    if (i == 0) {
      box.m_min = p;
      box.m_max = p;
      continue;
    }
    box.m_min.m_dX = std::fmin(box.m_min.m_dX, p.m_dX);
    box.m_min.m_dY = std::fmin(box.m_min.m_dY, p.m_dY);
    box.m_max.m_dX = std::fmax(box.m_max.m_dX, p.m_dX);
    box.m_max.m_dY = std::fmax(box.m_max.m_dY, p.m_dY);
  }
  return box;
}

size_t Polyline2d::RightmostVertex(double tolerance) const {
  if (m_pIndices == nullptr || m_pIndices->empty()) return 0;
  size_t best = 0;
  for (size_t i = 1; i < m_pIndices->size(); ++i) {
    const double x = At(i).m_dX;
    const double bestX = At(best).m_dX;
    // Within the tolerance a smaller index wins only if it is not further left, so bestX never
    // decreases and the result stays within one tolerance of the true maximum. With tolerance 0.1
    // and index 5 kept at x = 1, index 3 at 1.05 replaces it, but index 7 at 1.05 does not.
    if (x > bestX + tolerance || (x >= bestX && (*m_pIndices)[i] < (*m_pIndices)[best])) best = i;
  }
  return best;
}

bool Polyline2d::Blocks(const QmgVector2d& a, const QmgVector2d& b, const QmgVector2d& e0, const QmgVector2d& e1,
                        double tolerance) {
  if (!QmKGeomSegmentsIntersect2d(a, b, e0, e1, tolerance)) return false;
  return !(Coincide(e0, a, tolerance) || Coincide(e1, a, tolerance) || Coincide(e0, b, tolerance) ||
           Coincide(e1, b, tolerance));
}

// Tells only about crossings: a segment lying wholly outside the loop is free as well.
bool Polyline2d::IsSegmentFree(const QmgVector2d& a, const QmgVector2d& b, double tolerance) const {
  if (!IsClosed()) return false;
  const size_t m = m_pIndices->size() - 1;
  for (size_t i = 0; i < m; ++i)
    if (Blocks(a, b, At(i), At((i + 1) % m), tolerance)) return false;
  return true;
}

// Tries each vertex to the right against the edges, so the worst case is quadratic in the loop's
// length. The position is written only on success.
int32_t Polyline2d::FindVisibleVertex(uint32_t pointIndex, double tolerance, size_t& position) const {
  if (!IsClosed()) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  const QmgVector2d p = m_accessor(pointIndex);
  const size_t m = m_pIndices->size() - 1;
  bool found = false;
  size_t kept = 0;
  double keptX = 0.0;
  double keptDistance = 0.0;
  for (size_t i = 0; i < m; ++i) {
    // This reference is held while the inner loop calls the accessor again, so the accessor must
    // refer to stored points and not to one reused buffer.
    const QmgVector2d& q = At(i);
    if (!(q.m_dX > p.m_dX + tolerance) || (*m_pIndices)[i] == pointIndex) continue;
    const double dx = q.m_dX - p.m_dX;
    const double dy = q.m_dY - p.m_dY;
    const double distance = dx * dx + dy * dy;
    // A vertex that would not replace the one kept is not worth the walk
    // of the loop that tells whether it is seen.
    if (found && !(q.m_dX > keptX + tolerance || (std::fabs(q.m_dX - keptX) <= tolerance && distance < keptDistance)))
      continue;
    bool free = true;
    for (size_t j = 0; j < m && free; ++j) {
      const size_t k = (j + 1) % m;
      // The two edges at the candidate itself meet the segment at q and would otherwise rely on
      // the tolerance to be forgiven.
      if (j == i || k == i) continue;
      if (Blocks(p, q, At(j), At(k), tolerance)) free = false;
    }
    if (!free) continue;
    found = true;
    kept = i;
    keptX = q.m_dX;
    keptDistance = distance;
  }
  if (!found) return -1;
  position = kept;
  return 0;
}

// Coordinates come out with the precision set on the stream. A view without indices writes an
// empty stripe.
void Polyline2d::Write(std::ostream& stream, const char* name) const {
  stream << "STRIPE";
  if (m_pIndices != nullptr)
    for (size_t i = 0; i < m_pIndices->size(); ++i) stream << " " << At(i).m_dX << " " << At(i).m_dY << " 0.";
  stream << " ENDSTRIPE " << name << "\n";
}

}  // namespace kernel::tessellation::triangulate_ear_clipping
