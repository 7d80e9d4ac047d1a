/*
 * Builds and copies tessellation requests and settles the chord height they ask for. A chord
 * height of 0 stands for not yet settled: DeriveChordHeight then fills it from the model's box or
 * the absolute value, while SetChordFromBox overwrites it whatever it was. Both measure the box
 * with BoxDiagonal. A request built from values gets a face array of its own; a copy shares the
 * source's, so tessellations stored through one are seen by the other.
 */
#include "tessellation/QmGraphicParameters.h"

#include "tessellation/tessellationi/QmEdgeTessellationMap.h"

#include <cmath>

#include "base/QmuMallocException.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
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
  // No array is made here: the copy takes the source's, so an allocation would be dropped at once.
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
  m_uiFacesLeftOut = other.m_uiFacesLeftOut;
  m_uiFlags = other.m_uiFlags;
  for (int i = 0; i < 4; ++i) m_aucOptions[i] = other.m_aucOptions[i];
  m_pPreviousResult = other.m_pPreviousResult;
  m_pEdgeMap = other.m_pEdgeMap;
  m_pFaceTessellations = other.m_pFaceTessellations;
  m_pWireframeTessellation = other.m_pWireframeTessellation;
}

double QmGraphicParameters::BoxDiagonal(const QmgBox& box) {
  if (!box.IsValid()) return 1.0;
  const double dx = box.m_max.m_dX - box.m_min.m_dX;
  const double dy = box.m_max.m_dY - box.m_min.m_dY;
  const double dz = box.m_max.m_dZ - box.m_min.m_dZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void QmGraphicParameters::SetChordFromBox(const QmgBox& box) {
  m_oReferenceBox = box;
  // With the default divisor of 600, a diagonal of 1200 gives a chord height of 2.
  m_dChordHeight = BoxDiagonal(box) / m_dDivisor;
}

uint32_t QmGraphicParameters::DeriveChordHeight(const QmgBox& modelBox, bool& derived, const char16_t* item) {
  derived = false;
  // A value already set wins, so a second call after a non-zero result keeps it and reports
  // derived as false.
  if (m_dChordHeight != 0.0) return 0;
  derived = true;
  const double diagonal = BoxDiagonal(modelBox);
  m_oReferenceBox = modelBox;
  if ((m_uiFlags & kAbsoluteChordFlag) == 0) {
    m_dChordHeight = diagonal / m_dDivisor;
    return 0;
  }
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(m_dAbsoluteChordHeight > 0.0)) {
    QmKGeomTraceError(200, u"tessellation/graphicparameters", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  const double ratio = diagonal / m_dAbsoluteChordHeight;
  const char16_t* report = nullptr;
  // The ratio just picks the warning: a diagonal of 10 with a chord of 0.5 gives 20, is reported
  // as very low, and 0.5 is still used.
  if (ratio < 50.0)
    report = u"Very low level of detail for tessellation\n";
  else if (ratio > 10000.0)
    report = u"Very high level of detail for tessellation\n";
  if (report != nullptr && g_PrintFunctions.m_warning != nullptr)
    g_PrintFunctions.m_warning(item != nullptr && item[0] != u'\0' ? item : nullptr, u"%s", report);
  m_dChordHeight = m_dAbsoluteChordHeight;
  return 0;
}

void QmGraphicParameters::ScaleTessellationPoints(double factor) {
  QmArrayOfTessData* faces = GetFaceTessellations();
  if (faces == nullptr) return;
  for (uint32_t i = 0; i < faces->GetCount(); ++i) {
    QmTessData* item = faces->GetAt(i);
    if (item == nullptr) continue;
    if (QmPoolOfPoints* pool = item->GetPoolOfPoints(); pool != nullptr) pool->Scale(factor);
    // Stops after the first tessellation present: the others use the same pool, and scaling it
    // once per face would apply the factor several times.
    return;
  }
}
