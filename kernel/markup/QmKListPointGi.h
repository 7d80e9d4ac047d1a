#pragma once
// QmKListPointGi: one leader of a markup drawing item: its polyline (point
// 0 is the pointed-at end, the last point the end nearest the text), its
// bits, its two arrow heads, the polyline that continues it, its anchor
// on the text or frame and the anchor gap table it shares with its markup
// leader. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiArrow.h"
#include "markup/QmMarkupLeaderStub.h"
#include "qmkgeom/QmgVector3d.h"

// Leader bits.
inline constexpr uint32_t kQmLeaderBit4 = 0x4u;
inline constexpr uint32_t kQmLeaderBit8 = 0x8u;
inline constexpr uint32_t kQmLeaderHidden = 0x40u;
inline constexpr uint32_t kQmLeaderBit2000 = 0x2000u;

class QM_KERNEL_API QmKListPointGi : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKListPointGi)

 public:
  QmKListPointGi() = default;
  // Points and values copied; arrows, continuation and gap table shared.
  QmKListPointGi(const QmKListPointGi&) = default;
  ~QmKListPointGi() override;

  // None of the bits 0x8, 0x2000 and 0x40.
  bool IsDrawable() const { return (m_uiBits & (kQmLeaderBit8 | kQmLeaderBit2000 | kQmLeaderHidden)) == 0; }

  QmTArray<QmgVector3d> m_aPoints;
  uint32_t m_uiBits = 0;
  QmCstPtr<QmKRiArrow> m_pStartArrow;
  QmCstPtr<QmKRiArrow> m_pEndArrow;
  QmCstPtr<QmKListPointGi> m_pContinuation;
  int32_t m_iAnchorIndex = 0;
  int32_t m_iAnchorCode = -1;
  // 1: the leader ends with a stub beside the text.
  uint32_t m_uiSideStub = 0;
  QmCstPtr<QmMarkupLeaderStub> m_pGapTable;
  // For a continuation: join its last drawn point to the leader it
  // continues.
  uint8_t m_ucConnect = 1;
};
