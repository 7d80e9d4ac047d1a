/*
 * Keeps a markup's position, linked items, leaders and drawing consistent while they are added,
 * copied, moved or released. A linked item in the markup's list carries an owner pointer and a
 * father record naming the markup, so list changes update these as well. Copying duplicates the
 * items in order and then redirects the links of position and leaders by index, whereas
 * TakeContentFrom moves the items themselves. Drawings come from functions looked up in a service
 * table, and the bounding box is computed from the stored drawing, so one must exist first. The
 * last methods pack and read small fields of the behaviour word.
 */
#include "markup/QmMarkup.h"

#include <utility>

#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupPositionReference.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "markup/QmMarkupTessellationServices.h"
#include "qmkgeom/QmgCountedObject.h"

QM_CHECK_IDENTITY(QmMarkup, QmStep);

namespace {

// Failure status of the methods here that answer 0 on success.
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;

// The single reference position of a leader, or null.
QmMarkupPositionReference* SingleReferencePosition(const QmMarkupLeader& leader) {
  // Two or more positions give null even when one of them is a reference. The cast also gives null
  // for a null entry or another kind of position.
  if (leader.m_aPositions.GetCount() != 1) return nullptr;
  return dynamic_cast<QmMarkupPositionReference*>(leader.m_aPositions.GetAt(0));
}

// An item without an entity counts as not referring to a markup.
bool RefersToMarkup(const QmMarkupLinkedItem& item) {
  const QmPRCAllBase* entity = item.GetEntity();
  return entity != nullptr && dynamic_cast<const QmMarkup*>(entity) != nullptr;
}

// The point of the first face-view or frame-draw block of the drawing.
bool AnchorPoint(const QmMarkupTessData& drawing, QmgVector3d& point) {
  const float* floats = drawing.GetFloats();
  QmMarkupTessWalker walker(drawing.GetCodes(), drawing.GetCodeCount(), drawing.GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e)) {
    if (!e.m_bBegin || !(e.IsType(QmMarkupTessCode::kFaceView) || e.IsType(QmMarkupTessCode::kFrameDraw))) continue;
    // The first matching block decides: if it has fewer than three floats the search fails without
    // trying later blocks.
    if (floats == nullptr || e.m_uiFloatCount < 3) return false;
    const float* p = floats + e.m_uiFloatPos;
    point = QmgVector3d(p[0], p[1], p[2]);
    return true;
  }
  return false;
}

}  // namespace

// The drawing is shared with the source through the counted pointer, while position, items and
// leaders are copied. The items must keep their order and the links are redirected last, because
// RetargetLinks pairs old and new items by index.
QmMarkup::QmMarkup(const QmMarkup& other)
    : QmStep(other),
      m_iTessellationIndex(other.m_iTessellationIndex),
      m_usBehaviour(other.m_usBehaviour),
      m_dMarkupDouble(other.m_dMarkupDouble),
      m_ucMarkupFlag(other.m_ucMarkupFlag),
      m_usOptionWord(other.m_usOptionWord),
      m_uiOptionValue(other.m_uiOptionValue),
      m_ucExtraFlag(other.m_ucExtraFlag),
      m_pTessellation(other.m_pTessellation),
      m_dFrameHeight(other.m_dFrameHeight),
      m_dFrameWidth(other.m_dFrameWidth),
      m_dFrameAngle(other.m_dFrameAngle),
      m_oFrameOrigin(other.m_oFrameOrigin) {
  if (const QmMarkupPosition* position = other.m_pPosition.Get()) m_pPosition = position->Clone();
  for (uint32_t i = 0; i < other.m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = other.m_aLinkedItems.GetAt(i);
    if (item == nullptr) {
      // A null entry is copied as null so that later items keep the index they have in the source.
      m_aLinkedItems.Append(static_cast<QmMarkupLinkedItem*>(nullptr));
      continue;
    }
    QmCstPtr<QmMarkupLinkedItem> copy(new QmMarkupLinkedItem(*item));
    copy->m_pOwner = this;
    m_aLinkedItems.Append(copy.Get());
    copy->AddReferenceFather(this, true);
  }
  for (uint32_t i = 0; i < other.m_aLeaders.GetCount(); ++i) {
    const QmMarkupLeader* leader = other.m_aLeaders.GetAt(i);
    m_aLeaders.Append(leader != nullptr ? leader->Clone() : nullptr);
  }
  RetargetLinks(other);
}

