#pragma once
// QmKernelTools::Boolean::Tessellated::OrientedBoxTree: a tree of boxes
// turned to the principal axes of the triangles they hold, for the rays of
// the point classification where the axis-aligned boxes of the triangle
// tree fail them: a fan of many thin triangles about one point gives boxes
// that reach from the point to the fan's rim whatever their angle, and a
// ray that passes anywhere near the point meets them all. The triangles of
// one part of such a fan lie in a thin turned box; those of other parts lie
// in boxes the ray misses. Built once, balanced (each node split at the
// median of its triangles' centres along its longest axis), so its depth
// stays within the logarithm of the count and its build costs O(n log n).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API OrientedBoxTree {
 public:
  // The triangles' corners, nine coordinates a triangle. False (the tree
  // left empty) when a coordinate is not finite or the count passes the
  // element numbers.
  bool Build(std::vector<double> corners);
  bool IsBuilt() const { return m_bBuilt; }
  void Clear();
  // Every triangle within the tolerance of the half-line from the origin
  // along the direction is among those given (a superset: those of the
  // boxes the half-line meets, grown by the tolerance and some slack for
  // the rounding, and the triangles too flat for a box), in no set order.
  void CollectAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                       std::vector<uint32_t>& out) const;

 private:
  struct Node {
    double m_aAxes[3][3];
    double m_aLow[3];
    double m_aHigh[3];
    // Where the node's triangles share a corner (a part of a fan), two
    // half-spaces whose planes pass near it, {x : n . x >= low}, that hold
    // them: the wedge narrows to the corner where the box does not. Without
    // one, a normal of nothing and a low bound of nothing.
    double m_aWedge[2][3];
    double m_aWedgeLow[2];
    // Children m_uiFirst and m_uiFirst + 1, or, for a leaf, its elements
    // m_aElements[m_uiFirst] on, m_uiCount of them.
    uint32_t m_uiFirst = 0;
    uint32_t m_uiCount = 0;
    bool m_bLeaf = true;
  };
  // The node's axes and extents over the elements from first, count of them.
  void Fit(Node& node, uint32_t first, uint32_t count) const;
  // The node's wedge, after its box (see Node).
  void FitWedge(Node& node, uint32_t first, uint32_t count) const;

  static constexpr uint32_t kLeafElements = 4;
  std::vector<Node> m_aNodes;
  std::vector<uint32_t> m_aElements;
  // Triangles too flat to trust a box turned to their plane: always given.
  std::vector<uint32_t> m_aAlwaysTaken;
  std::vector<double> m_aCorners;
  std::vector<double> m_aCentres;
  // The largest magnitude of a coordinate, for the slack of the rounding.
  double m_dLargest = 0.0;
  uint32_t m_uiCount = 0;
  bool m_bBuilt = false;
};

}  // namespace QmKernelTools::Boolean::Tessellated
