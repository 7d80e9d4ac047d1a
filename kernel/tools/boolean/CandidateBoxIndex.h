#pragma once
// QmKernelTools::Boolean::Tessellated::CandidateBoxIndex: the boxes of a
// face's candidate triangles, each grown by a margin, put in buckets by
// their low end on one axis, so that a face met by many faces of the other
// solid finds the candidates near each of them without measuring every
// candidate again. The axis is the one on which a region like the one
// given at the build holds the smallest share of the boxes' span (the faces
// met are alike: the sides of a prism). Built for one list of boxes and one
// margin; a change of either asks for a new build.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API CandidateBoxIndex {
 public:
  // Puts the boxes grown by the margin in buckets on the axis chosen for
  // regions like the given one. False, with the index left empty, where a
  // grown box has a coordinate that is not finite (such a box is no
  // interval to place).
  bool Build(const std::vector<QmgBox>& boxes, double margin, const QmgBox& likeRegion);
  // Whether the index was built for that many boxes and that margin.
  bool IsBuiltFor(std::size_t count, double margin) const {
    return m_bBuilt && m_uiCount == count && m_dMargin == margin;
  }
  void Clear();
  // The places, in ascending order, of the boxes whose grown box may meet
  // the region (finite): every one that meets it is among them (the caller
  // makes the exact test).
  void CollectNear(const QmgBox& region, std::vector<uint32_t>& places);

 private:
  // The bucket of a low end on the axis (monotonic in it).
  std::size_t BucketOf(double low) const;

  // The places by bucket: those of bucket b from m_aBucketStart[b] to
  // m_aBucketStart[b + 1], in ascending order.
  std::vector<uint32_t> m_aBucketStart;
  std::vector<uint32_t> m_aPlaces;
  // One bit a place, set for the places a query collects and cleared as
  // they are read out in order.
  std::vector<uint64_t> m_aMarks;
  double m_dLow = 0.0;
  double m_dScale = 0.0;
  // The largest extent of a grown box on the axis.
  double m_dWidest = 0.0;
  double m_dMargin = 0.0;
  std::size_t m_uiCount = 0;
  int m_iAxis = 0;
  bool m_bBuilt = false;
};

}  // namespace QmKernelTools::Boolean::Tessellated