void QmMarkup::RetargetLinks(const QmMarkup& source) {
  // The copy of the source item the pointer names; null when the source
  // does not hold it.
  auto copyOf = [&](const QmMarkupLinkedItem* item) -> QmMarkupLinkedItem* {
    // The item at index 2 of the source maps to the item at index 2 here.
    const uint32_t index = FindCountedPtrInArray(source.m_aLinkedItems, item);
    if (index == kQmIndexNotFound || index >= m_aLinkedItems.GetCount()) return nullptr;
    return m_aLinkedItems.GetAt(index);
  };
  if (auto* reference = dynamic_cast<QmMarkupPositionReference*>(m_pPosition.Get())) {
    // Unlike a leader below, a position whose item the source does not hold keeps its pointer.
    if (QmMarkupLinkedItem* copy = copyOf(reference->m_pLinkedItem.Get())) reference->m_pLinkedItem = copy;
  }
  std::vector<QmMarkupLeader*> chain;
  for (uint32_t i = 0; i < m_aLeaders.GetCount(); ++i) {
    QmMarkupLeader* leader = m_aLeaders.GetAt(i);
    if (leader == nullptr) continue;
    // A clone's chain never comes back (the leader copy cuts a loop).
    QmMarkupLeaderChain::Collect(leader, chain);
    for (QmMarkupLeader* l : chain) {
      if (l->m_pLinkedItem == nullptr) continue;
      // A leader pointing at an item the source does not hold cannot keep
      // it: the copy does not own that item, which may go with the source.
      QmMarkupLinkedItem* copy = copyOf(l->m_pLinkedItem);
      l->m_pLinkedItem = copy;
      // Only the leader held directly by the markup also has its single reference position
      // redirected; for the others in its chain just the item pointer changes.
      if (copy == nullptr || l != leader) continue;
      if (QmMarkupPositionReference* reference = SingleReferencePosition(*l)) reference->m_pLinkedItem = copy;
    }
  }
}

// Only the father records are dropped; the list still holds the items, so this must run before the
// list is cleared.
void QmMarkup::LeaveItemFathers() {
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i)
    if (QmMarkupLinkedItem* item = m_aLinkedItems.GetAt(i)) item->RemoveReferenceFather(this, true);
}

QmMarkup::~QmMarkup() {
  // Father records still held at this point (a markup that did not live
  // by its count) go without their release reaching this object again.
  m_uiCount = kQmgExclusiveCount;
  LeaveItemFathers();
  m_pTessellation.Reset();
  m_aLeaders.Clear();
  m_aLinkedItems.Clear();
  m_pPosition.Reset();
}

QmMarkup* QmMarkup::Clone() const { return new QmMarkup(*this); }

QmMarkup* QmMarkup::DeepClone(QmCloneRegistry& registry) const {
  // The copy constructor has already duplicated the items; what remains is to enter them, and then
  // the pair of this markup and its clone, in the registry.
  QmMarkup* clone = Clone();
  if (clone == nullptr) return nullptr;
  for (uint32_t i = 0; i < clone->m_aLinkedItems.GetCount(); ++i)
    if (QmMarkupLinkedItem* item = clone->m_aLinkedItems.GetAt(i)) QmDeepCloner::AddClone(&registry, clone, item);
  QmDeepCloner::SetClone(&registry, this, clone);
  return clone;
}

// ---- type and subtype ----------------------------------------------------------------

