/*
 * Answers for a drawing curve's geometry, interval, box and point count, either from its own curve
 * or, without one, by passing the question along the chain of referenced drawing curves. An own
 * curve takes precedence over a reference. The walks and recursions along the chain have no end
 * check of their own and rely on SetReferencedCurve refusing a chain that leads back to the
 * object. A stored interval whose end is below its start counts as unset.
 */
#include "view/QmDrwCurve.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"

QM_CHECK_IDENTITY(QmDrwCurve, QmDrwEntity);

namespace {

constexpr const char16_t* kSource = u"wire/drwentities/drwcurve";

// Both bounds are widened by the tolerance, and a NaN value fails the test.
bool stInside(double value, double low, double high, double tolerance) {
  return value >= low - tolerance && value <= high + tolerance;
}

}  // namespace

QmDrwCurve::~QmDrwCurve() = default;

uint32_t QmDrwCurve::Create(QmgCurve* curve, QmDrwCurve*& out) {
  out = new QmDrwCurve;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  if (curve != nullptr) {
    const uint32_t status = out->SetCurve(curve);
    if (status != 0) {
      QmKGeomTraceError(status, kSource, __LINE__, 0);
      // The new object has count 0, so it is deleted directly rather than released.
      delete out;
      out = nullptr;
      return status;
    }
  }
  return 0;
}

// Shared by the 2D and 3D setters, which pass their own dimension and trace source; null skips the
// dimension check and clears the curve.
uint32_t QmDrwCurve::SetCurveOfDimension(QmgCurve* curve, uint32_t dimension, const char16_t* source) {
  if (curve == m_pCurve.Get()) return 0;
  if (curve != nullptr && curve->GetDimension() != dimension) {
    QmKGeomTraceError(20, source, __LINE__, 0);
    return 20;
  }
  m_pCurve = QmgCountedPtr<QmgCurve>(curve);
  return 0;
}

uint32_t QmDrwCurve::SetCurve(QmgCurve* curve) { return SetCurveOfDimension(curve, 2, kSource); }

uint32_t QmDrwCurve::SetReferencedCurve(QmDrwCurve* curve) {
  if (curve == m_pReferencedCurve.Get()) return 0;
  // A chain that would come back here has no end.
  for (const QmDrwCurve* c = curve; c != nullptr; c = c->m_pReferencedCurve.Get()) {
    // The walk starts at the given curve itself, so a direct self-reference is caught as well as a
    // longer loop.
    if (c == this) {
      QmKGeomTraceError(20, kSource, __LINE__, 0);
      return 20;
    }
  }
  if (curve != nullptr && m_pCurve) {
    const QmgCurve* referenced = curve->GetCurve();
    if (referenced != nullptr && referenced->GetDimension() != m_pCurve->GetDimension()) {
      QmKGeomTraceError(20, kSource, __LINE__, 0);
      return 20;
    }
  }
  m_pReferencedCurve = curve;
  return 0;
}

QmgCurve* QmDrwCurve::GetCurve() const {
  for (const QmDrwCurve* c = this; c != nullptr; c = c->m_pReferencedCurve.Get())
    if (c->m_pCurve) return c->m_pCurve.Get();
  return nullptr;
}

bool QmDrwCurve::IsIntervalCurveDomain() const {
  // Without a curve or a reference, the answer is only whether the stored interval is unset.
  if (!m_pCurve) return m_pReferencedCurve ? m_pReferencedCurve->IsIntervalCurveDomain() : m_dEnd < m_dStart;
  const QmgInterval own = m_pCurve->GetInterval();
  const double a = own.m_dMin, b = own.m_dMax;
  // An unset interval stands for the curve's whole domain, provided that domain is not empty.
  if (m_dEnd < m_dStart) return !own.IsEmpty();
  // The tolerance grows with the bounds: for [0, 1000] it is 1001 * 1e-12, about 1e-9. The added 1
  // keeps it above zero when both bounds are 0.
  const double curveTolerance = (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12;
  const double storedTolerance = (std::fabs(m_dStart) + std::fabs(m_dEnd) + 1.0) * 1e-12;
  // Two intervals are equal when each contains the other. With a curve on [0, 1], a stored [0,
  // 0.5] passes the first pair of tests but fails the last, so it counts as a trimmed part.
  return stInside(m_dStart, a, b, curveTolerance) && stInside(m_dEnd, a, b, curveTolerance) &&
         stInside(a, m_dStart, m_dEnd, storedTolerance) && stInside(b, m_dStart, m_dEnd, storedTolerance);
}

QmgInterval QmDrwCurve::GetInterval() const {
  if (m_pCurve) return IsIntervalCurveDomain() ? m_pCurve->GetInterval() : QmgInterval(m_dStart, m_dEnd);
  if (m_pReferencedCurve) return m_pReferencedCurve->GetInterval();
  return QmgInterval(m_dStart, m_dEnd);
}

uint32_t QmDrwCurve::SetInterval(double start, double end) {
  if (!m_pCurve) {
    if (m_pReferencedCurve) return m_pReferencedCurve->SetInterval(start, end);
    m_dStart = start;
    m_dEnd = end;
    return 0;
  }
  const QmgInterval own = m_pCurve->GetInterval();
  const double a = own.m_dMin, b = own.m_dMax;
  const double curveTolerance = (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12;
  if (stInside(start, a, b, curveTolerance) && stInside(end, a, b, curveTolerance)) {
    m_dStart = start;
    m_dEnd = end;
    return 0;
  }
  const double givenTolerance = (std::fabs(start) + std::fabs(end) + 1.0) * 1e-12;
  // An interval that covers the whole curve is accepted without effect: on [0, 1], the pair (-1,
  // 2) returns 0.
  if (stInside(a, start, end, givenTolerance) && stInside(b, start, end, givenTolerance)) return 0;
  QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
  return 0xFFFFFFFFu;
}

uint32_t QmDrwCurve::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const {
  box.SetEmpty();
  if (!m_pCurve) {
    if (m_pReferencedCurve) m_pReferencedCurve->ComputeBoundingBox(box, matrix);
    return 0;
  }
  const QmgInterval interval = GetInterval();
  QmgBox own;
  const uint32_t status = m_pCurve->ComputeBox(&interval, &own);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  // With a matrix the corners of the box are mapped, not the curve, so a rotation can give a box
  // looser than the curve needs.
  if (matrix == nullptr)
    box = own;
  else
    QmAddDrawingBoxCorners(box, own, matrix);
  return 0;
}

uint32_t QmDrwCurve::GetTessellationPointCount(const QmGraphicParameters& parameters) const {
  if (m_pCurve) return QmGetCurveTessellationPointCount(*m_pCurve, parameters);
  return m_pReferencedCurve ? m_pReferencedCurve->GetTessellationPointCount(parameters) : 0;
}
