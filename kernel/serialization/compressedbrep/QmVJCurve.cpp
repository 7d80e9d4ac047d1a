/*
 * Turns curve records into stream bits and back, and rebuilds kernel curves from them. A full
 * record travels as head, end points and body: Write puts out all three, while Read takes just the
 * body because its caller has consumed the rest, and BuildCurve then joins the body with the end
 * points passed in. The circle kinds share one kind code, are told apart by selector bits, and are
 * all built by MakeArc. Hermite records hold multiples of half the base tolerance, so the coder
 * tolerances must be the same on both sides.
 */
#include "serialization/compressedbrep/QmVJCurve.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"

QM_CHECK_IDENTITY(QmVJCurve, QmTarget);
QM_CHECK_IDENTITY(QmVJLine, QmVJCurve);
QM_CHECK_IDENTITY(QmVJCircle, QmVJCurve);
QM_CHECK_IDENTITY(QmVJClassicalCircle, QmVJCircle);
QM_CHECK_IDENTITY(QmVJLineUpPointsCircle, QmVJCircle);
QM_CHECK_IDENTITY(QmVJSameVerticesCircle, QmVJClassicalCircle);
QM_CHECK_IDENTITY(QmVJBSplineHermiteCurve, QmVJCurve);
QM_CHECK_IDENTITY(QmVJCompositeCurve, QmVJCurve);

QmVJCurve::~QmVJCurve() = default;
QmVJLine::~QmVJLine() = default;
QmVJCircle::~QmVJCircle() = default;
QmVJClassicalCircle::~QmVJClassicalCircle() = default;
QmVJLineUpPointsCircle::~QmVJLineUpPointsCircle() = default;
QmVJSameVerticesCircle::~QmVJSameVerticesCircle() = default;
QmVJBSplineHermiteCurve::~QmVJBSplineHermiteCurve() = default;
QmVJCompositeCurve::~QmVJCompositeCurve() = default;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A vector that cannot be normalised gives the zero vector, and callers test for it by its length.
QmgVector3d Unit(const QmgVector3d& v) {
  QmgVector3d u = v;
  if (!u.Normalize()) return QmgVector3d();
  return u;
}

// A circle around origin in the plane of the axes x (unit) and z (unit
// normal), over the angles [a0, a1] (radians, a1 - a0 within (0, 2 pi]).
bool MakeArc(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& z, double radius, double a0,
             double a1, QmgCountedPtr<QmgCurve>* out) {
  // The limits apply to squared lengths, so axes shorter than 1e-12 are refused, including the
  // zero vector from Unit.
  if (!(radius > 0.0) || x.SquaredLength() <= 1e-24 || z.SquaredLength() <= 1e-24) return false;
  QmgAxis2Placement frame;
  frame.m_origin = origin;
  frame.m_zAxis = z;
  frame.m_xAxis = x;
  frame.m_yAxis = z.Cross(x);
  frame.Update();
  return QmgCircle::Create(frame, radius, a0, a1, 3, out) == 0;
}

// The angle of p around the frame (origin, x, z), in [0, 2 pi).
double AngleOf(const QmgVector3d& p, const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& z) {
  const QmgVector3d d = p - origin;
  const QmgVector3d y = z.Cross(x);
  // atan2 gives angles from -pi to pi, so negative ones move up by one turn: -pi/2 becomes 3 pi/2.
  double a = std::atan2(d.Dot(y), d.Dot(x));
  if (a < 0.0) a += kTwoPi;
  return a;
}

// The arc from s to e counter-clockwise around z, centred at c.
bool ArcBetween(const QmgVector3d& c, const QmgVector3d& z, double radius, const QmgVector3d& s,
                const QmgVector3d& e, QmgCountedPtr<QmgCurve>* out) {
  // The x axis is the part of s - c perpendicular to z. That puts s at angle 0 and makes the angle
  // of e the sweep. With c at the origin, z = (0, 0, 1), s = (1, 0, 0) and e = (0, -1, 0) the
  // sweep is 3 pi/2.
  const QmgVector3d x = Unit((s - c) - z * (s - c).Dot(z));
  if (x.SquaredLength() == 0.0) return false;
  double sweep = AngleOf(e, c, x, z);
  // An end point at the angle of the start means a full turn, not an empty arc.
  if (sweep <= 1e-12) sweep = kTwoPi;
  return MakeArc(c, x, z, radius, 0.0, sweep, out);
}

}  // namespace

// ---- the record frame ------------------------------------------------------------------------

bool QmVJCurve::BuildCurve(const QmgVector3d&, const QmgVector3d&, QmgCountedPtr<QmgCurve>*) const { return false; }