uint32_t QmMarkup::GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const {
  // An id without a row leaves both at 0. The status is 0 either way, so it does not tell whether
  // a row was found.
  type = 0;
  subtype = 0;
  struct Row {
    uint32_t typeId, prcType, prcSubType;
  };
  // The included list expands to one row per entry; the macro drops the class argument.
  static constexpr Row kRows[] = {
#define QM_MARKUP_PRC_TYPE(TypeId, Class, PRCType, PRCSubType) {TypeId, PRCType, PRCSubType},
#include "markup/QmMarkupPRCTypes.def"
  };
  const uint32_t id = GetType();
  for (const Row& row : kRows) {
    if (row.typeId != id) continue;
    type = row.prcType;
    subtype = row.prcSubType;
    break;
  }
  return 0;
}

bool QmMarkup::ValidateMarkupTypeAndSubType(uint32_t& type, uint32_t& subtype, bool fix) {
  // Without fix, a bad value gives false and both arguments stay untouched. With fix the answer is
  // true, and type 20 with subtype 5 becomes 0 and 0.
  if (type > 15) {
    if (!fix) return false;
    type = 0;
  }
  // Number of subtypes of the type, valid values being 0 to count - 1. Type 7 allows 0 to 2, so
  // subtype 3 is refused or set to 0; types without a case allow only 0.
  uint32_t count = 1;
  switch (type) {
    case 2: count = 20; break;
    case 7:
    case 13: count = 3; break;
    case 9: count = 2; break;
    case 15: count = 6; break;
    default: break;
  }
  if (subtype < count) return true;
  if (!fix) return false;
  subtype = 0;
  return true;
}

// ---- linked items, leaders, position -------------------------------------------------

uint32_t QmMarkup::AddLinkedItem(QmMarkupLinkedItem* item) {
  if (item == nullptr) return kNotAvailable;
  // An item already in the list is not added twice, but the call still succeeds and the flag below
  // is checked again.
  if (FindCountedPtrInArray(m_aLinkedItems, item) == kQmIndexNotFound) {
    m_aLinkedItems.Append(item);
    item->m_pOwner = this;
    item->AddReferenceFather(this, true);
  }
  // The flag is raised by the first item whose entity exists and is not a markup. Removing that
  // item later does not lower it.
  if (m_ucMarkupFlag == 0 && item->GetEntity() != nullptr && !RefersToMarkup(*item)) m_ucMarkupFlag = 1;
  return 0;
}

uint32_t QmMarkup::RemoveLinkedItem(QmMarkupLinkedItem* item) {
  if (item == nullptr) return kNotAvailable;
  const uint32_t index = FindCountedPtrInArray(m_aLinkedItems, item);
  if (index == kQmIndexNotFound) return kNotAvailable;
  // Held across the removal: the array may hold the last reference.
  QmCstPtr<QmMarkupLinkedItem> held(item);
  RemoveCountedPtrArrayAt(m_aLinkedItems, index);
  // The owner is cleared only while it is still this markup, so an owner set by another markup
  // survives.
  if (item->m_pOwner == this) item->m_pOwner = nullptr;
  // The status is that of dropping the father record; the item has left the list by now in any
  // case.
  return item->RemoveReferenceFather(this, true);
}

bool QmMarkup::HasMarkupLinkedItem() const {
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = m_aLinkedItems.GetAt(i);
    if (item != nullptr && RefersToMarkup(*item)) return true;
  }
  return false;
}

uint32_t QmMarkup::AddLeader(QmMarkupLeader* leader) {
  // A leader already held is refused, whereas AddLinkedItem accepts a repeated item.
  if (leader == nullptr || FindCountedPtrInArray(m_aLeaders, leader) != kQmIndexNotFound) return kNotAvailable;
  m_aLeaders.Append(leader);
  // The item the leader's position refers to has to be in this markup's list too, as RetargetLinks
  // finds items only there. AddLinkedItem ignores a null item or a repeated one.
  if (QmMarkupPositionReference* reference = SingleReferencePosition(*leader))
    AddLinkedItem(reference->m_pLinkedItem.Get());
  return 0;
}

