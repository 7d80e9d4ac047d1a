#include "tessellation/QmTessDeviation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

constexpr double kTolerance = 1e-9;

// What the measure needs of the face's surface, worked out once per face:
// its domain and its characteristic size (the scale of the local
// projections' convergence test, which costs evaluations of the surface).
struct FaceSurface {
  explicit FaceSurface(const QmgSurface& s) : surface(s), domain(s.GetDomain()), size(s.GetCharacteristicSize()) {}
  const QmgSurface& surface;
  const QmgDomain domain;
  const double size;
};

// The distance of the point to the surface at the parameters, or a
// negative value when the surface cannot be evaluated there.
double DistanceAt(const QmgSurface& surface, const QmgVector3d& point, double u, double v) {
  QmgVector3d foot;
  if (surface.Evaluate(QmgVector2d(u, v), &foot) != 0) return -1.0;
  return std::sqrt((point - foot).SquaredLength());
}

// The distance of the point (surface units) to the foot of its projection
// from the start, or a negative value when that finds none.
double LocalDistance(const FaceSurface& face, const QmgVector3d& point, const QmgVector2d& start) {
  uint8_t found = 0;
  QmgSurfacePointResult local;
  if (face.surface.ProjectPointLocalOfSize(face.size, &face.domain, point, start, &kTolerance, &found, &local) != 0 ||
      found == 0)
    return -1.0;
  return DistanceAt(face.surface, point, local.m_dU, local.m_dV);
}

// The nearest of the distance so far (negative: none) and those of the
// surface's own projections of the point; negative when there is none.
double GlobalDistance(const FaceSurface& face, const QmgVector3d& point, double distance, QmTessDeviation& result) {
  ++result.m_uiGlobal;
  QmgArray<QmgSurfacePointResult> results;
  if (face.surface.ProjectPoint(point, false, nullptr, &kTolerance, 0, &results) == 0)
    for (uint32_t i = 0; i < results.Count(); ++i) {
      const double d = DistanceAt(face.surface, point, results[i].m_dU, results[i].m_dV);
      if (d >= 0.0 && (distance < 0.0 || d < distance)) distance = d;
    }
  return distance;
}

