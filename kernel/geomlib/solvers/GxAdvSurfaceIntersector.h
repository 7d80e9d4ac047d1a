#pragma once
// GxAdvSurfaceIntersector: the surface/surface intersector the library
// builds. It keeps the marching of GxSurfaceIntersector and replaces the
// search for start points of branches no boundary reaches (the closest
// approach of every pair of overlapping leaf patches), the overlap region
// of the two patch trees that the run reads first, and the handling of
// points where the surfaces touch (the Dupin indicatrices of both
// surfaces, GxDupinIndicatrix). Leaf pairs whose normals are nearly
// parallel start no branch; they are searched for isolated contact points
// instead, which come out as isolated points.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"

class QM_GEOMLIB_API GxAdvSurfaceIntersector : public GxSurfaceIntersector {
 public:
  GxAdvSurfaceIntersector(const GxSurface* surface1, const GxExtent2d& domain1, const GxSurface* surface2,
                          const GxExtent2d& domain2);
  ~GxAdvSurfaceIntersector() override;

  // Problem type 0: at most one record per leaf pair (its closest
  // approach); the other types as the base solver runs them.
  GxStatus SolveDomains(const GxNodeList& list) override;
  // The first surface's tree is split down to its patches first.
  GxStatus ChooseSplit(const GxNodeList& list, uint32_t* index, int* secondFirst) override;
  // Type 0: the closest approach of the two leaf patches; type 2: the
  // pair widens the one overlap record.
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override;
  GxStatus IntersectPatchPairs(GxIntersectionCurves& out) override;
  GxStatus HandleSingularPoint(const double uv[4], GxTsectPnt* q) override;

 private:
  // The patch boxes of two leaves, and whether the pair is worth a look.
  GxStatus ReadPair(const GxNodeList& list, GxExtent2d* d1, GxExtent2d* d2, bool* usable) const;
  // One tangent-plane step of the uv on surface k toward the target,
  // clamped into the box.
  GxStatus StepToward(uint32_t k, const GxVector3d& target, const GxExtent2d& box, double uv[2],
                      GxVector3d* point) const;
  // Where the surfaces touch near the pair (uv1, uv2) of a leaf pair whose
  // normals are nearly parallel: the isolated contact point within the
  // tolerance (the surfaces parting to the second order all around it),
  // appended as an isolated point unless a found curve holds it.
  GxStatus AddTouchingPoint(const double uv1[2], const double uv2[2], GxIntersectionCurves& out);
  // Where a side of a domain collapses to one point (a parametric pole or
  // an apex) that lies on the other surface within the tolerance, off the
  // curves found, and the surfaces part all round it: that point, appended
  // as an isolated point. The contact search cannot reach such a point,
  // where one surface's tangents do not span its tangent plane.
  GxStatus AddPoleContacts(GxIntersectionCurves& out);

  double m_dBestDistance = kGxNoBound;
  double m_aBestUV[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
  const GxTreeNode* m_pBestNode1 = nullptr;
  const GxTreeNode* m_pBestNode2 = nullptr;
};
