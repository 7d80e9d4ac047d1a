#include "tessellation/tessinside/QmChordCriterionLines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/tessinside/QmChordLineWalk.h"
#include "tessellation/tessinside/QmFaceRecordLoops.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"

namespace {

// Nodes a knot span gets along a direction (the second partials of a cubic
// span are linear along it, so a few nodes hold their largest values).
constexpr uint32_t kNodesASpan = 4;
// The most loop points of a one-span face sampled at its corners alone.
constexpr size_t kFewLoopPoints = 16;
// How near (a share of the range) a knot of full multiplicity may come to
// an end of the range or to another and still be a line.
constexpr double kForcedApart = 1e-3;
constexpr double kPi = 3.14159265358979323846;
// How far an iso curve may turn between two lines, in the request's angle:
// the lines are no tessellation of their own (the cells' triangles are
// measured against the height), but cells much wider than the angle allows
// leave the triangles beside the loops, which the cells' tests do not see,
// beyond the height.
constexpr double kTurnsOfTheAngle = 2.0;
// The shares of the height tried for each direction's own sag. Those of 1
// and more space the lines by the gentler parts of the surface and leave
// the cells where it bends more to the grid's own splits, which the model
// counts: where the surface bends in a few places, lines over the whole
// range set by the worst of them would be far more.
constexpr double kShares[] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 1.0, 2.0, 4.0, 8.0, 16.0};
// The share a face of one knot span each way (a single polynomial patch)
// tries alone: its bends vary gently across it, its lines are one or two
// a direction, and the shares' lines differ there only in where those
// fall (the pairs' counts a few hundredths of a cell apart), while scoring
// them and splitting the coarser grids cost several times what such a
// face's grid does. The lines keep the height by the bends alone and the
// grid's splits take the turn and what bends more (as past the split
// share on any face).
constexpr double kOneSpanShares[] = {1.0};
// Shares from which the lines leave the height to the splits: neither
// bounded by the angle (the splits follow the bends where they are) nor
// held with the other direction's within the height.
constexpr double kSplitShare = 1.0;
// The most parts the model splits a cell into along a direction.
constexpr uint32_t kMostModelParts = 64;

struct Direction {
  std::vector<double> nodes;   // ascending, both ends of the range
  std::vector<double> forced;  // knots of multiplicity at least the degree, strictly inside
  size_t spans = 0;            // the knot spans the range holds
};

// The nodes of one direction: each knot span inside [lo, hi] cut into a few
// equal parts, or the range cut evenly where the spans are too many.
bool MakeDirection(const QmgBSplineSurface& surface, bool alongU, double lo, double hi, Direction& out,
                   std::vector<double>& bounds, std::vector<double>& kept) {
  // The distinct knots of the net's direction with their multiplicities,
  // read off the full knot vector in place. The knots are in the net's
  // own parameters: the direction of the face's parameters and its map
  // take them to the face's (lo and hi are there).
  const int own = alongU != surface.IsUVSwapped() ? 0 : 1;
  const QmgParam1d* map = surface.GetParameterization(alongU ? 0 : 1);
  if (map == nullptr) return false;
  const QmgArray<double>& full = surface.m_knots[own];
  const uint32_t degree = surface.m_uiDegree[own];
  bounds.assign(1, lo);
  for (uint32_t k = 0; k < full.Count();) {
    const double knot = map->FromOwn(full[k]);
    uint32_t multiplicity = 1;
    while (k + multiplicity < full.Count() && full[k + multiplicity] == full[k]) ++multiplicity;
    k += multiplicity;
    if (!(knot > lo && knot < hi)) continue;
    bounds.push_back(knot);
    if (multiplicity >= degree) out.forced.push_back(knot);
  }
  bounds.push_back(hi);
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  // A forced line within a thousandth of the range of an end or of another
  // would leave a sliver of cells beside it (the range's ends are the
  // loops' box, not the knots), so it is left out.
  std::sort(out.forced.begin(), out.forced.end());
  kept.clear();
  const double apart = kForcedApart * (hi - lo);
  for (const double k : out.forced)
    if (k - lo > apart && hi - k > apart && (kept.empty() || k - kept.back() > apart)) kept.push_back(k);
  out.forced.swap(kept);
  const size_t spans = bounds.size() - 1;
  if (spans == 0) return false;
  out.spans = spans;
  if (spans + 1 > kMostChordSampleNodes) {
    for (uint32_t k = 0; k < kMostChordSampleNodes; ++k)
      out.nodes.push_back(k + 1 == kMostChordSampleNodes ? hi : lo + (hi - lo) * k / (kMostChordSampleNodes - 1));
    return true;
  }
  const size_t parts = std::max<size_t>(1, std::min<size_t>(kNodesASpan, (kMostChordSampleNodes - 1) / spans));
  for (size_t s = 0; s < spans; ++s)
    for (size_t k = 0; k < parts; ++k) out.nodes.push_back(bounds[s] + (bounds[s + 1] - bounds[s]) * k / parts);
  out.nodes.push_back(hi);
  return true;
}

