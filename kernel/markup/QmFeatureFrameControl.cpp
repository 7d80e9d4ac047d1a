/*
 * Clones a feature control frame with the frames nested in it, and visits that chain. Clone copies
 * one frame at a time through CloneFrameAlone and links the results in source order. Cloning and
 * visiting both stop at a frame already met, so a looping chain ends.
 */
#include "markup/QmFeatureFrameControl.h"

#include <unordered_set>

#include "core/QmHandOut.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmRow.h"

QM_CHECK_IDENTITY(QmFeatureFrameControl, QmTolerance);

QmFeatureFrameControl::~QmFeatureFrameControl() = default;

namespace {

// The frame alone: rows and indicators cloned, no nested frame.
QmFeatureFrameControl* CloneFrameAlone(const QmFeatureFrameControl& source) {
  // Built from the default constructor, not the copy constructor, so the row and indicator arrays
  // start empty and the nested frame null; the QmTolerance part is then assigned by itself.
  auto* copy = new QmFeatureFrameControl;
  static_cast<QmTolerance&>(*copy) = source;
  copy->m_pDatumReference = source.m_pDatumReference;
  for (uint32_t i = 0; i < source.m_apRows.GetCount(); ++i) {
    const QmRow* row = source.m_apRows.GetAt(i);
    // A null row is appended as null, which keeps the row indices equal to the source's.
    copy->m_apRows.Append(row != nullptr ? row->Clone() : nullptr);
  }
  for (uint32_t i = 0; i < source.m_apIndicators.GetCount(); ++i) {
    QmgCountedObjectWithType* indicator = source.m_apIndicators.GetAt(i);
    if (const auto* frameIndicator = dynamic_cast<const QmFCFIndicator*>(indicator)) {
      auto* clone = new QmFCFIndicator(*frameIndicator);
      // The copied indicator still shares the source's datum; this gives it a chain of its own.
      // Its linked items keep pointing at the same objects as the source's.
      if (frameIndicator->m_pDatum) clone->m_pDatum = new QmDrwDatum(*frameIndicator->m_pDatum);
      copy->m_apIndicators.Append(clone);
    } else {
      copy->m_apIndicators.Append(indicator);
    }
  }
  return copy;
}

}  // namespace

QmTolerance* QmFeatureFrameControl::Clone() const {
  QmCstPtr<QmFeatureFrameControl> first(CloneFrameAlone(*this));
  std::unordered_set<const QmFeatureFrameControl*> met{this};
  QmFeatureFrameControl* last = first.Get();
  for (const QmFeatureFrameControl* f = m_pNestedFrame.Get(); f != nullptr && met.insert(f).second;
       f = f->m_pNestedFrame.Get()) {
    last->m_pNestedFrame = CloneFrameAlone(*f);
    last = last->m_pNestedFrame.Get();
  }
  return QmHandOut(first);
}

void QmFeatureFrameControl::ForEachFrame(const std::function<void(QmFeatureFrameControl&)>& visit) {
  std::unordered_set<const QmFeatureFrameControl*> met;
  // The next link is read after visit returns, so a change visit makes to m_pNestedFrame decides
  // where the walk goes.
  for (QmFeatureFrameControl* f = this; f != nullptr && met.insert(f).second; f = f->m_pNestedFrame.Get()) visit(*f);
}
