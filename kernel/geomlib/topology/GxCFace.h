#pragma once
// GxCFace: the compound of the faces that share one surface. It owns the
// surface while it exists; its parameter box is the union of its members'
// and its tolerance the largest of theirs. It has no face-use.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxFace.h"

class QM_GEOMLIB_API GxCFace : public GxFace {
 public:
  // The compound of the two faces over the first one's surface (the
  // surface's owner becomes the compound).
  GxCFace(GxFace* first, GxFace* second);
  ~GxCFace() override;

  uint32_t GetTypeId() const override { return kGxClassCFace; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassCFace || GxFace::IsKindOf(classId); }
  GxShell* GetShell() const override { return nullptr; }
  // The B-rep of the last member.
  GxBrep* GetBrep() const override;
  // The members' loop-uses, vertices and edges in member order (vertices
  // and edges each once); emptied first.
  void GetLoopuses(GxTA<GxLoopuse*>& loopuses) const override;
  void GetVertices(GxTA<GxVertex*>& vertices) const override;
  void GetEdges(GxTA<GxEdge*>& edges) const override;
  // Stores the surface in the compound and in every member.
  void SetSurface(GxSurface* surface) override;

  // kGxBadArgument for a null face, a face on another surface or one that
  // is already a member; else appended, box and tolerance widened.
  GxStatus AddFace(GxFace* face);
  // The members in order; emptied first.
  void GetFaces(GxTA<GxFace*>& faces) const;
  // A member that is destroyed leaves the compound (the surface stays with
  // the compound); whether it was a member.
  bool ForgetFace(const GxFace* face);
  uint32_t GetFaceCount() const { return m_pFaces != nullptr ? m_pFaces->GetCount() : 0; }

 private:
  GxTA<GxFace*>* m_pFaces = nullptr;
};