// The bend of an iso curve across its tangent: its second derivative less
// the part along the first.
double Across(const QmgVector3d& second, const QmgVector3d& first) {
  const double l2 = first.SquaredLength();
  if (!(l2 > 0.0)) return std::sqrt(second.SquaredLength());
  return std::sqrt((second - first * (second.Dot(first) / l2)).SquaredLength());
}

// The sample grid. Per node: the bends across the iso curves' tangents
// (for the sides' chords) and the second partials along the normal, with
// their signs (for the diagonals, where bends and twist add or cancel).
// Per cell between nodes: the largest bends across the tangents at its
// corners, whether it counts (some corner or its centre inside the face)
// and the share of it inside.
struct Samples {
  size_t nu = 0, nv = 0;  // cells a direction (nodes: one more)
  std::vector<double> normalUU, normalVV, normalUV;  // per node
  std::vector<double> bendU, bendV, turnU, turnV, inside;  // per cell
  // Per cell: the largest |normalUU|, |normalVV|, |normalUV| of its corners.
  std::vector<double> cornerUU, cornerVV, cornerUV;
  std::vector<char> counts;                           // per cell (0 or 1)
  // Per cell: its share inside where it counts, 0 where it does not.
  std::vector<double> insideCounted;
  // Per node, while sampling: the bends and turns across the tangents, and
  // whether it lies inside the face.
  std::vector<double> nodeBendU, nodeBendV, nodeTurnU, nodeTurnV;
  std::vector<char> nodeIn;
  size_t At(size_t i, size_t j) const { return j * nu + i; }
  size_t Node(size_t i, size_t j) const { return j * (nu + 1) + i; }
};

size_t LoopPointCount(const QmSolidFaceTessData& face) {
  size_t n = 0;
  const QmStripeSets& loops = GetContainmentLoops(face);
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = loops.m_pData[l].Get();
    for (uint32_t s = 0; loop != nullptr && s < loop->GetCount(); ++s) n += loop->GetStripe(s).m_aParameters.GetCount() / 2;
  }
  return n;
}

