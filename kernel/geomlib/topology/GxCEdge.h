#pragma once
// GxCEdge: the compound of the edges that share one curve. It owns the
// curve while it exists; its interval spans its members' and its
// tolerance is the largest of theirs. A member that is destroyed leaves
// it; left with one member, it hands the curve back to that edge and goes.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxEdge.h"

class QM_GEOMLIB_API GxCEdge : public GxEdge {
 public:
  // The compound of the two edges over the first one's curve (the curve's
  // owner becomes the compound).
  GxCEdge(GxEdge* first, GxEdge* second);
  ~GxCEdge() override;

  uint32_t GetTypeId() const override { return kGxClassCEdge; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassCEdge || GxEdge::IsKindOf(classId); }
  GxShell* GetShell() const override { return nullptr; }

  // kGxBadArgument for a null edge, an edge on another curve or one that
  // is already a member; else appended, the interval and tolerance widened.
  GxStatus AddEdge(GxEdge* edge);
  // Appends the members in order.
  void GetEdges(GxTA<GxEdge*>& edges) const;
  // kGxBadArgument when the edge is not a member. Otherwise it leaves the
  // members; with several left the interval and tolerance are theirs
  // again; with one left that edge owns the curve again and the compound
  // is deleted through its B-rep (after this call it must not be used).
  // When the B-rep may not drop it now, the compound keeps neither curve
  // nor members and goes with its B-rep.
  GxStatus RemoveEdge(GxEdge* edge);

  GxBrep* GetOwnerBrep() const { return m_pBrep; }
  uint32_t GetEdgeCount() const { return m_pEdges != nullptr ? m_pEdges->GetCount() : 0; }

 private:
  void Recompute();

  GxBrep* m_pBrep = nullptr;
  GxTA<GxEdge*>* m_pEdges = nullptr;
};
