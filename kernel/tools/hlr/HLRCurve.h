#pragma once
// QmKernelTools::HLR::HLRCurve: a polyline of the hidden-line computation in
// view coordinates (x, y in the picture plane, z the depth, larger nearer
// the viewer), given by the coordinate offsets of its points in the
// projected coordinates of its model, with the interval list that records
// which of its stretches are visible, hidden or outside the view.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/hlr/HLRCurvePiece.h"
#include "tools/hlr/HLRElement.h"
#include "tools/hlr/HLRIntervalList.h"

namespace QmKernelTools::HLR {

class HLRFace;
class HLRGrid;

class QM_KERNEL_API HLRCurve : public HLRElement {
 public:
  static constexpr uint8_t kPointsBuilt = 1;
  static constexpr uint8_t kIndicesFilled = 2;

  HLRCurve() = default;
  ~HLRCurve() override;

  uint32_t GetType() const override { return kHLRClassCurve; }
  const char* GetClassName() const override { return "HLRCurve"; }
  bool IsKindOf(uint32_t id) const override { return id == kHLRClassCurve || id == kHLRClassElement; }
  int32_t GetKindOfDepth(uint32_t id) const override {
    return id == kHLRClassCurve ? 0 : id == kHLRClassElement ? 1 : -1;
  }
  const QmgBox* GetBoundingBox() const override { return &m_sBox; }
  int32_t ClipToView(const HLRMap& map) override;

  // The point indices: an edge of a tessellation wire reads them on first
  // use (its status; 0 here).
  virtual int32_t FillIndices() { return 0; }
  virtual uint32_t GetNumberOfPoints() const { return static_cast<uint32_t>(m_aPointIndices.size()); }
  // Asserted in range.
  uint32_t GetPointIndex(uint32_t i) const;
  const std::vector<uint32_t>& GetPointIndices() const { return m_aPointIndices; }

  // The points from the projected coordinates, the box and a first
  // undecided interval. -1 for fewer than two points; 0 when built.
  int32_t BuildPoints(const std::vector<float>& projected);
  uint32_t GetNumberOfBuiltPoints() const { return static_cast<uint32_t>(m_aPoints.size() / 3); }
  // The point at parameter t (clamped to the polyline).
  void EvaluateAt(double t, double out[3]) const;
  // The point at t0, the vertices strictly between, the point at t1.
  void GetSubPolyline(double t0, double t1, std::vector<QmgVector3d>& points) const;

  // The point whose visibility stands for that of the curve at t: the
  // point itself.
  virtual void GetProbePoint(double t, double out[3]) const { EvaluateAt(t, out); }
  // Whether one of the faces (those SkipsFace names left out) hides p.
  int32_t ClassifyPoint(const std::vector<HLRFace*>& faces, const double p[3], bool& hidden) const;
  // The stretches between the parameters that lie behind the face become
  // hidden; without face the list is only split. Sorts the parameters.
  int32_t HideByFace(std::vector<double>& parameters, const HLRFace* face);
  // Every stretch still undecided: hidden when a face that the grid finds
  // in front of its middle hides it, else visible. Without grid the driver
  // found no face that can hide: every such stretch is visible. The
  // neighbours of one state are merged.
  int32_t ComputeHiddenIntervals(const HLRGrid* grid);
  // The undecided stretches split where the curve crosses itself in the
  // picture (a helix seen along its axis), where it may pass under a face
  // without crossing another edge.
  void SplitAtOwnCrossings();
  // The decided stretches as pieces (hidden ones when asked; outside ones
  // never). -1 for fewer than two points.
  int32_t AppendPieces(std::vector<HLRCurvePiece>& pieces, bool includeHidden) const;

  // Whether the face is one the curve lies on.
  virtual bool IsOnFace(const HLRFace*) const { return false; }
  // Whether the face is left out when asking what hides the curve.
  virtual bool SkipsFace(const HLRFace* face) const { return IsOnFace(face); }
  // Face numbers, wire id and flags of the pieces.
  virtual void FillPieceTemplate(HLRCurvePiece& piece) const;

  // The bounds in the picture of a run of segments; with a point that is
  // not a number they exclude nothing.
  struct RunBox {
    double xLo, xHi, yLo, yHi;
    bool walk;
    void Reset() {
      xLo = yLo = HUGE_VAL;
      xHi = yHi = -HUGE_VAL;
      walk = false;
    }
    void Add(double x, double y) {
      walk = walk || x != x || y != y;
      xLo = x < xLo ? x : xLo;
      xHi = x > xHi ? x : xHi;
      yLo = y < yLo ? y : yLo;
      yHi = y > yHi ? y : yHi;
    }
    bool Off(double x0, double x1, double y0, double y1) const {
      return !walk && (xHi < x0 || xLo > x1 || yHi < y0 || yLo > y1);
    }
  };
  static constexpr uint32_t kRunLength = 8;
  // Below this many runs every pair of runs is tested for own crossings.
  static constexpr size_t kRunsWalkedInPairs = 32;

  uint8_t m_ucFlags = 0;
  std::vector<uint32_t> m_aPointIndices;
  std::vector<double> m_aPoints;  // three per point
  // The bounds of the segments kRunLength at a time, and of all of them
  // (made with the points).
  std::vector<RunBox> m_aRuns;
  RunBox m_sRunsWhole{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, false};
  std::unique_ptr<HLRIntervalList> m_pIntervals;
  QmgBox m_sBox;
};

}  // namespace QmKernelTools::HLR