bool Sample(const QmgSurface& surface, const Direction& du, const Direction& dv, const QmSolidFaceTessData* face,
            Samples& out) {
  const size_t nu = du.nodes.size(), nv = dv.nodes.size();
  std::vector<double>& bendU = out.nodeBendU;
  std::vector<double>& bendV = out.nodeBendV;
  std::vector<double>& turnU = out.nodeTurnU;
  std::vector<double>& turnV = out.nodeTurnV;
  bendU.resize(nu * nv);
  bendV.resize(nu * nv);
  turnU.resize(nu * nv);
  turnV.resize(nu * nv);
  out.normalUU.assign(nu * nv, 0.0);
  out.normalVV.assign(nu * nv, 0.0);
  out.normalUV.assign(nu * nv, 0.0);
  std::vector<char>& in = out.nodeIn;
  in.assign(nu * nv, 1);
  const bool contain = face != nullptr && LoopPointCount(*face) * (2 * nu * nv) <= kMostChordContainmentWork;
  // The containment tests go by columns: the nodes' columns, then the
  // cells' middle ones, each made when its first point is tested.
  std::vector<std::optional<QmUVColumnContainment>> nodeColumns(contain ? nu : 0), middleColumns(contain ? nu : 0);
  const auto inFace = [&](std::vector<std::optional<QmUVColumnContainment>>& columns, size_t i, double u, double v) {
    if (!columns[i]) columns[i].emplace(*face, u);
    return columns[i]->FindLoop(v) >= 0;
  };
  // Each node from inside the span that follows it (the last from the one
  // before), where the second partials jump at a knot; the whole grid at
  // once (the lines' spans and bases found once). The table (up to 3.6 MB)
  // is the thread's, kept for the next face: the evaluation writes all of
  // it that is read.
  thread_local std::vector<QmgVector3d> table;
  if (table.size() < nu * nv * 9) table.resize(nu * nv * 9);
  if (surface.EvaluateGridSecondPartials(du.nodes.data(), static_cast<uint32_t>(nu), dv.nodes.data(),
                                         static_cast<uint32_t>(nv), table.data()) != 0)
    return false;
  for (size_t j = 0; j < nv; ++j)
    for (size_t i = 0; i < nu; ++i) {
      const QmgVector3d* d = table.data() + (i * nv + j) * 9;
      const QmgVector2d uv(du.nodes[i], dv.nodes[j]);
      const QmgVector3d& su = d[3];
      const QmgVector3d& sv = d[1];
      const QmgVector3d n = su.Cross(sv);
      const double nl = std::sqrt(n.SquaredLength());
      const size_t k = j * nu + i;
      bendU[k] = Across(d[6], su);
      bendV[k] = Across(d[2], sv);
      const double speedU = std::sqrt(su.SquaredLength()), speedV = std::sqrt(sv.SquaredLength());
      turnU[k] = speedU > 0.0 ? bendU[k] / speedU : 0.0;
      turnV[k] = speedV > 0.0 ? bendV[k] / speedV : 0.0;
      if (nl > 0.0) {
        out.normalUU[k] = d[6].Dot(n) / nl;
        out.normalVV[k] = d[2].Dot(n) / nl;
        out.normalUV[k] = d[4].Dot(n) / nl;
      } else {
        out.normalUU[k] = bendU[k];
        out.normalVV[k] = bendV[k];
        out.normalUV[k] = std::sqrt(d[4].SquaredLength());
      }
      if (!std::isfinite(bendU[k]) || !std::isfinite(bendV[k]) || !std::isfinite(out.normalUU[k]) ||
          !std::isfinite(out.normalVV[k]) || !std::isfinite(out.normalUV[k]))
        return false;
      if (contain) in[k] = inFace(nodeColumns, i, uv.m_dX, uv.m_dY) ? 1 : 0;
    }
  out.nu = nu - 1;
  out.nv = nv - 1;
  const size_t cells = out.nu * out.nv;
  out.bendU.assign(cells, 0.0);
  out.bendV.assign(cells, 0.0);
  out.turnU.assign(cells, 0.0);
  out.turnV.assign(cells, 0.0);
  out.inside.assign(cells, 0.0);
  out.counts.assign(cells, 0);
  out.cornerUU.assign(cells, 0.0);
  out.cornerVV.assign(cells, 0.0);
  out.cornerUV.assign(cells, 0.0);
  bool any = false;
  for (size_t j = 0; j + 1 < nv; ++j)
    for (size_t i = 0; i + 1 < nu; ++i) {
      const size_t c = out.At(i, j);
      const size_t corners[4] = {j * nu + i, j * nu + i + 1, (j + 1) * nu + i, (j + 1) * nu + i + 1};
      uint32_t insideCorners = 0;
      for (const size_t k : corners) {
        out.cornerUU[c] = std::max(out.cornerUU[c], std::fabs(out.normalUU[k]));
        out.cornerVV[c] = std::max(out.cornerVV[c], std::fabs(out.normalVV[k]));
        out.cornerUV[c] = std::max(out.cornerUV[c], std::fabs(out.normalUV[k]));
        out.bendU[c] = std::max(out.bendU[c], bendU[k]);
        out.bendV[c] = std::max(out.bendV[c], bendV[k]);
        out.turnU[c] = std::max(out.turnU[c], turnU[k]);
        out.turnV[c] = std::max(out.turnV[c], turnV[k]);
        insideCorners += in[k] != 0 ? 1u : 0u;
      }
      bool centre = insideCorners == 4;
      if (contain && insideCorners < 4) {
        const QmgVector2d m(0.5 * (du.nodes[i] + du.nodes[i + 1]), 0.5 * (dv.nodes[j] + dv.nodes[j + 1]));
        centre = inFace(middleColumns, i, m.m_dX, m.m_dY);
      }
      out.inside[c] = (insideCorners + (centre ? 1.0 : 0.0)) / 5.0;
      out.counts[c] = insideCorners != 0 || centre ? 1 : 0;
      any = any || out.counts[c] != 0;
    }
  // A face between the nodes (no cell counts): every cell counts.
  if (!any) {
    out.counts.assign(cells, 1);
    out.inside.assign(cells, 1.0);
  }
  out.insideCounted.resize(cells);
  for (size_t c = 0; c < cells; ++c) out.insideCounted[c] = out.counts[c] ? out.inside[c] : 0.0;
  return true;
}