// The parameters of the nearest foot on the surface of the points of an
// assembled record's corners, by coordinate index. The record keeps no
// parameters; these give its triangles' samples the starts a face record's
// parameters give: the surface's own projection of a point off the surface
// can miss its nearest foot for a far one (held by a side of the domain),
// which would then stand for its distance, while a corner lies on the
// surface and its foot is found at once. Each corner is found by a
// projection from the foot of a corner it shares a triangle with, outward
// from the first of each connected part: only that first one, and a corner
// that projection does not find on the surface (up to the rounding of its
// coordinates), is projected onto the whole surface, which samples all of
// it (one such projection for every corner of a fine mesh of a large
// B-spline face cost minutes). The corners of a face record that its
// stripes do not place (points its triangulation added) are found the same
// way, outward from the corners the stripes place: those keep the stripes'
// parameters.
class CornerFeet {
 public:
  CornerFeet(const FaceSurface& face, const float* xyz, double scale) : m_face(face), m_xyz(xyz), m_scale(scale) {}
  // Finds the feet of the triangles' corners (coordinate indexes inside
  // the points); a corner that known (may be null) holds keeps the
  // parameters it gives there, and the search starts from those corners.
  void Place(const std::vector<std::array<uint32_t, 3>>& triangles,
             const std::unordered_map<uint32_t, QmgVector2d>* known = nullptr) {
    // The triangles around each corner, by the corners' order of first use.
    std::vector<uint32_t> first, around, corner;
    corner.reserve(3 * triangles.size());
    for (const auto& t : triangles)
      for (const uint32_t index : t) {
        const auto [at, added] = m_slot.emplace(index, static_cast<uint32_t>(m_feet.size()));
        if (added) m_feet.emplace_back();
        corner.push_back(at->second);
      }
    first.assign(m_feet.size() + 1, 0);
    for (const uint32_t c : corner) ++first[c + 1];
    for (size_t n = 0; n < m_feet.size(); ++n) first[n + 1] += first[n];
    around.resize(corner.size());
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < corner.size(); ++i) around[fill[corner[i]]++] = static_cast<uint32_t>(i / 3);
    std::vector<uint32_t> index(m_feet.size());
    for (const auto& [at, slot] : m_slot) index[slot] = at;
    std::vector<char> placed(m_feet.size(), 0);
    std::vector<uint32_t> queue;
    // Outward from the corners in the queue, each corner from the foot of
    // the one it was reached from.
    const auto spread = [&]() {
      for (size_t q = 0; q < queue.size(); ++q) {
        const uint32_t n = queue[q];
        for (uint32_t a = first[n]; a < first[n + 1]; ++a)
          for (int k = 0; k < 3; ++k) {
            const uint32_t m = corner[3 * size_t{around[a]} + k];
            if (placed[m] != 0) continue;
            m_feet[m] = m_feet[n].known ? FromNeighbour(index[m], m_feet[n].uv) : Foot();
            if (!m_feet[m].known) m_feet[m] = Project(index[m]);
            placed[m] = 1;
            queue.push_back(m);
          }
      }
    };
    if (known != nullptr) {
      for (uint32_t n = 0; n < m_feet.size(); ++n)
        if (const auto found = known->find(index[n]); found != known->end()) {
          m_feet[n].uv = found->second;
          m_feet[n].known = true;
          placed[n] = 1;
          queue.push_back(n);
        }
      spread();
    }
    for (uint32_t seed = 0; seed < m_feet.size(); ++seed) {
      if (placed[seed] != 0) continue;
      m_feet[seed] = Project(index[seed]);
      placed[seed] = 1;
      queue.assign(1, seed);
      spread();
    }
  }
  // False when no foot of the corner was found (or it was not placed).
  bool At(uint32_t index, QmgVector2d& uv) const {
    const auto found = m_slot.find(index);
    if (found == m_slot.end()) return false;
    uv = m_feet[found->second].uv;
    return m_feet[found->second].known;
  }

 private:
  struct Foot {
    QmgVector2d uv;
    bool known = false;
  };
  QmgVector3d Point(uint32_t index) const {
    return QmgVector3d(m_xyz[index], m_xyz[index + 1], m_xyz[index + 2]) * (1.0 / m_scale);
  }
  // The foot the projection from the neighbour's finds, when it lies on the
  // surface up to the rounding of the corner's coordinates (a few units of
  // their last place).
  Foot FromNeighbour(uint32_t index, const QmgVector2d& start) const {
    const QmgVector3d point = Point(index);
    const double magnitude = std::max({std::fabs(m_xyz[index]), std::fabs(m_xyz[index + 1]), std::fabs(m_xyz[index + 2])});
    const double rounding = 8.0 / 16777216.0 * magnitude / m_scale + 1e-12 * m_face.size;
    uint8_t found = 0;
    QmgSurfacePointResult local;
    Foot foot;
    if (m_face.surface.ProjectPointLocalOfSize(m_face.size, &m_face.domain, point, start, &kTolerance, &found,
                                               &local) != 0 ||
        found == 0)
      return foot;
    const double d = DistanceAt(m_face.surface, point, local.m_dU, local.m_dV);
    if (!(d >= 0.0 && d <= rounding)) return foot;
    foot.uv = QmgVector2d(local.m_dU, local.m_dV);
    foot.known = true;
    return foot;
  }
  Foot Project(uint32_t index) const {
    const QmgVector3d point = Point(index);
    QmgArray<QmgSurfacePointResult> results;
    Foot foot;
    if (m_face.surface.ProjectPoint(point, true, nullptr, &kTolerance, 0, &results) != 0) return foot;
    double nearest = HUGE_VAL;
    for (uint32_t i = 0; i < results.Count(); ++i) {
      const double d = DistanceAt(m_face.surface, point, results[i].m_dU, results[i].m_dV);
      if (d >= 0.0 && d < nearest) {
        nearest = d;
        foot.uv = QmgVector2d(results[i].m_dU, results[i].m_dV);
        foot.known = true;
      }
    }
    return foot;
  }
  const FaceSurface& m_face;
  const float* m_xyz;
  const double m_scale;
  std::unordered_map<uint32_t, uint32_t> m_slot;  // coordinate index -> foot
  std::vector<Foot> m_feet;
};

using StripeSets = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;

