// Joins curves end to end into one curve whose own parameter gives each part one unit, so part i
// covers i to i + 1 whatever its length or parameter range. A sense flag per part tells whether it
// is run forwards or backwards. Update derives the part starts and the closed flag, and must run
// after each change of the parts. Evaluation, boxes, breaks and B-spline conversion all turn an
// own parameter into a parameter of one part by the same linear rule. Parts are raw pointers on
// which the composite holds one counted reference each.
#define QMG_SOURCE_NAME "QmgCompositeCurve"
#include "qmkgeom/QmgCompositeCurve.h"

#include <algorithm>
#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

// Copies the parts in depth, so changing the copy's parts leaves the other composite alone.
QmgCompositeCurve::QmgCompositeCurve(const QmgCompositeCurve& other)
    : QmgCurve(other), m_senses(other.m_senses), m_starts(other.m_starts), m_bClosed(other.m_bClosed) {
  for (uint32_t i = 0; i < other.m_parts.Count(); ++i) {
    QmgCurve* copy = QmKGeomCreateCurveCopy(other.m_parts[i]);
    if (copy == nullptr) {
      // Leaves an invalid (empty) composite; Clone reports it.
      ReleaseParts();
      // The missing map is the sign of failure, which ConvertSubGeometries tests for before it
      // uses a copy.
      m_map = QmgCountedPtr<QmgParam1d>();
      return;
    }
    copy->AddReference();
    if (m_parts.Append(copy) == 0xFFFFFFFFu) {
      // The array did not take this copy, so ReleaseParts can't reach it and its reference is
      // dropped here.
      QmgCountedObject::Release(copy);
      ReleaseParts();
      m_map = QmgCountedPtr<QmgParam1d>();
      return;
    }
  }
}

QmgCompositeCurve::~QmgCompositeCurve() { ReleaseParts(); }

void QmgCompositeCurve::ReleaseParts() {
  for (uint32_t i = 0; i < m_parts.Count(); ++i) QmgCountedObject::Release(m_parts[i]);
  // Clearing the count makes a second call harmless, as when the destructor runs after a failed
  // copy.
  m_parts.m_uiCount = 0;
}

bool QmgCompositeCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeCompositeCurve || QmgCurve::IsKindOf(type);
}
uint32_t QmgCompositeCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeCompositeCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgCompositeCurve::Clone() const { return new QmgCompositeCurve(*this); }

uint32_t QmgCompositeCurve::Validate() const {
  if (m_parts.Count() == 0 || m_senses.Count() != m_parts.Count()) return 200;
  for (uint32_t i = 0; i < m_parts.Count(); ++i) {
    const QmgCurve* p = m_parts[i];
    if (p == nullptr || p->GetDimension() != m_uiDimension) return 200;
    // A part's interval is stretched onto one unit of own parameter, so it has to be finite. Parts
    // of zero length pass.
    QmgInterval iv = p->GetInterval();
    if (iv.IsEmpty() || !IsFinite(iv)) return 200;
  }
  return 0;
}

// Rebuilds what is derived from the parts and senses. GetOwnRange returns an empty-length range
// while the starts and parts differ in number, so this must come before the range is used.
void QmgCompositeCurve::Update() {
  m_starts.m_uiCount = 0;
  for (uint32_t i = 0; i < m_parts.Count(); ++i) m_starts.Append(static_cast<double>(i));
  m_bClosed = false;
  if (m_parts.Count() != 0) {
    QmgVector3d a, b;
    const QmgCurve* first = m_parts[0];
    const QmgCurve* last = m_parts[m_parts.Count() - 1];
    // A reversed first part begins at its end point, and a reversed last part finishes at its
    // start point. If either point can't be evaluated the curve counts as open.
    uint32_t status = m_senses[0] ? first->StartPoint(&a) : first->EndPoint(&a);
    if (status == 0) status = m_senses[m_parts.Count() - 1] ? last->EndPoint(&b) : last->StartPoint(&b);
    // Closed when the ends meet within 1e-9 of the largest part's size (of
    // 1 at least): the sizes are measured only while they can decide it.
    if (status == 0) {
      // With a largest size of 500 the ends may lie 5e-7 apart; with sizes below 1 the limit stays
      // 1e-9. The loop stops as soon as the gap is within the limit, which spares measuring the
      // other parts.
      const double gap = Distance(a, b);
      double size = 1.0;
      for (uint32_t i = 0; i < m_parts.Count() && gap > 1e-9 * size; ++i)
        size = std::max(size, m_parts[i]->GetCharacteristicSize());
      m_bClosed = gap <= 1e-9 * size;
    }
  }
}

