#pragma once
// GxFaceuse: one side (1 or 2) of a face, in a shell's list; its children
// are the loop-uses of that side. The mate is the use of the other side.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/topology/GxOwningTopology.h"

class GxEdgeuse;
class GxFace;

// The attribute identifier of a face's orientation mark: the side of the
// face-use that agrees with the face it was made from.
inline constexpr uint32_t kGxOrientationMarkAttribute = 108;

class QM_GEOMLIB_API GxFaceuse : public GxOwningTopology {
 public:
  GxFaceuse() = default;
  ~GxFaceuse() override;

  uint32_t GetTypeId() const override { return kGxClassFaceuse; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassFaceuse || GxOwningTopology::IsKindOf(classId);
  }
  GxShell* GetShell() const override;

  // The edge-uses of every loop-use, loop-use by loop-use in cycle order,
  // each once; the array emptied first.
  void GetEdgeuses(GxTA<GxEdgeuse*>& edgeuses) const;
  // Appends (without emptying) the face-uses reached from this one across
  // shared edges, choosing the side that agrees with the orientation marks
  // of the faces; not this face-use itself.
  GxStatus CollectConnected(GxTA<GxFaceuse*>& connected) const;

  GxFace* GetFace() const { return m_pFace; }
  GxFaceuse* GetMate() const { return m_pMate; }
  uint32_t GetSide() const { return m_uiSide; }
  void SetFace(GxFace* face) { m_pFace = face; }
  void SetMate(GxFaceuse* mate) { m_pMate = mate; }
  void SetSide(uint32_t side) { m_uiSide = side; }

 protected:
  // A loop-use came or went: the face's trimming changed.
  void ChildrenChanged() override;

 private:
  GxFace* m_pFace = nullptr;
  GxFaceuse* m_pMate = nullptr;
  uint32_t m_uiSide = 0;
};
