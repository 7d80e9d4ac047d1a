/*
 * Compares, sums and transforms geometric validation records. The comparison takes the read record
 * as this and the computed one as other, sizes its residue limits from a bounding box, then runs
 * every property through the comparison helpers of the base class, which need the tolerance table
 * to be set first. Summing merges centres by their weights and boxes by their extremes. Scaling
 * multiplies the measures itself and leaves the points and the box to the matrix transform.
 */
#include "accessor/validation/ZrGeomValProps.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/compare/QmCompareBox.h"
#include "transformation/QmMatrix.h"

namespace {

// The weight is added last because the merge needs this record's weight as it was before the sum.
// A weight without a point on the other side is still added, and a point arriving where there was
// none is taken over unchanged.
void MergeWeighted(ZrWeightedCentre& own, const ZrWeightedCentre& other) {
  if (other.m_oPoint) {
    if (!own.m_oPoint)
      own.m_oPoint = other.m_oPoint;
    else
      own.m_oPoint = MergeCentres(*own.m_oPoint, own.m_dWeight, *other.m_oPoint, other.m_dWeight);
  }
  own.m_dWeight += other.m_dWeight;
}

// Both sides count with weight 1, whatever number of points they stand for. An absent centre on
// either side leaves the present one as it is.
void MergeMean(ZrValPoint& own, const ZrValPoint& other) {
  if (!other) return;
  own = own ? MergeCentres(*own, 1.0, *other, 1.0) : *other;
}

// A flat box (max equal to min) is valid. An inverted box is not, nor is one with a NaN, since
// every comparison with NaN is false.
bool IsValidBox(const std::array<double, 6>& b) { return b[3] >= b[0] && b[4] >= b[1] && b[5] >= b[2]; }

// A part of the model's size (its box diagonal) below which a stored
// length, or that size to the power of a measure's dimension, is a
// rounding residue.
constexpr double kResidue = 1e-9;

// The diagonal of the computed record's box, or else of the read one's; 0
// without a finite box.
double ModelSize(const ZrGeomValProps& read, const ZrGeomValProps& computed) {
  // The computed box comes first. The read one serves only when the computed one is absent,
  // inverted or has a diagonal that is not finite. A box from 0,0,0 to 3,4,0 gives 5.
  for (const ZrGeomValProps* record : {&computed, &read}) {
    if (!record->m_oBox || !IsValidBox(*record->m_oBox)) continue;
    const std::array<double, 6>& b = *record->m_oBox;
    const double size = std::sqrt((b[3] - b[0]) * (b[3] - b[0]) + (b[4] - b[1]) * (b[4] - b[1]) +
                                  (b[5] - b[2]) * (b[5] - b[2]));
    if (std::isfinite(size)) return size;
  }
  return 0.0;
}

void TransformPoint(const QmMatrix& matrix, ZrValPoint& point) {
  if (!point) return;
  QmgVector3d out;
  matrix.TransformPoint(QmgVector3d((*point)[0], (*point)[1], (*point)[2]), out);
  *point = {out.m_dX, out.m_dY, out.m_dZ};
}

}  // namespace

// The distance is only an output for the caller. The verdict comes from CompareDistance, which
// gets the unscaled points and the scale separately. A distance of 0 may therefore mean a missing
// point as well as a perfect match.
bool ZrGeomValProps::ComparePoint(const ZrValPoint& read, const ZrValPoint& computed, double threshold,
                                  ETypeErrorValProps code, double& distance) {
  distance = 0.0;
  if (read && computed) {
    const double dx = (*read)[0] - (*computed)[0];
    const double dy = (*read)[1] - (*computed)[1];
    const double dz = (*read)[2] - (*computed)[2];
    distance = std::sqrt(dx * dx + dy * dy + dz * dz) * m_dScale;
  }
  return CompareDistance(read, computed, threshold, m_dScale, code);
}