int32_t QmVJCurve::Write(QmVJSerialization& state, QmCoEdge*) const {
  // An index of all ones means that none was assigned; the test comes before the first bit goes
  // out.
  if (m_uiIndex == 0xFFFFFFFFu) return 0;
  state.Stream().WriteBit(false);
  WriteVJUnsignedBits(state.Stream(), m_uiIndex, state.m_uiIndexWidth);
  return 1;
}

// The reference form has no body, so reading one on the base record reports failure.
int32_t QmVJCurve::Read(QmVJDeserialization&) { return 0; }

bool QmVJCurve::SetFirstCoEdge(QmCoEdge* coEdge) {
  if (m_pFirstCoEdge != nullptr) return false;
  m_pFirstCoEdge = coEdge;
  return true;
}

// ---- line ----------------------------------------------------------------------------------------

bool QmVJLine::BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const {
  return MakeVJStraightLine(start, end, out);
}

int32_t QmVJLine::Write(QmVJSerialization& state, QmCoEdge* coEdge) const {
  state.Stream().WriteBit(true);
  WriteVJKindCode(state.Stream(), kQmVJLine);
  return WriteVJCurveEnds(state, coEdge, m_start, m_end) ? 1 : 0;
}

// The two end points define a line completely, and the caller has read them before this call.
int32_t QmVJLine::Read(QmVJDeserialization&) { return 1; }

// ---- circles -------------------------------------------------------------------------------------

namespace {
// With the header off the callers leave out the end points too, but the selector bits still go
// out. They are 0 for centre and arc flag, 1 0 for three points, and 1 1 for a closed circle,
// which is the order CreateVJCurveRecord reads them in.
void WriteCircleHead(const QmVJCircle& circle, QmVJSerialization& state) {
  if (circle.m_ucHeader == 0) return;
  state.Stream().WriteBit(true);
  WriteVJKindCode(state.Stream(), kQmVJCircle);
}
}  // namespace

bool QmVJClassicalCircle::BuildCurve(const QmgVector3d& start, const QmgVector3d& end,
                                     QmgCountedPtr<QmgCurve>* out) const {
  const QmgVector3d a = start - m_center;
  const QmgVector3d b = end - m_center;
  const QmgVector3d sum = a + b;
  const QmgVector3d cross = a.Cross(b);
  // End points in line with the centre define no plane, so this form cannot describe a half
  // circle; BuildCircle picks the three-point form for those.
  if (sum.SquaredLength() <= 1e-24 || cross.SquaredLength() <= 1e-24) return false;
  // End points and centre are rounded separately, so their distances can differ slightly: 10.0 and
  // 10.002 give a radius of 10.001.
  const double radius = (std::sqrt(a.SquaredLength()) + std::sqrt(b.SquaredLength())) / 2.0;
  // The cross product is the normal of the short way round, and reversing it sends the arc the
  // long way. For a = (1, 0, 0) and b = (0, 1, 0) the sweep is 90 degrees without the flag and 270
  // degrees with it.
  const QmgVector3d normal = m_ucLargeArc != 0 ? Unit(cross * -1.0) : Unit(cross);
  return ArcBetween(m_center, normal, radius, start, end, out);
}

int32_t QmVJClassicalCircle::Write(QmVJSerialization& state, QmCoEdge* coEdge) const {
  WriteCircleHead(*this, state);
  state.Stream().WriteBit(false);
  if (m_ucHeader != 0 && !WriteVJCurveEnds(state, coEdge, m_start, m_end)) return 0;
  if (!WriteVJPoint(state.Stream(), m_center)) return 0;
  state.Stream().WriteBit(m_ucLargeArc != 0);
  return 1;
}

int32_t QmVJClassicalCircle::Read(QmVJDeserialization& state) {
  if (!ReadVJPoint(state.Stream(), &m_center)) return 0;
  bool large = false;
  if (!state.Stream().ReadBit(&large)) return 0;
  m_ucLargeArc = large ? 1 : 0;
  return 1;
}