void QmMarkup::SetPosition(QmMarkupPosition* position) {
  // Without this return, the markup's own reference would count as a second holder below and the
  // position would be cloned needlessly.
  if (position == m_pPosition.Get()) return;
  // Held elsewhere: this markup keeps a copy of its own.
  QmCstPtr<QmMarkupPosition> kept(position);
  // The local pointer accounts for one reference, so a count above 1 means another holder. A
  // position nobody else holds is kept as it is.
  if (position != nullptr && position->GetReferenceCount() > 1) kept = position->Clone();
  m_pPosition = std::move(kept);
  if (auto* reference = dynamic_cast<QmMarkupPositionReference*>(m_pPosition.Get()))
    AddLinkedItem(reference->m_pLinkedItem.Get());
}

// ---- content, drawing ----------------------------------------------------------------

uint32_t QmMarkup::TakeContentFrom(QmMarkup& source) {
  // Emptying the source would otherwise discard this markup's own content.
  if (&source == this) return 0;
  QmCstPtr<QmMarkupPosition> position = std::move(source.m_pPosition);
  // The source gave up its reference in the move, so a count above 1 points to a holder other than
  // the two markups.
  if (position && position->GetReferenceCount() > 1) position = position->Clone();
  m_pPosition = std::move(position);
  for (uint32_t i = 0; i < source.m_aLinkedItems.GetCount(); ++i) {
    QmMarkupLinkedItem* item = source.m_aLinkedItems.GetAt(i);
    // Items and leaders are added to those already here, while the position is replaced. As the
    // items themselves move, leader links to them need no redirecting.
    m_aLinkedItems.Append(item);
    if (item == nullptr) continue;
    item->m_pOwner = this;
    // The father record moves with the item.
    if (item->RemoveReferenceFather(&source, true) == 0) item->AddReferenceFather(this, true);
  }
  // Cleared only after the loop, so the source's list keeps the items alive while their father
  // records change hands.
  source.m_aLinkedItems.Clear();
  for (uint32_t i = 0; i < source.m_aLeaders.GetCount(); ++i) m_aLeaders.Append(source.m_aLeaders.GetAt(i));
  source.m_aLeaders.Clear();
  m_dMarkupDouble = source.m_dMarkupDouble;
  m_ucMarkupFlag = source.m_ucMarkupFlag;
  m_usOptionWord = source.m_usOptionWord;
  m_uiOptionValue = source.m_uiOptionValue;
  m_usBehaviour = source.m_usBehaviour;
  m_ucExtraFlag = source.m_ucExtraFlag;
  m_pView = std::exchange(source.m_pView, nullptr);
  m_pTessellation = std::move(source.m_pTessellation);
  m_iTessellationIndex = source.m_iTessellationIndex;
  m_dFrameAngle = source.m_dFrameAngle;
  m_oFrameOrigin = source.m_oFrameOrigin;
  CopyGraphicsAndAttributes(source);
  return 0;
}

uint32_t QmMarkup::ComputeBoundingBox(QmgBox& box) const {
  const QmMarkupTessData* drawing = m_pTessellation.Get();
  // Without a drawing of its own the markup has no box, even if its leaders have drawings.
  if (drawing == nullptr) return kNotAvailable;
  // Bit 0 of the option word, or a 3D position without a view, reduces the markup's own part to
  // its anchor point; leader boxes are still added.
  const bool anchorOnly = (m_usOptionWord & 1u) != 0 ||
                          (m_pView == nullptr && dynamic_cast<const QmMarkupPosition3d*>(m_pPosition.Get()) != nullptr);
  if (anchorOnly) {
    QmgVector3d anchor;
    if (!AnchorPoint(*drawing, anchor)) return kNotAvailable;
    box.Extend(anchor);
  } else if (drawing->ComputeBoundingBox(box) != 0) {
    return kNotAvailable;
  }
  uint32_t status = 0;
  for (uint32_t i = 0; i < m_aLeaders.GetCount(); ++i) {
    const QmMarkupLeader* leader = m_aLeaders.GetAt(i);
    if (leader == nullptr || !leader->m_pTessellation) continue;
    // A separate box keeps a failed leader computation from altering the result.
    QmgBox leaderBox;
    status = leader->m_pTessellation->ComputeBoundingBox(leaderBox) == 0 ? 0u : kNotAvailable;
    if (status == 0) box.Extend(leaderBox);
  }
  return status;
}

