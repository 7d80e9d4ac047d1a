/*
 * Wraps one NURBS record, owned or borrowed, as a surface: builds it from knots, multiplicities
 * and weights, evaluates it and reports its definition. A created event snaps nearly equal knots
 * in place before the base class hears of it. Evaluation checks the record, maps the parameters
 * into the knot domain (a power-basis patch skips this) and hands over to the Gw evaluators. The
 * mapping may ask the closure test, whose answers are cached per direction; they belong to the
 * current record, so DropData and AdoptData clear them.
 */
#include "geomlib/surfaces/GxBSplineSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwPowerSurface.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"

namespace {

GxMemPool* PoolOf(GxContext* context) { return context != nullptr ? context->GetMemPool() : nullptr; }

const GwKnotVector* KnotsOf(const GwSurface* s, uint32_t direction) { return direction == 0 ? s->knotsU : s->knotsV; }

// Knots closer than (|k| + 1) x 1e-12 become equal; kGxDegenerate when a
// snapped run holds more than degree + 1 knots.
GxStatus SnapKnots(GwKnotVector* knots, uint32_t degree) {
  // Each knot is compared with its left neighbour, which is already snapped, so a run is measured
  // from its first value and cannot drift. Knots 0, 5e-13, 1 become 0, 0, 1; near 99 the tolerance
  // is 1e-10.
  GxStatus result = kGxSuccess;
  uint32_t run = 0;
  for (uint32_t i = 0; i < knots->m; ++i) {
    double* k = knots->knots;
    ++run;
    if (k[i] == k[i + 1]) continue;
    if (std::fabs(k[i + 1] - k[i]) < (std::fabs(k[i]) + 1.0) * 1e-12) {
      k[i + 1] = k[i];
      // run counts the knots up to i, so the one just snapped is number run + 1: at degree 3 a
      // fifth equal knot is too many. Only a snap is reported; a run that was exactly equal from
      // the start is not judged here.
      if (run >= degree + 1) result = kGxDegenerate;
      continue;
    }
    run = 0;
  }
  return result;
}

bool Usable(const GwSurface* s) { return s != nullptr && GwCheckSurfaceShape(s) == 0; }

// The domain of a record whose shape is checked: the knots at the
// degrees' places (empty when they are out of order).
GxExtent2d KnotDomain(const GwSurface* s) {
  const GwKnotVector *u = s->knotsU, *v = s->knotsV;
  const uint32_t p = s->p, q = s->q;
  const GxExtent2d d(u->knots[p], v->knots[q], u->knots[u->m - p], v->knots[v->m - q]);
  return d.UMin() <= d.UMax() ? d : GxExtent2d(0.0, 0.0, 0.0, 0.0);
}

}  // namespace

// Duplicates the record, so the source stays the caller's. A constructor returns no status: a
// failed duplicate shows only as a null m_pSurface, which ApproximateByBSpline tests for.
GxBSplineSurface::GxBSplineSurface(const GwSurface* source) {
  if (source != nullptr) m_pSurface = GwDuplicateSurface(source, PoolOf(GetContext()));
  if (m_pSurface != nullptr) Notify(kGxEventCreated, nullptr, nullptr);
}

// With borrowed 0 the surface takes the record over and later releases it with GxFree. A borrowed
// record gets no created event, so its owner's knots are not snapped here, and DropData does not
// free it.
GxBSplineSurface::GxBSplineSurface(GwSurface* data, uint32_t borrowed) : m_pSurface(data), m_uiBorrowed(borrowed) {
  if (m_pSurface != nullptr && borrowed == 0) Notify(kGxEventCreated, nullptr, nullptr);
}

GxBSplineSurface::GxBSplineSurface(const GxBSplineSurface& source)
    : GxSurface(source), m_uiSecondaryForm(source.m_uiSecondaryForm), m_uiSurfaceForm(source.m_uiSurfaceForm) {
  if (source.m_pSurface != nullptr) m_pSurface = GwDuplicateSurface(source.m_pSurface, PoolOf(GetContext()));
  if (m_pSurface != nullptr) Notify(kGxEventCreated, nullptr, nullptr);
}

GxBSplineSurface::~GxBSplineSurface() { DropData(); }

