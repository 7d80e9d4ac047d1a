#pragma once
// QmSolidFaceTessDataLClosed: the tessellation of a face closed along one
// parameter direction (type id 1000083); it keeps the indexes of the seam.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

class QM_KERNEL_API QmSolidFaceTessDataLClosed : public QmSolidFaceTessData {
  QM_IDENTITY(QmSolidFaceTessDataLClosed)

 public:
  // The face defaults (no pool, same sense 1, no styles), an empty seam.
  QmSolidFaceTessDataLClosed();
  ~QmSolidFaceTessDataLClosed() override;

  // The face's clone (QmSolidFaceTessData::Clone) of this class, with the
  // seam, the closed loops, the outer-loop indexes among them, the seam and
  // domain flags and the style indexes. A closed loop that is one of the
  // face's loops or stripe sets becomes the clone's own copy of that loop;
  // the others are rebuilt from clones of their stripes. Nothing but the
  // pool is shared with this face. Null when there is no memory.
  QmTessData* Clone() const override;

  // Its own style indexes are copied into the array. 0.
  uint32_t GetStyleIndexes(QmTArray<uint16_t>& out) const override;

  // Lists as outer loops the closed loops that lie inside no other closed
  // loop (a single closed loop is the outer loop). 0 when one was listed,
  // -1 otherwise.
  virtual int32_t ComputeOuterLoops();
  // The outer-loop index among the face's own loops: the loop reached
  // first from the lowest point of the outer closed loops, walking that
  // closed loop. -1 (index 0xFFFF) when none can be chosen.
  uint32_t ComputeOuterLoopIndex() override;

  uint64_t m_aullSeam[2] = {0, 0};
  // The closed loops that readers use in place of the face's loops (the
  // closed UV regions of loops that cross the seam, and the other loops),
  // the indexes of the outer ones among them, and 1 when the first closed
  // loop is the rectangle of the face's domain.
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aClosedLoops;
  QmTArray<int> m_aSeamIndexes;
  uint8_t m_ucSeamFlags = 0;
  // 1 when the first closed loop is the rectangle of the whole domain (the
  // face covers its whole surface).
  uint8_t m_ucDomainOuter = 0;
  QmTArray<uint16_t> m_aStyleIndexes;
};
