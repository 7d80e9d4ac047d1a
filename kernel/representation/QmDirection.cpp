/*
 * Keeps a direction vector, an optional owned origin and a curve together. The constructor and
 * SetDirection store the vector and origin first, then build the line from the stored values
 * through MakeLine and pass it to SetCurve.
 */
#include "representation/QmDirection.h"

#include <cstdlib>
#include <cstring>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgLine.h"

QM_CHECK_IDENTITY(QmDirection, QmCurve);

namespace {
// The straight line through the origin (null: 0, 0, 0) along the
// direction.
uint32_t MakeLine(const double direction[3], const double* origin, QmgCountedPtr<QmgCurve>& out) {
  const QmgVector3d point = origin != nullptr ? QmgVector3d(origin[0], origin[1], origin[2]) : QmgVector3d(0, 0, 0);
  return QmgLine::Create(point, QmgVector3d(direction[0], direction[1], direction[2]), &out);
}
}  // namespace

QmDirection::QmDirection(const double direction[3], double* origin, QmgCurve* curve)
    : QmCurve(curve, nullptr), m_pOrigin(origin) {
  std::memcpy(m_adDirection, direction, sizeof m_adDirection);
  // A given curve is kept as it is; the line is built just for a null one.
  if (curve != nullptr) return;
  QmgCountedPtr<QmgCurve> line;
  if (MakeLine(m_adDirection, m_pOrigin, line) == 0 && line) SetCurve(line.Get());
}

QmDirection::QmDirection(const QmDirection& other) : QmCurve(other) {
  std::memcpy(m_adDirection, other.m_adDirection, sizeof m_adDirection);
  if (other.m_pOrigin != nullptr) {
    // Both objects free their origin, so the copy needs its own buffer, from malloc to match the
    // free in the destructor.
    m_pOrigin = static_cast<double*>(std::malloc(3 * sizeof(double)));
    if (m_pOrigin != nullptr) std::memcpy(m_pOrigin, other.m_pOrigin, 3 * sizeof(double));
  }
}

QmDirection::~QmDirection() { std::free(m_pOrigin); }

QmDirection* QmDirection::Clone() const { return new QmDirection(*this); }

uint32_t QmDirection::SetDirection(const double direction[3], double* origin) {
  // Passing the buffer already held must not free it, since it is stored again and read by
  // MakeLine.
  if (origin != m_pOrigin) std::free(m_pOrigin);
  m_pOrigin = origin;
  std::memcpy(m_adDirection, direction, sizeof m_adDirection);
  QmgCountedPtr<QmgCurve> line;
  const uint32_t status = MakeLine(m_adDirection, m_pOrigin, line);
  if (status != 0) return status;
  SetCurve(line.Get());
  return 0;
}
