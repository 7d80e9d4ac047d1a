/*
 * Keeps a converted B-rep together with the request that produced it, and decides whether another
 * request may use it. The record owns its B-rep alone but shares the kind lists through a counted
 * holder, into which its options point. Clone therefore copies the B-rep and passes the holder on.
 */
#include "zrlibwrapper/QmGxBrepPointer.h"

#include <cmath>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/topology/GxBrep.h"

namespace {

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-12; }

// The options' kind lists pointed at the holder's copies (the caller's
// lists need not outlive the record); a list not given stays null.
void PointAtHeldLists(QmCopyAndConvertOptions& options, QmCurveSurfaceTypesHolder* kinds) {
  options.progress = nullptr;
  if (kinds == nullptr) {
    options.surfaceKinds = options.curveKinds = options.thirdKinds = nullptr;
    return;
  }
  if (options.surfaceKinds != nullptr) options.surfaceKinds = &kinds->m_oSurfaceKinds;
  if (options.curveKinds != nullptr) options.curveKinds = &kinds->m_oCurveKinds;
  if (options.thirdKinds != nullptr) options.thirdKinds = &kinds->m_oThirdKinds;
}

}  // namespace

QmGxBrepPointer::QmGxBrepPointer(GxBrep* brep, const QmCopyAndConvertOptions& options,
                                 QmCurveSurfaceTypesHolder* kinds)
    : QmgAdditionalData(kQmGxBrepPointerKind, 1, 0), m_pBrep(brep), m_oOptions(options), m_pKinds(kinds) {
  // The options were copied with the caller's list pointers; m_pKinds keeps the holder, and so the
  // new targets, alive as long as the record.
  PointAtHeldLists(m_oOptions, kinds);
}

QmGxBrepPointer::~QmGxBrepPointer() { delete m_pBrep; }

QmgAdditionalData* QmGxBrepPointer::Clone() const {
  GxBrep* copy = nullptr;
  if (m_pBrep != nullptr) {
    copy = new (m_pBrep->GetContext() != nullptr ? GxBridgeContext() : nullptr) GxBrep(*m_pBrep);
    if (copy == nullptr) return nullptr;
    // A constructor cannot return a failure, so an incomplete copy shows only in its status.
    if (copy->GetCopyStatus() != kGxSuccess) {
      delete copy;
      return nullptr;
    }
  }
  // From here the clone owns the copy; it is deleted by hand only when no clone came about.
  auto* clone = new QmGxBrepPointer(copy, m_oOptions, m_pKinds.Get());
  if (clone == nullptr) {
    delete copy;
    return nullptr;
  }
  // The constructor sets fixed kind and flags, which may differ from this record's.
  clone->m_uiKind = m_uiKind;
  clone->m_ucCloneFlag = m_ucCloneFlag;
  clone->m_ucWrittenFlag = m_ucWrittenFlag;
  return clone;
}

bool QmGxBrepPointer::SameRequest(const QmCopyAndConvertOptions& a, const QmCurveSurfaceTypesHolder* kindsA,
                                  const QmCopyAndConvertOptions& b, const QmCurveSurfaceTypesHolder* kindsB) {
  // The progress and list pointers are left out: lists are judged by content below.
  const bool fieldsEqual =
      a.keepPartialResult == b.keepPartialResult && a.conversionByteA == b.conversionByteA &&
      a.conversionByteB == b.conversionByteB && a.conversionWordC == b.conversionWordC &&
      a.conversionWordD == b.conversionWordD && Near(a.tolerance, b.tolerance) &&
      a.shrinkGeometry == b.shrinkGeometry && a.continueOnConversionError == b.continueOnConversionError &&
      a.clampUVCurves == b.clampUVCurves && a.splitWhenNeeded == b.splitWhenNeeded &&
      a.alwaysSplit == b.alwaysSplit && a.reserved == b.reserved &&
      a.computeMissingUVCurves == b.computeMissingUVCurves && a.computeMissing3DCurves == b.computeMissing3DCurves &&
      Near(a.unitFactor, b.unitFactor) && Near(a.targetScale, b.targetScale) &&
      a.processContextSurfaces == b.processContextSurfaces && a.duplicateSharedGeometry == b.duplicateSharedGeometry;
  if (!fieldsEqual) return false;
  // Also covers two null holders; a single null one fails the next test.
  if (kindsA == kindsB) return true;
  return kindsA != nullptr && kindsB != nullptr && kindsA->HasSameLists(*kindsB);
}
