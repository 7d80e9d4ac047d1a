#pragma once
// The places where a continuous function of one parameter comes to zero,
// found from samples: every change of sign between two samples is refined
// by the Illinois form of the false position, and, on request, every dip
// of |f| toward zero that does not change sign (a tangential touch) by a
// golden-section search of the bracket around it. Each refinement is
// bounded (100 steps for a crossing, 60 for a touch); a place counts where
// |f| is within the tolerance.
//
// f(s, &value) answers kGxSuccess or the status that ends the search;
// found(s, value) is called for every place, in the order of s. crossed
// is set where some pair of samples changes sign (found or not). The
// search looks for kGxLevelSign (changes of sign only, nothing refined),
// kGxLevelCrossings or kGxLevelTouches (the crossings and the touches).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geomlib/base/GxStatus.h"

inline constexpr uint32_t kGxLevelSign = 0;
inline constexpr uint32_t kGxLevelCrossings = 1;
inline constexpr uint32_t kGxLevelTouches = 2;
inline constexpr uint32_t kGxLevelCrossingSteps = 100;
inline constexpr uint32_t kGxLevelTouchSteps = 60;

// The zero of f between a and b, where f(a) = fa and f(b) = fb differ in
// sign.
template <typename Function, typename Found>
GxStatus GxRefineLevelCrossing(Function& f, double a, double fa, double b, double fb, double tolerance,
                               Found& found) {
  double s = a, fs = fa;
  int side = 0;
  GxStatus status = kGxSuccess;
  for (uint32_t step = 0; step < kGxLevelCrossingSteps && std::fabs(fs) > 0.01 * tolerance &&
                          std::fabs(b - a) > 1e-16 * (1.0 + std::fabs(a));
       ++step) {
    s = fb != fa ? (a * fb - b * fa) / (fb - fa) : 0.5 * (a + b);
    if (!(s > std::min(a, b) && s < std::max(a, b))) s = 0.5 * (a + b);
    if ((status = f(s, &fs)) != kGxSuccess) return status;
    if ((fs < 0.0) == (fa < 0.0)) {
      a = s, fa = fs;
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      b = s, fb = fs;
      if (side == 1) fa *= 0.5;
      side = 1;
    }
  }
  if (std::fabs(fs) <= tolerance) found(s, fs);
  return kGxSuccess;
}

// The point of [a, b] where the sign · f is least, where it comes within
// the tolerance of zero.
template <typename Function, typename Found>
GxStatus GxRefineLevelTouch(Function& f, double a, double b, double sign, double tolerance, Found& found) {
  constexpr double kRatio = 0.6180339887498949;
  double x1 = b - kRatio * (b - a), x2 = a + kRatio * (b - a), f1 = 0.0, f2 = 0.0;
  GxStatus status = f(x1, &f1);
  if (status != kGxSuccess || (status = f(x2, &f2)) != kGxSuccess) return status;
  for (uint32_t step = 0; step < kGxLevelTouchSteps && std::min(sign * f1, sign * f2) > 0.01 * tolerance &&
                          b - a > 1e-16 * (1.0 + std::fabs(a));
       ++step) {
    if (sign * f1 < sign * f2) {
      b = x2, x2 = x1, f2 = f1, x1 = b - kRatio * (b - a);
      if ((status = f(x1, &f1)) != kGxSuccess) return status;
    } else {
      a = x1, x1 = x2, f1 = f2, x2 = a + kRatio * (b - a);
      if ((status = f(x2, &f2)) != kGxSuccess) return status;
    }
  }
  const bool first = sign * f1 <= sign * f2;
  const double s = first ? x1 : x2, fs = first ? f1 : f2;
  if (std::fabs(fs) <= tolerance) found(s, fs);
  return kGxSuccess;
}

// samples + 1 samples evenly over [a, b] (the last exactly b). A dip is
// refined where its sample is no farther from zero than twice the rise to
// its neighbours: a smooth dip that deep may reach zero between them.
template <typename Function, typename Found>
GxStatus GxFindLevelCrossings(Function& f, double a, double b, uint32_t samples, double tolerance, uint32_t search,
                              Found& found, bool* crossed) {
  samples = std::max<uint32_t>(samples, 2);
  const bool touches = search == kGxLevelTouches;
  const auto at = [&](uint32_t i) { return i == samples ? b : a + (b - a) * double(i) / samples; };
  double f0 = 0.0, f1 = 0.0, f2 = 0.0;
  GxStatus status = f(a, &f0);
  if (status != kGxSuccess || (status = f(at(1), &f1)) != kGxSuccess) return status;
  // The dip at the start: f grows away from it.
  if (touches && (f0 < 0.0) == (f1 < 0.0) && std::fabs(f0) <= std::fabs(f1) &&
      std::fabs(f0) <= 2.0 * std::fabs(f1 - f0)) {
    if (std::fabs(f0) <= tolerance) found(a, f0);
  }
  for (uint32_t i = 1; i <= samples; ++i) {
    const double s0 = at(i - 1), s1 = at(i);
    if ((f0 < 0.0) != (f1 < 0.0)) {
      *crossed = true;
      if (search != kGxLevelSign && (status = GxRefineLevelCrossing(f, s0, f0, s1, f1, tolerance, found)) != kGxSuccess)
        return status;
    }
    if (i == samples) {
      // The dip at the end.
      if (touches && (f0 < 0.0) == (f1 < 0.0) && std::fabs(f1) < std::fabs(f0) &&
          std::fabs(f1) <= 2.0 * std::fabs(f1 - f0) && std::fabs(f1) <= tolerance)
        found(b, f1);
      break;
    }
    if ((status = f(at(i + 1), &f2)) != kGxSuccess) return status;
    const bool sameSign = (f0 < 0.0) == (f1 < 0.0) && (f1 < 0.0) == (f2 < 0.0);
    const double m = std::fabs(f1);
    if (touches && sameSign && m <= std::fabs(f0) && m < std::fabs(f2) &&
        m <= 2.0 * std::max(std::fabs(f0) - m, std::fabs(f2) - m) &&
        (status = GxRefineLevelTouch(f, s0, at(i + 1), f1 < 0.0 ? -1.0 : 1.0, tolerance, found)) != kGxSuccess)
      return status;
    f0 = f1, f1 = f2;
  }
  return kGxSuccess;
}