// The destroyed event goes out before the record is freed, so a listener can still read it.
// Borrowed data sends none, matching the borrowing constructor, which sends no created event.
void GxBSplineSurface::DropData() {
  if (m_uiBorrowed == 0) {
    Notify(kGxEventDestroyed, nullptr, nullptr);
    if (m_pSurface != nullptr) GxFree(m_pSurface);
  }
  m_pSurface = nullptr;
  m_uiBorrowed = 0;
  m_uiClosureFlags = 0;
}

// Swaps the record without any event, so the new knots are not snapped here. The new record is
// owned from now on and must not be the one already held, which is freed first. The cached closure
// answers describe the old net and have to go with it.
void GxBSplineSurface::AdoptData(GwSurface* data) {
  if (m_pSurface != nullptr && m_uiBorrowed == 0) GxFree(m_pSurface);
  m_pSurface = data;
  m_uiBorrowed = 0;
  m_uiClosureFlags = 0;
  m_oClosureExtent = GxExtent2d();
}

void GxBSplineSurface::Notify(uint32_t event, void* argument1, void* argument2) {
  if (event == kGxEventCreated && m_pSurface != nullptr && Usable(m_pSurface)) {
    const GxStatus u = SnapKnots(m_pSurface->knotsU, m_pSurface->p);
    const GxStatus v = SnapKnots(m_pSurface->knotsV, m_pSurface->q);
    // The event stops here when snapping made too many knots equal: the base class is not told,
    // but the snapped values stay in the record.
    if (u == kGxDegenerate || v == kGxDegenerate) return;
  }
  GxSurface::Notify(event, argument1, argument2);
}