// The parameters of the points the stripe sets place, by coordinate index.
void CollectParameters(const StripeSets& sets, std::unordered_map<uint32_t, QmgVector2d>& out) {
  for (uint32_t i = 0; i < sets.m_uiCount; ++i) {
    const QmArrayOfStripes* set = sets.m_pData[i].Get();
    for (uint32_t s = 0; set != nullptr && s < set->GetCount(); ++s) {
      const QmStripe& stripe = set->GetStripe(s);
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount() && 2 * k + 1 < stripe.m_aParameters.GetCount(); ++k)
        if (stripe.m_aIndexes[k] >= 0)
          out.emplace(static_cast<uint32_t>(stripe.m_aIndexes[k]),
                      QmgVector2d(stripe.m_aParameters[2 * k], stripe.m_aParameters[2 * k + 1]));
    }
  }
}

// A point to measure (surface units): a triangle's centre or the middle of
// one of its edges, with the start of its local projection when the
// triangle's corners carry parameters (the middle of theirs), and what is
// known of its distance to the surface, each stage no larger than the one
// before: a bound (that of the surface's point at the start, infinite
// without one); the same after Gauss-Newton steps from the start, taken a
// few at a time while the sample stays on top (kDescent between them);
// the same from the nearest of the corners' points (the middle of their
// parameters lies across a seam, or anywhere at a pole, when they do); the
// distance to the foot of the local projection (a bound too: a start
// across a seam may lead to a far foot); the nearest of that and of the
// feet of the projections from the corners' parameters; last the distance,
// the nearest of those feet and of the surface's own projections.
struct Sample {
  enum Stage { kBound, kDescent, kNear, kNearCorner, kLocal, kCorners, kDistance };
  QmgVector3d point;
  QmgVector2d start;
  uint32_t descent = 0;  // where the steps from the start stand (kDescent)
  int steps = 0;         // the steps from the start still allowed
  QmgVector2d corners[3];
  uint32_t weight = 1;  // the triangles' samples it stands for (an edge's middle is shared)
  bool hasStart = false;
  Stage stage = kBound;
  double value = HUGE_VAL;
};

// A point of the surface at parameters within the domain, with its first
// derivatives (S, S_v, S_u, S_uv); not usable when the surface cannot be
// evaluated there.
struct SurfacePoint {
  QmgVector2d uv;
  QmgVector3d e[4];
  bool usable = false;
};

SurfacePoint PointAt(const FaceSurface& face, const QmgVector2d& uv) {
  const QmgDomain& d = face.domain;
  SurfacePoint p;
  p.uv = d.IsEmpty() ? uv
                     : QmgVector2d(std::clamp(uv.m_dX, d.m_min.m_dX, d.m_max.m_dX),
                                   std::clamp(uv.m_dY, d.m_min.m_dY, d.m_max.m_dY));
  p.usable = face.surface.EvaluateDerivativesAt(p.uv, 1, nullptr, 0, p.e) == 0;
  return p;
}

// Gauss-Newton steps from a surface point towards the foot of the point,
// each kept while it brings the surface nearer: best and bound (the
// point's distance to best) follow them. At most steps of them are taken
// (steps counts down), at least one, and no more once the bound lies
// below the goal. True when the steps have settled: none is left, the last
// brought the surface nearer by no more than settle, or the next would not
// bring it nearer.
bool Descend(const FaceSurface& face, const QmgVector3d& point, SurfacePoint& best, double& bound, int& steps,
             double goal, double settle) {
  for (bool first = true; first || bound >= goal; first = false) {
    if (steps <= 0 || !best.usable) return true;
    const QmgVector3d* e = best.e;
    const QmgVector3d r = point - e[0];
    const double a = e[2].Dot(e[2]), b = e[2].Dot(e[1]), c = e[1].Dot(e[1]);
    const double det = a * c - b * b;
    if (!(det > 1e-12 * a * c) || !std::isfinite(det)) return true;
    const double gu = e[2].Dot(r), gv = e[1].Dot(r);
    const SurfacePoint next =
        PointAt(face, QmgVector2d(best.uv.m_dX + (gu * c - gv * b) / det, best.uv.m_dY + (gv * a - gu * b) / det));
    --steps;
    const double d = next.usable ? std::sqrt((point - next.e[0]).SquaredLength()) : HUGE_VAL;
    if (!(d < bound)) return true;
    const bool settled = !(bound - d > settle);
    bound = d;
    best = next;
    if (settled) return true;
  }
  return false;
}