uint32_t QmgCompositeCurve::Create(QmgCurve* const* parts, const bool* senses, uint32_t count,
                                   QmgCountedPtr<QmgCompositeCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCompositeCurve>();
  if (parts == nullptr || count == 0 || parts[0] == nullptr) return QMG_CURVE_FAIL(200);
  // The first part sets the dimension, and Validate then refuses parts of another one.
  QmgCompositeCurve* c = new QmgCompositeCurve(parts[0]->GetDimension());
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCompositeCurve> holder(c);
  for (uint32_t i = 0; i < count; ++i) {
    if (parts[i] == nullptr) return QMG_CURVE_FAIL(200);
    // The reference is taken only once the array holds the part. A failure at any step then lets
    // the holder release exactly the references taken so far.
    if (c->m_parts.Append(parts[i]) == 0xFFFFFFFFu) return QMG_CURVE_FAIL(200);
    parts[i]->AddReference();
    // Without a senses array every part runs forwards.
    if (c->m_senses.Append(senses == nullptr || senses[i] ? 1 : 0) == 0xFFFFFFFFu) return QMG_CURVE_FAIL(200);
  }
  if (c->Validate() != 0) return QMG_CURVE_FAIL(200);
  c->Update();
  // Needs Update first, since the range is counted from the starts it fills.
  c->m_map->SetInterval(c->GetOwnRange());
  *out = holder;
  return 0;
}

// Adds a part at either end while keeping the parameter t of the existing points. All checks on
// the part come before the first change, so a refused part leaves the composite as it was.
uint32_t QmgCompositeCurve::AddCurve(QmgCurve* part, bool sense, bool atStart) {
  if (part == nullptr || part->GetDimension() != m_uiDimension) return QMG_CURVE_FAIL(200);
  QmgInterval iv = part->GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  part->AddReference();
  if (atStart) {
    // The arrays are rebuilt with the new part in front. The old pointers move over with the
    // references they already have, so only the new part gets one.
    QmgArray<QmgCurve*> parts;
    QmgArray<uint8_t> senses;
    parts.Append(part);
    senses.Append(sense ? 1 : 0);
    for (uint32_t i = 0; i < m_parts.Count(); ++i) {
      parts.Append(m_parts[i]);
      senses.Append(m_senses[i]);
    }
    m_parts = parts;
    m_senses = senses;
  } else {
    m_parts.Append(part);
    m_senses.Append(sense ? 1 : 0);
  }
  Update();
  // The interval grows by the new part's unit (in t through the map).
  QmgInterval now = GetInterval();
  // One own unit is 1/|scale| in t. With scale 2, offset 0 and two parts the interval is 0 to 1; a
  // part added at the end makes it 0 to 1.5, and 1.5 maps to 3.
  double grow = 1.0 / std::fabs(m_map->GetScale());
  bool forward = m_map->GetScale() > 0.0;
  // With a negative scale t runs against the own parameter, so a part added at the end extends the
  // lower end of the interval, and one at the start the upper.
  if (atStart == forward) {
    now.m_dMin -= grow;
  } else {
    now.m_dMax += grow;
  }
  if (atStart) {
    // Own parameters of the old parts moved up by one.
    m_map->SetOffset(m_map->GetOffset() + 1.0);
  }
  m_map->SetInterval(now);
  return 0;
}

// Hands out the pointers without adding references, so they are good only while the composite or
// someone else keeps the parts alive.
uint32_t QmgCompositeCurve::GetCurves(QmgArray<QmgCurve*>* parts, QmgArray<uint8_t>* senses) const {
  if (parts != nullptr) *parts = m_parts;
  if (senses != nullptr) *senses = m_senses;
  return 0;
}

