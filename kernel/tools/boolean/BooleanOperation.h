#pragma once
// QmKernelTools::Boolean::Tessellated::Operation: the tessellated boolean
// driver. The host names a base representation item and operand items,
// each with an optional placement and an operation kind, and receives one
// 3D tessellation: the base combined with every operand in turn, each
// step's result becoming the base of the next. Items are B-rep models or
// poly B-rep models with a 3D tessellation; operands are closed solids.
//
// One operation on one thread at a time; separate operations may run on
// separate threads (the solids' registry is guarded).
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "tools/boolean/OperandCheck.h"

class Qm3DTessData;
class QmMatrix;
class QmRepresentationItem;

namespace QmKernelTools::Boolean::Tessellated {

class Solid;

enum EOperationType : uint32_t { eIntersect = 0, eSubstract = 1, eUnite = 2, eNone = 3 };

struct QM_KERNEL_API OperationItem {
  OperationItem();
  OperationItem(const OperationItem& other);
  OperationItem(OperationItem&& other) noexcept;
  OperationItem& operator=(const OperationItem& other);
  OperationItem& operator=(OperationItem&& other) noexcept;
  ~OperationItem();

  QmCstPtr<Qm3DTessData> m_pTessellation;
  std::unique_ptr<QmMatrix> m_pPlacement;
  QmCstPtr<Solid> m_pSolid;
  uint32_t m_eType = eNone;
};

// The 3D tessellation of a B-rep model or poly B-rep model: 0; 20 for an
// item of another kind; 200 when it has none.
QM_KERNEL_API int32_t GetItemTessellation(const QmRepresentationItem* item, QmCstPtr<Qm3DTessData>& out);

class QM_KERNEL_API Operation {
 public:
  Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;
  ~Operation();

  // 200 for a null item or one without a triangle; the tessellation's
  // status; the status of the operand check with the placement
  // (tools/boolean/OperandCheck.h: 20 for a tessellation that is not
  // closed or names a point past its coordinates, a status naming the
  // defect of one that is not finite, turned, inside out, flat or
  // crossing itself); 0. A placement given becomes the base's; without
  // one, a placement an earlier call gave stays (none at first). Each
  // Compute runs its items on the result of the Compute before.
  int32_t SetBaseItem(const QmRepresentationItem* item, const QmMatrix* placement);
  // Appends {tessellation, placement copy, kind}; nothing is appended on
  // failure (the statuses of SetBaseItem).
  int32_t AddItem(const QmRepresentationItem* item, const QmMatrix* placement, uint32_t type);
  // Runs every item in order. constructionMode 0 asks for polygon faces
  // where possible, 1 for triangle faces (the faces built here are triangle
  // faces in both). With resultInBaseFrame and a base placement, the result
  // is expressed in the base item's frame. 200 for a tolerance that is not
  // a finite number; kQmBooleanResultNotClosed (tools/boolean/OperandCheck.h)
  // when a step's result is not closed (points merged within a tolerance
  // too large for the operands' triangles). result stays null on failure.
  int32_t Compute(double tolerance, uint32_t constructionMode, bool resultInBaseFrame,
                  QmCstPtr<Qm3DTessData>& result);

  // Compute without the guard that turns an exception into -1.
  int32_t ComputeSteps(double tolerance, uint32_t constructionMode, bool resultInBaseFrame,
                       QmCstPtr<Qm3DTessData>& result);
  // One step on the running base; 0, 303 (redo with triangle faces), -1
  // or the status of building a solid.
  int32_t ApplyItem(OperationItem& item, uint32_t constructionMode);

  OperationItem m_sBase;
  std::unique_ptr<QmMatrix> m_pBasePlacement;
  std::vector<OperationItem> m_aItems;
  double m_dTolerance = 1e-5;
};

}  // namespace QmKernelTools::Boolean::Tessellated