// A bound of the point's distance to the surface: the distance to the
// nearest of the given surface points, or to a nearer surface point a few
// Gauss-Newton steps from that one; infinite when none is usable.
double BoundFrom(const FaceSurface& face, const QmgVector3d& point, const SurfacePoint* const* near, int count) {
  SurfacePoint best;
  double bound = HUGE_VAL;
  for (int k = 0; k < count; ++k) {
    const double d = near[k]->usable ? std::sqrt((point - near[k]->e[0]).SquaredLength()) : HUGE_VAL;
    if (d < bound) {
      bound = d;
      best = *near[k];
    }
  }
  int steps = 2;
  Descend(face, point, best, bound, steps, -HUGE_VAL, 0.0);
  return bound;
}

// The samples of a face's triangles, the middle of an edge once however
// many triangles share it: the samples by the edges' corner indexes.
struct FaceSamples {
  std::vector<Sample> samples;
  std::unordered_map<uint64_t, uint32_t> edges;
};

// Appends the samples of one triangle whose corners are coordinate indexes
// of xyz (count floats); uv, when known, holds the corners' parameters.
// False, with nothing appended, for a corner outside the points.
bool CornersInside(uint32_t count, const uint32_t (&t)[3]) {
  return t[0] < count && count - t[0] >= 3 && t[1] < count && count - t[1] >= 3 && t[2] < count && count - t[2] >= 3;
}

bool AddTriangleSamples(const FaceSurface& face, const float* xyz, uint32_t count, const uint32_t (&t)[3],
                        const QmgVector2d* uv, double scale, FaceSamples& faceSamples) {
  if (!CornersInside(count, t)) return false;
  std::vector<Sample>& out = faceSamples.samples;
  QmgVector3d c[3];
  for (int k = 0; k < 3; ++k) c[k] = QmgVector3d(xyz[t[k]], xyz[t[k] + 1], xyz[t[k] + 2]) * (1.0 / scale);
  const QmgVector3d points[4] = {(c[0] + c[1] + c[2]) * (1.0 / 3.0), (c[0] + c[1]) * 0.5, (c[1] + c[2]) * 0.5,
                                 (c[2] + c[0]) * 0.5};
  QmgVector2d starts[4];
  if (uv != nullptr) {
    starts[0] = QmgVector2d((uv[0].m_dX + uv[1].m_dX + uv[2].m_dX) / 3, (uv[0].m_dY + uv[1].m_dY + uv[2].m_dY) / 3);
    for (int k = 0; k < 3; ++k)
      starts[k + 1] = QmgVector2d((uv[k].m_dX + uv[(k + 1) % 3].m_dX) / 2, (uv[k].m_dY + uv[(k + 1) % 3].m_dY) / 2);
  }
  for (int s = 0; s < 4; ++s) {
    if (s > 0) {
      const uint32_t a = t[s - 1], b = t[s % 3];
      const uint64_t key = static_cast<uint64_t>(std::min(a, b)) << 32 | std::max(a, b);
      const auto [at, added] = faceSamples.edges.emplace(key, static_cast<uint32_t>(out.size()));
      if (!added) {
        ++out[at->second].weight;
        continue;
      }
    }
    Sample sample;
    sample.point = points[s];
    if (uv != nullptr) {
      sample.hasStart = true;
      sample.start = starts[s];
      for (int k = 0; k < 3; ++k) sample.corners[k] = uv[k];
      const QmgDomain& d = face.domain;
      const QmgVector2d on = d.IsEmpty() ? starts[s]
                                         : QmgVector2d(std::clamp(starts[s].m_dX, d.m_min.m_dX, d.m_max.m_dX),
                                                       std::clamp(starts[s].m_dY, d.m_min.m_dY, d.m_max.m_dY));
      const double distance = DistanceAt(face.surface, points[s], on.m_dX, on.m_dY);
      if (distance >= 0.0) sample.value = distance;
    }
    out.push_back(sample);
  }
  return true;
}

