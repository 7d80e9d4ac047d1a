#include "tessellation/tessinside/QmWholeDomainGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <span>
#include <utility>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmParameterPairTable.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessinside/QmChordCriterionLines.h"
#include "tessellation/tessinside/QmFaceInteriorMeshing.h"
#include "tessellation/tessinside/QmSurfacePointTable.h"

namespace {

// Passes of a whole face's cells, and of a trimmed face's cells split by
// the fewest parts (which leave more to the later passes).
constexpr uint32_t kPasses = 4;
constexpr uint32_t kFewestPartsPasses = 16;
constexpr uint32_t kBalanceRounds = 8;
constexpr uint32_t kMostPartsAPass = 8;
// Passes of the split of cells whose iso curves turn past the angle, and
// the corners' tangents that split keeps for the cells sharing them.
constexpr uint32_t kTurnPasses = 6;
// The most base cells of the chosen chord-criterion lines whose grid is
// split before the coarser lines' grids.
constexpr size_t kChosenLinesFirstCells = 1024;
constexpr size_t kMostCornersKept = size_t{1} << 16;
// The most points of the leaves' corners' grid evaluated at once.
constexpr size_t kMostGridCorners = 4096;
constexpr double kPi = 3.14159265358979323846;

// The angle between two tangents (0 where one vanishes, at a pole), where
// it may pass the limit; 0 where their cosine lies above within (the
// limit's cosine and a margin far past the rounding of either) and the
// angle so within the limit, which TurnParts counts as a turn of 0.
double TurnBetween(const QmgVector3d& a, const QmgVector3d& b, double within) {
  const double l = std::sqrt(a.SquaredLength() * b.SquaredLength());
  if (!(l > 0.0)) return 0.0;
  const double cosine = std::clamp(a.Dot(b) / l, -1.0, 1.0);
  return cosine > within ? 0.0 : std::acos(cosine);
}

// The cosine above which an angle keeps within the limit (radians): a
// limit of a half turn or more keeps every angle.
constexpr double kTurnCosineMargin = 1e-9;
double CosineWithin(double limit) { return limit >= kPi ? -2.0 : std::cos(limit) + kTurnCosineMargin; }

// The fewest halvings (a power of two, at most kMostPartsAPass) that bring
// a turn within the limit, each part turning by its share.
uint32_t TurnParts(double turn, double limit) {
  uint32_t parts = 1;
  while (parts < kMostPartsAPass && turn > limit * parts) parts *= 2;
  return parts;
}

bool IsFreeForm(const QmgSurface& surface) {
  return !(surface.IsKindOf(kQmgTypePlane) || surface.IsKindOf(kQmgTypeCone) || surface.IsKindOf(kQmgTypeCylinder) ||
           surface.IsKindOf(kQmgTypeTorus) || surface.IsKindOf(kQmgTypeSphere) ||
           surface.GetType() == kQmgTypeBlendXt);
}

// The probe's parameters placed on the span as the iso lines are, both
// ends included, ascending and distinct.
std::vector<double> OnSpan(const QmTArray<double>& p, uint32_t n, double lo, double hi) {
  std::vector<double> out{lo, hi};
  if (n >= 2 && p.GetCount() >= n && p[n - 1] != p[0])
    for (uint32_t k = 1; k + 1 < n; ++k) {
      const double t = (p[k] - p[0]) / (p[n - 1] - p[0]);
      const double x = (1.0 - t) * lo + t * hi;
      if (x > lo && x < hi) out.push_back(x);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The parts a straying cell's two intervals are split into. The sag of a
// cell falls with the square of its size: its sides' bends along u and
// along v with the square of their own interval's parts, the rest (the
// twist between them) with the product of both. Each direction gets half
// the height for its own bend and half the twist, so that the bends of
// both and the twist together keep the height; a direction whose side
// stays straight is not split (one of the two always is, the sag exceeding
// the height). Each direction's parts follow from the cell alone, not from
// the other direction's, and grow as the square root of the height's
// inverse.
uint32_t PartsOfHalfHeight(double share, double chord) {
  const double ratio = share / (0.5 * chord);
  if (!(ratio > 1.0)) return 1;
  const double want = std::ceil(std::sqrt(ratio));
  uint32_t parts = 2;
  while (parts < kMostPartsAPass && double(parts) < want) parts *= 2;
  return parts;
}

void ChooseParts(double alongU, double alongV, double sag, double chord, uint32_t& pu, uint32_t& pv) {
  const double rest = std::max(0.0, sag - alongU - alongV);
  pu = PartsOfHalfHeight(alongU + 0.5 * rest, chord);
  pv = PartsOfHalfHeight(alongV + 0.5 * rest, chord);
}

// The parts of a trimmed face's straying cell: by the same model, the
// split of fewest parts (powers of two, so that neighbours' corners nest)
// whose parts it brings within twice the height, the one that leaves
// least on a tie. The next pass tests the parts again, so a split that
// falls short is made good there, while parts sized to half the height
// from a large cell's few samples overshoot by up to a halving in each
// direction, which on a face bending in both doubles its triangles. When
// no split of one pass gets there, the half-height parts.
void ChooseFewestParts(double alongU, double alongV, double sag, double chord, uint32_t& pu, uint32_t& pv) {
  constexpr double kReach = 2.0;
  ChooseParts(alongU, alongV, sag, chord, pu, pv);
  const double rest = std::max(0.0, sag - alongU - alongV);
  double fewest = std::numeric_limits<double>::infinity(), least = fewest;
  for (uint32_t a = 1; a <= kMostPartsAPass; a *= 2)
    for (uint32_t b = 1; b <= kMostPartsAPass; b *= 2) {
      if (a * b == 1) continue;
      const double u = alongU / double(a * a), v = alongV / double(b * b);
      const double left = std::max(u + v + rest / double(a * b), std::max(u, v));
      const double parts = double(a * b);
      if (left > kReach * chord || parts > fewest || (parts == fewest && !(left < least))) continue;
      fewest = parts;
      least = left;
      pu = a;
      pv = b;
    }
}

QmgVector2d Along(const QmgVector2d& a, const QmgVector2d& b, double t) {
  return QmgVector2d(a.m_dX + (b.m_dX - a.m_dX) * t, a.m_dY + (b.m_dY - a.m_dY) * t);
}

// Whether the line from a to b, cut into n equal parts, keeps the height
// at each part's middle and quarters.
bool EqualPartsKeep(const QmgSurface& surface, const QmgVector2d& a, const QmgVector2d& b, uint32_t n, double height,
                    bool& keeps) {
  keeps = true;
  QmgVector3d prev;
  if (surface.Evaluate(a, &prev) != 0) return false;
  for (uint32_t k = 0; k < n && keeps; ++k) {
    QmgVector3d next;
    if (surface.Evaluate(Along(a, b, double(k + 1) / n), &next) != 0) return false;
    for (const double f : {0.25, 0.5, 0.75}) {
      QmgVector3d x;
      if (surface.Evaluate(Along(a, b, (k + f) / n), &x) != 0) return false;
      const QmgVector3d on = prev + (next - prev) * f;
      if ((x - on).SquaredLength() > height * height) keeps = false;
    }
    prev = next;
  }
  return true;
}

// The probe's parts replaced by the fewest equal parts of the line that
// keep the height, when there are fewer of those (searched by halving the
// range of counts, the sag falling as the parts grow).
bool FewestEqualParts(const QmgSurface& surface, const QmgVector2d& a, const QmgVector2d& b, double height,
                      std::vector<double>& bounds) {
  if (bounds.size() < 3) return true;
  uint32_t lo = 1, hi = static_cast<uint32_t>(bounds.size() - 1);  // hi parts: the probe's count
  bool keeps = false;
  if (!EqualPartsKeep(surface, a, b, hi, height, keeps)) return false;
  if (!keeps) return true;
  while (hi - lo > 1) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (!EqualPartsKeep(surface, a, b, mid, height, keeps)) return false;
    (keeps ? hi : lo) = mid;
  }
  if (hi + 1 >= bounds.size()) return true;
  const double first = bounds.front(), last = bounds.back();
  bounds.clear();
  for (uint32_t k = 0; k <= hi; ++k) bounds.push_back(k == hi ? last : first + (last - first) * k / hi);
  return true;
}

// The first cells' bounds along a direction: the parameters of the probe
// line (of three, near both borders and in the middle of the other
// direction's span) that needs the fewest points, so that a bend in one
// place does not set the spacing everywhere; the cells split where the
// surface bends. false when a probe fails.
bool SparsestProbe(const QmgSurface& surface, const QmgDomain& d, const QmGraphicParameters& request, bool alongU,
                   bool equalParts, std::vector<double>& out) {
  static const double kFractions[] = {0.05, 0.5, 0.95};
  const double lo = alongU ? d.m_min.m_dX : d.m_min.m_dY, hi = alongU ? d.m_max.m_dX : d.m_max.m_dY;
  uint32_t fewest = UINT32_MAX;
  for (const double f : kFractions) {
    QmTArray<double> list;
    uint32_t count = 0;
    const double c = alongU ? d.m_min.m_dY + f * (d.m_max.m_dY - d.m_min.m_dY)
                            : d.m_min.m_dX + f * (d.m_max.m_dX - d.m_min.m_dX);
    const QmgVector2d start = alongU ? QmgVector2d(lo, c) : QmgVector2d(c, lo);
    const QmgVector2d end = alongU ? QmgVector2d(hi, c) : QmgVector2d(c, hi);
    if (ProbeIsoParameters(surface, d, start, end, request, 0, list, count) != 0) return false;
    if (count < fewest) {
      fewest = count;
      out = OnSpan(list, count, lo, hi);
      if (equalParts && !FewestEqualParts(surface, start, end, 0.5 * request.m_dChordHeight, out)) return false;
    }
  }
  return true;
}

// How far a surface point x lies from a triangle (q0, q1, q2) through its
// point t at the same parameters: across the triangle's plane, as the mesh
// is measured (by projection); the part of x - t along the plane is only
// the parameters' uneven speed. The whole of x - t where the triangle has
// no plane.
double OffPlane(const QmgVector3d& x, const QmgVector3d& t, const QmgVector3d& q0, const QmgVector3d& q1,
                const QmgVector3d& q2) {
  const QmgVector3d n = (q1 - q0).Cross(q2 - q0), w = x - t;
  const double l = std::sqrt(n.SquaredLength());
  if (!(l > 0.0)) return std::sqrt(w.SquaredLength());
  return std::fabs(w.Dot(n) / l);
}

// The same for a side's chord from q0 to q1: across the chord's line.
double OffLine(const QmgVector3d& x, const QmgVector3d& t, const QmgVector3d& q0, const QmgVector3d& q1) {
  const QmgVector3d e = q1 - q0, w = x - t;
  const double l2 = e.SquaredLength();
  if (!(l2 > 0.0)) return std::sqrt(w.SquaredLength());
  const double along = w.Dot(e) / l2;
  return std::sqrt(std::max(0.0, w.SquaredLength() - along * along * l2));
}

// A cell's parameter rectangle.
struct CellSample {
  double u0, u1, v0, v1;
};

// The parameter at a fraction of a cell's interval, as every sample of a
// cell is placed (so that a point kept for one is found to the bit).
double CellFraction(double lo, double hi, double fraction) { return lo + fraction * (hi - lo); }

constexpr double kThird = 1.0 / 3, kTwoThirds = 2.0 / 3;

// The base cells' samples at fixed fractions (their quarters and sides'
// middles, and across the triangles the triangles' centres) on a B-spline
// surface, evaluated as grids and kept: the grid finds each point as the
// surface's evaluation does, to the bit, each line's basis found once
// where a point by itself costs the whole basis (a thread's patch of
// degree 12 along its turns). The base cells are every pair of a u and a v
// interval, so the samples of one pattern of fractions (a set along u by a
// set along v) over all cells are one grid of those fractions of every
// interval each way, holding no pair no cell samples. Made only while the
// grids hold at most kMostBaseSamples points, so that the table keeps room
// for the split cells' samples.
constexpr size_t kMostBaseSamples = 16384;
void KeepBaseCellSamples(const QmgSurface& surface, const std::vector<double>& baseU, const std::vector<double>& baseV,
                         bool centres, QmSurfacePointTable& points) {
  if (surface.GetType() != kQmgTypeBSplineSurface || baseU.size() < 2 || baseV.size() < 2) return;
  struct Pattern {
    std::span<const double> alongU, alongV;
  };
  static constexpr double kQuarters[] = {0.25, 0.75}, kMiddle[] = {0.5}, kMiddleAndEnds[] = {0.0, 0.5, 1.0},
                          kEnds[] = {0.0, 1.0}, kThirds[] = {kThird, kTwoThirds};
  static constexpr Pattern kPatterns[] = {
      {kQuarters, kQuarters}, {kMiddle, kMiddleAndEnds}, {kEnds, kMiddle}, {kThirds, kThirds}};
  const size_t patterns = centres ? 4 : 3;
  const size_t cells = (baseU.size() - 1) * (baseV.size() - 1);
  if (cells > kMostBaseSamples / (centres ? 13 : 9)) return;
  // The grids' lines and points: the thread's, kept for the next face
  // (nothing here calls back into them).
  struct Grids {
    std::vector<double> us[4], vs[4];
    std::vector<QmgVector3d> grid;
  };
  thread_local Grids w;
  const auto lines = [](const std::vector<double>& base, std::span<const double> fractions, std::vector<double>& out) {
    out.clear();
    out.reserve((base.size() - 1) * fractions.size());
    for (size_t i = 0; i + 1 < base.size(); ++i)
      for (const double f : fractions) out.push_back(CellFraction(base[i], base[i + 1], f));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  };
  // The table is made room for every pattern's grid at once.
  size_t samples = 0;
  for (size_t k = 0; k < patterns; ++k) {
    lines(baseU, kPatterns[k].alongU, w.us[k]);
    lines(baseV, kPatterns[k].alongV, w.vs[k]);
    samples += w.us[k].size() * w.vs[k].size();
  }
  points.Reserve(samples);
  for (size_t k = 0; k < patterns; ++k) {
    const std::vector<double>& us = w.us[k];
    const std::vector<double>& vs = w.vs[k];
    w.grid.resize(us.size() * vs.size());
    if (surface.EvaluateGrid(us.data(), static_cast<uint32_t>(us.size()), vs.data(), static_cast<uint32_t>(vs.size()),
                             w.grid.data()) != 0)
      return;
    for (size_t i = 0; i < us.size(); ++i)
      for (size_t j = 0; j < vs.size(); ++j) points.Keep(us[i], vs[j], w.grid[i * vs.size() + j]);
  }
}

// The fractions of a cell's interval at the middles of the surface's knot
// spans inside it (a piece of the surface may bend between the cell's
// quarters alone), at most kMostSpanSamples of them, evenly taken.
constexpr size_t kMostSpanSamples = 32;
// Held in place (a cell is tested without a list on the heap): at most
// kMostSpanSamples of them, since every step-th middle is taken.
class SpanFractions {
 public:
  SpanFractions(double lo, double hi, const std::vector<double>& spanMiddles) {
    const auto first = std::upper_bound(spanMiddles.begin(), spanMiddles.end(), lo);
    const auto last = std::lower_bound(spanMiddles.begin(), spanMiddles.end(), hi);
    const size_t n = last > first ? static_cast<size_t>(last - first) : 0;
    const size_t step = n > kMostSpanSamples ? (n + kMostSpanSamples - 1) / kMostSpanSamples : 1;
    for (size_t k = 0; k < n && m_count < kMostSpanSamples; k += step)
      m_values[m_count++] = (*(first + static_cast<std::ptrdiff_t>(k)) - lo) / (hi - lo);
  }
  size_t size() const { return m_count; }
  double operator[](size_t i) const { return m_values[i]; }

 private:
  double m_values[kMostSpanSamples];
  size_t m_count = 0;
};

// Whether a cell strays: a point of its inside lies farther than the
// height from either pair of its triangles, or a point of a side from that
// side; if so, the parts ChooseParts finds from the bends of its sides.
// The points: inside, the centre and the middles of the four quarters;
// on each side its middle; and where the cell holds knot spans, their
// middles across the cell and along its sides. acrossTriangles: the
// distances are taken across the triangles' planes and the sides' chords
// (as the mesh is measured, by projection: a parameter run at an uneven
// speed moves the points along the triangles only), and of the two pairs
// of triangles only the one whose diagonal's middle lies nearer the
// surface counts, as the triangulation chooses it for a free-form grid
// (eitherDiagonal: both pairs count, for a cell whose triangles the
// triangulation may lay across the other diagonal). false when an
// evaluation fails.
// points: the surface's points evaluated so far (the corners and samples
// a neighbour or the cell split shares are found there), and those of the
// cell kept in it; samples: room for the cell's sample fractions.
bool TestCell(const QmgSurface& surface, const CellSample& c, const std::vector<double>& spanMiddlesU,
              const std::vector<double>& spanMiddlesV, double chord, bool fewestParts, bool acrossTriangles,
              QmSurfacePointTable& points, std::vector<std::pair<double, double>>& samples, bool& strays,
              uint32_t& pu, uint32_t& pv, bool eitherDiagonal = false) {
  strays = false;
  pu = pv = 1;
  QmgVector3d p00, p10, p01, p11;
  if (!points.Evaluate(surface, c.u0, c.v0, p00) || !points.Evaluate(surface, c.u1, c.v0, p10) ||
      !points.Evaluate(surface, c.u0, c.v1, p01) || !points.Evaluate(surface, c.u1, c.v1, p11))
    return false;
  constexpr size_t kFixedSamples = 9;
  samples.assign({{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.5, 0.0}, {0.5, 1.0},
                  {0.0, 0.5}, {1.0, 0.5}});
  // Across the triangles, also their centres (where the mesh is measured):
  // the bend can leave a centre farther than the quarters.
  if (acrossTriangles)
    samples.insert(samples.end(), {{kThird, kThird}, {kTwoThirds, kThird}, {kThird, kTwoThirds}, {kTwoThirds, kTwoThirds}});
  const SpanFractions as(c.u0, c.u1, spanMiddlesU), bs(c.v0, c.v1, spanMiddlesV);
  for (size_t i = 0; i < as.size(); ++i) {
    const double a = as[i];
    for (const double b : {0.0, 0.5, 1.0}) samples.emplace_back(a, b);
    for (size_t j = 0; j < bs.size(); ++j) samples.emplace_back(a, bs[j]);
  }
  for (size_t j = 0; j < bs.size(); ++j)
    for (const double a : {0.0, 0.5, 1.0}) samples.emplace_back(a, bs[j]);
  double inside = 0.0, alongU = 0.0, alongV = 0.0;
  double insideFirst = 0.0, insideSecond = 0.0, centreFirst = 0.0, centreSecond = 0.0;
  for (size_t k = 0; k < samples.size(); ++k) {
    const auto [a, b] = samples[k];
    // The fixed samples are kept for the cells sharing them; the others
    // (the triangles' centres, the knot spans', up to a thousand a cell)
    // are evaluated for this cell alone, unless the base cells' grid holds
    // them.
    QmgVector3d x;
    const double u = CellFraction(c.u0, c.u1, a), v = CellFraction(c.v0, c.v1, b);
    const QmgVector3d* inGrid = k < kFixedSamples ? nullptr : points.Find(u, v);
    if (inGrid != nullptr)
      x = *inGrid;
    else if (k < kFixedSamples ? !points.Evaluate(surface, u, v, x) : surface.Evaluate(QmgVector2d(u, v), &x) != 0)
      return false;
    // The two triangles of either diagonal at that place (on a side, the
    // side itself).
    const QmgVector3d t1 = a >= b ? p00 + (p10 - p00) * a + (p11 - p10) * b : p00 + (p01 - p00) * b + (p11 - p01) * a;
    const QmgVector3d t2 = a + b <= 1.0 ? p00 + (p10 - p00) * a + (p01 - p00) * b
                                        : p11 + (p01 - p11) * (1.0 - a) + (p10 - p11) * (1.0 - b);
    const bool sideU = b == 0.0 || b == 1.0, sideV = a == 0.0 || a == 1.0;
    double sag = 0.0;
    if (!acrossTriangles)
      sag = std::sqrt(std::max((x - t1).SquaredLength(), (x - t2).SquaredLength()));
    else if (b == 0.0)
      sag = OffLine(x, t1, p00, p10);
    else if (b == 1.0)
      sag = OffLine(x, t1, p01, p11);
    else if (a == 0.0)
      sag = OffLine(x, t1, p00, p01);
    else if (a == 1.0)
      sag = OffLine(x, t1, p10, p11);
    else {
      const double first = a >= b ? OffPlane(x, t1, p00, p10, p11) : OffPlane(x, t1, p00, p01, p11);
      const double second = a + b <= 1.0 ? OffPlane(x, t2, p00, p10, p01) : OffPlane(x, t2, p11, p01, p10);
      if (a == 0.5 && b == 0.5) {
        centreFirst = first;
        centreSecond = second;
      }
      insideFirst = std::max(insideFirst, first);
      insideSecond = std::max(insideSecond, second);
      continue;
    }
    double& kept = sideU ? alongU : sideV ? alongV : inside;
    kept = std::max(kept, sag);
  }
  // Across the triangles, the cell's diagonal is the one whose middle lies
  // nearer the surface, as the triangulation chooses it.
  if (acrossTriangles)
    inside = eitherDiagonal ? std::max(insideFirst, insideSecond)
                            : centreSecond < centreFirst ? insideSecond : insideFirst;
  if (!(inside > chord) && !(alongU > chord) && !(alongV > chord)) return true;
  strays = true;
  (fewestParts ? ChooseFewestParts : ChooseParts)(alongU, alongV, std::max({inside, alongU, alongV}), chord, pu, pv);
  return true;
}

// The middles of the knot spans of a B-spline surface's direction, inside
// the interval, in the face's parameters (the net's knots of the direction
// through the surface's map of it, and its exchange of u and v); none for
// other surfaces.
std::vector<double> KnotSpanMiddles(const QmgSurface& surface, bool alongU, double lo, double hi) {
  std::vector<double> out;
  if (surface.GetType() != kQmgTypeBSplineSurface) return out;
  const auto& bs = static_cast<const QmgBSplineSurface&>(surface);
  const QmgParam1d* map = bs.GetParameterization(alongU ? 0 : 1);
  if (map == nullptr) return out;
  const QmgArray<double>& knots = bs.m_knots[alongU != bs.IsUVSwapped() ? 0 : 1];
  // Each distinct knot with the next distinct one.
  uint32_t k = 0;
  while (k < knots.Count()) {
    uint32_t next = k + 1;
    while (next < knots.Count() && knots[next] == knots[k]) ++next;
    if (next >= knots.Count()) break;
    const double a = map->FromOwn(knots[k]), b = map->FromOwn(knots[next]);
    const double m = 0.5 * (a + b);
    if (knots[next] > knots[k] && m > lo && m < hi) out.push_back(m);
    k = next;
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// The canonical value of a cell bound: a value within a trillionth of the
// span of one already made is that one, so that neighbours split alike
// (a half and two quarters) share their corners exactly.
class BoundValues {
 public:
  explicit BoundValues(double span) : m_tolerance(1e-12 * span) {}
  double Take(double x) {
    auto it = m_values.lower_bound(x - m_tolerance);
    if (it != m_values.end() && *it <= x + m_tolerance) return *it;
    m_values.insert(x);
    return x;
  }

 private:
  std::set<double> m_values;
  double m_tolerance;
};

bool QmWholeDomainGrid::Compute(const QmgSurface& surface, const QmgDomain& domain, const QmGraphicParameters& request,
                                QmCellSplit split, const QmSolidFaceTessData* face) {
  const bool fewestParts = split == QmCellSplit::FewestParts;
  m_aBaseU.clear();
  m_aBaseV.clear();
  m_aCells.clear();
  m_oDomain = domain;
  const double chord = request.m_dChordHeight;
  if (!IsFreeForm(surface) || !(chord > 0.0) || !std::isfinite(chord) || domain.IsEmpty()) return false;
  // A trimmed B-spline face's cells start from the lines the chord
  // criterion places over the face's whole range, and are tested across
  // their triangles as the mesh is measured. Otherwise a B-spline
  // surface's cells are tested at its knot spans too, so they may start
  // from the sparsest probes; other surfaces start from the probes that
  // need most points, so that a bend between the samples of a large cell
  // is not missed.
  std::vector<QmChordCriterionLinePair> coarser;
  const bool chordLines = surface.GetType() == kQmgTypeBSplineSurface && fewestParts &&
                          ChooseChordCriterionLines(surface, domain, face, chord, request.m_dAngle, m_aBaseU, m_aBaseV,
                                                    kMaxWholeDomainGridCells, &coarser) &&
                          (m_aBaseU.size() - 1) * (m_aBaseV.size() - 1) <= kMaxWholeDomainGridCells;
  if (!chordLines) coarser.clear();
  if (!chordLines && surface.GetType() == kQmgTypeBSplineSurface) {
    if (!SparsestProbe(surface, domain, request, true, !fewestParts, m_aBaseU) ||
        !SparsestProbe(surface, domain, request, false, !fewestParts, m_aBaseV)) {
      m_aBaseU.clear();
      m_aBaseV.clear();
      return false;
    }
  } else if (!chordLines) {
    uint32_t uCount = 0, vCount = 0;
    QmTArray<double> uList, vList;
    if (ChooseInsideIsoParameters(surface, domain, request, uCount, vCount, uList, vList) != 0) return false;
    m_aBaseU = OnSpan(uList, uCount, domain.m_min.m_dX, domain.m_max.m_dX);
    m_aBaseV = OnSpan(vList, vCount, domain.m_min.m_dY, domain.m_max.m_dY);
  }
  // The grid of fewest cells among the chosen lines' and the coarser
  // lines', each split alike; a coarser one only when every cell of it
  // that strayed was split (none left by the passes or the bound on the
  // cells) and when it ends in fewer cells than the chosen one, the
  // coarsest on a tie among them. A grid stops once it passes the fewest
  // met, so the order is the one that likely meets the fewest first (the
  // grid kept is the same in either): the chosen lines' first where their
  // grid is small (a few cells that the model seldom counts wrong), the
  // coarser first where it is large (where the model's count of the splits
  // most overestimates them; should the chosen lines' grid then fail to
  // evaluate, the coarser one met is kept). The coarser grids' cells keep
  // the height across the triangles of either diagonal.
  size_t count = 0;
  bool settled = true;
  if (coarser.empty()) return Refine(surface, request, fewestParts, chordLines, SIZE_MAX, count, settled);
  const bool chosenFirst = (m_aBaseU.size() - 1) * (m_aBaseV.size() - 1) <= kChosenLinesFirstCells;
  std::vector<double> chosenU = std::move(m_aBaseU), chosenV = std::move(m_aBaseV);
  size_t fewest = SIZE_MAX;
  bool chosenTried = false;
  std::vector<double> bestU, bestV;
  std::vector<Cell> bestCells;
  const auto keep = [&] {
    fewest = count;
    bestU = std::move(m_aBaseU);
    bestV = std::move(m_aBaseV);
    bestCells = std::move(m_aCells);
  };
  const auto tryChosen = [&] {
    chosenTried = true;
    m_aBaseU = std::move(chosenU);
    m_aBaseV = std::move(chosenV);
    m_aCells.clear();
    // Kept on a tie with a coarser grid.
    if (Refine(surface, request, fewestParts, chordLines, fewest, count, settled)) keep();
    return fewest != SIZE_MAX;
  };
  if (chosenFirst && !tryChosen()) return false;
  for (auto lines = coarser.rbegin(); lines != coarser.rend(); ++lines) {
    m_aBaseU = std::move(lines->u);
    m_aBaseV = std::move(lines->v);
    m_aCells.clear();
    // Past the chosen lines' grid a coarser one wins only with fewer.
    const size_t most = fewest == SIZE_MAX ? SIZE_MAX : fewest - 1;
    if (Refine(surface, request, fewestParts, chordLines, most, count, settled, true) && settled) keep();
  }
  if (!chosenTried) tryChosen();
  if (fewest == SIZE_MAX) return false;
  m_aBaseU = std::move(bestU);
  m_aBaseV = std::move(bestV);
  m_aCells = std::move(bestCells);
  return true;
}

bool QmWholeDomainGrid::Refine(const QmgSurface& surface, const QmGraphicParameters& request, bool fewestParts,
                               bool chordLines, size_t most, size_t& leaves, bool& settled,
                               bool eitherDiagonal) {
  settled = true;
  const auto drop = [this] {
    m_aBaseU.clear();
    m_aBaseV.clear();
    m_aCells.clear();
    m_pBoundsU = m_pBoundsV = nullptr;
    return false;
  };
  const QmgDomain& domain = m_oDomain;
  const double chord = request.m_dChordHeight;
  BoundValues boundsU(m_aBaseU.back() - m_aBaseU.front()), boundsV(m_aBaseV.back() - m_aBaseV.front());
  for (double x : m_aBaseU) boundsU.Take(x);
  for (double x : m_aBaseV) boundsV.Take(x);
  m_pBoundsU = &boundsU;
  m_pBoundsV = &boundsV;
  const std::vector<double> spanMiddlesU = KnotSpanMiddles(surface, true, domain.m_min.m_dX, domain.m_max.m_dX);
  const std::vector<double> spanMiddlesV = KnotSpanMiddles(surface, false, domain.m_min.m_dY, domain.m_max.m_dY);
  for (size_t j = 0; j + 1 < m_aBaseV.size(); ++j)
    for (size_t i = 0; i + 1 < m_aBaseU.size(); ++i)
      m_aCells.push_back(Cell{m_aBaseU[i], m_aBaseU[i + 1], m_aBaseV[j], m_aBaseV[j + 1]});
  std::vector<uint32_t> pending(m_aCells.size());
  for (uint32_t k = 0; k < pending.size(); ++k) pending[k] = k;
  leaves = m_aCells.size();
  if (leaves > most) return drop();
  // Every point a cell's test evaluates is kept for the cells that share
  // it: its neighbours' sides and the parts it is split into (whose
  // corners are its samples at halves and quarters). The base cells'
  // corners as one grid, each point evaluated once for the cells around it
  // (the same points as evaluated one by one); where the grid cannot be
  // evaluated, each cell evaluates its own.
  QmSurfacePointTable points;
  std::vector<std::pair<double, double>> samples;
  {
    const size_t nu = m_aBaseU.size(), nv = m_aBaseV.size();
    std::vector<QmgVector3d> baseCorners(nu * nv);
    if (surface.EvaluateGrid(m_aBaseU.data(), static_cast<uint32_t>(nu), m_aBaseV.data(), static_cast<uint32_t>(nv),
                             baseCorners.data()) == 0)
      for (size_t i = 0; i < nu; ++i)
        for (size_t j = 0; j < nv; ++j) points.Keep(m_aBaseU[i], m_aBaseV[j], baseCorners[i * nv + j]);
  }
  KeepBaseCellSamples(surface, m_aBaseU, m_aBaseV, chordLines, points);
  // Each pass tests the cells the last one made (a cell that keeps the
  // height keeps it), and splits those that stray.
  const uint32_t passes = fewestParts ? kFewestPartsPasses : kPasses;
  for (uint32_t pass = 0; pass < passes && !pending.empty(); ++pass) {
    std::vector<uint32_t> next;
    for (const uint32_t k : pending) {
      const Cell c = m_aCells[k];
      bool strays = false;
      uint32_t pu = 1, pv = 1;
      if (!TestCell(surface, CellSample{c.u0, c.u1, c.v0, c.v1}, spanMiddlesU, spanMiddlesV, chord, fewestParts,
                    chordLines, points, samples, strays, pu, pv, eitherDiagonal))
        return drop();
      if (!strays) continue;
      if (leaves + pu * pv - 1 > kMaxWholeDomainGridCells) {
        settled = false;
        continue;
      }
      leaves += pu * pv - 1;
      // The cells only grow in number: past most the grid is not wanted.
      if (leaves > most) return drop();
      Split(k, pu, pv, &next);
    }
    pending.swap(next);
  }
  if (!pending.empty()) settled = false;
  if (chordLines && request.m_dAngle > 0.0 && std::isfinite(request.m_dAngle) &&
      !SplitTurningCells(surface, 2.0 * request.m_dAngle * kPi / 180.0, chord, leaves))
    return drop();
  Balance(leaves);
  if (leaves > most) return drop();
  m_pBoundsU = m_pBoundsV = nullptr;
  return true;
}

void QmWholeDomainGrid::Split(uint32_t k, uint32_t pu, uint32_t pv, std::vector<uint32_t>* made) {
  const Cell c = m_aCells[k];
  m_aCells[k].partsU = pu;
  m_aCells[k].partsV = pv;
  m_aCells[k].firstChild = static_cast<uint32_t>(m_aCells.size());
  for (uint32_t b = 0; b < pv; ++b) {
    const double v0 = b == 0 ? c.v0 : m_pBoundsV->Take(c.v0 + (c.v1 - c.v0) * b / pv);
    const double v1 = b + 1 == pv ? c.v1 : m_pBoundsV->Take(c.v0 + (c.v1 - c.v0) * (b + 1) / pv);
    for (uint32_t a = 0; a < pu; ++a) {
      const double u0 = a == 0 ? c.u0 : m_pBoundsU->Take(c.u0 + (c.u1 - c.u0) * a / pu);
      const double u1 = a + 1 == pu ? c.u1 : m_pBoundsU->Take(c.u0 + (c.u1 - c.u0) * (a + 1) / pu);
      if (made != nullptr) made->push_back(static_cast<uint32_t>(m_aCells.size()));
      m_aCells.push_back(Cell{u0, u1, v0, v1});
    }
  }
}

bool QmWholeDomainGrid::SplitTurningCells(const QmgSurface& surface, double limit, double chord, size_t& leaves) {
  std::vector<uint32_t> pending;
  for (uint32_t k = 0; k < m_aCells.size(); ++k)
    if (IsLeaf(m_aCells[k])) pending.push_back(k);
  // The point and tangents at a corner, kept by its parameters: a corner
  // the cells round it share (and a split's parts) is evaluated once, the
  // same values to the bit.
  struct CornerPartials {
    QmgVector3d d[3];
  };
  QmParameterPairTable<CornerPartials> known(kMostCornersKept);
  // The leaves' corners at once where the grid of their parameters holds
  // few more points than they are (a grid of lines and few splits): each
  // line's spans and bases are found once, and the grid gives each point
  // and tangent as the evaluation does, to the bit.
  {
    thread_local std::vector<double> us, vs;
    thread_local std::vector<QmgVector3d> table;
    us.clear();
    vs.clear();
    for (const uint32_t k : pending) {
      const Cell& c = m_aCells[k];
      us.insert(us.end(), {c.u0, c.u1});
      vs.insert(vs.end(), {c.v0, c.v1});
    }
    std::sort(us.begin(), us.end());
    us.erase(std::unique(us.begin(), us.end()), us.end());
    std::sort(vs.begin(), vs.end());
    vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
    const size_t points = us.size() * vs.size();
    if (points != 0 && points <= 2 * 4 * pending.size() && points <= kMostGridCorners) {
      table.resize(points * 4);
      if (surface.EvaluateGridFirstOrder(us.data(), static_cast<uint32_t>(us.size()), vs.data(),
                                         static_cast<uint32_t>(vs.size()), table.data()) == 0)
        for (size_t i = 0; i < us.size(); ++i)
          for (size_t j = 0; j < vs.size(); ++j) {
            const QmgVector3d* e = table.data() + (i * vs.size() + j) * 4;
            known.Keep(us[i], vs[j], CornerPartials{{e[0], e[1], e[2]}});
          }
    }
  }
  const double within = CosineWithin(limit);
  for (uint32_t pass = 0; pass < kTurnPasses && !pending.empty(); ++pass) {
    std::vector<uint32_t> next;
    for (const uint32_t k : pending) {
      const Cell c = m_aCells[k];
      // The tangents at the corners: (u0, v0), (u1, v0), (u0, v1), (u1, v1);
      // S_v second, S_u third.
      CornerPartials d[4];
      const QmgVector2d corners[4] = {{c.u0, c.v0}, {c.u1, c.v0}, {c.u0, c.v1}, {c.u1, c.v1}};
      for (int i = 0; i < 4; ++i) {
        if (const CornerPartials* kept = known.Find(corners[i].m_dX, corners[i].m_dY)) {
          d[i] = *kept;
          continue;
        }
        QmgVector3d e[9];
        if (surface.EvaluateDerivativesAt(corners[i], 1, nullptr, 0, e) != 0) return false;
        std::copy(e, e + 3, d[i].d);
        known.Keep(corners[i].m_dX, corners[i].m_dY, d[i]);
      }
      // A side no longer than the chord height (towards a pole) turns
      // within it however its tangents do.
      auto turn = [&](int a, int b, int along) {
        return (d[a].d[0] - d[b].d[0]).SquaredLength() > chord * chord
                   ? TurnBetween(d[a].d[along], d[b].d[along], within)
                   : 0.0;
      };
      const double turnU = std::max(turn(0, 1, 2), turn(2, 3, 2));
      const double turnV = std::max(turn(0, 2, 1), turn(1, 3, 1));
      const uint32_t pu = TurnParts(turnU, limit), pv = TurnParts(turnV, limit);
      if (pu * pv == 1 || leaves + pu * pv - 1 > kMaxWholeDomainGridCells) continue;
      leaves += pu * pv - 1;
      Split(k, pu, pv, &next);
    }
    pending.swap(next);
  }
  return true;
}

// A cell beside cells more than twice as fine along their shared side is
// halved along it (as often as needed, a few rounds), so that no side of a
// cell holds more than one corner of its neighbours: the triangles where
// fine cells meet coarse ones stay as close to the cells' own as at a
// regular grid's, within the height the cells keep.
void QmWholeDomainGrid::Balance(size_t& leaves) {
  const QmgDomain& d = m_oDomain;
  for (uint32_t round = 0; round < kBalanceRounds; ++round) {
    bool changed = false;
    const size_t count = m_aCells.size();
    for (uint32_t k = 0; k < count; ++k) {
      const Cell c = m_aCells[k];
      if (!IsLeaf(c)) continue;
      // Just outside each side: the neighbours' corners met along it.
      const double eu = 1e-9 * (c.u1 - c.u0), ev = 1e-9 * (c.v1 - c.v0);
      // Only whether a side meets more than one corner counts.
      size_t alongU = 0, alongV = 0;
      if (c.v0 > d.m_min.m_dY)
        alongU = std::max(alongU, CountCrossings(QmgVector2d(c.u0, c.v0 - ev), QmgVector2d(c.u1, c.v0 - ev), true, 2));
      if (c.v1 < d.m_max.m_dY && alongU < 2)
        alongU = std::max(alongU, CountCrossings(QmgVector2d(c.u0, c.v1 + ev), QmgVector2d(c.u1, c.v1 + ev), true, 2));
      if (c.u0 > d.m_min.m_dX)
        alongV = std::max(alongV, CountCrossings(QmgVector2d(c.u0 - eu, c.v0), QmgVector2d(c.u0 - eu, c.v1), false, 2));
      if (c.u1 < d.m_max.m_dX && alongV < 2)
        alongV = std::max(alongV, CountCrossings(QmgVector2d(c.u1 + eu, c.v0), QmgVector2d(c.u1 + eu, c.v1), false, 2));
      const uint32_t pu = alongU > 1 ? 2 : 1, pv = alongV > 1 ? 2 : 1;
      if (pu * pv == 1 || leaves + pu * pv - 1 > kMaxWholeDomainGridCells) continue;
      leaves += pu * pv - 1;
      Split(k, pu, pv, nullptr);
      changed = true;
    }
    if (!changed) break;
  }
}

std::vector<QmgDomain> QmWholeDomainGrid::GetCells() const {
  std::vector<QmgDomain> out;
  for (const Cell& c : m_aCells)
    if (IsLeaf(c)) out.emplace_back(c.u0, c.v0, c.u1, c.v1);
  return out;
}

std::vector<QmgVector2d> QmWholeDomainGrid::GetInnerPoints() const {
  std::vector<std::pair<double, double>> corners;  // (v, u)
  const QmgDomain& d = m_oDomain;
  for (const Cell& c : m_aCells) {
    if (!IsLeaf(c)) continue;
    for (const double u : {c.u0, c.u1})
      for (const double v : {c.v0, c.v1})
        if (u > d.m_min.m_dX && u < d.m_max.m_dX && v > d.m_min.m_dY && v < d.m_max.m_dY) corners.emplace_back(v, u);
  }
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  std::vector<QmgVector2d> out;
  out.reserve(corners.size());
  for (const auto& vu : corners) out.emplace_back(vu.second, vu.first);
  return out;
}

std::vector<double> QmWholeDomainGrid::GetSideParameters(int side) const {
  std::vector<double> out;
  const QmgDomain& d = m_oDomain;
  for (const Cell& c : m_aCells) {
    if (!IsLeaf(c)) continue;
    const bool on = side == 0 ? c.v0 == d.m_min.m_dY : side == 1 ? c.u1 == d.m_max.m_dX
                                                 : side == 2 ? c.v1 == d.m_max.m_dY : c.u0 == d.m_min.m_dX;
    if (!on) continue;
    out.push_back(side % 2 == 0 ? c.u0 : c.v0);
    out.push_back(side % 2 == 0 ? c.u1 : c.v1);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

uint32_t QmWholeDomainGrid::Locate(const QmgVector2d& uv) const {
  const QmgDomain& d = m_oDomain;
  if (m_aCells.empty() || !(uv.m_dX >= d.m_min.m_dX && uv.m_dX <= d.m_max.m_dX && uv.m_dY >= d.m_min.m_dY &&
                            uv.m_dY <= d.m_max.m_dY))
    return UINT32_MAX;
  // The cell whose half-open range holds the point (the last one at the
  // domain's upper bounds).
  auto slot = [](const std::vector<double>& bounds, double x) {
    const size_t k = static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end(), x) - bounds.begin());
    return k == 0 ? size_t(0) : std::min(k - 1, bounds.size() - 2);
  };
  const size_t nu = m_aBaseU.size() - 1;
  uint32_t k = static_cast<uint32_t>(slot(m_aBaseV, uv.m_dY) * nu + slot(m_aBaseU, uv.m_dX));
  while (!IsLeaf(m_aCells[k])) {
    const Cell& c = m_aCells[k];
    uint32_t a = 0, b = 0;
    while (a + 1 < c.partsU && uv.m_dX >= m_aCells[c.firstChild + a + 1].u0) ++a;
    while (b + 1 < c.partsV && uv.m_dY >= m_aCells[c.firstChild + (b + 1) * c.partsU].v0) ++b;
    k = c.firstChild + b * c.partsU + a;
  }
  return k;
}

template <class Take>
void QmWholeDomainGrid::WalkCrossings(const QmgVector2d& a, const QmgVector2d& b, bool alongU, Take&& take) const {
  const double from = alongU ? std::min(a.m_dX, b.m_dX) : std::min(a.m_dY, b.m_dY);
  const double to = alongU ? std::max(a.m_dX, b.m_dX) : std::max(a.m_dY, b.m_dY);
  const double fixed = alongU ? a.m_dY : a.m_dX;
  double t = from;
  // Each step moves to the far bound of the cell that holds t, so the walk
  // ends after at most one step per cell.
  for (size_t steps = 0; steps < m_aCells.size(); ++steps) {
    const uint32_t k = Locate(alongU ? QmgVector2d(t, fixed) : QmgVector2d(fixed, t));
    if (k == UINT32_MAX) break;
    const double bound = alongU ? m_aCells[k].u1 : m_aCells[k].v1;
    if (!(bound > t) || !(bound < to) || !take(bound)) break;
    t = bound;
  }
}

std::vector<double> QmWholeDomainGrid::GetCrossings(const QmgVector2d& a, const QmgVector2d& b, bool alongU) const {
  std::vector<double> out;
  WalkCrossings(a, b, alongU, [&](double bound) {
    out.push_back(bound);
    return true;
  });
  return out;
}

size_t QmWholeDomainGrid::CountCrossings(const QmgVector2d& a, const QmgVector2d& b, bool alongU, size_t most) const {
  size_t count = 0;
  WalkCrossings(a, b, alongU, [&](double) { return ++count < most; });
  return count;
}

double QmWholeDomainGrid::GetCellSizeAt(const QmgVector2d& uv) const {
  const uint32_t k = Locate(uv);
  if (k == UINT32_MAX) return 0.0;
  const Cell& c = m_aCells[k];
  return std::max(c.u1 - c.u0, c.v1 - c.v0);
}

double QmWholeDomainGrid::GetLargestCellSize() const {
  double largest = 0.0;
  for (const Cell& c : m_aCells)
    if (IsLeaf(c)) largest = std::max({largest, c.u1 - c.u0, c.v1 - c.v0});
  return largest;
}

uint32_t QmWholeDomainGrid::GetLineCount(bool alongU) const {
  const double span = alongU ? m_oDomain.m_max.m_dX - m_oDomain.m_min.m_dX : m_oDomain.m_max.m_dY - m_oDomain.m_min.m_dY;
  double logSum = 0.0;
  size_t n = 0;
  for (const Cell& c : m_aCells) {
    const double size = alongU ? c.u1 - c.u0 : c.v1 - c.v0;
    if (!IsLeaf(c) || !(size > 0.0)) continue;
    logSum += std::log(span / size);
    ++n;
  }
  if (n == 0) return 0;
  const double lines = std::exp(logSum / double(n)) + 1.0;
  return lines >= 65535.0 ? 65535u : static_cast<uint32_t>(std::lround(lines));
}

bool IsWholeDomainRecord(const QmSolidFaceTessData& face, const QmgDomain& d) {
  if (face.m_aLoops.m_uiCount != 1 || face.m_aLoops.m_pData[0].Get() == nullptr) return false;
  const QmArrayOfStripes& loop = *face.m_aLoops.m_pData[0];
  if (loop.GetCount() != 4) return false;
  const double corners[4][2] = {{d.m_min.m_dX, d.m_min.m_dY},
                                {d.m_max.m_dX, d.m_min.m_dY},
                                {d.m_max.m_dX, d.m_max.m_dY},
                                {d.m_min.m_dX, d.m_max.m_dY}};
  for (uint32_t s = 0; s < 4; ++s) {
    const QmStripe& stripe = loop.GetStripe(s);
    if (stripe.m_aParameters.GetCount() < 2 || stripe.m_aParameters[0] != corners[s][0] ||
        stripe.m_aParameters[1] != corners[s][1])
      return false;
  }
  return true;
}
