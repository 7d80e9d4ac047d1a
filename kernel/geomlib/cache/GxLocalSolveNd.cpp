/*
 * Solves n equations in n unknowns by damped Newton steps, and offers forward differences as a
 * source of derivatives. Solve evaluates the start, then repeats: compute a step, try it at
 * shrinking lengths inside the box, and take over the trial's values and Jacobian with its point,
 * so an accepted trial is not evaluated again. The point x and its residual r advance together, so
 * whichever test ends the loop, the closing comparison judges the point that is returned.
 */
#include "geomlib/cache/GxLocalSolveNd.h"

#include <algorithm>
#include <cmath>

#include "geomlib/surfaces/GxDenseMatrix.h"

GxEvalNFunctionsObject::~GxEvalNFunctionsObject() = default;

namespace {

constexpr uint32_t kInlineVector = 10;
constexpr uint32_t kInlineMatrix = 36;

// An array on inline storage that grows onto the heap beyond it.
template <uint32_t N>
struct InlineArray {
  double buffer[N] = {};
  GxTA<double> array{buffer, N};
  bool Resize(uint32_t n) {
    array.SetSize(n);
    return array.GetCount() == n;
  }
};

// Element copy that keeps the destination's inline storage.
void stCopy(GxTA<double>& to, const GxTA<double>& from) {
  for (uint32_t i = 0; i < to.GetCount() && i < from.GetCount(); ++i) to[i] = from[i];
}

double stL1(const GxTA<double>& v) {
  double sum = 0.0;
  for (uint32_t i = 0; i < v.GetCount(); ++i) sum += std::fabs(v[i]);
  return sum;
}

// The Newton step: the n x n system a x = b (a row by row) solved by the
// library's LU decomposition, b becoming x. kGxBadArgument for a singular
// system (a pivot that had to be replaced) or a non-finite step, with b
// untouched.
GxStatus SolveStep(uint32_t n, const GxTA<double>& a, GxTA<double>& b) {
  if (a.GetCount() < n * n || b.GetCount() < n) return kGxBadArgument;
  GxDenseMatrix m(n, n);
  if (!m.IsAllocated()) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t k = 0; k < n; ++k) m[i][k] = a[i * n + k];
  InlineArray<kInlineVector> rhs, x;
  if (!rhs.Resize(n)) return kGxOutOfMemory;
  stCopy(rhs.array, b);
  if (GxSolveLinearSystem(m, rhs.array, &x.array) != kGxSuccess) return kGxBadArgument;
  for (uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(x.array[i])) return kGxBadArgument;
  stCopy(b, x.array);
  return kGxSuccess;
}

}  // namespace

// The values must be the function's result at the unshifted parameters; the function is then
// called once per unknown. An Evaluate that calls this on its own object is re-entered and must
// tell the nested calls from the outer one.
GxStatus GxComputeJacobianByDifferences(GxEvalNFunctionsObject& function, const GxTA<double>& parameters,
                                       const GxTA<double>& values, GxTA<double>& jacobian) {
  const uint32_t n = parameters.GetCount();
  if (values.GetCount() < n) return kGxBadArgument;
  jacobian.SetSize(n * n);
  InlineArray<kInlineVector> x;
  InlineArray<kInlineVector> shifted;
  InlineArray<kInlineMatrix> unused;
  if (jacobian.GetCount() != n * n || !x.Resize(n) || !shifted.Resize(n)) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) x.array[i] = parameters[i];
  for (uint32_t i = 0; i < n; ++i) {
    // The added 1 keeps the step from vanishing near zero: x = 0 gives 1e-6, x = 99 gives 1e-4.
    double h = (std::fabs(x.array[i]) + 1.0) * 1e-6;
    if (std::fabs(h) < 1e-7) h = 1e-6;
    const double saved = x.array[i];
    x.array[i] = saved + h;
    bool done = false;
    const GxStatus status = function.Evaluate(x.array, shifted.array, unused.array, done);
    x.array[i] = saved;
    if (status != kGxSuccess) return status;
    if (shifted.array.GetCount() < n) return kGxBadArgument;
    for (uint32_t r = 0; r < n; ++r) jacobian[r * n + i] = (shifted.array[r] - values[r]) / h;
  }
  return kGxSuccess;
}

