#pragma once
// QmKernelTools::HLR::HLREdge: a hidden-line polyline on one or two faces: a
// B-rep edge's wire (by its wire id), a face boundary without wire, or a
// silhouette between the front- and back-facing parts of a face.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/hlr/HLRCurve.h"

namespace QmKernelTools::HLR {

class HLRFace;

class QM_KERNEL_API HLREdge : public HLRCurve {
 public:
  HLREdge() = default;
  ~HLREdge() override;

  // A plain edge without faces on a copy of the indices; null (0) for no
  // index.
  static int32_t Create(const std::vector<uint32_t>& indices, HLREdge*& out);

  uint32_t GetType() const override { return kHLRClassEdge; }
  const char* GetClassName() const override { return "HLREdge"; }
  bool IsKindOf(uint32_t id) const override {
    return id == kHLRClassEdge || id == kHLRClassCurve || id == kHLRClassElement;
  }
  int32_t GetKindOfDepth(uint32_t id) const override {
    return id == kHLRClassEdge ? 0 : id == kHLRClassCurve ? 1 : id == kHLRClassElement ? 2 : -1;
  }
  // The tag of the face whose box reaches nearer the viewer (ties: face 2).
  int32_t GetTag() const override;
  bool IsOnFace(const HLRFace* face) const override { return face != nullptr && (face == m_pFace1 || face == m_pFace2); }
  // An edge of a wire is asked about its own faces too: a face whose parts
  // lie over one another in the picture (a thread's turns, a patch over
  // another of one face) hides the edge where it passes under them, and
  // the triangles that hold the edge leave it alone. An outline keeps out
  // its own face, whose triangles beside it are seen edge-on, and a flat
  // face covers none of its edges.
  bool SkipsFace(const HLRFace* face) const override;
  void FillPieceTemplate(HLRCurvePiece& piece) const override;

  // On a smooth outline, the nearest point of the outline along the mesh
  // edges in the picture (that one is on the mesh, which decides what
  // hides what); else the point at t.
  void GetProbePoint(double t, double out[3]) const override;

  // The face that is not the given one (null when none).
  HLRFace* GetOtherFace(const HLRFace* face) const { return m_pFace1 == face ? m_pFace2 : m_pFace1; }

  HLRFace* m_pFace1 = nullptr;  // classifies the edge in the last stage
  HLRFace* m_pFace2 = nullptr;
  uint32_t m_uWireId = kHLRNone;
  uint8_t m_bSilhouette = 0;
  uint8_t m_bOfFlaggedFace = 0;
  // A smooth outline across the triangles: the segments of the outline
  // along the mesh edges of its face, six view coordinates each (shared by
  // the face's outline edges).
  std::shared_ptr<const std::vector<double>> m_pMeshOutline;
};

}  // namespace QmKernelTools::HLR
