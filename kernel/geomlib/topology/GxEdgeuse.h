#pragma once
// GxEdgeuse: one use of an edge, in the edge's radial list. It lies in a
// loop-use's cycle (parent kind kGxClassLoopuse) or directly in a shell
// (kGxClassShell), starts at its start vertex-use and ends at its mate's;
// sense 1 runs along the edge's curve, 2 against it. It owns its parameter
// curve, which serves the mate pair.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/topology/GxTopology.h"

class GxCurve;
class GxEdge;
class GxLoopuse;
class GxVertexuse;

class QM_GEOMLIB_API GxEdgeuse : public GxTopology {
 public:
  GxEdgeuse() = default;
  // Deletes its parameter curve.
  ~GxEdgeuse() override;

  uint32_t GetTypeId() const override { return kGxClassEdgeuse; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassEdgeuse || GxTopology::IsKindOf(classId);
  }
  GxShell* GetShell() const override;

  GxEdge* GetEdge() const;
  GxLoopuse* GetLoopuse() const;
  // The mate: the neighbour in the edge's list on the side its sense
  // gives; null for an unlinked use.
  GxEdgeuse* GetSideRecord() const;
  // The use of the next face around the edge: the other neighbour.
  GxEdgeuse* GetRadialNeighbour() const;

  uint32_t GetParentKind() const { return m_uiParentKind; }
  GxTopology* GetParent() const { return m_pParent; }
  void SetParent(uint32_t kind, GxTopology* parent) {
    m_uiParentKind = kind;
    m_pParent = parent;
  }
  GxEdgeuse* GetNextInLoop() const { return m_pNextInLoop; }
  GxEdgeuse* GetPreviousInLoop() const { return m_pPreviousInLoop; }
  void SetNextInLoop(GxEdgeuse* next) { m_pNextInLoop = next; }
  void SetPreviousInLoop(GxEdgeuse* previous) { m_pPreviousInLoop = previous; }
  GxVertexuse* GetStart() const { return m_pStart; }
  void SetStart(GxVertexuse* start) { m_pStart = start; }
  uint32_t GetSense() const { return m_uiSense; }
  void SetSense(uint32_t sense) { m_uiSense = sense; }
  GxCurve* GetParameterCurve() const { return m_pParameterCurve; }
  // Replaces the parameter curve; the old one is the caller's.
  void SetParameterCurve(GxCurve* curve) { m_pParameterCurve = curve; }

 private:
  uint32_t m_uiParentKind = 0;
  GxTopology* m_pParent = nullptr;
  GxEdgeuse* m_pNextInLoop = nullptr;
  GxEdgeuse* m_pPreviousInLoop = nullptr;
  GxVertexuse* m_pStart = nullptr;
  uint32_t m_uiSense = 0;
  GxCurve* m_pParameterCurve = nullptr;
};