GxStatus GxLocalSolveNd::Solve(const GxTA<double>& start, double acceptance, bool* solved, GxTA<double>& point) {
  if (solved != nullptr) *solved = false;
  m_dAcceptance = acceptance;
  m_uiIterations = 0;
  m_iResult = kFailed;
  m_bStoppedOnBound = false;
  if (m_pFunction == nullptr) return kGxBadArgument;
  const uint32_t n = start.GetCount();
  // A domain with fewer than n intervals is ignored and the solve runs unbounded.
  const bool boxed = m_pDomain != nullptr && m_pDomain->GetCount() >= n;
  const double sigma = acceptance;
  InlineArray<kInlineVector> x, f, xt, ft, d, dPrev;
  InlineArray<kInlineMatrix> jac, jact;
  uint8_t hitStorage[kInlineVector] = {};
  GxTA<uint8_t> hit(hitStorage, kInlineVector);
  if (!x.Resize(n) || !f.Resize(n) || !xt.Resize(n) || !ft.Resize(n) || !d.Resize(n) || !dPrev.Resize(n) ||
      !jac.Resize(n * n) || !jact.Resize(n * n))
    return kGxOutOfMemory;
  hit.SetSize(n);
  if (hit.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) x.array[i] = start[i];
  point = x.array;

  auto finish = [&](bool ok, int32_t code) {
    if (solved != nullptr) *solved = ok;
    m_iResult = code;
    point = x.array;
    return kGxSuccess;
  };
  // Clamps xt into the box and notes the variables that hit a bound.
  auto clamp = [&]() {
    for (uint32_t i = 0; i < n; ++i) {
      hit[i] = 0;
      if (!boxed) continue;
      const GxExtent1d& range = (*m_pDomain)[i];
      if (range.IsEmpty()) continue;
      if (xt.array[i] < range.m_dMin) {
        xt.array[i] = range.m_dMin;
        hit[i] = 1;
      } else if (xt.array[i] > range.m_dMax) {
        xt.array[i] = range.m_dMax;
        hit[i] = 1;
      }
    }
  };
  auto evaluate = [&](GxTA<double>& at, GxTA<double>& values, GxTA<double>& jacobian, bool& done) {
    done = false;
    const GxStatus status = m_pFunction->Evaluate(at, values, jacobian, done);
    if (status != kGxSuccess || values.GetCount() < n || jacobian.GetCount() < n * n) return false;
    return true;
  };

  bool done = false;
  // A start that cannot be evaluated is no solution.
  if (!evaluate(x.array, f.array, jac.array, done)) return finish(false, kFailed);
  if (done) return finish(true, kAtStart);
  double r = stL1(f.array);
  // The start is measured against m_dTolerance, not acceptance: with acceptance 1e-3 and the
  // default tolerance, a start residual of 1e-4 still iterates.
  if (r < m_dTolerance) return finish(true, kAtStart);

  bool clampedBefore = false;
  uint32_t allBoundCount = 0;
  for (;;) {
    // The step solves J d = -f. The sign change does not affect r, a sum of absolute values.
    for (uint32_t i = 0; i < n; ++i) f.array[i] = -f.array[i];
    if (clampedBefore && boxed) {
      if (m_iBoundMode == 1) {
        bool all = n > 0;
        for (uint32_t i = 0; i < n; ++i) all = all && hit[i] != 0;
        // The count is not reset between iterations: the third one with all variables on a bound
        // stops the solve, even if others lie between.
        if (all && ++allBoundCount > 2) {
          m_bStoppedOnBound = true;
          break;
        }
      } else {
        uint32_t count = 0;
        for (uint32_t i = 0; i < n; ++i) {
          const double width = (*m_pDomain)[i].m_dMax - (*m_pDomain)[i].m_dMin;
          // dPrev is the full Newton step before damping, so it shows how hard the solve pushes on
          // the bound even if the point hardly moved.
          if (hit[i] != 0 && std::fabs(dPrev.array[i]) > 0.001 * width) ++count;
        }
        if (count > m_uiBoundLimit) {
          m_bStoppedOnBound = true;
          break;
        }
      }
    }
    for (uint32_t i = 0; i < n; ++i) d.array[i] = f.array[i];
    if (SolveStep(n, jac.array, d.array) != kGxSuccess) break;

    double lambda = 1.0;
    bool accept = false;
    bool trialFailed = false;
    double rt = 0.0;
    for (;;) {
      double s = 0.0;
      for (uint32_t i = 0; i < n; ++i) {
        xt.array[i] = x.array[i] + lambda * d.array[i];
        s += std::fabs(lambda * d.array[i]);
      }
      if (!(s >= m_dTolerance * m_dTolerance)) break;
      clamp();
      // Scaling the whole step keeps its direction, which clamping single variables would bend.
      // With x = 0, d = 4 and an upper bound of 1, the ratio is 0.25 and the new trial lands at
      // 0.9999, just inside, so the second clamp clears the hit. The floor of 0.1 keeps a variable
      // already on its bound from freezing the others; that variable is clamped again and stays
      // marked.
      if (boxed) {
        double rho = 1.0;
        bool any = false;
        for (uint32_t i = 0; i < n; ++i) {
          if (hit[i] == 0 || std::fabs(d.array[i]) <= 1e-12) continue;
          const double ratio = std::fabs(xt.array[i] - x.array[i]) / std::fabs(d.array[i]);
          rho = any ? std::min(rho, ratio) : ratio;
          any = true;
        }
        rho = std::max(rho, 0.1);
        if (any && rho > 1e-12 && rho < 0.999999999999) {
          const double mu = std::copysign(rho * 0.9999, lambda);
          for (uint32_t i = 0; i < n; ++i) xt.array[i] = x.array[i] + mu * d.array[i];
          clamp();
        }
      }
      clampedBefore = true;
      bool trialDone = false;
      trialFailed = !evaluate(xt.array, ft.array, jact.array, trialDone);
      // The function's own flag ends the solve here whatever the residual, with the code kAtStart
      // although the point is a later one.
      if (!trialFailed && trialDone) {
        stCopy(x.array, xt.array);
        return finish(true, kAtStart);
      }
      rt = trialFailed ? 1e20 : stL1(ft.array);
      if (rt < r) {
        accept = true;
        break;
      }
      // While r is above acceptance, lambda falls from 1 by factors of ten to about 0.001 and then
      // jumps to -1. A backward step that fails too cannot pass this test again and goes on to the
      // check below.
      if (lambda > 0.0001 && r > sigma && m_iStepReduction != 0) {
        lambda /= 10.0;
        if (lambda > 0.0 && lambda < 0.001) lambda = -1.0;
        continue;
      }
      // A worse point may be taken to leave a shallow region, never one
      // where the functions could not be evaluated.
      accept = !trialFailed && (r >= sigma / 100.0 || m_uiIterations < 3);
      break;
    }
    if (!accept) break;
    // After three iterations, a change below 1e-12 with r still above a hundredth of acceptance
    // counts as stalled; the trial is dropped and x keeps its previous point.
    if (!(std::fabs(rt - r) >= 1e-12 || r <= sigma / 100.0 || m_uiIterations < 3)) break;
    double moved = 0.0;
    for (uint32_t i = 0; i < n; ++i) moved += std::fabs(xt.array[i] - x.array[i]);
    stCopy(dPrev.array, d.array);
    stCopy(x.array, xt.array);
    stCopy(f.array, ft.array);
    stCopy(jac.array, jact.array);
    r = rt;
    if (!(moved >= 1e-24) || ++m_uiIterations >= m_uiMaxIterations) break;
  }
  // Singular systems, stalls and the iteration limit all arrive here, and a residual below
  // acceptance still counts as converged.
  return r < sigma ? finish(true, kConverged) : finish(false, kFailed);
}