// The largest bend along a direction of each of its node intervals, over
// the cells across that count, and the largest turn (the bend over the
// iso curve's speed: its tangent's turning a parameter unit).
struct Profile {
  std::vector<double> bend, turn;
};

void MakeProfile(const Samples& s, bool alongU, Profile& out) {
  const size_t n = alongU ? s.nu : s.nv, m = alongU ? s.nv : s.nu;
  out.bend.assign(n, 0.0);
  out.turn.assign(n, 0.0);
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < m; ++b) {
      const size_t c = alongU ? s.At(a, b) : s.At(b, a);
      if (!s.counts[c]) continue;
      out.bend[a] = std::max(out.bend[a], alongU ? s.bendU[c] : s.bendV[c]);
      out.turn[a] = std::max(out.turn[a], alongU ? s.turnU[c] : s.turnV[c]);
    }
}

// The length each node interval allows by its own bend and turn alone, the
// angle in radians (none when not positive; no length: no bound). Both bounds fall as the bend and the turn grow, so the length
// the largest of several intervals allow is the shortest of theirs.
void AllowedLengths(const Profile& p, double sag, double angle, std::vector<double>& out) {
  out.resize(p.bend.size());
  for (size_t k = 0; k < out.size(); ++k) {
    double length = p.bend[k] > 0.0 ? std::sqrt(8.0 * sag / p.bend[k]) : std::numeric_limits<double>::infinity();
    if (angle > 0.0 && p.turn[k] > 0.0) length = std::min(length, angle / p.turn[k]);
    out[k] = length;
  }
}

// The node interval a walk from the parameter starts in.
size_t FirstCell(const std::vector<double>& nodes, size_t cells, double from) {
  const size_t i = static_cast<size_t>(std::upper_bound(nodes.begin(), nodes.end(), from) - nodes.begin());
  return i == 0 ? 0 : std::min(i - 1, cells - 1);
}

// The lines of one direction for a sag and an angle: the fewest between
// each pair of forced lines, spread by the shortest lengths that need no
// more of them. settled: whether every larger sag (with or without the
// angle) gives the same lines, as it does when each interval between
// stops takes one step, a step of the shortest length allowed moving off
// every stop: the lengths allowed only grow with the sag and without the
// angle, so each such step still reaches the next stop.
bool Lines(const Direction& d, const Profile& p, double sag, double angle, std::vector<double>& out, bool& settled,
           std::vector<double>& stops, std::vector<double>& allowed) {
  out.clear();
  settled = false;
  bool oneStepEach = true;
  stops.assign(1, d.nodes.front());
  stops.insert(stops.end(), d.forced.begin(), d.forced.end());
  stops.push_back(d.nodes.back());
  out.push_back(stops.front());
  AllowedLengths(p, sag, angle, allowed);
  for (size_t s = 0; s + 1 < stops.size(); ++s) {
    const size_t first = FirstCell(d.nodes, allowed.size(), stops[s]);
    const size_t n = WalkChordLines(d.nodes, allowed, first, stops[s], stops[s + 1], 1.0, nullptr);
    if (n == SIZE_MAX) return false;
    // One interval: no scale of the lengths leaves an inner line.
    if (n > 1) {
      oneStepEach = false;
      double lo = 0.5, hi = 1.0;
      if (WalkChordLines(d.nodes, allowed, first, stops[s], stops[s + 1], lo, nullptr, n) <= n) hi = lo;
      for (int k = 0; k < 20 && hi > lo; ++k) {
        const double mid = 0.5 * (lo + hi);
        (WalkChordLines(d.nodes, allowed, first, stops[s], stops[s + 1], mid, nullptr, n) <= n ? hi : lo) = mid;
      }
      WalkChordLines(d.nodes, allowed, first, stops[s], stops[s + 1], hi, &out);
    }
    out.push_back(stops[s + 1]);
    if (out.size() > kMostChordLines) return false;
  }
  if (oneStepEach) {
    const double shortest = *std::min_element(allowed.begin(), allowed.end());
    settled = true;
    for (size_t s = 0; s + 1 < stops.size() && settled; ++s) settled = stops[s] + shortest > stops[s];
  }
  return true;
}

