#pragma once
// ToolMetricSelfIntersection: the pairs of triangles of a tessellation that
// cross or overlap. Candidate pairs are those whose boxes meet, found
// through a space-partition tree over the triangles; each pair is tested
// once, by the vertex indices the two triangles share: triangles touching
// along their common edge or at their common vertex do not count, two
// triangles on one edge that fold onto each other do, and so does the same
// triangle given twice. The results describe the last item of the run
// (PreApply resets them).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "accessor/ToolsInterface.h"
#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmBrepModel;

namespace QmKernelTools::SpacePartition {
class FaceTriangleTree;
}

namespace QmKernelTools::Metric::Tessellation {

class QM_KERNEL_API ToolMetricSelfIntersection : public QmKernel::Accessor::ToolsInterface {
 public:
  std::string GetName() const override { return "SelfIntersection"; }
  uint32_t PreApply(const QmExtractedItem& item) override;
  // The input rules of every tessellation tool, then the count: the
  // status of a failing tree build, -1 for a tessellation without
  // triangles (no tree).
  uint32_t Apply(const QmExtractedItem& item) override;
  QmKernel::Accessor::ReportNode GetReport() const override;

  // Counts the crossing pairs, each under the surface class of the face of
  // the pair's later triangle (the model gives the names; null: all
  // "unknown_geometry").
  uint32_t CountSelfIntersections(Qm3DTessData& tessellation, QmBrepModel* model);
  // Whether the two triangles of the tree cross or overlap.
  static bool IsIntersecting(const SpacePartition::FaceTriangleTree& tree, uint32_t a, uint32_t b);
  // Every crossing pair (a, b), a < b, of the tree's triangles (its
  // elements set up; nothing is split) given to the visit in the order of
  // a, then b, until the visit answers false.
  static void VisitCrossingPairs(const SpacePartition::FaceTriangleTree& tree,
                                 const std::function<bool(uint32_t, uint32_t)>& visit);

  uint64_t m_ullTotal = 0;
  std::map<std::string, uint64_t> m_mCounts;
};

}  // namespace QmKernelTools::Metric::Tessellation