GxStatus GxBSplineSurface::CreateWithMultiplicities(GxContext* context, uint32_t p, uint32_t q,
                                                    const GxTA<GxVector3d>& points,
                                                    const GxTA<unsigned long>& multiplicitiesU,
                                                    const GxTA<unsigned long>& multiplicitiesV,
                                                    const GxTA<double>& knotsU, const GxTA<double>& knotsV,
                                                    const GxTA<double>* weights, GxBSplineSurface*& surface,
                                                    uint32_t surfaceForm, uint32_t secondaryForm) {
  // The output pointer is written only at the very end, so a failed call leaves the caller's
  // surface as it was.
  if (p < 1 || p > kGwMaxDegree || q < 1 || q > kGwMaxDegree) return kGxDegenerate;
  const uint32_t count = points.GetCount();
  double scale = 1.0;
  const bool weighted = weights != nullptr && weights->GetCount() != 0;
  if (weighted) {
    if (weights->GetCount() != count) return kGxDegenerate;
    double lo = HUGE_VAL, hi = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
      const double w = (*weights)[i];
      // Written as a negated comparison so that a NaN weight is rejected too. Strictly positive
      // weights also keep the ratio and the logarithm below defined.
      if (!(w > 0.0) || !std::isfinite(w)) return kGxDegenerate;
      lo = std::min(lo, w);
      hi = std::max(hi, w);
    }
    if (hi / lo > 1e6) return kGxDegenerate;
    // Divides by the geometric mean of the extreme weights, which centres them around 1. Weights
    // from 2000 to 8000 have hi x lo = 1.6e7, a scale of 1/4000, and become 0.5 to 2. A common
    // factor on all weights leaves the surface unchanged.
    if (hi > 1000.0 || lo < 0.001) scale = std::pow(10.0, -0.5 * std::log10(hi * lo));
  }
  if (knotsU.GetCount() == 0 || knotsV.GetCount() == 0 || knotsU.GetCount() != multiplicitiesU.GetCount() ||
      knotsV.GetCount() != multiplicitiesV.GetCount()) {
    return kGxBadArgument;
  }
  // Only the first and last knots are compared. The negated test makes a NaN at either end count
  // as an empty range.
  const auto emptyRange = [](const GxTA<double>& k) {
    const double a = k[0], b = k[k.GetCount() - 1];
    return !(std::fabs(a - b) >= (std::fabs(a) + 1.0) * 1e-12);
  };
  if (emptyRange(knotsU) || emptyRange(knotsV)) return kGxDegenerate;
  // The knot counts are checked against the points before anything is
  // allocated for them.
  const auto total = [](const GxTA<unsigned long>& m) {
    // Capping each term at 2^32 keeps the 64-bit sum from wrapping, since there are fewer than
    // 2^32 terms.
    uint64_t sum = 0;
    for (uint32_t i = 0; i < m.GetCount(); ++i) sum += std::min<uint64_t>(m[i], uint64_t{1} << 32);
    return sum;
  };
  const uint64_t ku = total(multiplicitiesU), kv = total(multiplicitiesV);
  // Each direction needs at least one control point, and knots = points + degree + 1. With p = 3
  // and multiplicities 4, 1, 4 there are 9 knots and n = 5; with q = 1 and multiplicities 2, 2
  // there are 4 and m = 2, so exactly 10 points must come in.
  if (ku < p + 2u || kv < q + 2u) return kGxDegenerate;
  const uint64_t n = ku - p - 1, m = kv - q - 1;
  if (n * m != count) return kGxDegenerate;
  // Coefficients of a power-basis patch fill one (p + 1) x (q + 1) matrix.
  const bool power = surfaceForm == kGxSurfaceFormPowerBasis;
  if (power && (n != p + 1u || m != q + 1u)) return kGxDegenerate;
  // The scaled weights decide: weights that are all 2000 scale to 1 and give a non-rational
  // surface, while weights that are all 5 are not rescaled and stay stored as a rational one.
  bool rational = false;
  if (weighted)
    for (uint32_t i = 0; i < count; ++i) rational = rational || std::fabs((*weights)[i] * scale - 1.0) > 1e-12;
  // Weights of a net that are all 1 sum to 1 everywhere; weight
  // coefficients that are all 1 make the denominator sum u^i v^j, so a
  // weighted patch stays rational.
  if (power) rational = weighted;
  // The sizes passed are last indices, not counts: 5 x 2 points with 9 and 4 knots are asked for
  // as 4, 1, 8 and 3.
  GwSurface* block = GwAllocSurface(static_cast<uint32_t>(n - 1), static_cast<uint32_t>(m - 1), static_cast<uint16_t>(p),
                                    static_cast<uint16_t>(q), static_cast<uint32_t>(ku - 1),
                                    static_cast<uint32_t>(kv - 1), PoolOf(context));
  if (block == nullptr) return kGxOutOfMemory;
  // Unfolds the multiplicities: knots 0, 1, 2 with 4, 1, 4 give 0 0 0 0 1 2 2 2 2, which fills
  // exactly the ku or kv places allocated.
  const auto spread = [](const GxTA<double>& k, const GxTA<unsigned long>& mult, double* out) {
    for (uint32_t i = 0; i < k.GetCount(); ++i)
      for (unsigned long r = 0; r < mult[i]; ++r) *out++ = k[i];
  };
  spread(knotsU, multiplicitiesU, block->knotsU->knots);
  spread(knotsV, multiplicitiesV, block->knotsV->knots);
  for (uint32_t k = 0; k < count; ++k) {
    // The points come with v running fastest: with m = 2 the point at index 7 lands in row 3,
    // column 1. Rational points are stored already multiplied by their weight; otherwise w holds
    // the marker kGwNonRationalW, which the evaluators test and which must not be used as a
    // weight.
    GwPoint& P = block->net->rows[k / m][k % m];
    const double w = rational ? (*weights)[k] * scale : 1.0;
    P = {points[k].x * w, points[k].y * w, points[k].z * w, rational ? w : kGwNonRationalW};
  }
  // The block belongs to this function until the surface object takes it, so both failures from
  // here on free it by hand.
  if (GwCheckSurface(block) != 0) {
    GxFree(block);
    return kGxBadArgument;
  }
  GxBSplineSurface* made = new (context) GxBSplineSurface(block, 0);
  if (made == nullptr) {
    GxFree(block);
    return kGxOutOfMemory;
  }
  made->m_uiSurfaceForm = surfaceForm;
  made->m_uiSecondaryForm = secondaryForm;
  surface = made;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::GetDefinition(uint32_t* degreeU, uint32_t* degreeV, GxTA<GxVector3d>& points,
                                         GxTA<unsigned long>& multiplicitiesU, GxTA<unsigned long>& multiplicitiesV,
                                         GxTA<double>& knotsU, GxTA<double>& knotsV, GxTA<double>& weights) const {
  // Points come back divided by their weights and in the order CreateWithMultiplicities takes
  // them, v fastest. The weights are the stored ones, including any scaling done at creation, and
  // the array stays empty for a non-rational net.
  if (!Usable(m_pSurface)) return kGxBadArgument;
  GxStatus status = GetKnots(0, knotsU, &multiplicitiesU);
  if (status == kGxSuccess) status = GetKnots(1, knotsV, &multiplicitiesV);
  if (status != kGxSuccess) return status;
  *degreeU = m_pSurface->p;
  *degreeV = m_pSurface->q;
  points.SetSize(0);
  weights.SetSize(0);
  const GwPointMatrix* net = m_pSurface->net;
  const bool rational = net->rows[0][0].w != kGwNonRationalW;
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    for (uint32_t j = 0; j <= net->lastColumn; ++j) {
      const GwPoint c = GwToCartesian(net->rows[i][j]);
      points.Add({c.x, c.y, c.z});
      if (rational) weights.Add(net->rows[i][j].w);
    }
  return kGxSuccess;
}