// The largest distance of the samples, found by settling first the sample
// whose value is the largest: its value refined by the next stage, until
// the sample on top holds its distance. Every other sample's distance is
// then no larger, or larger by less than a margin far below any distance
// worth telling (1e-12 of the surface's size and of the samples' distance
// from the origin, the scale of the rounding of their coordinates): a
// refined value wins ties within the margin. So the largest distance is
// the one projecting every sample onto the whole surface gives, at the
// cost of the samples whose bounds lie above it: mostly one projection
// onto the whole surface per face, more where local feet lie far.
// The surface points at the triangles' corners, each evaluated once: a
// corner is shared by the samples of every triangle around it.
class CornerPoints {
 public:
  explicit CornerPoints(const FaceSurface& face) : m_face(face) {}
  const SurfacePoint& At(const QmgVector2d& uv) {
    const Key key{Bits(uv.m_dX), Bits(uv.m_dY)};
    auto found = m_points.find(key);
    if (found == m_points.end()) found = m_points.emplace(key, PointAt(m_face, uv)).first;
    return found->second;
  }

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
  };
  static uint64_t Bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  const FaceSurface& m_face;
  std::unordered_map<Key, SurfacePoint, KeyHash> m_points;
};

void MeasureSamples(const FaceSurface& face, std::vector<Sample>& samples, double scale, QmTessDeviation& result) {
  constexpr int kDescentSteps = 8;
  std::vector<SurfacePoint> descents;  // the surface points the samples' steps reached
  CornerPoints corners(face);
  double farthest = 0.0;
  for (const Sample& s : samples) farthest = std::fmax(farthest, s.point.SquaredLength());
  const double margin = 1e-12 * (face.size + std::sqrt(farthest));
  using Entry = std::pair<double, size_t>;  // a sample's value (refined ones with the margin), its index
  std::vector<Entry> heap;
  heap.reserve(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) heap.emplace_back(samples[i].value, i);
  std::make_heap(heap.begin(), heap.end());
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end());
    Sample& s = samples[heap.back().second];
    heap.pop_back();
    // The sample on top holds its distance, or a bound within the margin
    // of zero (a mesh on its surface up to rounding): no other distance is
    // larger by more than the margin.
    if (s.stage == Sample::kDistance || s.value <= margin) {
      result.m_dLargest = s.value * scale;
      break;
    }
    double value = -1.0;
    if ((s.stage == Sample::kBound && s.hasStart) || s.stage == Sample::kDescent) {
      // Steps from the start while the sample stays on top: a sample whose
      // distance lies near the largest, or near zero on a mesh that lies on
      // its surface, is settled by them without a projection.
      if (s.stage == Sample::kBound) {
        s.steps = kDescentSteps;
        s.descent = static_cast<uint32_t>(descents.size());
        descents.push_back(PointAt(face, s.start));
      }
      SurfacePoint& at = descents[s.descent];
      double bound = at.usable ? std::sqrt((s.point - at.e[0]).SquaredLength()) : HUGE_VAL;
      const double goal = heap.empty() ? -HUGE_VAL : heap.front().first - margin;
      const bool settled = Descend(face, s.point, at, bound, s.steps, goal, margin);
      value = std::fmin(s.value, bound);
      s.stage = settled ? Sample::kNear : Sample::kDescent;
    } else if (s.stage == Sample::kNear) {
      const SurfacePoint* near[3] = {&corners.At(s.corners[0]), &corners.At(s.corners[1]), &corners.At(s.corners[2])};
      value = std::fmin(s.value, BoundFrom(face, s.point, near, 3));
      s.stage = Sample::kNearCorner;
    } else if (s.stage == Sample::kNearCorner) {
      value = LocalDistance(face, s.point, s.start);
      if (value >= 0.0) s.stage = Sample::kLocal;
    } else if (s.stage == Sample::kLocal) {
      // The local foot is on top: the corners' parameters are starts on the
      // sample's side of a seam.
      value = s.value;
      for (const QmgVector2d& corner : s.corners) {
        const double d = LocalDistance(face, s.point, corner);
        if (d >= 0.0 && d < value) value = d;
      }
      s.stage = Sample::kCorners;
    }
    if (value < 0.0) {
      // A sample without start, or whose local projection found nothing, or
      // whose nearest local foot is on top: the nearest foot of all.
      value = GlobalDistance(face, s.point, s.stage == Sample::kCorners ? s.value : -1.0, result);
      s.stage = Sample::kDistance;
    }
    if (value < 0.0) {
      result.m_uiFailed += s.weight;
      continue;
    }
    s.value = value;
    heap.emplace_back(value + margin, static_cast<size_t>(&s - samples.data()));
    std::push_heap(heap.begin(), heap.end());
  }
  uint32_t total = 0;
  for (const Sample& s : samples) total += s.weight;
  result.m_uiMeasured = total - result.m_uiFailed;
}