// Lists the parts that an interval touches, each with the piece of its own interval that is used.
// The pieces are in the part's t and run upwards even for a reversed part; the sense tells the
// direction. No references are added to the pointers.
uint32_t QmgCompositeCurve::GetDefinition(const QmgInterval* interval, QmgArray<QmgCurve*>* parts,
                                          QmgArray<QmgInterval>* intervals, QmgArray<uint8_t>* senses) const {
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  if (parts != nullptr) parts->m_uiCount = 0;
  if (intervals != nullptr) intervals->m_uiCount = 0;
  if (senses != nullptr) senses->m_uiCount = 0;
  double s0 = ToOwn(iv.m_dMin);
  double s1 = ToOwn(iv.m_dMax);
  // A map with negative scale swaps the ends.
  if (s0 > s1) std::swap(s0, s1);
  for (uint32_t i = 0; i < m_parts.Count(); ++i) {
    QmgInterval piv = m_parts[i]->GetInterval();
    const double L = piv.Length();
    double a = m_starts[i];
    double b = a + 1.0;
    double lo = std::max(a, s0);
    double hi = std::min(b, s1);
    // Drops parts touched only at a joint. For own range 0.5 to 2 on three parts, the third has lo
    // = hi = 2 and is left out. When the range is itself a single point on a joint, both
    // neighbours are kept.
    if (hi < lo || (hi == lo && m_parts.Count() > 1 && (hi == b || lo == a) && s1 > s0)) continue;
    // A reversed part counts down from its upper end. With interval 10 to 14, start 0, lo = 0.25
    // and hi = 1 it gives 10 to 13, where a forward part gives 11 to 14.
    QmgInterval sub = m_senses[i] ? QmgInterval(piv.m_dMin + (lo - a) * L, piv.m_dMin + (hi - a) * L)
                                  : QmgInterval(piv.m_dMax - (hi - a) * L, piv.m_dMax - (lo - a) * L);
    if (parts != nullptr) parts->Append(m_parts[i]);
    if (intervals != nullptr) intervals->Append(sub);
    if (senses != nullptr) senses->Append(m_senses[i]);
  }
  return 0;
}

QmgInterval QmgCompositeCurve::GetOwnRange() const {
  if (m_parts.Count() == 0 || m_starts.Count() != m_parts.Count()) return QmgInterval(0.0, 0.0);
  return QmgInterval(0.0, static_cast<double>(m_parts.Count()));
}

// Collects the joints and the parts' inner breaks as own parameters. The loop starts at 1 because
// the start of the first part is an end of the curve, not a break.
void QmgCompositeCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  for (uint32_t i = 1; i < m_starts.Count(); ++i) breaks->Append(m_starts[i]);
  // The parts' own breaks.
  for (uint32_t i = 0; i < m_parts.Count(); ++i) {
    QmgArray<double> inner;
    m_parts[i]->GetOwnBreaks(&inner);
    QmgInterval piv = m_parts[i]->GetInterval();
    for (uint32_t k = 0; k < inner.Count(); ++k) {
      double t = m_parts[i]->FromOwn(inner[k]);
      // Breaks on the part's ends are joints already listed, and those outside belong to no point
      // of the composite. The strict test also rules out a zero-length part before the division by
      // L.
      if (!(t > piv.m_dMin && t < piv.m_dMax)) continue;
      const double L = piv.Length();
      // For a part with start 2, interval 10 to 14 and a break at t = 11 this adds 2.25, or 2.75
      // when reversed.
      breaks->Append(m_senses[i] ? m_starts[i] + (t - piv.m_dMin) / L : m_starts[i] + (piv.m_dMax - t) / L);
    }
  }
  // Joints were added before all inner breaks, so the list is not yet in order.
  std::sort(breaks->Data(), breaks->Data() + breaks->Count());
}

// Finds the part for own parameter s and the matching parameter in it; at least one part must
// exist. On a joint fromAbove picks the later part, otherwise the earlier: s = 1 gives part 1 or
// part 0. Values below 0 stay with the first part and values past the end with the last, so partT
// may lie outside the part's interval. For s = 1.25 and part interval 10 to 14 it is 11, or 13
// when reversed.
uint32_t QmgCompositeCurve::Locate(double s, bool fromAbove, double* partT) const {
  const uint32_t n = m_parts.Count();
  uint32_t i = 0;
  while (i + 1 < n && (fromAbove ? s >= m_starts[i + 1] : s > m_starts[i + 1])) ++i;
  QmgInterval piv = m_parts[i]->GetInterval();
  double local = (s - m_starts[i]) * piv.Length();
  *partT = m_senses[i] ? piv.m_dMin + local : piv.m_dMax - local;
  return i;
}

