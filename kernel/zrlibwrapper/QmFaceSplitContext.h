#pragma once
// The working context of one face splitting run: the body and its
// topology context, and the face bridge that holds the geometry-library
// B-rep of the face being split, from its conversion until its pieces are
// collected back into kernel faces.
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "geomlib/base/GxStatus.h"

class QmBrepData;
class QmFace;
class QmFaceGxBridge;
class QmTopoContext;
class QmgDomain;
class QmgSurface;

class QM_KERNEL_API QmFaceSplitContext {
 public:
  QmFaceSplitContext(QmTopoContext& context, QmBrepData& body);
  ~QmFaceSplitContext();
  QmFaceSplitContext(const QmFaceSplitContext&) = delete;
  QmFaceSplitContext& operator=(const QmFaceSplitContext&) = delete;

  QmTopoContext& GetTopoContext() const { return m_rContext; }
  QmBrepData& GetBody() const { return m_rBody; }

  // Forgets the face converted last and deletes its B-rep.
  void Reset();
  // Whether a converted face's B-rep is held.
  bool HoldsGxBrep() const;

  // Converts the face into a one-face B-rep held by the context, on the
  // substitute surface and its domain when given; ignoreUVCurves builds the
  // face's edges from their 3D curves only. 0 or the bridge's status.
  uint32_t BuildGxFace(QmFace& face, uint8_t orientation, QmgSurface* surface, const QmgDomain* domain,
                       bool ignoreUVCurves);
  // Cuts the held face along the seams of its surface (SplitGxFaceForKernel
  // at the context tolerance, the body's compressed context bounding it).
  // kGxSuccess; kGxBadArgument when no face is held; else the library's
  // status.
  GxStatus CutAtSeams();
  // Cuts the faces of the held B-rep through their holes, so that each is
  // bounded by one loop (the library's loop split at the context
  // tolerance). kGxSuccess; kGxBadArgument when no face is held; else the
  // library's status.
  GxStatus CutAlongLoops();
  // The kernel faces that replace the converted face, with their
  // orientation bytes in the shell (both emptied first; left empty when
  // the face was not cut: it then took the library's geometry in place).
  // 0 or the bridge's status.
  uint32_t CollectResultFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations);

 private:
  QmTopoContext& m_rContext;
  QmBrepData& m_rBody;
  std::unique_ptr<QmFaceGxBridge> m_pBridge;
};