// The service receives m_pTessellation by reference, so it can replace the drawing directly.
uint32_t QmMarkup::Tessellate(const QmMarkupTessParam& parameters, bool flag) {
  auto* tessellate = MarkupTessellationServices().tessellate;
  if (tessellate == nullptr) return kNotAvailable;
  return tessellate(*this, parameters, m_pTessellation, flag);
}

uint32_t QmMarkup::EnsureTessellation(const QmGraphicParameters& parameters) {
  // An existing drawing is kept whatever the parameters ask for.
  if (m_pTessellation) return 0;
  auto* tessellate = MarkupTessellationServices().tessellateForGraphics;
  if (tessellate == nullptr) return kNotAvailable;
  // Built in a local pointer, so a failure leaves the markup unchanged.
  QmCstPtr<QmMarkupTessData> drawing;
  bool keepGraphics = true;
  if (tessellate(*this, parameters, drawing, keepGraphics) != 0 || !drawing) return kNotAvailable;
  // The graphics data are released only once the new drawing is known to exist.
  if (!keepGraphics) ReleaseGraphicsData();
  m_pTessellation = std::move(drawing);
  return 0;
}

void QmMarkup::CopyTessellationFrom(const QmMarkup& other) {
  QmCstPtr<QmMarkupTessData> copy;
  if (const QmMarkupTessData* drawing = other.m_pTessellation.Get()) {
    QmBaseTessData* base = nullptr;
    // CloneInto hands back a base pointer; the cast relies on the clone having the type of the
    // drawing it came from.
    if (drawing->CloneInto(base) == 0) copy = static_cast<QmMarkupTessData*>(base);
  }
  // If the source has no drawing or cloning fails, the old drawing is still dropped and none is
  // left.
  m_pTessellation = std::move(copy);
}

// Moves the leaders only; the markup's position, frame origin and own drawing stay where they are.
void QmMarkup::TranslateLeaders(double dx, double dy, double dz) {
  for (uint32_t i = 0; i < m_aLeaders.GetCount(); ++i)
    if (QmMarkupLeader* leader = m_aLeaders.GetAt(i)) leader->Translate(dx, dy, dz);
}

// ---- behaviour word ------------------------------------------------------------------

uint16_t QmMarkup::SetField(unsigned shift, uint32_t mask, uint32_t value) {
  // The mask is given unshifted, and value bits outside it are dropped. With word 0x00F0, shift 4,
  // mask 3 and value 2, the cleared word is 0x00C0 and 0x00E0 is stored. The return value is the
  // cleared word, not the stored one.
  const uint16_t cleared = static_cast<uint16_t>(m_usBehaviour & ~(mask << shift));
  m_usBehaviour = static_cast<uint16_t>(cleared | ((value & mask) << shift));
  return cleared;
}

uint32_t QmMarkup::GetBehaviourSide() const {
  // Bit 15 wins if both bits are set.
  if (Bit(15)) return 1;
  if (Bit(7)) return 2;
  return 0;
}

uint16_t QmMarkup::SetBehaviourSide(uint32_t side) {
  // Both bits are cleared first so that the two sides exclude each other; a side other than 1 or 2
  // leaves both clear and reads back as 0. For word 0x8001 and side 2, 0x0081 is stored and 0x0001
  // returned.
  const uint16_t cleared = static_cast<uint16_t>(m_usBehaviour & ~((1u << 15) | (1u << 7)));
  m_usBehaviour = cleared;
  if (side == 1) m_usBehaviour = static_cast<uint16_t>(cleared | (1u << 15));
  if (side == 2) m_usBehaviour = static_cast<uint16_t>(cleared | (1u << 7));
  return cleared;
}
