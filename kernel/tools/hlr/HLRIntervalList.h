#pragma once
// QmKernelTools::HLR::HLRIntervalList: the visibility of one polyline of n
// points as contiguous intervals of its parameter range [0, n - 1] (the
// integer part of a parameter is the segment, the fraction the position in
// it), each undecided, visible, hidden or outside the view rectangle.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::HLR {

struct HLRInterval {
  double m_dStart = 0.0;
  double m_dEnd = 0.0;
  uint32_t m_uiState = 0;
};

// |a - b| < (max(|a|, |b|) + 1) x 1e-12.
QM_KERNEL_API bool HLRParametersEqual(double a, double b);

class QM_KERNEL_API HLRIntervalList {
 public:
  // One undecided interval [0, last].
  explicit HLRIntervalList(double last);

  // Splits the first undecided interval that ends at or after t, unless t
  // is one of its ends or lies before it. Decided intervals are never
  // split.
  void SplitAt(double t);
  // SplitAt at each parameter in turn (ascending ones in one pass).
  void SplitAtAll(const std::vector<double>& parameters);
  // One interval over the whole range with the state; settled.
  void SetAll(uint32_t state);
  // The span [a, b] receives the state: undecided intervals in it take it,
  // intervals of another verdict go back to undecided for the last stage
  // to decide, equal ones and stretches outside the view stay.
  void Apply(double a, double b, uint32_t state);
  // The visible intervals within [a, b] become hidden, one reaching past a
  // or b split there (a stretch lying under another visible line).
  void HideVisible(double a, double b);
  // Neighbours of one state become one interval.
  void Merge();
  // The undecided spans between consecutive sorted parameters (and from
  // the first start, to the last end) that cover some undecided interval.
  std::vector<HLRInterval> UncoveredSpans(const std::vector<double>& sorted) const;
  // The same into the list (emptied first), which keeps its room.
  void UncoveredSpans(const std::vector<double>& sorted, std::vector<HLRInterval>& spans) const;
  bool HasUndecided() const;

  std::vector<HLRInterval> m_aIntervals;
  bool m_bSettled = false;
};

}  // namespace QmKernelTools::HLR