// The fewest parts (powers of two each way) that bring a cell within the
// height by the unsigned sags: of its sides along u and v and its twist.
double FewestModelParts(double su, double sv, double st, double height) {
  double fewest = double(kMostModelParts) * kMostModelParts;
  // Parts along u alone as many as the fewest found leave no fewer.
  for (uint32_t p = 1; p <= kMostModelParts && double(p) < fewest; p *= 2) {
    const double left = height - su / (double(p) * p);
    if (!(left >= 0.0)) continue;
    // The fewest parts along v for these along u: sv x^2 + (st / p) x <= left
    // for x = 1 / q.
    const double b = st / p;
    const double x = sv > 0.0 ? (-b + std::sqrt(b * b + 4.0 * sv * left)) / (2.0 * sv) : (b > 0.0 ? left / b : 1.0);
    uint32_t q = 1;
    while (q < kMostModelParts && double(q) * x < 1.0) q *= 2;
    if (!(double(q) * x >= 1.0)) continue;
    fewest = std::min(fewest, double(p) * q);
  }
  return fewest;
}

// A direction's lines over the sample cells: each interval's first and
// last sample cell along the direction and the length of each of those
// inside the interval (the weights of the cells' shares). Made once for
// each choice of lines, for every pair it is scored in.
struct LineSpans {
  struct Range {
    uint32_t first, last, offset;  // offset: of the first's length in overlap
  };
  std::vector<Range> ranges;  // per interval
  std::vector<double> overlap;
};

void SpansOf(const std::vector<double>& nodes, size_t cells, const std::vector<double>& lines, LineSpans& out) {
  const size_t n = lines.size() - 1;
  out.ranges.resize(n);
  out.overlap.clear();
  size_t i0 = 0;
  for (size_t a = 0; a < n; ++a) {
    const double e = lines[a], f = lines[a + 1];
    while (i0 + 1 < cells && nodes[i0 + 1] <= e) ++i0;
    size_t i1 = i0;
    while (i1 + 1 < cells && nodes[i1 + 1] < f) ++i1;
    out.ranges[a] = {static_cast<uint32_t>(i0), static_cast<uint32_t>(i1), static_cast<uint32_t>(out.overlap.size())};
    for (size_t i = i0; i <= i1; ++i) out.overlap.push_back(std::min(f, nodes[i + 1]) - std::max(e, nodes[i]));
  }
}

// The u lines' largest terms of each interval along each row of sample
// cells (a row of constant v): the largest |normal| terms of the cells'
// corners, the largest bends of the cells that count, and whether any
// counts. A grid cell's largest are those of its rows. Made once for each
// choice of u lines, for every pair it is scored in.
struct RowTerms {
  double uu, vv, uv, bendU, bendV;
  bool counts;
};

void RowTermsOf(const Samples& s, const LineSpans& u, std::vector<RowTerms>& out) {
  out.assign(u.ranges.size() * s.nv, RowTerms{0.0, 0.0, 0.0, 0.0, 0.0, false});
  for (size_t a = 0; a < u.ranges.size(); ++a)
    for (size_t j = 0; j < s.nv; ++j) {
      RowTerms& r = out[a * s.nv + j];
      for (size_t i = u.ranges[a].first; i <= u.ranges[a].last; ++i) {
        const size_t k = s.At(i, j);
        r.uu = std::max(r.uu, s.cornerUU[k]);
        r.vv = std::max(r.vv, s.cornerVV[k]);
        r.uv = std::max(r.uv, s.cornerUV[k]);
        if (!s.counts[k]) continue;
        r.counts = true;
        r.bendU = std::max(r.bendU, s.bendU[k]);
        r.bendV = std::max(r.bendV, s.bendV[k]);
      }
    }
}

