/*
 * Copies a request's kind lists at construction, then compares holders list by list without going
 * back to the options.
 */
#include "zrlibwrapper/QmCurveSurfaceTypesHolder.h"

#include "representation/QmCopyAndConvertOptions.h"

QmCurveSurfaceTypesHolder::QmCurveSurfaceTypesHolder(const QmCopyAndConvertOptions& options) {
  // A null pointer is not recorded as such; the member just keeps its default state, which
  // HasSameLists then compares.
  if (options.curveKinds != nullptr) m_oCurveKinds = *options.curveKinds;
  if (options.surfaceKinds != nullptr) m_oSurfaceKinds = *options.surfaceKinds;
  if (options.thirdKinds != nullptr) m_oThirdKinds = *options.thirdKinds;
}

QmCurveSurfaceTypesHolder::~QmCurveSurfaceTypesHolder() = default;

bool QmCurveSurfaceTypesHolder::HasSameLists(const QmCurveSurfaceTypesHolder& other) const {
  return m_oCurveKinds == other.m_oCurveKinds && m_oSurfaceKinds == other.m_oSurfaceKinds &&
         m_oThirdKinds == other.m_oThirdKinds;
}
