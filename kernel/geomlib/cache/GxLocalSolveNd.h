#pragma once
// GxLocalSolveNd: a damped Newton iteration for n functions of n unknowns,
// inside an optional box of parameter intervals. The caller fills the
// members on its stack and calls Solve; residuals and steps are measured as
// sums of absolute values. Arrays of up to 10 unknowns and matrices up to
// 6 x 6 live inline, so the usual problems allocate nothing.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

// n functions of n unknowns: at the parameters, the n values, the n x n
// Jacobian (row i the partials of value i) and a flag that ends the solve
// at this point.
class QM_GEOMLIB_API GxEvalNFunctionsObject {
 public:
  virtual ~GxEvalNFunctionsObject();
  virtual GxStatus Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                            bool& done) = 0;
};

// Forward differences for function objects without an analytic Jacobian:
// column i from a step h = (|xi| + 1) x 1e-6 in xi. The first failed
// evaluation answers its status.
QM_GEOMLIB_API GxStatus GxComputeJacobianByDifferences(GxEvalNFunctionsObject& function,
                                                       const GxTA<double>& parameters, const GxTA<double>& values,
                                                       GxTA<double>& jacobian);

class QM_GEOMLIB_API GxLocalSolveNd {
 public:
  // Result codes.
  static constexpr int32_t kAtStart = 0;
  static constexpr int32_t kConverged = 1;
  static constexpr int32_t kFailed = 4;

  GxEvalNFunctionsObject* m_pFunction = nullptr;
  // Residual tolerance: a start below it is accepted; steps below its
  // square end the iteration.
  double m_dTolerance = 1e-12;
  // The acceptance tolerance of the last solve.
  double m_dAcceptance = 0.0;
  uint32_t m_uiMaxIterations = 100;
  // The box of n intervals, or null; an empty interval leaves its
  // variable free.
  const GxTA<GxExtent1d>* m_pDomain = nullptr;
  // 1: stop after more than two iterations whose clamp hit every bound; 0:
  // stop once more variables than the limit hit a bound with a step above
  // a thousandth of their interval.
  int32_t m_iBoundMode = 0;
  uint32_t m_uiBoundLimit = 0;
  // Divide a step that does not lower the residual by 10, then try one
  // step backwards.
  int32_t m_iStepReduction = 1;
  uint32_t m_uiIterations = 0;
  int32_t m_iResult = kFailed;
  // Set when the last solve ended because its steps kept pushing against
  // the box (the bound test above), whatever the verdict.
  bool m_bStoppedOnBound = false;

  // Always kGxSuccess once a verdict is reached (solved flag and result
  // code tell which); kGxBadArgument without a function object.
  GxStatus Solve(const GxTA<double>& start, double acceptance, bool* solved, GxTA<double>& point);
};