bool UsableScale(double scale) { return scale > 0.0 && std::isfinite(scale); }

}  // namespace

uint32_t QmMeasureTessDeviation(const QmSolidFaceTessData& face, const QmgSurface& surface, double scale,
                                QmTessDeviation& result, uint32_t stride) {
  result = QmTessDeviation();
  const QmPoolOfPoints* pool = face.GetPoolOfPoints();
  if (pool == nullptr || pool->GetCoordinates() == nullptr || !UsableScale(scale) || stride == 0) return 20;
  const QmTArray<float>& xyz = *pool->GetCoordinates();
  std::unordered_map<uint32_t, QmgVector2d> parameters;
  CollectParameters(face.m_aLoops, parameters);
  CollectParameters(face.m_aInnerWires, parameters);
  const FaceSurface facts(surface);
  const std::vector<std::array<uint32_t, 3>> triangles = CollectFaceTriangleCorners(face);
  // The triangles with a corner the stripes do not place: those corners
  // are found from their neighbours'.
  std::vector<std::array<uint32_t, 3>> unplaced;
  for (size_t i = 0; i < triangles.size(); i += stride) {
    const uint32_t t[3] = {triangles[i][0], triangles[i][1], triangles[i][2]};
    if (CornersInside(xyz.GetCount(), t) &&
        (!parameters.count(t[0]) || !parameters.count(t[1]) || !parameters.count(t[2])))
      unplaced.push_back(triangles[i]);
  }
  CornerFeet feet(facts, xyz.GetData(), scale);
  if (!unplaced.empty()) feet.Place(unplaced, &parameters);
  FaceSamples samples;
  samples.samples.reserve(3 * (triangles.size() / stride + 1));
  samples.edges.reserve(2 * (triangles.size() / stride + 1));
  for (size_t i = 0; i < triangles.size(); i += stride) {
    const uint32_t t[3] = {triangles[i][0], triangles[i][1], triangles[i][2]};
    QmgVector2d uv[3];
    bool known = true;
    for (int k = 0; k < 3 && known; ++k) {
      const auto it = parameters.find(t[k]);
      if (it != parameters.end())
        uv[k] = it->second;
      else
        known = !unplaced.empty() && feet.At(t[k], uv[k]);
    }
    if (!AddTriangleSamples(facts, xyz.GetData(), xyz.GetCount(), t, known ? uv : nullptr, scale, samples))
      ++result.m_uiBadTriangles;
  }
  MeasureSamples(facts, samples.samples, scale, result);
  return 0;
}

uint32_t QmMeasureTessDeviation(const Qm3DTessData& tess, uint32_t faceRecord, const QmgSurface& surface,
                                double scale, QmTessDeviation& result, uint32_t stride) {
  result = QmTessDeviation();
  const QmSharedFloatArray* holder = tess.GetCoordinatesHolder();
  if (holder == nullptr || !UsableScale(scale) || stride == 0) return 20;
  QmTArray<unsigned int> points, normals;
  if (tess.CollectFaceTriangles(faceRecord, points, normals, nullptr) != 0) return 20;
  const FaceSurface facts(surface);
  const uint64_t step = 3ull * stride;
  const float* xyz = holder->m_aValues.GetData();
  const uint32_t count = holder->m_aValues.GetCount();
  std::vector<std::array<uint32_t, 3>> inside;
  for (uint64_t k = 0; k + 2 < points.GetCount(); k += step) {
    const uint32_t t[3] = {points[k], points[k + 1], points[k + 2]};
    if (CornersInside(count, t)) inside.push_back({t[0], t[1], t[2]});
  }
  CornerFeet feet(facts, xyz, scale);
  feet.Place(inside);
  FaceSamples samples;
  for (uint64_t k = 0; k + 2 < points.GetCount(); k += step) {
    const uint32_t t[3] = {points[k], points[k + 1], points[k + 2]};
    QmgVector2d uv[3];
    bool known = CornersInside(count, t);
    for (int c = 0; c < 3 && known; ++c) known = feet.At(t[c], uv[c]);
    if (!AddTriangleSamples(facts, xyz, count, t, known ? uv : nullptr, scale, samples)) ++result.m_uiBadTriangles;
  }
  MeasureSamples(facts, samples.samples, scale, result);
  return 0;
}