// The cells a grid of the lines leaves once each cell whose model sag
// passes the height is split into the fewest parts that bring it within,
// each cell weighed by its share inside the face (counted no further than
// a row past the bound). A cell keeps the height
// when its sides' chords do and, along the diagonal whose middle lies
// nearer the surface (as the triangulation takes it), the middle's offset
// (bends along u and v and the twist, with their signs) at each node does.
double PredictedCells(const Samples& s, const LineSpans& su, const std::vector<RowTerms>& rowsU, const LineSpans& sv,
                      const std::vector<double>& lu, const std::vector<double>& lv, double height, double bound) {
  double total = 0.0;
  for (size_t b = 0; b + 1 < lv.size(); ++b) {
    const size_t j0 = sv.ranges[b].first, j1 = sv.ranges[b].last;
    const double* overlapV = sv.overlap.data() + sv.ranges[b].offset;
    const double M = lv[b + 1] - lv[b];
    for (size_t a = 0; a + 1 < lu.size(); ++a) {
      const size_t i0 = su.ranges[a].first, i1 = su.ranges[a].last;
      // The largest terms over the cell's sample cells, by rows.
      double bu = 0.0, bv = 0.0, absUU = 0.0, absVV = 0.0, absUV = 0.0;
      bool counts = false;
      for (size_t j = j0; j <= j1; ++j) {
        const RowTerms& r = rowsU[a * s.nv + j];
        absUU = std::max(absUU, r.uu);
        absVV = std::max(absVV, r.vv);
        absUV = std::max(absUV, r.uv);
        bu = std::max(bu, r.bendU);
        bv = std::max(bv, r.bendV);
        counts = counts || r.counts;
      }
      // No sample cell that counts: nothing of the cell inside.
      if (!counts) continue;
      // The share inside: a sample cell that does not count adds nothing
      // (its masked share is 0, the shares none negative).
      const double* overlapU = su.overlap.data() + su.ranges[a].offset;
      double inside = 0.0, area = 0.0;
      for (size_t j = j0; j <= j1; ++j) {
        const double wv = overlapV[j - j0];
        const double* share = s.insideCounted.data() + s.At(0, j);
        for (size_t i = i0; i <= i1; ++i) {
          const double w = overlapU[i - i0] * wv;
          area += w;
          inside += w * share[i];
        }
      }
      if (!(inside > 0.0) || !(area > 0.0)) continue;
      const double L = lu[a + 1] - lu[a];
      const double cu = L * L / 8.0, cv = M * M / 8.0, ct = L * M / 4.0;
      const double sagU = cu * bu, sagV = cv * bv;
      // The nodes' signed offsets matter only where the sides keep the
      // height, their unsigned sags only where the cell is split.
      bool split = sagU > height || sagV > height;
      // No node's offset can pass the height when the sum of the largest
      // terms (past the rounding of three operations) does not: the nodes
      // are walked only where it might.
      if (!split && !((cu * absUU + cv * absVV + ct * absUV) * (1.0 + 1e-12) <= height)) {
        double plus = 0.0, minus = 0.0;
        for (size_t j = j0; j <= j1 + 1; ++j)
          for (size_t i = i0; i <= i1 + 1; ++i) {
            const size_t k = s.Node(i, j);
            const double bend = cu * s.normalUU[k] + cv * s.normalVV[k], twist = ct * s.normalUV[k];
            plus = std::max(plus, std::fabs(bend + twist));
            minus = std::max(minus, std::fabs(bend - twist));
          }
        split = std::min(plus, minus) > height;
      }
      double parts = 1.0;
      if (split) {
        // The largest of |c x| over the nodes is c times the largest |x|
        // (c >= 0; rounding keeps the order).
        const double uu = cu * absUU, vv = cv * absVV, uv = ct * absUV;
        parts = FewestModelParts(std::max(sagU, uu), std::max(sagV, vv), uv, height);
      }
      total += parts * inside / area;
      // Past the fewest another pair leaves (the total only grows): its
      // count no longer matters.
      if (!(total < bound)) return total;
    }
  }
  return total;
}

// A direction's lines at one of the shares of the height tried (shares
// that give the same lines, often those of one count spread alike, are
// kept once, with the smallest of them), and their spans over the sample
// cells.
struct Choice {
  double share;
  std::vector<double> lines;
  LineSpans spans;
  std::vector<RowTerms> rows;  // u lines only
};

struct Pair {
  const Choice* u;
  const Choice* v;
};

// A thread's arrays for the choice of a face's lines, kept for its next
// face (each is written afresh before it is read), so that a face costs no
// allocation once the arrays have grown to its size.
struct Scratch {
  Direction du, dv;
  Samples samples;
  Profile profileU, profileV;
  std::vector<Choice> poolU, poolV;  // the choices: the first of each pool
  std::vector<double> lines, stops, allowed, bounds, kept;
  std::vector<Pair> pairs;
  std::vector<char> counted;
};