uint32_t QmgCompositeCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (m_parts.Count() == 0) return QMG_CURVE_FAIL(200);
  double t = 0.0;
  uint32_t i = Locate(s, fromAbove, &t);
  const bool sense = m_senses[i] != 0;
  // The part's continuation beyond its ends only at the composite's ends.
  bool skip = (i == 0 && s < 0.0) || (i + 1 == m_parts.Count() && s > GetOwnRange().m_dMax);
  // Coming from above in s means coming from below in t on a reversed part, so the side is
  // flipped.
  uint32_t status = m_parts[i]->EvaluateDerivativesAt(t, order, 0.0, skip, out, sense ? fromAbove : !fromAbove);
  if (status != 0) return status;
  // d/ds = L d/dt, with the sign of the sense.
  const double L = m_parts[i]->GetInterval().Length();
  // The factor builds up as a power: for L = 4 on a reversed part the first derivative is
  // multiplied by -4 and the second by 16. The point itself, out[0], is left as it is.
  double f = 1.0;
  for (uint32_t k = 1; k <= order; ++k) {
    f *= sense ? L : -L;
    out[k] = out[k] * f;
  }
  return 0;
}

uint32_t QmgCompositeCurve::Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale) {
  // The composite's own placement takes the transformation; the parts stay.
  return QmgCurve::Transform(placement, scale);
}

uint32_t QmgCompositeCurve::ComputeBox(const QmgInterval* interval, QmgBox* box) const {
  if (box == nullptr) return QMG_CURVE_FAIL(200);
  box->SetEmpty();
  QmgArray<QmgCurve*> parts;
  QmgArray<QmgInterval> intervals;
  // Gives the pieces of the parts that lie in the interval. Senses are not asked for, since a
  // piece has the same box in either direction.
  uint32_t status = GetDefinition(interval, &parts, &intervals, nullptr);
  if (status != 0) return status;
  for (uint32_t i = 0; i < parts.Count(); ++i) {
    QmgBox b;
    if (!m_bHasPlacement) {
      status = parts[i]->ComputeBox(&intervals[i], &b);
      if (status != 0) return status;
      box->Extend(b);
      continue;
    }
    // With a placement: the corners of each part's box, placed (an
    // affine image of a box holds the image of what it holds).
    status = parts[i]->ComputeBox(&intervals[i], &b);
    if (status != 0) return status;
    // The three bits of c choose minimum or maximum per axis; c = 5 takes maximum x, minimum y and
    // maximum z. The result can be larger than the tightest box.
    for (int c = 0; c < 8; ++c) {
      QmgVector3d p((c & 1) ? b.m_max.m_dX : b.m_min.m_dX, (c & 2) ? b.m_max.m_dY : b.m_min.m_dY,
                    (c & 4) ? b.m_max.m_dZ : b.m_min.m_dZ);
      box->Extend(PlacePoint(p));
    }
  }
  return 0;
}

bool QmgCompositeCurve::HasExactBSplineForm() const {
  for (uint32_t i = 0; i < m_parts.Count(); ++i)
    if (!m_parts[i]->HasExactBSplineForm()) return false;
  // An empty composite has no form, though the loop finds nothing against it.
  return m_parts.Count() != 0;
}

