#pragma once
// QmKernelTools::Boolean::Tessellated::MovedPoints: the offsets in the
// target pool of the points a merge has moved there, by their offsets in
// the source pool, shared by the faces of one merge. The offsets of the
// source's points (3 v, v below the count given) are held by point number,
// any other in a search tree.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API MovedPoints {
 public:
  explicit MovedPoints(uint32_t sourcePoints = 0) : m_aByNumber(sourcePoints, kNone) {}
  // The target offset of the source offset, or null before it was moved.
  const uint32_t* Find(uint32_t offset) const {
    if (offset % 3 == 0 && offset / 3 < m_aByNumber.size() && m_aByNumber[offset / 3] != kNone)
      return &m_aByNumber[offset / 3];
    const auto found = m_mOthers.find(offset);
    return found != m_mOthers.end() ? &found->second : nullptr;
  }
  // Records the target offset of a source offset not recorded yet.
  void Add(uint32_t offset, uint32_t target) {
    if (offset % 3 == 0 && offset / 3 < m_aByNumber.size() && target != kNone)
      m_aByNumber[offset / 3] = target;
    else
      m_mOthers.emplace(offset, target);
  }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  std::vector<uint32_t> m_aByNumber;
  std::map<uint32_t, uint32_t> m_mOthers;
};

}  // namespace QmKernelTools::Boolean::Tessellated
