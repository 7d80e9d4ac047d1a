#pragma once
// Builds the quad tree of one face: the initial u and v parameters come
// from the adaptive sampling of iso lines across the face's UV box, at the
// densest spacing of the lines through the middle of its thirds (dense
// where the surface bends along them; a line that is the middle one moved
// along a vector is not sampled again), the surface is
// evaluated on that grid, and the cells are made and refined. A parameter
// list longer than kMaxIsoParameters is thinned evenly (its ends kept), so
// the initial grid stays bounded; parameters the face's point pool could
// not tell apart are spaced out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "tessellation/quadtreetessellation/QuadTree.h"

class QmgCurve;
class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

inline constexpr size_t kMaxIsoParameters = 512;

class QM_KERNEL_API AdaptiveSurfaceTessellator {
 public:
  AdaptiveSurfaceTessellator(const QmgSurface& surface, const QmgDomain& box, double tolerance);

  // Cells the test calls discarded are not refined; those the forced test
  // asks to halve are halved (down to the deepest level).
  int32_t BuildQuadTree(const QuadTreeTessellationParameters& parameters, PoolOfEvaluatedSurfacePoint& pool,
                        std::unique_ptr<QuadTree>& owner, const CellDiscardTest& discarded = {},
                        const CellSplitTest& forced = {}) const;
  // Initial parameters closer than the spacing to the last one kept (or to
  // the end) are left out.
  int32_t SampleGrid(const QuadTreeTessellationParameters& parameters, SurfaceGrid& grid, double spacing = 0.0) const;
  int32_t InitialParameters(const QuadTreeTessellationParameters& parameters, std::vector<double>& u,
                            std::vector<double>& v) const;
  // direction 0: u (from lines of constant v), 1: v.
  int32_t IsoParameters(int direction, const QuadTreeTessellationParameters& parameters,
                        std::vector<double>& out) const;
  // The samples of one iso line, at the fraction of the box across it.
  int32_t IsoLineParameters(int direction, double at, const QuadTreeTessellationParameters& parameters,
                            std::vector<double>& out) const;

 private:
  // The iso line at the fraction of the box across it, and the range of
  // its parameter that spans the box.
  int32_t IsoLine(int direction, double at, QmgCountedPtr<QmgCurve>& iso, QmgInterval& range) const;
  int32_t SampleIsoLine(const QmgCurve& iso, const QmgInterval& range, const QuadTreeTessellationParameters& parameters,
                        std::vector<double>& out) const;

  const QmgSurface* m_pSurface;
  QmgDomain m_box;
  double m_dTolerance;
};

}  // namespace kernel::tessellation::quadtreetessellation
