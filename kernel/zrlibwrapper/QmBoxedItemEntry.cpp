/*
 * Builds list entries whose box starts empty and whose item is taken over from the caller's
 * holder.
 */
#include "zrlibwrapper/QmBoxedItemEntry.h"

#include <utility>

#include "core/QmGraphics.h"
#include "representation/QmRepresentationItem.h"

namespace {

// The box no point has been added to.
QmgBox EmptyBox() { return QmgBox(1, 0, 0, -1, 0, 0); }

}  // namespace

QmBoxedItemEntry::QmBoxedItemEntry() : m_oBox(EmptyBox()) {}

QmBoxedItemEntry::QmBoxedItemEntry(QmCstPtr<QmRepresentationItem>& holder, void* value)
    : m_pItem(std::move(holder)), m_pValue(value), m_oBox(EmptyBox()) {
  // Emptied explicitly, so the result does not hang on what the move leaves in the holder.
  holder = QmCstPtr<QmRepresentationItem>();
  if (m_pItem)
    if (QmGraphics* graphics = m_pItem->GetGraphics()) graphics->m_uiPRCUniqueIdentifier = 0;
}
