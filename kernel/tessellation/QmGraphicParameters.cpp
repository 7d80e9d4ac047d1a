#include "tessellation/QmGraphicParameters.h"

#include <cmath>

#include "base/QmuMallocException.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmTessData.h"

namespace {
// The pool gives null when it has no memory; a request is never built
// without its face array.
QmArrayOfTessData* NewFaceArray() {
  QmArrayOfTessData* array = new QmArrayOfTessData;
  if (array == nullptr) throw QmuMallocException{sizeof(QmArrayOfTessData)};
  return array;
}
}  // namespace

QmGraphicParameters::QmGraphicParameters() : m_pFaceTessellations(NewFaceArray()) {}

QmGraphicParameters::QmGraphicParameters(double divisor, double angleDegrees, uint32_t flags)
    : m_dDivisor(divisor), m_dAngle(angleDegrees), m_uiFlags(flags), m_pFaceTessellations(NewFaceArray()) {}

QmGraphicParameters::QmGraphicParameters(const QmGraphicParameters& other) : QmMemoryManageableObject(other) {
  CopyValues(other);
}

QmGraphicParameters& QmGraphicParameters::operator=(const QmGraphicParameters& other) {
  if (this != &other) {
    QmMemoryManageableObject::operator=(other);
    CopyValues(other);
  }
  return *this;
}

QmGraphicParameters::~QmGraphicParameters() = default;

void QmGraphicParameters::CopyValues(const QmGraphicParameters& other) {
  m_dDivisor = other.m_dDivisor;
  m_oReferenceBox = other.m_oReferenceBox;
  m_dChordHeight = other.m_dChordHeight;
  m_dAngle = other.m_dAngle;
  m_dThirdTolerance = other.m_dThirdTolerance;
  m_dAbsoluteChordHeight = other.m_dAbsoluteChordHeight;
  m_dMergeDistance = other.m_dMergeDistance;
  m_dSecondChordValue = other.m_dSecondChordValue;
  m_uiFaceSkipStatus = other.m_uiFaceSkipStatus;
  m_uiFlags = other.m_uiFlags;
  for (int i = 0; i < 4; ++i) m_aucOptions[i] = other.m_aucOptions[i];
  m_pPreviousResult = other.m_pPreviousResult;
  m_pEdgeMap = other.m_pEdgeMap;
  m_pFaceTessellations = other.m_pFaceTessellations;
}

void QmGraphicParameters::SetChordFromBox(const QmgBox& box) {
  const double dx = box.m_max.m_dX - box.m_min.m_dX;
  const double dy = box.m_max.m_dY - box.m_min.m_dY;
  const double dz = box.m_max.m_dZ - box.m_min.m_dZ;
  m_oReferenceBox = box;
  m_dChordHeight = std::sqrt(dx * dx + dy * dy + dz * dz) / m_dDivisor;
}
