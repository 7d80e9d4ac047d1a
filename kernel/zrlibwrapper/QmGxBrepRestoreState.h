#pragma once
// The state one conversion of a GxBrep into a kernel body shares between
// its passes (QmCreateFromGxBrep.cpp: records, connexes, shells and the
// co-edge neighbour links; QmCreateFromGxBrepFaces.cpp: edges, vertices,
// faces, loops and co-edges).
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmMapPtrToPtr.h"
#include "core/QmCstPtr.h"
#include "geomlib/base/GxTA.h"

class GxAObject;
class GxBrep;
class GxEdge;
class GxEdgeuse;
class GxFaceuse;
class QmCoEdge;
class QmEdge;
class QmShell;
class QmStep;

struct QmGxBrepRestoreState {
  double m_dBrepTolerance = 0.0;
  // The B-rep's edges in list order and the kernel edge made for each.
  GxTA<GxEdge*> m_aEdges;
  std::vector<QmCstPtr<QmEdge>> m_aKernelEdges;
  // GxEdge to its index + 1.
  QmMapPtrToPtr m_oEdgeIndexes{10};
  // GxCurve to kernel curve, GxVertex to kernel vertex, GxSurface to
  // kernel surface: one kernel object per library object.
  QmMapPtrToPtr m_oCurves{10};
  QmMapPtrToPtr m_oVertices{10};
  QmMapPtrToPtr m_oSurfaces{10};
  // Edge-use to the co-edge made for it, in the order they were made, and
  // the same for lookups.
  std::vector<std::pair<GxEdgeuse*, QmCoEdge*>> m_aCoEdges;
  QmMapPtrToPtr m_oCoEdges{10};
};

// Traces the status (source zrlibwrapper/createfromgxbrep) and answers it.
uint32_t QmCreateFromGxBrepTrace(uint32_t status, int32_t line);
// The kernel entity's graphics become a copy of those of the library
// entity's source link, when it has one.
void QmCreateFromGxBrepTakeGraphics(const GxAObject* entity, QmStep& step);

// The kernel edge of every edge of the B-rep, with its curve, interval
// and vertices: 0 or the status of a curve conversion.
uint32_t ConvertGxEdgesToKernel(QmGxBrepRestoreState& state, const GxBrep& brep);
// One kernel face per face-use of the list, in order, added to the shell:
// 0 or the status of a geometry conversion.
uint32_t ConvertGxFaceusesToShell(QmGxBrepRestoreState& state, const GxTA<GxFaceuse*>& faceuses, QmShell& shell);
