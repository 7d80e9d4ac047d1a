#include "tools/boolean/MeetingBoxPairs.h"

#include <algorithm>

#include "tools/boolean/BooleanTrace.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_boxpairs";
// Below this many boxes a plain walk is cheaper than a tree.
constexpr size_t kTreeFrom = 16;
}  // namespace

int32_t CollectMeetingBoxPairs(const std::vector<QmgBox>& first, const std::vector<QmgBox>& second,
                               std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  pairs.clear();
  if (first.empty() || second.empty()) return 0;
  if (second.size() < kTreeFrom) {
    for (uint32_t i = 0; i < first.size(); ++i)
      for (uint32_t j = 0; j < second.size(); ++j)
        if (SpacePartition::BoxesMeet(first[i], second[j])) pairs.emplace_back(i, j);
    return 0;
  }
  SpacePartition::Tree tree(4);
  tree.m_aBoxes.assign(second.begin(), second.end());
  if (const int32_t status = tree.CreateRoot(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = tree.Build(nullptr); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  std::vector<SpacePartition::TreeNode*> leaves;
  std::vector<uint32_t> found;
  for (uint32_t i = 0; i < first.size(); ++i) {
    tree.CollectNodesInBox(first[i], leaves);
    found.clear();
    for (const SpacePartition::TreeNode* leaf : leaves)
      for (const uint32_t j : leaf->m_aElements)
        if (SpacePartition::BoxesMeet(first[i], second[j])) found.push_back(j);
    std::sort(found.begin(), found.end());
    for (const uint32_t j : found) pairs.emplace_back(i, j);
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
