/*
 * Ties each dimension class to its base through an identity check and defines the copying, the
 * destructors and the decoding of the dual value mode they share.
 */
#include "markup/QmKRiDimensionCV5.h"

QM_CHECK_IDENTITY(QmKRiDimensionCV5, QmKRiLink);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Angle, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Foreshortened, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Ordinate, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Linear, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearDistance, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearLength, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearCurvilinear, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearRadius, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearDiameter, QmKRiDimensionCV5Linear);

// The list is explicit, so a new member has to be added here to be copied. m_pValue and
// m_pDualValue are left out and start empty in the copy; the derived classes' defaulted copy
// constructors come through here as well.
QmKRiDimensionCV5::QmKRiDimensionCV5(const QmKRiDimensionCV5& other)
    : QmKRiLink(other),
      QmDimensionLineParts(other),
      m_bValueFlipped(other.m_bValueFlipped),
      m_dScale(other.m_dScale),
      m_bValueWiderThanLine(other.m_bValueWiderThanLine) {}

QmKRiDimensionCV5::~QmKRiDimensionCV5() = default;

// For example 1003 and 2003 both give 3, while 5 stays 5. The bounds 1000 and 2000 themselves are
// returned unchanged.
uint32_t QmKRiDimensionCV5::GetBaseDualMode(uint32_t mode) {
  if (mode >= 1001 && mode <= 1999) return mode - 1000;
  if (mode > 2000) return mode - 2000;
  return mode;
}
QmKRiDimensionCV5Angle::~QmKRiDimensionCV5Angle() = default;
QmKRiDimensionCV5Foreshortened::~QmKRiDimensionCV5Foreshortened() = default;
QmKRiDimensionCV5Ordinate::~QmKRiDimensionCV5Ordinate() = default;
QmKRiDimensionCV5Linear::~QmKRiDimensionCV5Linear() = default;
QmKRiDimensionCV5LinearDistance::~QmKRiDimensionCV5LinearDistance() = default;
QmKRiDimensionCV5LinearLength::~QmKRiDimensionCV5LinearLength() = default;
QmKRiDimensionCV5LinearCurvilinear::~QmKRiDimensionCV5LinearCurvilinear() = default;
QmKRiDimensionCV5LinearRadius::~QmKRiDimensionCV5LinearRadius() = default;
QmKRiDimensionCV5LinearDiameter::~QmKRiDimensionCV5LinearDiameter() = default;