int32_t GxBSplineSurface::GetDegree(uint32_t direction) const {
  if (m_pSurface == nullptr) return kGxNoSurfaceDegree;
  return static_cast<int16_t>(direction == 0 ? m_pSurface->p : m_pSurface->q);
}

GxStatus GxBSplineSurface::GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const {
  knots.SetSize(0);
  if (multiplicities != nullptr) multiplicities->SetSize(0);
  if (!Usable(m_pSurface)) return kGxBadArgument;
  const GwKnotVector* k = KnotsOf(m_pSurface, direction);
  // Each knot is compared with its direct predecessor under an absolute tolerance, and a close one
  // only raises the last multiplicity. The knots 0 0 0 0 1 2 2 2 2 are reported as 0, 1, 2 with 4,
  // 1, 4.
  for (uint32_t i = 0; i <= k->m; ++i) {
    if (i > 0 && std::fabs(k->knots[i] - k->knots[i - 1]) < 1e-12) {
      if (multiplicities != nullptr) ++(*multiplicities)[multiplicities->GetCount() - 1];
      continue;
    }
    knots.Add(k->knots[i]);
    if (multiplicities != nullptr) multiplicities->Add(1);
  }
  return kGxSuccess;
}

uint32_t GxBSplineSurface::GetControlPointCount(uint32_t direction) const {
  if (m_pSurface == nullptr || m_pSurface->net == nullptr) return 0;
  return (direction == 0 ? m_pSurface->net->lastRow : m_pSurface->net->lastColumn) + 1;
}

uint32_t GxBSplineSurface::GetKnotCount(uint32_t direction) const {
  if (m_pSurface == nullptr) return 0;
  const GwKnotVector* k = KnotsOf(m_pSurface, direction);
  return k != nullptr ? k->m + 1 : 0;
}

GxStatus GxBSplineSurface::GetKnotValues(uint32_t direction, uint32_t first, uint32_t last, double* values) const {
  // Both ends are included. An empty request succeeds before the data or the output pointer is
  // looked at.
  if (first > last) return kGxSuccess;
  const GwKnotVector* k = m_pSurface != nullptr ? KnotsOf(m_pSurface, direction) : nullptr;
  if (k == nullptr || values == nullptr || last > k->m) return kGxBadArgument;
  std::copy(k->knots + first, k->knots + last + 1, values);
  return kGxSuccess;
}

bool GxBSplineSurface::IsRational() const {
  if (!Usable(m_pSurface)) return false;
  const GwPointMatrix* net = m_pSurface->net;
  // The marker in the first point speaks for the whole net. A net that stores weights which are
  // all exactly 1 is still reported as non-rational, although Evaluate, which looks only at the
  // marker, takes the rational path for it.
  if (net->rows[0][0].w == kGwNonRationalW) return false;
  // Weight coefficients that are all 1 still divide by a polynomial.
  if (IsPowerBasis()) return true;
  for (uint32_t i = 0; i <= net->lastRow; ++i)
    for (uint32_t j = 0; j <= net->lastColumn; ++j)
      if (!(net->rows[i][j].w == 1.0)) return true;
  return false;
}

GxExtent2d GxBSplineSurface::GetNaturalUVDomain() const {
  return Usable(m_pSurface) ? KnotDomain(m_pSurface) : GxExtent2d(0.0, 0.0, 0.0, 0.0);
}

