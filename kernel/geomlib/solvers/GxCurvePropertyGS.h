#pragma once
// GxCurvePropertyGS: the global search for the points of a curve property
// (the kinds of GxCurvePropertyEFO) over a parameter interval. It walks the
// box tree of the curve's evaluation cache, drops the nodes whose box (or
// whose pieces' tangent cone) cannot hold a solution of the kind, visits
// the more promising child first for the axis kinds, and on every leaf
// starts the curve's local property solve from a few seeds, after
// recording the ends that are ends of the interval or corners of the curve.
// The cache, interval, value and data are the caller's and outlive it.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/solvers/GxGlobalSolver.h"

class GxCurveCache;
class GxCurve;

class QM_GEOMLIB_API GxCurvePropertyGS : public GxGlobalSolver {
 public:
  GxCurvePropertyGS(GxCurveCache* cache, const GxExtent1d* interval, int32_t kind, const double* value,
                    const double* data);
  ~GxCurvePropertyGS() override;

  // 1 examine further, 0 discard, kGxOutOfMemory for a node without pieces.
  int MayContainSolution(const GxNodeList& list) override;
  GxStatus ChooseSplit(const GxNodeList& list, uint32_t* index, int* secondFirst) override;
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;

 private:
  // The angle of the radial direction of a point about the line for the
  // axis kinds (17 elevation, 18 signed, 19 in [0, 2 pi)); false on the
  // axis. absoluteElevation reads kind 17 with |w.R|.
  bool AngleAbout(const GxVector3d& point, bool absoluteElevation, double* angle) const;
  // Distance from the line's point to the projection of the point onto
  // the plane through it across the line.
  double AcrossDistance(const GxVector3d& point) const;
  void Record(const GxTreeNode* node, const GxSolution& found, uint32_t order);

  GxCurveCache* m_pCache;
  const GxExtent1d* m_pInterval;
  int32_t m_iKind;
  const double* m_pValue;
  const double* m_pData;
};
