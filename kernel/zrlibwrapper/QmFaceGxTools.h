#pragma once
// QmFaceGxTools: the way back of the face bridge (QmFaceGxBridge.h), one
// per QmFaceGxBridge::CreateKernelFaces call. It reads the bridge's B-rep
// after a library face operation and works against the bridge's maps: the
// kernel edges the library cut (its compound edges group the pieces of one
// edge) are split the same way, each new library edge gets a kernel edge,
// and each face of the result a new kernel face with its loops and
// co-edges; when nothing was cut, the bridged face only takes the
// library's surface, domain and uv curves. Each step answers 0 or a status
// traced with the source zrlibwrapper/topology_bridge2qm.
#include <cstdint>
#include <map>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class GxBrep;
class GxCEdge;
class GxCurve;
class GxEdge;
class GxEdgeuse;
class GxFace;
class GxFaceuse;
class GxLoopuse;
class GxSurface;
class GxVertex;
class QmCoEdge;
class QmEdge;
class QmFace;
class QmFaceGxBridge;
class QmLoop;
class QmTopoContext;
class QmVertex;
class QmgCurve;
class QmgSurface;

class QM_KERNEL_API QmFaceGxTools {
 public:
  // The state of the bridge's B-rep: its face and orientation, the
  // bridge's maps, its Gx surface and the kernel surface of the face (the
  // substitute when there was one).
  explicit QmFaceGxTools(QmFaceGxBridge& bridge);
  QmFaceGxTools(const QmFaceGxTools&) = delete;
  QmFaceGxTools& operator=(const QmFaceGxTools&) = delete;
  ~QmFaceGxTools() = default;

  // The compound edge's pieces, in the order of their intervals, cut the
  // kernel edge of the first piece the edge map knows the same way (at
  // the ends of all pieces but the last); each piece maps to its part.
  // 0 also for a compound of new edges on a surface periodic both ways
  // (CreateKernelEdges makes them); -1 for one on any other surface.
  uint32_t SplitEdgesAlongCompoundEdge(GxCEdge* cedge);
  // A kernel edge for each library edge the edge map does not know, with
  // its curve, interval and vertices (the kernel vertices the library's
  // came from or were split off as, else new ones at their points; changed
  // set when one is made); a known edge's kernel edge takes a tolerance the
  // library raised.
  uint32_t CreateKernelEdges(uint8_t* changed);
  // One new kernel face per face-use of the result (the followed one
  // first, then those connected to it), each with its orientation byte
  // (1 for a side-1 face-use); faces the library marked as not its own
  // (attribute 111) are left out. The library is asked first for the
  // parameter curves of its new edges, which it makes on first use. The
  // arrays are emptied first.
  uint32_t CreateKernelFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations);
  // The kernel loop of the loop-use: one co-edge per edge-use, on the
  // kernel edge of its edge, in the ring of the edge's other co-edges.
  uint32_t CreateKernelLoop(GxFaceuse* faceuse, GxLoopuse* loopuse, QmCstPtr<QmLoop>& out);
  // A face of one loop gets outer loop 0; in a face of several loops the
  // first loop other than the outer one that holds an edge along a seam of
  // the surface (a curve the library marked, attribute 115) becomes the
  // outer loop; each further such loop is warned about. 0.
  uint32_t SetOuterLoopIndexes(const QmCountedPtrArray<QmFace>& faces);
  // The bridged face, not cut: co-edges without uv curve (all of them with
  // the ignore-uv flag set) take the library's (made first where the
  // library can project the edge curve). With the flag set
  // a use without one gives 200, its co-edge keeping its own.
  uint32_t UpdateCoEdgeUVCurves();
  // The face's surface (the kernel surface, or the library's replacement
  // converted) and uv domain (the Gx face's box when it is a domain of its
  // own, else the surface's).
  uint32_t SetFaceSurfaceAndDomain(QmFace* face, GxFace* gxFace);

  // The tolerance the kernel's entities fall back on: the B-rep's, or the
  // context's where the bridge made the B-rep wider.
  double KernelTolerance() const;

  // The face-use the result is followed from: the Gx face's first
  // face-use when it has the bridge's orientation, else its mate.
  GxFaceuse* GetFollowedFaceuse() const;

  GxBrep* m_pBrep = nullptr;
  GxFace* m_pGxFace = nullptr;
  uint32_t m_uiOrientation = 0;
  QmTopoContext* m_pTopoContext = nullptr;
  std::map<GxEdge*, QmEdge*>* m_pEdgeMap = nullptr;
  std::map<GxEdgeuse*, QmCoEdge*>* m_pEdgeuseMap = nullptr;
  std::map<QmEdge*, QmCoEdge*>* m_pFirstCoEdgeMap = nullptr;
  std::map<GxCurve*, QmCstPtr<QmgCurve>>* m_pCurveMap = nullptr;
  std::map<GxVertex*, QmVertex*>* m_pVertexMap = nullptr;
  // Keeps the new kernel edges alive during the call.
  QmCountedPtrArray<QmEdge> m_aNewEdges;
  // Keeps the vertices made for new edges alive during the call.
  QmCountedPtrArray<QmVertex> m_aNewVertices;
  GxSurface* m_pGxSurface = nullptr;
  QmCstPtr<QmgSurface> m_pKernelSurface;
  uint8_t m_ucIgnoreUV = 0;
};