GxStatus GxBSplineSurface::Copy(GxContext* context, GxSurface** copy) const {
  GxBSplineSurface* made = new (context) GxBSplineSurface(*this);
  if (made == nullptr) return kGxOutOfMemory;
  // The copy constructor cannot report a failed duplicate, so a copy without data of a surface
  // that has some is treated as out of memory.
  if (m_pSurface != nullptr && made->m_pSurface == nullptr) {
    delete made;
    return kGxOutOfMemory;
  }
  *copy = made;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::ApproximateByBSpline(GxContext* context, const GxExtent2d* extent,
                                                const GxQmApproximationParams*, GxBSplineSurface** surface,
                                                void** auxiliary) const {
  if (surface == nullptr) return kGxBadArgument;
  *surface = nullptr;
  if (auxiliary != nullptr) *auxiliary = nullptr;
  GxSurface* made = nullptr;
  GxStatus status = Copy(context, &made);
  if (status != kGxSuccess) return status;
  // The kind is checked before the cast below, which relies on it.
  if (made == nullptr || !made->IsKindOf(kGxClassBSplineSurface)) {
    delete made;
    return kGxOutOfMemory;
  }
  auto* copy = static_cast<GxBSplineSurface*>(made);
  // Trimming works on the copy, so this surface keeps its full domain. It comes before the net is
  // built, so a copy that has no net yet builds it for the trimmed range.
  if (extent != nullptr && (status = copy->TrimToUVDomain(*extent)) != kGxSuccess) {
    delete copy;
    return status;
  }
  if (copy->m_pSurface == nullptr && (copy->BuildBSplineData() != kGxSuccess || copy->m_pSurface == nullptr)) {
    delete copy;
    return kGxOutOfMemory;
  }
  // The plain B-spline surface of the copy's net, whatever kind the copy is.
  auto* plain = new (context) GxBSplineSurface(copy->m_pSurface);
  // The plain surface holds its own duplicate of the net, which is why the copy can be deleted on
  // success as well. A missing object and a missing duplicate are both memory failures.
  if (plain == nullptr || plain->m_pSurface == nullptr) {
    delete plain;
    delete copy;
    return kGxOutOfMemory;
  }
  plain->SetSurfaceFormCode(copy->GetSurfaceFormCode());
  delete copy;
  *surface = plain;
  return kGxSuccess;
}

bool GxBSplineSurface::PassesValidityCheck(uint32_t level, uint32_t* reason) const {
  if (reason != nullptr) *reason = 0;
  const auto invalid = [&] {
    if (reason != nullptr) *reason = 2;
    return false;
  };
  if (!Usable(m_pSurface)) return invalid();
  for (uint32_t direction = 0; direction < 2; ++direction) {
    GxTA<double> knots;
    GxTA<unsigned long> mult;
    GetKnots(direction, knots, &mult);
    const unsigned long d = static_cast<unsigned long>(GetDegree(direction));
    // A usable record yields at least one distinct knot, so last does not wrap below zero.
    const uint32_t last = mult.GetCount() - 1;
    for (uint32_t i = 0; i <= last; ++i) {
      // An end knot may be repeated degree + 1 times, an inner one only degree times, since one
      // more would let the surface break apart there. At degree 3, multiplicities 4, 3, 4 pass and
      // 4, 4, 4 fail.
      if (mult[i] > ((i == 0 || i == last) ? d + 1 : d)) return invalid();
    }
  }
  if ((level == 1 || level == 2) && GwCheckSurface(m_pSurface) != 0) return invalid();
  return true;
}

void GxBSplineSurface::MapIntoDomain(double* u, double* v) const {
  // The evaluators check the record before they map.
  const GxExtent2d d = KnotDomain(m_pSurface);
  // Parameters already inside leave at once, without the cost of a closure test.
  if (*u >= d.UMin() && *u <= d.UMax() && *v >= d.VMin() && *v <= d.VMax()) return;
  const auto wrap = [&](double* c, double lo, double hi, uint32_t direction) {
    // A closed direction wraps by whole periods: in [0, 2] the value 5 becomes 1 and -0.5 becomes
    // 1.5. An open direction, an infinite value or an empty range goes straight to the clamp, so
    // the division never sees hi equal to lo.
    if ((*c < lo || *c > hi) && std::isfinite(*c) && hi > lo && IsClosedInDirection(d, direction, nullptr) == 1) {
      *c -= std::floor((*c - lo) / (hi - lo)) * (hi - lo);
    }
    *c = std::clamp(*c, lo, hi);
  };
  wrap(u, d.UMin(), d.UMax(), 0);
  wrap(v, d.VMin(), d.VMax(), 1);
}

GxStatus GxBSplineSurface::EvaluatePoint(double u, double v, GxVector3d* point) const {
  // NaN is refused here because neither wrapping nor clamping would remove it.
  if (!Usable(m_pSurface) || std::isnan(u) || std::isnan(v)) return kGxBadArgument;
  double p[3];
  if (IsPowerBasis()) {
    // The polynomial is evaluated where it is asked, inside the domain or
    // not.
    if (GwPowerSurfacePoint(m_pSurface, u, v, p) != 0) return kGxBadArgument;
    *point = {p[0], p[1], p[2]};
    return kGxSuccess;
  }
  MapIntoDomain(&u, &v);
  if (GwEvaluateSurfacePoint(m_pSurface, u, v, kGwSideRight, kGwSideRight, p) != 0) return kGxBadArgument;
  *point = {p[0], p[1], p[2]};
  return kGxSuccess;
}

GxStatus GxBSplineSurface::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                    uint16_t totalOrder, GxVector3d* out) const {
  // This bound also keeps the row pointers below within their array of kGwMaxDegree + 1.
  if (ou > kGwMaxDegree || ov > kGwMaxDegree) return kGxDegenerate;
  if (!Usable(m_pSurface) || std::isnan(u) || std::isnan(v)) return kGxBadArgument;
  const bool power = IsPowerBasis();
  if (!power) MapIntoDomain(&u, &v);
  // The evaluator's tables live in a context: a surface made without one
  // borrows its thread's.
  GxContext* context = GetContext() != nullptr ? GetContext() : GxThreadContext();
  // Partials above the degree of a non-rational surface are zero; a
  // rational one has them to every order (the power basis to order 5).
  const bool rational = m_pSurface->net->rows[0][0].w != kGwNonRationalW;
  // Orders above the degree are not asked of the evaluator at all; their places keep the zeros
  // written below.
  const uint32_t du = rational ? ou : std::min<uint32_t>(ou, m_pSurface->p);
  const uint32_t dv = rational ? ov : std::min<uint32_t>(ov, m_pSurface->q);
  if (power && (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder)) return kGxBadArgument;
  const uint32_t width = ov + 1;
  // The output is a full (ou + 1) x (ov + 1) block with v orders running fastest. For a
  // non-rational surface of degree 1 in u, orders 2 and 1 give six vectors: rows start at out and
  // out + 2, and out[4] and out[5] stay zero.
  for (uint32_t i = 0; i < (ou + 1) * width; ++i) out[i] = {};
  GxVector3d* rows[kGwMaxDegree + 1];
  for (uint32_t k = 0; k <= du; ++k) rows[k] = out + std::size_t{width} * k;
  // Mode 1 needs equal orders after the cut to the degree. With p = 1, q = 3 and orders 2 and 2 a
  // non-rational surface is left with 1 and 2, so mode 0 is used.
  const uint16_t mode = totalOrder != 0 && du == dv ? 1 : 0;
  if (power) return GwPowerSurfaceDerivatives(m_pSurface, u, v, mode, du, dv, rows) == 0 ? kGxSuccess : kGxBadArgument;
  // Orders beyond kGwMaxDerivativeOrder go to a separate evaluator, which needs no context.
  if (du > kGwMaxDerivativeOrder || dv > kGwMaxDerivativeOrder)
    return GwEvaluateSurfaceDerivativesToDegree(m_pSurface, u, v, sideU != 0 ? kGwSideRight : kGwSideLeft,
                                                sideV != 0 ? kGwSideRight : kGwSideLeft, mode, du, dv, rows) == 0
               ? kGxSuccess
               : kGxBadArgument;
  if (GwEvaluateSurfaceDerivatives(context, m_pSurface, u, v, sideU != 0 ? kGwSideRight : kGwSideLeft,
                                   sideV != 0 ? kGwSideRight : kGwSideLeft, mode, du, dv, rows) != 0) {
    return kGxBadArgument;
  }
  return kGxSuccess;
}

