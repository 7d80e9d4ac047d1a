#pragma once
// QmFaceGxBridge: one kernel face as a one-face GxBrep, so that the NURBS
// library's face operations (the seam and loop splits) can cut it, and the
// way back. Build converts the face with its surface (or a substitute
// surface and uv domain), loops, co-edges, edges and vertices into a new
// B-rep of one shell and one face with its two uses; the record keeps that
// B-rep and maps from the new library entities back to the kernel entities
// they came from. Kernel edges are shared inside the face (a seam edge
// used twice becomes one GxEdge with two use pairs); a loop that winds
// round a surface closed in both directions is marked as a cutting loop
// (GxLoop::SetCuttingLoop with its winding mask). After the library has worked on the B-rep,
// CreateKernelFaces carries the result back: the bridged face itself when
// nothing was cut, else new kernel faces over the kernel edges split the
// way the library split them (QmFaceGxTools.h).
//
// One record serves the faces of one body in turn; the caller sets the
// topology context and the body and resets the record before each face.
#include <cstdint>
#include <map>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class GxBrep;
class GxCurve;
class GxEdge;
class GxEdgeuse;
class GxFace;
class GxLoop;
class GxSurface;
class GxVertex;
class QmBrepData;
class QmCoEdge;
class QmEdge;
class QmFace;
class QmLoop;
class QmTopoContext;
class QmVertex;
class QmgDomain;
struct GxBrepMaker;
struct QmFaceGxBridgeState;

class QM_KERNEL_API QmFaceGxBridge {
 public:
  QmFaceGxBridge() = default;
  QmFaceGxBridge(QmTopoContext* context, QmBrepData* body) : m_pTopoContext(context), m_pBody(body) {}
  QmFaceGxBridge(const QmFaceGxBridge&) = delete;
  QmFaceGxBridge& operator=(const QmFaceGxBridge&) = delete;
  // Deletes the B-rep and releases the surface override.
  ~QmFaceGxBridge();

  // Empties the maps, forgets the face, the Gx face and its surface,
  // deletes the B-rep and releases the surface override.
  void Reset();

  // Converts the face into a new one-face B-rep held by the record (reset
  // first). orientation: 1 keeps the face's sense, 2 is refused, any other
  // value reverses it. surface, when given, replaces the face's surface and
  // domain its uv domain (u min, v min, u max, v max; the face's own
  // domain when null, the surface's own when that is empty); with ignoreUV
  // set the co-edges' uv curves are not used (every edge then needs a 3D
  // curve). 0; 200 for a missing face, topology context or body, a vertex,
  // loop or edge the library did not make; -1 for orientation 2 on the
  // face, a loop or a co-edge, a loop without co-edges, an outer-loop index
  // outside the loops, an edge without a usable curve, a refused library
  // step; 300 when the library was interrupted; or the status of a curve or
  // surface conversion. After a failure the B-rep made so far stays in the
  // record until the next reset.
  uint32_t Build(QmFace* face, uint32_t orientation, QmgSurface* surface, const QmgDomain* domain,
                 uint8_t ignoreUV);

  // The result of the library's work on the B-rep, back in the kernel.
  // Nothing cut (no compound edge, no new edge): both arrays stay empty
  // and the bridged face gets the library's surface, uv domain and uv
  // curves. Cut: the kernel edges the library split are split alike and
  // the faces come back as new kernel faces (the caller places them), each
  // with its orientation byte (1 for a piece from a side-1 use of the
  // library: with Build given the face's byte in its shell, the piece's
  // byte in that shell) and an outer loop that holds a seam edge where
  // one does. 0 (also when the
  // record holds no B-rep); -1 for a piece the maps do not reach, 200 for
  // a missing co-edge or, with ignoreUV set, an edge-use without uv curve;
  // the status of a kernel split or of a curve or surface conversion. The
  // arrays are emptied first; after a failure the edges split so far stay
  // split and the caller treats the whole operation as failed.
  uint32_t CreateKernelFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations);

  // The steps of Build, in calling order; each answers 0 or a status.
  static uint32_t ConvertFace(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmFace& face, uint32_t orientation);
  static uint32_t ConvertLoop(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmLoop& loop, GxLoop** out);
  static uint32_t ConvertCoEdge(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmCoEdge& coEdge,
                                uint8_t loopOrientation);
  // The GxVertex of the kernel vertex, made at its first use: 0, or 200.
  static uint32_t FindOrCreateVertex(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmVertex* vertex,
                                     GxVertex** out);

  GxBrep* GetGxBrep() const { return m_pBrep; }
  GxFace* GetGxFace() const { return m_pGxFace; }
  QmFace* GetFace() const { return m_pFace; }

  // Set by the caller: the tolerance of the context is the floor of every
  // tolerance the new entities get.
  QmTopoContext* m_pTopoContext = nullptr;
  QmBrepData* m_pBody = nullptr;
  // The face last converted; null after a reset.
  QmFace* m_pFace = nullptr;
  // The one-face B-rep, owned.
  GxBrep* m_pBrep = nullptr;
  GxFace* m_pGxFace = nullptr;
  // Placement of the Gx face: 1 same sense as the kernel face, 2 reversed.
  uint32_t m_uiOrientation = 0;
  // The surface of the Gx face as made.
  GxSurface* m_pGxSurface = nullptr;
  // The surface that replaced the face's own, or null.
  QmCstPtr<QmgSurface> m_pSurfaceOverride;
  // 1 when the co-edges' uv curves were not used.
  uint8_t m_ucIgnoreUV = 0;
  std::map<GxVertex*, QmVertex*> m_oVertexMap;
  std::map<GxEdge*, QmEdge*> m_oEdgeMap;
  // The edge-use made in the face's loop for each co-edge.
  std::map<GxEdgeuse*, QmCoEdge*> m_oEdgeuseMap;
  // For each kernel edge, the co-edge through which its GxEdge was made.
  std::map<QmEdge*, QmCoEdge*> m_oFirstCoEdgeMap;
  // The kernel curves made from library curves on the way back.
  std::map<GxCurve*, QmCstPtr<QmgCurve>> m_oCurveMap;
};
