#pragma once
// The loops of a computed face tessellation as the interior steps read
// them: the loop array, and the loops that containment tests walk (the
// closed-loop stripe sets of a face closed along a seam, the loop array
// otherwise).
#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"

using QmStripeSets = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;

inline bool IsClosedLoopFaceRecord(const QmSolidFaceTessData& face) {
  return face.IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessDataLClosed>());
}

inline const QmStripeSets& GetContainmentLoops(const QmSolidFaceTessData& face) {
  if (IsClosedLoopFaceRecord(face)) return static_cast<const QmSolidFaceTessDataLClosed&>(face).m_aClosedLoops;
  return face.m_aLoops;
}

// The stripe set at the position; a null entry or a position past the
// count ends in ThrowStrongAssertFailed.
inline const QmArrayOfStripes& GetStripeSet(const QmStripeSets& sets, uint32_t position) {
  if (position >= sets.m_uiCount || !sets.m_pData[position]) ThrowStrongAssertFailed();
  return *sets.m_pData[position];
}
