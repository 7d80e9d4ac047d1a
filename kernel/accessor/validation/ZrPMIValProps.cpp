/*
 * Clears, compares, sums and scales the validation values of markups. The comparison fills the
 * lists of the read record and needs a tolerance table, while summing keeps only what can be
 * added.
 */
#include "accessor/validation/ZrPMIValProps.h"

namespace {

void ScalePoint(ZrValPoint& point, double s) {
  if (point)
    for (double& c : *point) c *= s;
}

}  // namespace

void ZrPMIValProps::ClearValues() {
  m_dLinkedArea = m_dLinkedLength = m_dDrawnLength = m_dDrawnArea = 0.0;
  m_uiSegmentCount = m_uiTriangleCount = 0;
  m_oLineCentre.reset();
  m_oAreaCentre.reset();
  m_sUnicodeText.clear();
}

// No model size is at hand, so unlike the geometric record no residue limit is passed for the
// measures. A failed property does not stop the later ones from being compared.
bool ZrPMIValProps::operator==(const ZrPMIValProps& other) {
  ClearLists();
  const ValidationThresholds* t = GetTolerances();
  if (t == nullptr) return false;
  bool ok = true;
  ok &= CompareRelative(m_dLinkedArea, other.m_dLinkedArea, t->Get(kThresholdAffectedArea), kValPropAffectedArea);
  ok &= CompareRelative(m_dLinkedLength, other.m_dLinkedLength, t->Get(kThresholdAffectedCurveLength),
                        kValPropAffectedCurveLength);
  ok &= CompareRelative(m_dDrawnLength, other.m_dDrawnLength, t->Get(kThresholdCurveLength), kValPropCurveLength);
  ok &= CompareRelative(m_dDrawnArea, other.m_dDrawnArea, t->Get(kThresholdArea), kValPropArea);
  // Both centres are compared with scale 1.0, so the record's own scale does not enter.
  ok &= CompareDistance(m_oLineCentre, other.m_oLineCentre, t->Get(kThresholdCurveCentroid), 1.0,
                        kValPropCurveCentroid);
  ok &= CompareDistance(m_oAreaCentre, other.m_oAreaCentre, t->Get(kThresholdSurfaceCentroid), 1.0,
                        kValPropSurfaceCentroid);
  ok &= CompareCount(m_uiSegmentCount, other.m_uiSegmentCount, kValPropPMINumberOfSegments);
  ok &= CompareCount(m_uiTriangleCount, other.m_uiTriangleCount, kValPropPMINumberOfFacets);
  return ok;
}

ZrPMIValProps& ZrPMIValProps::operator+=(const ZrPMIValProps& other) {
  m_dLinkedArea += other.m_dLinkedArea;
  m_dLinkedLength += other.m_dLinkedLength;
  m_dDrawnLength += other.m_dDrawnLength;
  m_dDrawnArea += other.m_dDrawnArea;
  m_uiSegmentCount += other.m_uiSegmentCount;
  m_uiTriangleCount += other.m_uiTriangleCount;
  // The centres go even when other is empty, so a centre for the sum has to be set after the last
  // addition.
  m_oLineCentre.reset();
  m_oAreaCentre.reset();
  return *this;
}

// The segment and triangle counts do not depend on size and stay.
void ZrPMIValProps::Scale(double s) {
  m_dLinkedArea *= s * s;
  m_dDrawnArea *= s * s;
  m_dLinkedLength *= s;
  m_dDrawnLength *= s;
  ScalePoint(m_oLineCentre, s);
  ScalePoint(m_oAreaCentre, s);
}