bool QmVJLineUpPointsCircle::BuildCurve(const QmgVector3d& start, const QmgVector3d& end,
                                        QmgCountedPtr<QmgCurve>* out) const {
  // The circle through start, middle and end, travelled in that order.
  const QmgVector3d u = m_middle - start;
  const QmgVector3d v = end - m_middle;
  // Counter-clockwise around this normal the points follow in the order start, middle, end, so
  // this kind needs no large-arc flag. Collinear or coincident points give a zero normal and no
  // curve.
  const QmgVector3d n = Unit(u.Cross(v));
  if (n.SquaredLength() == 0.0) return false;
  // Circumcentre of the triangle (start, middle, end).
  const QmgVector3d a = start - end;
  const QmgVector3d b = m_middle - end;
  const QmgVector3d axb = a.Cross(b);
  const double d = 2.0 * axb.SquaredLength();
  if (d <= 1e-24) return false;
  // For start (1, 0, 0), middle (0, 1, 0) and end (-1, 0, 0): a = (2, 0, 0), b = (1, 1, 0), axb =
  // (0, 0, 2) and d = 8. The bracket is (0, 4, 0), its cross product with axb is (8, 0, 0), and
  // end + (1, 0, 0) gives the centre (0, 0, 0).
  const QmgVector3d centre = end + (b * a.SquaredLength() - a * b.SquaredLength()).Cross(axb) * (1.0 / d);
  const double radius = std::sqrt((start - centre).SquaredLength());
  return ArcBetween(centre, n, radius, start, end, out);
}

int32_t QmVJLineUpPointsCircle::Write(QmVJSerialization& state, QmCoEdge* coEdge) const {
  WriteCircleHead(*this, state);
  state.Stream().WriteBit(true);
  state.Stream().WriteBit(false);
  if (m_ucHeader != 0 && !WriteVJCurveEnds(state, coEdge, m_start, m_end)) return 0;
  return WriteVJPoint(state.Stream(), m_middle) ? 1 : 0;
}

int32_t QmVJLineUpPointsCircle::Read(QmVJDeserialization& state) {
  return ReadVJPoint(state.Stream(), &m_middle) ? 1 : 0;
}

// The end point is ignored, since the circle closes at start. The normal went through the grid
// when it was stored, so it is normalised again and the x axis is made perpendicular to it. A
// start direction parallel to the normal leaves a zero x axis, which MakeArc refuses.
bool QmVJSameVerticesCircle::BuildCurve(const QmgVector3d& start, const QmgVector3d&,
                                        QmgCountedPtr<QmgCurve>* out) const {
  const QmgVector3d a = start - m_center;
  const QmgVector3d x = Unit(a);
  const QmgVector3d z = Unit(m_normal);
  if (x.SquaredLength() == 0.0 || z.SquaredLength() == 0.0) return false;
  return MakeArc(m_center, Unit(x - z * x.Dot(z)), z, std::sqrt(a.SquaredLength()), 0.0, kTwoPi, out);
}

int32_t QmVJSameVerticesCircle::Write(QmVJSerialization& state, QmCoEdge* coEdge) const {
  WriteCircleHead(*this, state);
  state.Stream().WriteBit(true);
  state.Stream().WriteBit(true);
  if (m_ucHeader != 0 && !WriteVJCurveEnds(state, coEdge, m_start, m_end)) return 0;
  if (!WriteVJPoint(state.Stream(), m_center)) return 0;
  return WriteVJPoint(state.Stream(), m_normal) ? 1 : 0;
}

int32_t QmVJSameVerticesCircle::Read(QmVJDeserialization& state) {
  return ReadVJPoint(state.Stream(), &m_center) && ReadVJPoint(state.Stream(), &m_normal) ? 1 : 0;
}

// ---- kinds this coder does not decode --------------------------------------------------------

namespace {
// The largest chain a Hermite record holds (a 4-bit count width).
constexpr uint32_t kMaxHermitePoints = 16384;
}  // namespace

bool QmVJBSplineHermiteCurve::BuildCurve(const QmgVector3d& start, const QmgVector3d& end,
                                         QmgCountedPtr<QmgCurve>* out) const {
  const size_t n = m_aTangents.size();
  if (n < 2 || m_aPoints.size() != n) return false;
  std::vector<QmgVector3d> chain(n);
  chain[0] = start;
  // Inner points are running sums of the stored differences. The last point comes from end
  // instead, so the last segment takes up the rounding that remains.
  for (size_t i = 1; i + 1 < n; ++i) chain[i] = chain[i - 1] + m_aPoints[i];
  chain[n - 1] = end;
  const double floor = GetVJHundredthTolerance();
  std::vector<double> knots(n);
  // Each segment is a cubic of its own, joined to the next at a triple knot. For n = 3 the
  // multiplicities 4 + 3 + 4 give 11 knots, which fits 7 control points of degree 3 (7 + 3 + 1).
  std::vector<uint32_t> multiplicities(n, 3);
  multiplicities[0] = multiplicities[n - 1] = 4;
  knots[0] = 0.0;
  // The lower bound keeps the knots increasing when two neighbouring points coincide.
  for (size_t i = 1; i < n; ++i) knots[i] = knots[i - 1] + std::fmax(std::sqrt((chain[i] - chain[i - 1]).SquaredLength()), floor);
  std::vector<QmgVector3d> control;
  control.reserve(3 * (n - 1) + 1);
  for (size_t i = 1; i < n; ++i) {
    const double length = std::sqrt((chain[i] - chain[i - 1]).SquaredLength());
    control.push_back(chain[i - 1]);
    // The stored length of a tangent is dropped; a third of the chord replaces it, the same rule
    // CubicDeviation uses when the chain is fitted. A zero tangent puts the control point on the
    // chain point.
    control.push_back(chain[i - 1] + Unit(m_aTangents[i - 1]) * (length / 3.0));
    control.push_back(chain[i] - Unit(m_aTangents[i]) * (length / 3.0));
  }
  control.push_back(chain[n - 1]);
  QmgCountedPtr<QmgBSplineCurve> curve;
  if (QmgBSplineCurve::Create(control.data(), static_cast<uint32_t>(control.size()), nullptr, knots.data(),
                              multiplicities.data(), static_cast<uint32_t>(n), 3, 3, 0, &curve) != 0)
    return false;
  *out = QmgCountedPtr<QmgCurve>(curve.Get());
  return true;
}