// The thread's scratch. Reached through a call the optimiser does not
// look into, so that the arrays stay the parameters they are passed as
// (taken for the thread's object itself, each use would look its address
// up again).
[[gnu::noipa]] Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

// Whether a pair of shares is scored: both below the split share within
// the height together, or one of them at least the split share.
bool PairTried(double a, double b) { return a + b <= 1.0 || a >= kSplitShare || b >= kSplitShare; }

}  // namespace

bool ChooseChordCriterionLines(const QmgSurface& surface, const QmgDomain& domain, const QmSolidFaceTessData* face,
                               double height, double angleDegrees, std::vector<double>& u, std::vector<double>& v,
                               uint64_t mostCells, std::vector<QmChordCriterionLinePair>* coarser) {
  u.clear();
  v.clear();
  if (coarser != nullptr) coarser->clear();
  if (surface.GetType() != kQmgTypeBSplineSurface || !(height > 0.0) || !std::isfinite(height) || domain.IsEmpty() ||
      !(domain.m_max.m_dX > domain.m_min.m_dX) || !(domain.m_max.m_dY > domain.m_min.m_dY))
    return false;
  const auto& bs = static_cast<const QmgBSplineSurface&>(surface);
  Scratch& w = ThreadScratch();
  Direction& du = w.du;
  Direction& dv = w.dv;
  du.nodes.clear();
  du.forced.clear();
  dv.nodes.clear();
  dv.forced.clear();
  if (!MakeDirection(bs, true, domain.m_min.m_dX, domain.m_max.m_dX, du, w.bounds, w.kept) ||
      !MakeDirection(bs, false, domain.m_min.m_dY, domain.m_max.m_dY, dv, w.bounds, w.kept))
    return false;
  // A face of one knot span each way whose loops the edges' chords cut
  // into few points (it is small against the height) is sampled at its
  // corners alone: its bends set a line or two a direction, and the grid's
  // tests of its cells (at their quarters, sides' middles and triangles'
  // centres) split where the surface bends more between the corners, as
  // they do past the split share on any face; the nodes inside cost most
  // of such a face's grid. A larger one may bend most between its corners
  // (an airfoil's nose), where its lines are better placed by the nodes.
  if (du.spans == 1 && dv.spans == 1 && face != nullptr && LoopPointCount(*face) <= kFewLoopPoints) {
    du.nodes = {domain.m_min.m_dX, domain.m_max.m_dX};
    dv.nodes = {domain.m_min.m_dY, domain.m_max.m_dY};
  }
  Samples& s = w.samples;
  if (!Sample(surface, du, dv, face, s)) return false;
  Profile& profileU = w.profileU;
  Profile& profileV = w.profileV;
  MakeProfile(s, true, profileU);
  MakeProfile(s, false, profileV);
  const double angle =
      angleDegrees > 0.0 && std::isfinite(angleDegrees) ? kTurnsOfTheAngle * angleDegrees * kPi / 180.0 : 0.0;
  // The lines of each share, the choices of each direction the first of
  // its pool.
  std::vector<Choice>& poolU = w.poolU;
  std::vector<Choice>& poolV = w.poolV;
  std::vector<double>& lines = w.lines;
  size_t counts[2] = {0, 0};
  // A direction whose lines no larger share changes is not walked again.
  bool settled[2] = {false, false};
  const std::span<const double> shares = du.spans == 1 && dv.spans == 1 ? std::span<const double>(kOneSpanShares)
                                                                       : std::span<const double>(kShares);
  for (const double share : shares)
    for (int direction = 0; direction < 2; ++direction) {
      if (settled[direction]) continue;
      if (!Lines(direction == 0 ? du : dv, direction == 0 ? profileU : profileV, share * height,
                 share < kSplitShare ? angle : 0.0, lines, settled[direction], w.stops, w.allowed))
        return false;
      std::vector<Choice>& pool = direction == 0 ? poolU : poolV;
      size_t& n = counts[direction];
      if (n != 0 && pool[n - 1].lines == lines) continue;
      if (n == pool.size()) pool.emplace_back();
      pool[n].share = share;
      pool[n].lines.assign(lines.begin(), lines.end());
      ++n;
    }
  const std::span<Choice> choicesU(poolU.data(), counts[0]), choicesV(poolV.data(), counts[1]);
  // Scoring the pairs costs their grids' cells: where the grid of every
  // pair would pass the caller's bound, none is wanted.
  bool withinBound = false;
  for (const Choice& a : choicesU)
    for (const Choice& b : choicesV)
      if (PairTried(a.share, b.share) && uint64_t{a.lines.size() - 1} * uint64_t{b.lines.size() - 1} <= mostCells)
        withinBound = true;
  if (!withinBound) return false;
  for (Choice& c : choicesU) {
    SpansOf(du.nodes, s.nu, c.lines, c.spans);
    RowTermsOf(s, c.spans, c.rows);
  }
  for (Choice& c : choicesV) SpansOf(dv.nodes, s.nv, c.lines, c.spans);
  auto predicted = [&](const Choice& a, const Choice& b, double bound) {
    return PredictedCells(s, a.spans, a.rows, b.spans, a.lines, b.lines, height, bound);
  };
  // The pair whose grid the model leaves fewest cells (on a tie the smaller
  // shares, which keep more of the height for what the model does not see:
  // the earlier pair in the order of the shares). A pair's count stops once
  // it passes the best met so far (a hair past it for a pair earlier in
  // that order, so that one counting the same is counted whole and the tie
  // goes to it), so the pair of the fewest grid cells is counted first, then
  // the pairs of the shares at and just past the split share (most faces
  // take one of them), which brings the bound down early, then the rest.
  std::vector<Pair>& pairs = w.pairs;
  pairs.clear();
  for (const Choice& a : choicesU)
    for (const Choice& b : choicesV)
      if (PairTried(a.share, b.share)) pairs.push_back(Pair{&a, &b});
  auto gridCells = [](const Pair& p) { return (p.u->lines.size() - 1) * (p.v->lines.size() - 1); };
  size_t bestIndex = 0;
  for (size_t i = 1; i < pairs.size(); ++i)
    if (gridCells(pairs[i]) < gridCells(pairs[bestIndex])) bestIndex = i;
  double best = predicted(*pairs[bestIndex].u, *pairs[bestIndex].v, std::numeric_limits<double>::infinity());
  std::vector<char>& counted = w.counted;
  counted.assign(pairs.size(), 0);
  counted[bestIndex] = 1;
  auto count = [&](size_t i) {
    if (counted[i]) return;
    counted[i] = 1;
    const bool before = i < bestIndex;
    const double bound = before ? std::nextafter(best, std::numeric_limits<double>::infinity()) : best;
    const double cells = predicted(*pairs[i].u, *pairs[i].v, bound);
    if (before ? cells <= best : cells < best) {
      best = cells;
      bestIndex = i;
    }
  };
  auto nearSplit = [](double share) { return share >= kSplitShare && share <= 2.0 * kSplitShare; };
  for (size_t i = 0; i < pairs.size(); ++i)
    if (nearSplit(pairs[i].u->share) && nearSplit(pairs[i].v->share)) count(i);
  for (size_t i = 0; i < pairs.size(); ++i) count(i);
  // No count at all (an evaluation past every bound): no pair is chosen.
  if (!std::isfinite(best)) return false;
  u = pairs[bestIndex].u->lines;
  v = pairs[bestIndex].v->lines;
  const double shareU = pairs[bestIndex].u->share, shareV = pairs[bestIndex].v->share;
  if (coarser != nullptr && shareU >= kSplitShare && shareV >= kSplitShare) {
    // A direction's lines at a share: those of the largest share tried no
    // larger (shares giving the same lines are kept once, the smallest).
    auto at = [](std::span<const Choice> choices, double share) {
      const Choice* found = nullptr;
      for (const Choice& c : choices)
        if (c.share <= share) found = &c;
      return found;
    };
    for (const double times : {2.0, 4.0}) {
      const Choice* a = at(choicesU, times * shareU);
      const Choice* b = at(choicesV, times * shareV);
      if (a == nullptr || b == nullptr || (a->lines == u && b->lines == v) ||
          uint64_t{a->lines.size() - 1} * uint64_t{b->lines.size() - 1} > mostCells)
        continue;
      if (!coarser->empty() && coarser->back().u == a->lines && coarser->back().v == b->lines) continue;
      coarser->push_back(QmChordCriterionLinePair{a->lines, b->lines});
    }
  }
  return !u.empty() && !v.empty();
}