GxStatus GxBSplineSurface::FindSpans(double u, double v, uint16_t sideU, uint16_t sideV, uint32_t* spanU,
                                     uint32_t* spanV) const {
  // Unlike Evaluate, this neither maps the parameters into the domain nor translates the sides:
  // they are passed on as they come.
  if (!Usable(m_pSurface)) return kGxBadArgument;
  if (GwFindSpan(m_pSurface->knotsU, m_pSurface->p, u, sideU, spanU) != 0 ||
      GwFindSpan(m_pSurface->knotsV, m_pSurface->q, v, sideV, spanV) != 0) {
    return kGxBadArgument;
  }
  return kGxSuccess;
}

uint32_t GxBSplineSurface::IsClosedInDirection(const GxExtent2d& extent, uint32_t direction,
                                               const double* tolerance) const {
  // Bits 1 and 2 say that the u answer is known and that it is closed, bits 4 and 8 the same for
  // v. A closed u and an open v together read 1 + 2 + 4 = 7.
  const uint16_t known = direction == 0 ? 1 : 4, closed = direction == 0 ? 2 : 8;
  const bool same = direction == 0
                        ? m_oClosureExtent.UMin() == extent.UMin() && m_oClosureExtent.UMax() == extent.UMax()
                        : m_oClosureExtent.VMin() == extent.VMin() && m_oClosureExtent.VMax() == extent.VMax();
  // A caller's own tolerance may change the answer, so such a question neither reads nor fills the
  // cache.
  if (tolerance != nullptr) return GxSurface::IsClosedInDirection(extent, direction, tolerance);
  if (same && (m_uiClosureFlags & known) != 0) return (m_uiClosureFlags & closed) != 0 ? 1 : 0;
  const uint32_t answer = GxSurface::IsClosedInDirection(extent, direction, nullptr);
  // Mask 5 asks whether either direction is known. If so, the other direction's remembered range
  // must survive this update; if not, there is nothing to keep and the whole extent is taken.
  const bool keep = (m_uiClosureFlags & 5) != 0;
  GxExtent2d base = keep ? m_oClosureExtent : extent;
  m_uiClosureFlags = static_cast<uint16_t>((m_uiClosureFlags & ~closed) | known | (answer == 1 ? closed : 0));
  base = direction == 0 ? GxExtent2d(extent.UMin(), base.VMin(), extent.UMax(), base.VMax())
                        : GxExtent2d(base.UMin(), extent.VMin(), base.UMax(), extent.VMax());
  if (base.UMin() <= base.UMax() && base.VMin() <= base.VMax()) m_oClosureExtent = base;
  return answer;
}

