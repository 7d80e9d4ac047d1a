/*
 * Clones a face that carries closed loops beside its ordinary loops. The base class rebuilds the
 * ordinary loops first; the closed loops are then matched to those rebuilt loops by position, so a
 * loop that stood in both lists of the source also stands in both lists of the clone.
 */
#include "tessellation/QmSolidFaceTessDataLClosed.h"

#include "core/QmCountedPtrLists.h"
#include "tessellation/QmStripe.h"

QM_CHECK_IDENTITY(QmSolidFaceTessDataLClosed, QmSolidFaceTessData);

QmSolidFaceTessDataLClosed::QmSolidFaceTessDataLClosed()
    : QmSolidFaceTessData(nullptr, 1, kNoStyle, kNoStyle) {}

QmSolidFaceTessDataLClosed::~QmSolidFaceTessDataLClosed() { ClearCountedPtrArray(m_aClosedLoops); }

// The base class's single style is not consulted here; the caller's array is replaced by the list
// as it stands, which may be empty.
uint32_t QmSolidFaceTessDataLClosed::GetStyleIndexes(QmTArray<uint16_t>& out) const {
  out = m_aStyleIndexes;
  return 0;
}

namespace {

using LoopList = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;

// The clone's counterpart of a loop of the source: the entry at the same
// position of the matching list when the loop is one of the source's own
// loops or stripe sets, else null.
QmArrayOfStripes* CounterpartOf(const QmArrayOfStripes* loop, const QmSolidFaceTessData& source,
                                const QmSolidFaceTessData& copy) {
  // Both tables must name the lists in the same order, since a hit in one is read from the other
  // at the same place: a closed loop that is m_aLoops[2] of the source becomes m_aLoops[2] of the
  // copy. The working loops are absent because a clone leaves them empty.
  const LoopList* sources[] = {&source.m_aLoops, &source.m_aIsoULines, &source.m_aIsoVLines,
                               &source.m_aInnerWires};
  const LoopList* copies[] = {&copy.m_aLoops, &copy.m_aIsoULines, &copy.m_aIsoVLines,
                              &copy.m_aInnerWires};
  for (uint32_t l = 0; l < 4; ++l)
    for (uint32_t i = 0; i < sources[l]->m_uiCount && i < copies[l]->m_uiCount; ++i)
      if (sources[l]->m_pData[i].Get() == loop) return copies[l]->m_pData[i].Get();
  return nullptr;
}

}  // namespace

QmTessData* QmSolidFaceTessDataLClosed::Clone() const {
  QmSolidFaceTessDataLClosed* copy = new QmSolidFaceTessDataLClosed;
  if (copy == nullptr) return nullptr;
  try {
    copy->SetPoolOfPoints(m_pPoolOfPoints.Get());
    copy->m_ucSameSense = m_ucSameSense;
    // This has to run before the closed loops are handled, because CounterpartOf looks up the
    // lists it fills.
    CopyContentInto(*copy);
    for (uint32_t i = 0; i < m_aClosedLoops.m_uiCount; ++i) {
      const QmArrayOfStripes* loop = m_aClosedLoops.m_pData[i].Get();
      QmArrayOfStripes* own = loop != nullptr ? CounterpartOf(loop, *this, *copy) : nullptr;
      if (own == nullptr && loop != nullptr) own = loop->CloneStripes();
      // A null entry is appended too, so that the positions held in m_aSeamIndexes stay right for
      // the clone.
      AddToCountedPtrArray(copy->m_aClosedLoops, own);
    }
    copy->m_aSeamIndexes = m_aSeamIndexes;
    copy->m_aullSeam[0] = m_aullSeam[0];
    copy->m_aullSeam[1] = m_aullSeam[1];
    copy->m_ucSeamFlags = m_ucSeamFlags;
    copy->m_ucDomainOuter = m_ucDomainOuter;
    copy->m_aStyleIndexes = m_aStyleIndexes;
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}
