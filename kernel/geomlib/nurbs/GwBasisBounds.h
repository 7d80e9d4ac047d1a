#pragma once
// The peak of one basis function N(i, p) over its support and its lower
// and upper bounds on each span of the support (N rises up to its peak and
// falls after it, so the bounds are values at span ends). The peak search
// is bounded: a scan of at most 10 p steps, then at most 20 Newton
// attempts of at most 20 steps each, each attempt on a bracket a tenth of
// the last one.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwRecords.h"

// 0 with the peak value and its parameter; 1 with kGwErrorBasisIndex,
// kGwErrorBadKnots (support not finite, not sorted or empty),
// kGwErrorBadParameter (tolerance not finite or not positive),
// kGwErrorZeroCurvature or kGwErrorNoConvergence.
QM_GEOMLIB_API int GwFindBasisFunctionMaximum(const GwKnotVector* knots, uint32_t i, uint32_t p, double tol,
                                              double* value, double* parameter);
// lower[k] and upper[k] for the spans k = 0..p of the support, span k being
// [knots[i+k], knots[i+k+1]]; the peak's parameter.
QM_GEOMLIB_API int GwBasisFunctionSpanBounds(const GwKnotVector* knots, uint32_t i, uint32_t p, double tol,
                                             double* lower, double* upper, double* peakParameter);