GxStatus GxBSplineSurface::DumpToFile(const char* path) const {
  if (path == nullptr) return kGxBadArgument;
  std::FILE* file = std::fopen(path, "a+");
  if (file == nullptr) return kGxBadArgument;
  // The file is opened for appending, so repeated dumps collect in it. A surface without data
  // writes just its type line and still succeeds.
  const bool ok = std::fprintf(file, "Surface Type: %u\n", kGxClassBSplineSurface) > 0 &&
                  (m_pSurface == nullptr || GwDumpSurface(m_pSurface, file) == 0);
  // The file is closed even after a failed write, and the result counts because buffered output
  // may fail only at this point.
  const bool closed = std::fclose(file) == 0;
  return ok && closed ? kGxSuccess : kGxBadArgument;
}

void GxBSplineSurface::GetSearchGrid(const GxExtent2d&, uint32_t* samplesU, uint32_t* samplesV) const {
  if (!Usable(m_pSurface)) {
    *samplesU = *samplesV = 2;
    return;
  }
  // Samples grow with the spans and the degree, within 33 to 129. A cubic with 4 spans asks for 25
  // and gets 33, with 10 spans it gets 61, with 30 it asks for 181 and gets 129. The product is
  // formed in 64 bits so that it cannot wrap before the clamp.
  const auto samples = [](const GwKnotVector* k, uint32_t degree) {
    const uint64_t n = uint64_t{GwCountKnotSpans(k, degree)} * (degree + 3) + 1;
    return std::clamp<uint64_t>(n, 33, 129);
  };
  *samplesU = static_cast<uint32_t>(samples(m_pSurface->knotsU, m_pSurface->p));
  *samplesV = static_cast<uint32_t>(samples(m_pSurface->knotsV, m_pSurface->q));
}

