#pragma once
// GxVertex: a point with its tolerance, in the B-rep's vertex list; its
// children are its vertex-uses.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/topology/GxOwningTopology.h"

class GxEdge;
class GxRegion;

class QM_GEOMLIB_API GxVertex : public GxOwningTopology {
 public:
  GxVertex() = default;
  ~GxVertex() override;

  uint32_t GetTypeId() const override { return kGxClassVertex; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassVertex || GxOwningTopology::IsKindOf(classId);
  }
  GxBrep* GetBrep() const override;

  // The edges of the vertex-uses that start edge-uses, each once, in the
  // order of the vertex's list; the array emptied first.
  void GetEdges(GxTA<GxEdge*>& edges) const;
  // The shell of the first vertex-use whose shell lies in the region;
  // kGxBadArgument when there is none.
  GxStatus FindShellInRegion(const GxRegion* region, GxShell** shell) const;
  void SetTolerance(double tolerance, bool onlyIfLarger) {
    if (!onlyIfLarger || tolerance > m_dTolerance) m_dTolerance = tolerance;
  }

  // Raises the tolerance to twice the largest distance from the point to
  // the starts of its edge-uses, when that exceeds half of it.
  GxStatus UpdateTolerance();

  const GxVector3d& GetPoint() const { return m_oPoint; }
  void SetPoint(const GxVector3d& point) { m_oPoint = point; }
  double GetTolerance() const { return m_dTolerance; }

 private:
  GxVector3d m_oPoint;
  double m_dTolerance = 0.0;
};
