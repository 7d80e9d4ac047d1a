#pragma once
// QmKernelTools::HLR::HLRMap: the hidden-line driver. The host sets the
// view, adds tessellated B-rep and poly B-rep models, computes, and
// collects per model the visible (and, when asked, hidden) stretches of
// every B-rep edge and silhouette as 2D polylines in view coordinates.
//
// Calling order: SetView; the setters; AddModel per model; Compute;
// GetResults (any number of times; the results are the caller's, each
// held by its unique pointer). SetView
// on a used map starts afresh. Statuses: 0; 20 a null item, an item of
// another kind, a view, projection or placement with a coefficient that is
// not finite, or (Compute) a point whose view coordinates are not finite
// single precision values; 200 a missing tessellation, face record or
// grid; -1 inconsistent data; 300 the host asked to stop (the map keeps
// the state reached). Every failure is traced. One thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tools/hlr/HLRView.h"

class Qm3DTessData;
class QmRepresentationItem;

namespace QmKernelTools::Map {
class FaceEdgeIndex;
}

namespace QmKernelTools::HLR {

class HLRElement;
class HLRGrid;
class HLRObjectData;
class HLRResult;

class QM_KERNEL_API HLRMap : public HLRView {
 public:
  HLRMap();
  HLRMap(const HLRMap&) = delete;
  HLRMap& operator=(const HLRMap&) = delete;
  ~HLRMap();

  // Drops everything added, then sets the view: the rectangle
  // (-w, -h, w, h) when both half sizes are positive, else none; a
  // perspective view when the projection's coefficient 11 is not 0.
  void SetView(const QmMatrix& view, const QmMatrix& projection, double halfWidth, double halfHeight);
  // The object data and faces of one model (placement: null for the
  // item's own). 20 for a null item or when the view set is not finite
  // (nothing added).
  int32_t AddModel(QmRepresentationItem* item, const QmMatrix* placement, uint32_t objectId,
                   const QmTArray<int>& faceTags);
  // Acts on the models added afterwards (and on the results' filter).
  void SetSmoothEdgeAngle(double angle);
  void SetIncludeHidden(bool include) { m_bIncludeHidden = include; }
  void SetKeepSmoothEdges(bool keep) { m_bKeepSmoothEdges = keep; }
  int32_t Compute();
  // Empties the list, then one new result per model that has faces (the
  // list is emptied again on a failure).
  int32_t GetResults(std::vector<std::unique_ptr<HLRResult>>& results) const;

  // The point into view coordinates (each step stored as floats).
  void ProjectPoint(float p[3]) const;
  // The same with the view's coefficients and (in a perspective view) the
  // projection's as read from their matrices, for many points.
  void ProjectPoint(float p[3], const double view[16], const double projection[16]) const;
  void Clear();
  int32_t BuildGrid();

  HLRGrid* GetGrid() const { return m_pGrid; }
  // Set by BuildGrid when no face can hide anything: the last stage then
  // finds every stretch visible without a grid.
  bool HasNoHidingFace() const { return m_bNoHidingFace; }

  HLRGrid* m_pGrid = nullptr;
  std::vector<HLRObjectData*> m_aObjectData;
  std::vector<HLRElement*> m_aElements;
  bool m_bIncludeHidden = true;
  bool m_bKeepSmoothEdges = true;
  bool m_bSmoothAngleSet = false;
  double m_dSmoothAngle = 0.0;

 private:
  int32_t AddObject(Qm3DTessData& tessellation, Map::FaceEdgeIndex* index, HLRObjectData*& object,
                    const QmMatrix* placement, uint32_t objectId, bool solid, const QmTArray<int>& faceTags);

  bool m_bNoHidingFace = false;
  bool m_bViewFinite = true;
};

}  // namespace QmKernelTools::HLR
