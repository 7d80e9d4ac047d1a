#pragma once
// A binary tree of boxes over a curve of the parameter plane, for fast
// crossing tests of lines against trimming boundaries. Each leaf holds a
// polyline of points on its piece of the curve (consecutive leaves share
// their end point) and every box holds its piece of the curve, not only the
// polyline: a box is widened by the largest distance found between the curve
// and its chords. Coordinates are those of the plane: the third coordinate
// of the curve is dropped (set to 0), so boxes have z = 0.
//
// A user record set on the root is reachable from every node. The tree keeps
// a copy of its curve for the exact crossings of a leaf.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;

// A crossing of a line with a curve: the line's parameter (point = origin +
// parameter x direction) and the curve's.
struct QmgCurveLineCrossing {
  double m_dLineParameter = 0.0;
  double m_dCurveParameter = 0.0;
};

class QMKGEOM_API QmgBSplineCurveTree {
 public:
  // The tree of the curve over its interval. 200 for a null output, an empty
  // or unbounded interval or a curve that does not evaluate to finite points;
  // statuses of the curve's evaluation are passed on.
  static uint32_t Create(const QmgCurve& curve, QmgBSplineCurveTree** out);
  // The tree of the straight segment from a to b, also when they coincide
  // (a tree of one point). 200 for a null output or non-finite points.
  static uint32_t CreateSegment(const QmgVector3d& a, const QmgVector3d& b, QmgBSplineCurveTree** out);

  QmgBSplineCurveTree(const QmgBSplineCurveTree&) = delete;
  QmgBSplineCurveTree& operator=(const QmgBSplineCurveTree&) = delete;
  virtual ~QmgBSplineCurveTree();

  const QmgBox& GetBox() const { return m_box; }
  uint32_t GetBox(QmgBox* out) const;
  const QmgBSplineCurveTree* GetFirstChild() const { return m_first.get(); }
  const QmgBSplineCurveTree* GetSecondChild() const { return m_second.get(); }
  bool IsLeaf() const { return !m_first && !m_second; }

  // The leaf's polyline (an inner node: null and 0).
  uint32_t GetPolyline(const QmgVector3d** points, uint32_t* count) const;
  // The crossings of the line origin + t direction with the leaf's piece of
  // the curve, computed on the curve itself (the polyline only brackets
  // them), refined until the curve's parameter moves less than the
  // tolerance. A point shared with the previous leaf belongs to that leaf.
  // 20 when a chord of the leaf lies on the line (the line runs along the
  // curve), 200 for an inner node, a null output or a null direction.
  uint32_t IntersectLine(const QmgVector2d& origin, const QmgVector2d& direction, double tolerance,
                         std::vector<QmgCurveLineCrossing>* out) const;

  void SetUserData(void* data);
  void* GetUserData() const;
  // Bytes held by this node and everything below it (with the root: the
  // shared part).
  std::size_t GetMemorySize() const;

 private:
  struct Shared;
  QmgBSplineCurveTree() = default;
  static uint32_t Build(std::shared_ptr<Shared> shared, const std::vector<double>& parameters,
                        const std::vector<QmgVector3d>& points, const std::vector<double>& deviations,
                        QmgBSplineCurveTree** out);
  static std::unique_ptr<QmgBSplineCurveTree> BuildRange(const std::shared_ptr<Shared>& shared,
                                                         const std::vector<double>& parameters,
                                                         const std::vector<QmgVector3d>& points,
                                                         const std::vector<double>& deviations, uint32_t first,
                                                         uint32_t last);
  uint32_t PointAt(double parameter, QmgVector3d* point) const;

  std::shared_ptr<Shared> m_shared;
  QmgBox m_box;
  std::unique_ptr<QmgBSplineCurveTree> m_first;
  std::unique_ptr<QmgBSplineCurveTree> m_second;
  // Leaves only: the polyline and the curve's parameters at its points;
  // whether the first point is the curve's start.
  std::vector<QmgVector3d> m_points;
  std::vector<double> m_parameters;
  bool m_bStartsCurve = false;
};
