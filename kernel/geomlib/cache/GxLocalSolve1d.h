#pragma once
// GxLocalSolve1d: Newton's method for one function of one variable, with
// damping, clamping to a domain or wrapping around a periodic one, a
// bracket of the best values of both signs finished by bisection, and a
// switch to a derivative-based Brent search when the iterates show a
// local maximum (mode 2) or minimum (mode 3). The caller fills the members
// on its stack and calls Solve; nothing is allocated.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

// One function of one variable: at t, the value, the derivative and a flag
// that ends the solve at this point.
class QM_GEOMLIB_API GxEvalFunctionObject {
 public:
  virtual ~GxEvalFunctionObject();
  virtual GxStatus Evaluate(double t, double& value, double& derivative, bool& done) = 0;
};

class QM_GEOMLIB_API GxLocalSolve1d {
 public:
  // Result codes.
  static constexpr int32_t kSolved = 0;
  static constexpr int32_t kConvergedAfterLoop = 1;
  static constexpr int32_t kAtDomainEnd = 2;
  static constexpr int32_t kNotConverged = 4;
  // Modes.
  static constexpr int32_t kPlainRoot = 0;
  static constexpr int32_t kAcceptAtLoopEnd = 1;
  static constexpr int32_t kWatchMaximum = 2;
  static constexpr int32_t kWatchMinimum = 3;

  int32_t m_iBounded = 0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  int32_t m_iMode = kPlainRoot;
  GxEvalFunctionObject* m_pFunction = nullptr;
  double m_dTolerance = 1e-12;
  double m_dSecondTolerance = 0.0;
  uint32_t m_uiMaxIterations = 100;
  uint32_t m_uiClampLimit = 2;
  int32_t m_iPeriodic = 0;

  // The bracket: best values of each sign seen.
  bool m_bNegativeSeen = false;
  double m_dBestNegative = -1e20;
  double m_dBestNegativeAt = 0.0;
  bool m_bPositiveSeen = false;
  double m_dBestPositive = 1e20;
  double m_dBestPositiveAt = 0.0;

  struct Iterate {
    double t = 0.0;
    double f = 0.0;
    double df = 0.0;
  };
  // Current, previous, and the one before.
  Iterate m_aHistory[3];

  uint32_t m_uiIterations = 0;
  uint32_t m_uiLowClamps = 0;
  uint32_t m_uiHighClamps = 0;
  double m_dFinalValue = 0.0;
  int32_t m_iResult = kNotConverged;

  // kGxDegenerate for a start outside a bounded domain (or not finite);
  // kGxBadArgument when evaluations fail or a step cannot be shrunk into
  // the domain; kGxSuccess otherwise (found flag and result code tell).
  GxStatus Solve(double start, double secondTolerance, bool* found, double* result);
  // Bisection between a point of negative and one of positive value, at
  // most depth halvings.
  GxStatus Bisect(uint32_t depth, double tNegative, double tPositive, double fNegative, double fPositive,
                  double* t, double* value);
  // Brent's search with derivatives for the extremum inside [a, b] from
  // the inner point; tolerance |x| x factor + 1e-12.
  GxStatus RefineExtremum(double a, double b, double inner, double factor, bool maximize, double* t,
                          double* value);

 private:
  GxStatus Eval(double t, double& value, double& derivative, bool& done);
};
