/*
 * Keeps a parameter range as an ordered run of intervals, each with a state, starting from one
 * undecided interval. Splitting cuts only undecided intervals; Apply then restates those between
 * two parameters, and UncoveredSpans reports which stretches still touch an undecided one. No
 * method here empties the list, and SetAll and UncoveredSpans rely on that when they read its
 * first and last interval.
 */
#include "tools/hlr/HLRIntervalList.h"

#include <algorithm>
#include <cmath>

#include "tools/hlr/HLRElement.h"

namespace QmKernelTools::HLR {

namespace {

// The bound grows with the larger value and is at least 1e-12: 1e-12 for two zeros, 1e-9 at 999.
double Tolerance(double a, double b) { return (std::max(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12; }

}  // namespace

bool HLRParametersEqual(double a, double b) { return std::fabs(a - b) < Tolerance(a, b); }

HLRIntervalList::HLRIntervalList(double last) { m_aIntervals.push_back({0.0, last, kHLRUndecided}); }

// Cuts the first undecided interval that ends at or after t: 4 turns [0, 10] into [0, 4] and [4,
// 10]. A t in a decided stretch, or within tolerance of an end, cuts nothing, so no sliver arises.
void HLRIntervalList::SplitAt(double t) {
  for (size_t k = 0; k < m_aIntervals.size(); ++k) {
    HLRInterval& interval = m_aIntervals[k];
    if (interval.m_uiState != kHLRUndecided || interval.m_dEnd < t) continue;
    if (HLRParametersEqual(t, interval.m_dStart) || HLRParametersEqual(t, interval.m_dEnd) ||
        interval.m_dStart > t)
      return;
    const HLRInterval before{interval.m_dStart, t, kHLRUndecided};
    // The start moves before the insertion, which invalidates the reference.
    interval.m_dStart = t;
    m_aIntervals.insert(m_aIntervals.begin() + static_cast<std::ptrdiff_t>(k), before);
    return;
  }
}

void HLRIntervalList::SplitAtAll(const std::vector<double>& parameters) {
  // A parameter that is not a number breaks the order and goes the slow way.
  const auto unordered = [](double a, double b) { return !(a <= b); };
  if (parameters.size() < 4 ||
      std::adjacent_find(parameters.begin(), parameters.end(), unordered) != parameters.end()) {
    for (double t : parameters) SplitAt(t);
    return;
  }
  // Ascending parameters in one pass over the list, as SplitAt one after
  // the other would split it: the interval a parameter splits is never
  // before the one the parameter before it reached.
  std::vector<HLRInterval> split;
  split.reserve(m_aIntervals.size() + parameters.size());
  size_t next = 0;
  for (HLRInterval interval : m_aIntervals) {
    for (; next < parameters.size(); ++next) {
      const double t = parameters[next];
      // Leaving the inner loop keeps this parameter for the next interval, while the continue
      // below uses it up, as the return in SplitAt does.
      if (interval.m_uiState != kHLRUndecided || interval.m_dEnd < t) break;
      if (HLRParametersEqual(t, interval.m_dStart) || HLRParametersEqual(t, interval.m_dEnd) ||
          interval.m_dStart > t)
        continue;
      split.push_back({interval.m_dStart, t, kHLRUndecided});
      // The remainder stays open for the next parameter: 2, 5, 7 and 9 cut [0, 10] into five
      // intervals.
      interval.m_dStart = t;
    }
    split.push_back(interval);
  }
  m_aIntervals.swap(split);
}

void HLRIntervalList::SetAll(uint32_t state) {
  const double start = m_aIntervals.front().m_dStart, end = m_aIntervals.back().m_dEnd;
  m_aIntervals.assign(1, HLRInterval{start, end, state});
  m_bSettled = true;
}

// A decided interval is not cut, so one that a to b covers only in part changes as a whole:
// visible [0, 10] with hidden applied from 4 to 6 becomes undecided throughout.
void HLRIntervalList::Apply(double a, double b, uint32_t state) {
  SplitAt(a);
  SplitAt(b);
  m_bSettled = true;
  for (HLRInterval& interval : m_aIntervals) {
    if (interval.m_dEnd - a < Tolerance(interval.m_dEnd, a)) continue;
    if (interval.m_dStart - b > -Tolerance(interval.m_dStart, b)) break;
    if (interval.m_uiState == state || interval.m_uiState == kHLROutside) continue;
    // An undecided interval takes the state; one decided otherwise is a contradiction and becomes
    // undecided again.
    interval.m_uiState = interval.m_uiState == kHLRUndecided ? state : kHLRUndecided;
    m_bSettled = false;
  }
  // Settled means that this call changed no interval and none is undecided.
  if (m_bSettled && HasUndecided()) m_bSettled = false;
}

void HLRIntervalList::HideVisible(double a, double b) {
  // The negated test also turns away a bound that is not a number.
  if (!(a < b)) return;
  std::vector<HLRInterval> out;
  out.reserve(m_aIntervals.size() + 2);
  for (const HLRInterval& interval : m_aIntervals) {
    if (interval.m_uiState != kHLRVisible || interval.m_dEnd <= a || interval.m_dStart >= b) {
      out.push_back(interval);
      continue;
    }
    const double from = std::max(interval.m_dStart, a), to = std::min(interval.m_dEnd, b);
    // A visible remainder no longer than the tolerance is dropped.
    if (from - interval.m_dStart > Tolerance(from, interval.m_dStart))
      out.push_back({interval.m_dStart, from, kHLRVisible});
    out.push_back({from, to, kHLRHidden});
    if (interval.m_dEnd - to > Tolerance(interval.m_dEnd, to)) out.push_back({to, interval.m_dEnd, kHLRVisible});
  }
  m_aIntervals.swap(out);
}

void HLRIntervalList::Merge() {
  if (m_aIntervals.size() < 2) return;
  std::vector<HLRInterval> merged;
  merged.reserve(m_aIntervals.size());
  for (const HLRInterval& interval : m_aIntervals) {
    if (!merged.empty() && merged.back().m_uiState == interval.m_uiState)
      merged.back().m_dEnd = interval.m_dEnd;
    else
      merged.push_back(interval);
  }
  m_aIntervals.swap(merged);
}

std::vector<HLRInterval> HLRIntervalList::UncoveredSpans(const std::vector<double>& sorted) const {
  std::vector<HLRInterval> spans;
  UncoveredSpans(sorted, spans);
  return spans;
}

// Expects ascending parameters. A span is reported whole if an undecided interval is met in it:
// with [0, 4] visible and [4, 10] undecided, parameters 2 and 6 give [2, 6] and [6, 10].
void HLRIntervalList::UncoveredSpans(const std::vector<double>& sorted, std::vector<HLRInterval>& spans) const {
  spans.clear();
  spans.reserve(sorted.size() + 1);
  const size_t n = m_aIntervals.size();
  size_t current = 0;
  double previous = m_aIntervals.front().m_dStart;
  for (double p : sorted) {
    bool undecided = false;
    size_t k = current;
    for (; k < n; ++k) {
      if (m_aIntervals[k].m_uiState == kHLRUndecided) undecided = true;
      if (m_aIntervals[k].m_dEnd >= p) break;
    }
    // The next span starts in the interval reached here, so the walk resumes there; the minimum
    // keeps the index valid when p lies past the end.
    current = std::min(k, n - 1);
    if (undecided && !HLRParametersEqual(previous, p)) spans.push_back({previous, p, kHLRUndecided});
    previous = p;
  }
  bool undecided = false;
  for (size_t k = current; k < n; ++k)
    if (m_aIntervals[k].m_uiState == kHLRUndecided) undecided = true;
  const double last = m_aIntervals.back().m_dEnd;
  if (undecided && !HLRParametersEqual(previous, last)) spans.push_back({previous, last, kHLRUndecided});
}

bool HLRIntervalList::HasUndecided() const {
  for (const HLRInterval& interval : m_aIntervals)
    if (interval.m_uiState == kHLRUndecided) return true;
  return false;
}

}  // namespace QmKernelTools::HLR