GxStatus GxBSplineSurface::EvaluateGrid(const GxExtent2d& extent, uint32_t nu, uint32_t nv, GxVector3d* points) const {
  if (nu < 2 || nv < 2) return kGxBadArgument;
  // The fast path below neither maps parameters nor handles power coefficients, so everything it
  // cannot take goes to the base class.
  if (!Usable(m_pSurface) || IsPowerBasis() || !extent.IsInside(GetNaturalUVDomain()) || GwCheckSurface(m_pSurface) != 0) {
    return GxSurface::EvaluateGrid(extent, nu, nv, points);
  }
  const GxExtent2d domain = GetNaturalUVDomain();
  const GwSurface& s = *m_pSurface;
  const uint32_t p = s.p, q = s.q, columns = s.net->lastColumn + 1;
  const bool rational = s.net->rows[0][0].w != kGwNonRationalW;
  // The last sample is hi itself rather than a rounded sum, and the clamp keeps rounding from
  // stepping outside the knot domain. From 0 to 1 with n = 5, k = 1 gives 0.25 and k = 4 gives
  // exactly 1.
  const auto at = [](double lo, double hi, uint32_t k, uint32_t n, double a, double b) {
    return std::clamp(k + 1 == n ? hi : lo + (hi - lo) * k / (n - 1), a, b);
  };
  // The basis along v once per column of the grid.
  std::vector<double> basisV(std::size_t{nv} * (q + 1));
  std::vector<uint32_t> spanV(nv);
  for (uint32_t j = 0; j < nv; ++j) {
    const double v = at(extent.VMin(), extent.VMax(), j, nv, domain.VMin(), domain.VMax());
    if (GwBasisFunctions(s.knotsV, q, v, kGwSideRight, &basisV[std::size_t{j} * (q + 1)], &spanV[j]) != 0) {
      return kGxBadArgument;
    }
  }
  // For each u the net is first collapsed to one row of points, which all v samples then share.
  // For a bicubic net with 10 columns and 33 samples along v that is 40 + 132 weighted sums per
  // grid row instead of 33 x 16 = 528.
  std::vector<GwPoint> row(columns);
  double basisU[kGwBasisSize];
  for (uint32_t i = 0; i < nu; ++i) {
    const double u = at(extent.UMin(), extent.UMax(), i, nu, domain.UMin(), domain.UMax());
    uint32_t spanU = 0;
    if (GwBasisFunctions(s.knotsU, p, u, kGwSideRight, basisU, &spanU) != 0) return kGxBadArgument;
    for (uint32_t c = 0; c < columns; ++c) {
      GwPoint sum{0.0, 0.0, 0.0, 0.0};
      for (uint32_t a = 0; a <= p; ++a) {
        const GwPoint& P = s.net->rows[spanU - p + a][c];
        // kGwPlanarZ is a marker, not a height, and has to count as zero in the sum.
        const double z = P.z == kGwPlanarZ ? 0.0 : P.z;
        sum.x += basisU[a] * P.x, sum.y += basisU[a] * P.y, sum.z += basisU[a] * z;
        // A non-rational net holds the marker in w, so its sum stays 0 and is not divided by
        // below.
        if (rational) sum.w += basisU[a] * P.w;
      }
      row[c] = sum;
    }
    for (uint32_t j = 0; j < nv; ++j) {
      const double* N = &basisV[std::size_t{j} * (q + 1)];
      GwPoint sum{0.0, 0.0, 0.0, 0.0};
      for (uint32_t b = 0; b <= q; ++b) {
        // Only the q + 1 columns ending at the span index carry a nonzero basis value at this v.
        const GwPoint& R = row[spanV[j] - q + b];
        sum.x += N[b] * R.x, sum.y += N[b] * R.y, sum.z += N[b] * R.z, sum.w += N[b] * R.w;
      }
      GxVector3d& out = points[std::size_t{i} * nv + j];
      // The division by the weight comes last, after both directions are summed; dividing the
      // collapsed row earlier would give a different surface.
      out = rational ? GxVector3d{sum.x / sum.w, sum.y / sum.w, sum.z / sum.w} : GxVector3d{sum.x, sum.y, sum.z};
    }
  }
  return kGxSuccess;
}
