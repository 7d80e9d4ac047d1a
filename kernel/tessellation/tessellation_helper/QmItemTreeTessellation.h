#pragma once
// The tessellation of a whole model file, or of one representation-item
// tree, by a method the caller chooses: 0 the standard tessellator, 1 the
// standard tessellator with the iterative request flag (0x80), 2 the
// quadtree tessellator for B-rep models (curve items are left as they
// are). Sets are walked (at most kQmItemTreeMaxDepth levels deep; a deeper
// tree, or a set that holds itself, is refused with 200), a set held in
// several places once per call; B-rep models and curve items get their PRC
// tessellation; other items are passed over. An item meshed without
// meeting the request (kQmTessRequestUnmet: faces left out, a chord height
// raised to the granularity, a body failing its consistency check) keeps
// its mesh, the walk goes on, and the walk answers kQmTessRequestUnmet
// when nothing failed. The first failure stops the walk: 3 nothing to
// tessellate, 22 a method outside 0 to 2, -1 a failed conversion.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/QmGraphicParameters.h"

class QmBrepModel;
class QmCurve;
class QmModelFile;
class QmRepresentationItem;

inline constexpr uint32_t kQmItemTreeMaxDepth = 256;

struct QmTessHelperParameters {
  QmGraphicParameters m_oParameters;
  uint32_t m_uiMethod = 0;
};

// Counts every item the walk visits (sets and passed-over kinds included).
struct QmTessHelperCounters {
  uint32_t m_uiVisited = 0;
};

QM_KERNEL_API uint32_t TessellateModelFileItems(QmModelFile& model, const QmTessHelperParameters& parameters,
                                                QmTessHelperCounters& counters);
QM_KERNEL_API uint32_t TessellateItemTree(QmRepresentationItem& item, const QmTessHelperParameters& parameters,
                                          QmTessHelperCounters& counters);
QM_KERNEL_API uint32_t TessellateBrepModelItem(QmBrepModel& model, const QmTessHelperParameters& parameters);
QM_KERNEL_API uint32_t TessellateCurveItem(QmCurve& item, const QmTessHelperParameters& parameters);