// Results are joined with &= and not with &&, so a failed property does not stop the later ones
// from being compared and listed.
bool ZrGeomValProps::operator==(const ZrGeomValProps& other) {
  ClearLists();
  const ValidationThresholds* t = GetTolerances();
  if (t == nullptr) return false;
  bool ok = true;
  // Values below a part of the model's size to their dimension are
  // rounding residues (the volume of a flat body), not measures.
  const double size = ModelSize(*this, other);
  // For a model of size 1000 the limits are 1e-6 for lengths, 1e-3 for areas and 1 for volumes.
  // Without a usable box the size is 0 and so are all three limits.
  const double length = kResidue * size, area = length * size, volume = area * size;
  ok &= CompareRelative(m_dVolume, other.m_dVolume, t->Get(kThresholdVolume), kValPropVolume, volume);
  ok &= CompareRelative(m_dSurfaceArea, other.m_dSurfaceArea, t->Get(kThresholdSurfaceArea), kValPropSurfaceArea,
                        area);
  ok &= CompareRelative(m_dWettedArea, other.m_dWettedArea, t->Get(kThresholdSurfaceArea), kValPropWettedArea, area);
  ok &= CompareRelative(GetIndependentSurfaceArea(), other.GetIndependentSurfaceArea(),
                        t->Get(kThresholdIndependentSurfaceArea), kValPropIndependentSurfaceArea, area);
  ok &= CompareRelative(GetIndependentCurveLength(), other.GetIndependentCurveLength(),
                        t->Get(kThresholdIndependentCurveLength), kValPropIndependentCurveLength, length);
  // ComparePoint needs somewhere to write the distance. Each call overwrites it and nothing here
  // reads it.
  double distance = 0.0;
  ok &= ComparePoint(m_oCentreOfGravity.m_oPoint, other.m_oCentreOfGravity.m_oPoint, t->Get(kThresholdCentroid),
                     kValPropCentroid, distance);
  ok &= ComparePoint(m_oIndependentSurfaceCentroid.m_oPoint, other.m_oIndependentSurfaceCentroid.m_oPoint,
                     t->Get(kThresholdIndependentSurfaceCentroid), kValPropIndependentSurfaceCentroid, distance);
  ok &= ComparePoint(m_oIndependentCurveCentroid.m_oPoint, other.m_oIndependentCurveCentroid.m_oPoint,
                     t->Get(kThresholdIndependentCurveCentroid), kValPropIndependentCurveCentroid, distance);
  // The two point centres share one threshold and are compared with scale 1.0, not with this
  // record's scale.
  ok &= CompareDistance(m_oPointSetCentre, other.m_oPointSetCentre, t->Get(kThresholdPointSetCentroid), 1.0,
                        kValPropPointSetCentroid);
  ok &= CompareDistance(m_oIndependentPointsCentre, other.m_oIndependentPointsCentre,
                        t->Get(kThresholdPointSetCentroid), 1.0, kValPropIndependentPointCentroid);
  if (m_oBox) {
    m_aChecked.Append(kValPropBoundingBox);
    if (other.m_oBox) {
      const double threshold = t->Get(kThresholdBoundingBox);
      // Corner 0 is the minimum (entries 0 to 2) and corner 1 the maximum (entries 3 to 5). Each
      // is tested as a point, by its distance and not axis by axis.
      for (int corner = 0; corner < 2; ++corner) {
        const double dx = (*m_oBox)[3 * corner] - (*other.m_oBox)[3 * corner];
        const double dy = (*m_oBox)[3 * corner + 1] - (*other.m_oBox)[3 * corner + 1];
        const double dz = (*m_oBox)[3 * corner + 2] - (*other.m_oBox)[3 * corner + 2];
        // The negated test makes a NaN distance count as an error, which a plain "greater than"
        // would let through.
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) <= threshold)) {
          m_aErrors.Append(kValPropBoundingBox);
          ok = false;
        }
      }
    }
  }
  ok &= CompareCount(m_uiFacets, other.m_uiFacets, kValPropNumberOfFacets);
  ok &= CompareCount(m_uiSegments, other.m_uiSegments, kValPropNumberOfSegments);
  ok &= CompareCount(m_uiIndependentPoints, other.m_uiIndependentPoints, kValPropNumberOfIndependentPoints);
  return ok;
}

