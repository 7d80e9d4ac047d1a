/*
 * Keeps an optional 3D point in a buffer that each copy duplicates and the destructor gives to
 * free, so a buffer handed to the constructor must come from malloc.
 */
#include "representation/QmPoint.h"

#include <cstdlib>
#include <cstring>

QM_CHECK_IDENTITY(QmPoint, QmRepresentationItem);

QmPoint::QmPoint(const QmPoint& other) : QmRepresentationItem(other) {
  if (other.m_pCoordinates == nullptr) return;
  m_pCoordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  if (m_pCoordinates != nullptr) std::memcpy(m_pCoordinates, other.m_pCoordinates, 3 * sizeof(double));
}

QmPoint::~QmPoint() { std::free(m_pCoordinates); }

QmPoint* QmPoint::Clone() const { return new QmPoint(*this); }

uint32_t QmPoint::ComputeBoundingBox(QmgBox& box, int32_t) {
  // Emptied first, so the caller's old box never leaks into the result.
  box.SetEmpty();
  if (m_pCoordinates != nullptr) box.Extend(QmgVector3d(m_pCoordinates[0], m_pCoordinates[1], m_pCoordinates[2]));
  return 0;
}

uint32_t QmPoint::Accept(ZRVQVisitor& visitor) {
  const HoldDuringCall hold(*this);
  const uint32_t code = QmRepresentationItem::Accept(visitor);
  if (code != 0) return code;
  return AcceptAs(visitor, QmItemVisitKind::Point);
}