int32_t QmVJBSplineHermiteCurve::Write(QmVJSerialization& state, QmCoEdge* coEdge) const {
  QmgSerialization& stream = state.Stream();
  const uint32_t n = static_cast<uint32_t>(m_aTangents.size());
  const uint32_t countWidth = static_cast<uint32_t>(GetVJUnsignedWidth(n));
  // Checked before the first bit goes out. 16384 is 2 to the power 14 and takes 15 binary digits,
  // the largest width that four bits can state.
  if (n < 2 || n > kMaxHermitePoints || countWidth > 15) return 0;
  stream.WriteBit(true);
  WriteVJKindCode(stream, kQmVJHermiteCurve);
  if (!WriteVJCurveEnds(state, coEdge, m_start, m_end)) return 0;
  const double step = *GetVJBaseTolerance() / 2.0;
  WriteVJUnsignedBits(stream, countWidth, 4);
  WriteVJUnsignedBits(stream, n, countWidth);
  // Writes one width, then the entries from first up to but not including last. The width goes out
  // even for an empty range, as with the inner points of a two-point chain, because Read expects
  // it there.
  auto vectors = [&](const std::vector<QmgVector3d>& values, uint32_t width, size_t first, size_t last) {
    WriteVJUnsignedBits(stream, width, 6);
    for (size_t i = first; i < last; ++i) {
      if (width >= 31)
        values[i].Serialize(stream);
      else if (!WriteVJSignedQuantizedVector(stream, values[i], step, width))
        return false;
    }
    return true;
  };
  if (m_aPoints.size() != n || !vectors(m_aPoints, m_uiPointWidth, 1, n - 1)) return 0;
  if (!vectors(m_aTangents, m_uiTangentWidth, 0, n)) return 0;
  return 1;
}

int32_t QmVJBSplineHermiteCurve::Read(QmVJDeserialization& state) {
  QmgDeserialization& stream = state.Stream();
  uint32_t countWidth = 0, n = 0;
  if (!ReadVJUnsignedBits(stream, 4, &countWidth) || !ReadVJUnsignedBits(stream, countWidth, &n)) return 0;
  // A 15-bit count can reach 32767, so the limit has to be applied before the two vectors are
  // sized from it.
  if (n < 2 || n > kMaxHermitePoints) {
    state.SetStatus(1);
    return 0;
  }
  m_aPoints.assign(n, QmgVector3d());
  m_aTangents.assign(n, QmgVector3d());
  const double step = *GetVJBaseTolerance() / 2.0;
  auto vectors = [&](std::vector<QmgVector3d>& out, uint32_t* width, size_t first, size_t last) {
    if (!ReadVJUnsignedBits(stream, 6, width) || *width == 0) return false;
    for (size_t i = first; i < last; ++i) {
      // Widths from 31 up mean raw doubles, as in Write. These can hold NaN or infinity, which
      // would spread through the running sums in BuildCurve, so each component is checked.
      if (*width >= 31) {
        if (!out[i].Deserialize(stream)) return false;
        if (!std::isfinite(out[i].m_dX) || !std::isfinite(out[i].m_dY) || !std::isfinite(out[i].m_dZ)) return false;
      } else if (!ReadVJSignedQuantizedVector(stream, *width, step, &out[i])) {
        return false;
      }
    }
    return true;
  };
  if (!vectors(m_aPoints, &m_uiPointWidth, 1, n - 1) || !vectors(m_aTangents, &m_uiTangentWidth, 0, n)) {
    // A status set earlier is kept; 1 is recorded when there is none.
    if (state.GetStatus() == 0) state.SetStatus(1);
    return 0;
  }
  return 1;
}