ZrGeomValProps& ZrGeomValProps::operator+=(const ZrGeomValProps& other) {
  m_dVolume += other.m_dVolume;
  m_dSurfaceArea += other.m_dSurfaceArea;
  m_dWettedArea += other.m_dWettedArea;
  MergeWeighted(m_oCentreOfGravity, other.m_oCentreOfGravity);
  MergeWeighted(m_oIndependentSurfaceCentroid, other.m_oIndependentSurfaceCentroid);
  MergeWeighted(m_oIndependentCurveCentroid, other.m_oIndependentCurveCentroid);
  m_uiIndependentPoints += other.m_uiIndependentPoints;
  m_uiFacets += other.m_uiFacets;
  m_uiSegments += other.m_uiSegments;
  MergeMean(m_oIndependentPointsCentre, other.m_oIndependentPointsCentre);
  MergeMean(m_oPointSetCentre, other.m_oPointSetCentre);
  if (other.m_oBox) {
    if (!m_oBox) {
      m_oBox = other.m_oBox;
    } else {
      // Two valid boxes are united and a valid one replaces an inverted one. A valid box is left
      // alone when the other is inverted, so that reversed extremes never widen it.
      const bool ownValid = IsValidBox(*m_oBox);
      const bool otherValid = IsValidBox(*other.m_oBox);
      if (ownValid && otherValid) {
        for (int k = 0; k < 3; ++k) {
          (*m_oBox)[k] = std::fmin((*m_oBox)[k], (*other.m_oBox)[k]);
          (*m_oBox)[k + 3] = std::fmax((*m_oBox)[k + 3], (*other.m_oBox)[k + 3]);
        }
      } else if (otherValid) {
        m_oBox = other.m_oBox;
      } else if (!ownValid) {
        // Two inverted boxes give one fixed inverted box (min x 1, max x -1), which IsValidBox
        // rejects again in later sums.
        m_oBox = std::array<double, 6>{1.0, 0.0, 0.0, -1.0, 0.0, 0.0};
      }
    }
  }
  return *this;
}

void ZrGeomValProps::Scale(double s) {
  m_dVolume *= s * s * s;
  m_dSurfaceArea *= s * s;
  m_dWettedArea *= s * s;
  // These weights are the independent area and curve length themselves, so they scale as measures:
  // with s = 2 the area grows by 4 and the length by 2.
  m_oIndependentSurfaceCentroid.m_dWeight *= s * s;
  m_oIndependentCurveCentroid.m_dWeight *= s;
  QmMatrix scaling;
  scaling.ScaleAxes(s);
  Transform(scaling);
}

// Only positions change here. Volume, areas, lengths and weights stay as they are, so a change of
// unit has to go through Scale.
void ZrGeomValProps::Transform(const QmMatrix& matrix) {
  TransformPoint(matrix, m_oCentreOfGravity.m_oPoint);
  TransformPoint(matrix, m_oIndependentSurfaceCentroid.m_oPoint);
  TransformPoint(matrix, m_oIndependentCurveCentroid.m_oPoint);
  TransformPoint(matrix, m_oIndependentPointsCentre);
  TransformPoint(matrix, m_oPointSetCentre);
  if (!m_oBox) return;
  QmgAxis2Placement placement;
  QmgVector3d scale;
  // The points have already been moved when this returns, so only the box keeps its old
  // coordinates.
  if (!matrix.GetAxisPlacementAndScale(placement, &scale, true)) return;
  const std::array<double, 6>& b = *m_oBox;
  QmgBox box(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double factors[3] = {scale.m_dX, scale.m_dY, scale.m_dZ};
  QmKernelTools::Compare::TransformBox(box, placement, factors);
  m_oBox = std::array<double, 6>{box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                                 box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
}