// The parts' exact forms in the composite's own parameter, raised to a
// common degree (and made rational when one is), joined end to end: a
// knot of multiplicity degree where the parts meet, degree + 1 where they
// do not (the B-spline then jumps as the composite does).
uint32_t QmgCompositeCurve::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                             QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  double s0 = ToOwn(iv.m_dMin), s1 = ToOwn(iv.m_dMax);
  if (s0 > s1) std::swap(s0, s1);
  QmgArray<QmgBSplineCurve*> pieces;  // counted references
  // The array holds raw pointers, so each way out after pieces are added must run this.
  auto release = [&]() {
    for (uint32_t i = 0; i < pieces.Count(); ++i) QmgCountedObject::Release(pieces[i]);
    pieces.m_uiCount = 0;
  };
  uint32_t degree = 1;
  bool rational = false;
  for (uint32_t i = 0; i < m_parts.Count(); ++i) {
    const double lo = std::max(s0, m_starts[i]), hi = std::min(s1, m_starts[i] + 1.0);
    if (!(lo < hi)) continue;
    QmgInterval piv = m_parts[i]->GetInterval();
    const double L = piv.Length();
    // The same part mapping as in GetDefinition, for the stretch lo to hi.
    QmgInterval sub = m_senses[i] ? QmgInterval(piv.m_dMin + (lo - m_starts[i]) * L, piv.m_dMin + (hi - m_starts[i]) * L)
                                  : QmgInterval(piv.m_dMax - (hi - m_starts[i]) * L, piv.m_dMax - (lo - m_starts[i]) * L);
    QmgCountedPtr<QmgBSplineCurve> b;
    uint32_t status = m_parts[i]->ConvertToBSpline(&sub, settings, &b);
    // Reversing comes before the range is set, so each piece ends up running forwards over lo to
    // hi and its knots continue those of the piece before.
    if (status == 0 && !m_senses[i]) status = b->Reverse();
    if (status == 0) status = b->SetParameterRange(QmgInterval(lo, hi));
    if (status != 0) {
      release();
      return status;
    }
    degree = std::max(degree, b->GetDegree());
    rational = rational || b->IsRational();
    // The local pointer lets go at the end of this pass, so the array needs a reference of its
    // own.
    b->AddReference();
    pieces.Append(b.Get());
  }
  if (pieces.Count() == 0) return QMG_CURVE_FAIL(200);
  const uint32_t dim = m_uiDimension;
  // One rational piece gives all of them a weight column.
  const uint32_t stride = dim + (rational ? 1u : 0u);
  QmgArray<double> knots;
  QmgArray<double> coefs;
  bool ok = true;
  for (uint32_t i = 0; i < pieces.Count() && ok; ++i) {
    QmgBSplineCurve* b = pieces[i];
    QmgArray<double> k = b->GetFullKnots();
    QmgArray<double> c;
    // Homogeneous coefficients with the common stride.
    const uint32_t n = b->GetControlPointCount();
    for (uint32_t j = 0; j < n; ++j) {
      const double* src = b->GetCoefficients().Data() + j * b->Stride();
      for (uint32_t d = 0; d < dim; ++d) c.Append(src[d]);
      // A piece without weights joins a rational curve with weight 1, which leaves its shape
      // unchanged.
      if (rational) c.Append(b->IsRational() ? src[dim] : 1.0);
    }
    ok = QmgBSplineBasis::ElevateDegree(b->GetDegree(), &k, &c, stride, degree);
    if (!ok) break;
    if (i == 0) {
      knots = k;
      coefs = c;
      continue;
    }
    // Meeting ends share a control point (the next piece's weights scaled
    // to the shared weight); others keep both.
    const uint32_t last = coefs.Count() - stride;
    double wa = rational ? coefs[last + dim] : 1.0;
    double wb = rational ? c[dim] : 1.0;
    bool meet = true;
    double size = 0.0;
    for (uint32_t d = 0; d < dim; ++d) {
      // Points are compared after division by their weights, as equal points may have different
      // homogeneous coordinates.
      double pa = coefs[last + d] / wa, pb = c[d] / wb;
      size = std::max(size, std::fabs(pa));
      if (std::fabs(pa - pb) > 1e-12 * std::max(1.0, std::fabs(pa))) meet = false;
    }
    const uint32_t drop = meet ? 1u : 0u;
    // One factor on all homogeneous coefficients changes no point of the piece. With wa = 2 and wb
    // = 1 everything doubles, and the first weight then equals the one it shares.
    if (meet && rational && wa != wb)
      for (uint32_t j = 0; j < c.Count(); ++j) c[j] *= wa / wb;
    // Knots: the end run of the first loses one copy when they meet; the
    // next piece's start run is dropped.
    knots.m_uiCount -= drop;
    // At degree 1, knots 0 0 1 1 and 1 1 2 2 join to 0 0 1 2 2 with three control points when the
    // ends meet, and to 0 0 1 1 2 2 with four when they don't. Both keep knots = points + degree +
    // 1.
    for (uint32_t j = degree + 1; j < k.Count(); ++j) knots.Append(k[j]);
    for (uint32_t j = drop * stride; j < c.Count(); ++j) coefs.Append(c[j]);
  }
  release();
  if (!ok) return QMG_CURVE_FAIL(200);
  {
    QmgCountedPtr<QmgBSplineCurve> b;
    // A one-piece curve first, then filled with the joined form.
    const QmgVector3d two[2] = {QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)};
    const double k4[4] = {0, 0, 1, 1};
    uint32_t status = QmgBSplineCurve::CreateWithFullKnots(two, 2, nullptr, k4, 4, 1, dim, &b);
    if (status != 0) return status;
    status = b->SetFromHomogeneous(degree, dim, rational, knots, coefs);
    if (status != 0) return status;
    // The joined curve follows the own parameter, which runs against t when the scale is negative.
    if (m_map->GetScale() < 0.0) status = b->Reverse();
    if (status == 0) status = b->SetParameterRange(iv);
    // The pieces came from the parts without the composite's placement, so it is applied here,
    // once.
    if (status == 0 && m_bHasPlacement) status = b->Transform(m_placement, nullptr);
    if (status != 0) return status;
    *out = b;
  }
  return 0;
}

