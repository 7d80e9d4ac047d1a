#pragma once
// QmKernelTools::HLR::HLRResult: the hidden-line result of one model: its
// decided stretches as 2D polyline pieces with their B-rep faces and edge,
// and for every face that the model's face and edge index flags, the
// closed loops its pieces make (the outer one counter-clockwise, the
// holes clockwise). The caller of HLRMap::GetResults owns it; it refers to
// the item and to B-rep faces and edges without owning them.
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmKGeomCurveLoops.h"
#include "tools/hlr/HLRCurvePiece.h"
#include "transformation/QmMatrix.h"

class QmFace;
class QmRepresentationItem;

namespace QmKernelTools::HLR {

// Curve numbers are positions in the result's piece array.
using HLRLoop = QmgCurveLoop;

class QM_KERNEL_API HLRResult {
 public:
  HLRResult() = default;
  HLRResult(const HLRResult&) = delete;
  HLRResult& operator=(const HLRResult&) = delete;
  ~HLRResult();

  // The loops of every flagged face from the pieces that bound it. A face
  // whose pieces make no loop gets an empty entry; 0, or the status of a
  // loop whose area cannot be had.
  int32_t BuildFaceLoops();
  // The signed area of the loop in the plane (counter-clockwise positive).
  // -1 when a curve of the loop is not a polyline.
  static int32_t ComputeLoopArea(const std::vector<const QmgCurve*>& curves, const HLRLoop& loop, double& area);

  QmRepresentationItem* m_pItem = nullptr;
  QmMatrix m_sPlacement;
  int32_t m_iObjectId = -1;
  std::vector<HLRCurvePiece> m_aPieces;
  std::map<QmFace*, std::vector<HLRLoop>> m_mFaceLoops;
};

}  // namespace QmKernelTools::HLR
