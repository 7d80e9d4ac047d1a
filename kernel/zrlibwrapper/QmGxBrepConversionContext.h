#pragma once
// The state one conversion of a kernel body into a GxBrep shares between
// its steps (QmCreateGxBrep.cpp walks connexes, shells and faces;
// QmCreateGxBrepLoops.cpp converts loops, co-edges, edges and vertices).
#include <cstdint>

#include "base/QmMapPtrToPtr.h"
#include "geomlib/topology/GxBrepMaker.h"

class GxAObject;
class QmCoEdge;
class QmEdge;
class QmgCurve;
class QmStep;
class QmLoop;
class QmShell;
class QmTopoContext;

struct QmGxBrepConversionContext {
  QmShell* m_pShell = nullptr;  // the kernel shell being converted
  uint32_t m_uiConnexIndex = 0;
  uint32_t m_uiShellIndex = 0;
  // Set by the co-edge step when an edge has more than one partner co-edge
  // in the shell; read and cleared by the face step.
  bool m_bNonManifold = false;
  // Kernel co-edge to the GxEdge made for it, kernel vertex to its
  // GxVertex; emptied before each shell, so edges and vertices are shared
  // within a shell only.
  QmMapPtrToPtr m_oEntities{10};
  // Kernel co-edge to the index of its face in its shell.
  QmMapPtrToPtr m_oCoEdgeFaces{10};
  // The body's context: its tolerance is the floor of every tolerance the
  // new entities get.
  QmTopoContext* m_pTopoContext = nullptr;
  double m_dFloorTolerance = 0.0;
  GxBrepMaker m_oMaker;
};

// The statuses of the conversion's steps and their traces (source
// zrlibwrapper/creategxbrep).
inline constexpr uint32_t kQmGxConvFailure = 0xFFFFFFFFu;
inline constexpr uint32_t kQmGxConvMissing = 200;
inline constexpr uint32_t kQmGxConvInterrupted = 300;
// Traces the status at the line and answers it.
uint32_t QmCreateGxBrepTrace(uint32_t status, int32_t line);
// Reports a library status and answers 300 for an interruption, else -1.
uint32_t QmCreateGxBrepLibraryFailure(GxStatus status, int32_t line);
// The same for the bridge's other conversions, with their source file
// (module/file) given in both character widths of the two trace tables.
uint32_t QmGxBridgeTrace(uint32_t status, const char16_t* source, int32_t line);
uint32_t QmGxBridgeLibraryFailure(GxStatus status, const char16_t* source, const wchar_t* librarySource,
                                  int32_t line);
// The new edge's 3D curve, the library's copy of the kernel edge's
// curve (a parametric curve: 200 for any other), over the kernel edge's
// interval: 0, the conversion's status, -1 (traced) when the maker refuses
// the curve, or the answer of libraryFailure when it refuses the interval.
uint32_t SetGxEdgeCurveFromKernel(GxBrepMaker& maker, const QmgCurve& curve, const QmEdge& kernelEdge,
                                  uint32_t (*libraryFailure)(GxStatus, int32_t));
// A source link with a copy of the kernel entity's graphics, when it has
// any.
void QmCreateGxBrepAttachGraphics(const QmStep& step, GxAObject* entity);

// One loop of the open face, its co-edges in the loop's direction: 0 or a
// status (the first failing co-edge ends it).
uint32_t ConvertLoopToGx(QmGxBrepConversionContext& context, const QmLoop& loop);
// One co-edge of the loop: its edge (new, or the partner co-edge's edge
// with one more use pair), its vertices, curves and interval.
uint32_t ConvertCoEdgeToGx(QmGxBrepConversionContext& context, const QmLoop& loop, QmCoEdge& coEdge);