// Returns a copy whose parts are replaced by their approximations. The copy has parts of its own,
// so this composite is not changed.
uint32_t QmgCompositeCurve::ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  QmgCompositeCurve* copy = new QmgCompositeCurve(*this);
  if (copy == nullptr || !copy->m_map) {
    delete copy;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(copy);
  for (uint32_t i = 0; i < copy->m_parts.Count(); ++i) {
    QmgCountedPtr<QmgCurve> converted;
    uint32_t status = copy->m_parts[i]->Approximate(nullptr, settings, settings != nullptr ? settings->m_dTolerance : 0.0,
                                                    &converted, nullptr);
    if (status != 0) return status;
    // The array's reference on the new part is taken before the old part is dropped, and it
    // outlives the local pointer.
    converted->AddReference();
    QmgCountedObject::Release(copy->m_parts[i]);
    copy->m_parts[i] = converted.Get();
  }
  // Approximated ends may have moved, so closedness is tested again.
  copy->Update();
  *out = holder;
  return 0;
}

// --- PRC: composite (15) -----------------------------------------------------------

bool QmgCompositeCurve::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  writer.WriteUnsignedInteger(m_parts.Count());
  for (uint32_t i = 0; i < m_parts.Count(); ++i) {
    // The reader refuses a set bit here, so parts are written in full even when one curve occurs
    // twice.
    writer.WriteBit(false);  // the part follows in full
    if (!m_parts[i]->SerializePRC(writer)) return false;
    writer.WriteBit(m_senses[i] != 0);
  }
  writer.WriteBit(m_bClosed);
  return !writer.HasError();
}

bool QmgCompositeCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgCompositeCurve* c = new QmgCompositeCurve(3);
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  uint32_t n = 0;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadUnsignedInteger(&n))
    return false;
  // Validate would refuse an empty curve anyway; the upper limit stops a damaged count before the
  // loop starts.
  if (n == 0 || n > 1000000u) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    bool stored = false;
    if (!reader.ReadBit(&stored)) return false;
    if (stored) {
      // References to curves written earlier are not numbered by writers.
      reader.SetErrorOnce(1);
      QMG_CURVE_FAIL(200);
      return false;
    }
    QmgCountedPtr<QmgCurve> part;
    bool sense = true;
    if (!QmKGeomDeserializePRCCurve(reader, &part) || !reader.ReadBit(&sense)) return false;
    if (!part) {
      reader.SetErrorOnce(1);
      QMG_CURVE_FAIL(200);
      return false;
    }
    if (c->m_parts.Append(part.Get()) == 0xFFFFFFFFu) {
      reader.SetErrorOnce(2);
      QMG_CURVE_FAIL(200);
      return false;
    }
    // Follows the append as in Create, so a failed append leaves no reference to undo.
    part->AddReference();
    if (c->m_senses.Append(sense ? 1 : 0) == 0xFFFFFFFFu) {
      reader.SetErrorOnce(2);
      QMG_CURVE_FAIL(200);
      return false;
    }
  }
  bool closed = false;
  if (!reader.ReadBit(&closed)) return false;
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  c->Update();
  // The stored flag replaces the one Update has just computed, so the order of these two lines
  // matters.
  c->m_bClosed = closed;
  *out = holder;
  return true;
}
