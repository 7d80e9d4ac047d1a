/*
 * Compares one of an item's two CAD identifiers with the number given at construction and keeps
 * the match. EnterRepresentationItem holds the whole test; EnterSet and SearchItem feed it further
 * items and pass its kQmVisitStop on, which ends the container's walk.
 */
#include "accessor/visitor/ZRVQVisitorGetRepresentationItemByID.h"

#include "base/QmTArray.h"
#include "core/QmGraphics.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"

ZRVQVisitorGetRepresentationItemByID::ZRVQVisitorGetRepresentationItemByID(uint32_t identifier, bool persistent,
                                                                           ZRVQVisitorContainer* parent)
    : ZRVQTreeVisitor(parent), m_uiId(identifier), m_bPersistentId(persistent) {}

ZRVQVisitorGetRepresentationItemByID::~ZRVQVisitorGetRepresentationItemByID() { m_pFound = nullptr; }

uint32_t ZRVQVisitorGetRepresentationItemByID::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  const QmGraphics* graphics = handle ? handle->GetGraphics() : nullptr;
  if (graphics == nullptr) return 0;
  // The flag picks one identifier; an item whose other identifier equals the number is no match.
  const uint32_t identifier = m_bPersistentId ? graphics->m_uiCADPersistentIdentifier : graphics->m_uiCADIdentifier;
  if (identifier != m_uiId) return 0;
  m_pFound = handle;
  return kQmVisitStop;
}

uint32_t ZRVQVisitorGetRepresentationItemByID::EnterSet(QmCstPtr<QmSet> handle) {
  if (!handle) return 0;
  // The set is tested before its items, so it wins when both carry the number. The loop below
  // covers the direct items only: a set among them is tested as an item and not opened.
  if (EnterRepresentationItem(QmCstPtr<QmRepresentationItem>(handle.Get())) == kQmVisitStop) return kQmVisitStop;
  const QmCountedPtrArray<QmRepresentationItem> items = handle->m_aItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    if (EnterRepresentationItem(QmCstPtr<QmRepresentationItem>(items.GetAt(i))) == kQmVisitStop) return kQmVisitStop;
  }
  return 0;
}

uint32_t ZRVQVisitorGetRepresentationItemByID::SearchItem(QmCstPtr<QmRepresentationItem> handle) {
  if (!handle) return 0;
  if (EnterRepresentationItem(handle) == kQmVisitStop) return kQmVisitStop;
  QmTArray<QmRepresentationItem*> contained;
  handle->CollectItems(contained);
  for (uint32_t i = 0; i < contained.GetCount(); ++i) {
    if (EnterRepresentationItem(QmCstPtr<QmRepresentationItem>(contained[i])) == kQmVisitStop) return kQmVisitStop;
  }
  return 0;
}
