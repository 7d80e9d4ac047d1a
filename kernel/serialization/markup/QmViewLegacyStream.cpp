/*
 * Writes and reads views in the form used below PRC version 6300, where a markup is named by its
 * position in the owner's collected markup list. WriteViews and ReadViews handle the counted
 * sequence, and Serialize and Deserialize handle one view each. Below kViewSetVersion a view
 * carries one flat markup list, from that version one list for each view set. Positions are
 * resolved as soon as they are read, so the owner's annotations must be in place before its views
 * are read, and in the order they had when written.
 */
#include "serialization/markup/QmViewLegacyStream.h"

#include <vector>

#include "core/QmCountedArrays.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/markup/QmTryNew.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialview";
constexpr uint32_t kPRCVersion = 6300;
constexpr uint32_t kPlaneKind = 15011;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// A list of counted markups, released with it.
struct MarkupList {
  MarkupList() = default;
  MarkupList(const MarkupList&) = delete;
  MarkupList& operator=(const MarkupList&) = delete;
  ~MarkupList() { ClearCountedPtrArray(items); }
  uint32_t Count() const { return items.m_uiCount; }
  QmMarkup* At(uint32_t i) const { return items.m_pData[i].Get(); }
  // Compares by identity, not by content, and gives the first match. In a list A, B, C the markup
  // C gives 2, and one that is absent gives -1.
  int32_t Find(const QmMarkup* markup) const {
    for (uint32_t i = 0; i < items.m_uiCount; ++i)
      if (items.m_pData[i].Get() == markup) return static_cast<int32_t>(i);
    return -1;
  }
  QmArrayBase<QmCstPtr<QmMarkup>> items;
};

// The owner's markup list, whose positions the form uses.
void CollectOwnerMarkups(QmStep* owner, MarkupList& out) {
  // A null owner or one of another class matches no branch and leaves the list empty. Serialize
  // refuses such an owner beforehand; in Deserialize any position then fails its range check.
  if (auto* part = dynamic_cast<QmPartDefinition*>(owner))
    part->CollectMarkups(out.items, nullptr);
  else if (auto* occurrence = dynamic_cast<QmProductOccurrence*>(owner))
    occurrence->CollectMarkups(out.items, nullptr);
  else if (auto* definition = dynamic_cast<QmProductDefinition*>(owner))
    definition->CollectMarkups(out.items);
}

bool IsOwner(const QmStep* owner) {
  return dynamic_cast<const QmPartDefinition*>(owner) != nullptr ||
         dynamic_cast<const QmProductOccurrence*>(owner) != nullptr ||
         dynamic_cast<const QmProductDefinition*>(owner) != nullptr;
}

// Integer count, then each markup's position in the owner's list; a
// markup outside it writes -1 and fails the write.
uint32_t WritePositions(const MarkupList& markups, const MarkupList& owner, QmSerialization& writer) {
  // With the owner's list A, B, C and the markups C, A this writes 2, then 2 and 0. The loop goes
  // on after a missing markup, so the number of entries still agrees with the count before the
  // failure is reported.
  writer.WriteInteger(static_cast<int32_t>(markups.Count()));
  bool all = true;
  for (uint32_t i = 0; i < markups.Count(); ++i) {
    const int32_t position = owner.Find(markups.At(i));
    writer.WriteInteger(position);
    all = all && position >= 0;
  }
  return all ? 1 : FailWrite(writer, __LINE__);
}

// One position, naming a markup of the owner's list.
int ReadPosition(QmDeserialization& reader, const MarkupList& owner, QmMarkup*& out) {
  int32_t position = -1;
  if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
  // With three markups in the owner's list the positions 0 to 2 pass. The sign is tested first so
  // that the conversion to unsigned only meets values it keeps.
  if (position < 0 || static_cast<uint32_t>(position) >= owner.Count()) return Fail(reader, __LINE__);
  out = owner.At(static_cast<uint32_t>(position));
  return out != nullptr ? 1 : Fail(reader, __LINE__);
}

// The owner's annotation entities (null for another owner).
const QmCountedPtrArray<QmAnnotationEntity>* OwnerAnnotations(QmStep* owner) {
  if (auto* part = dynamic_cast<QmPartDefinition*>(owner)) return &part->m_aAnnotationEntities;
  if (auto* occurrence = dynamic_cast<QmProductOccurrence*>(owner)) return &occurrence->m_aAnnotationEntities;
  if (auto* definition = dynamic_cast<QmProductDefinition*>(owner)) return &definition->m_aAnnotationEntities;
  return nullptr;
}

// A view set of the owner's annotations (sets walked at most
// QmEntityNestingScope::kMaxNesting deep) that is in no view yet and
// shows exactly the markups given, in that order; null when none. The
// owner's record carries its view sets before its views, so a view read
// finds its own sets again instead of copies.
QmAnnotationViewSet* FindFreeViewSet(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                                     const std::vector<QmMarkup*>& shown, uint32_t depth = 0) {
  if (depth > QmEntityNestingScope::kMaxNesting) return nullptr;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    auto* set = dynamic_cast<QmAnnotationSet*>(entities.GetAt(i));
    if (set == nullptr) continue;
    auto* viewSet = dynamic_cast<QmAnnotationViewSet*>(set);
    // A set that already has a view is passed over. Deserialize gives each set it takes a view, so
    // two equal lists in the stream are matched to two different sets.
    if (viewSet != nullptr && viewSet->GetView() == nullptr) {
      MarkupList markups;
      viewSet->CollectMarkups(markups.items, nullptr);
      // The sizes are compared first, which keeps shown[k] in range. An empty list matches a free
      // view set that shows no markups.
      bool same = markups.Count() == shown.size();
      for (uint32_t k = 0; same && k < markups.Count(); ++k) same = markups.At(k) == shown[k];
      if (same) return viewSet;
    }
    // The search goes on inside the set whether it is a plain one or a view set that did not
    // match, so an outer match wins over a nested one.
    if (QmAnnotationViewSet* found = FindFreeViewSet(set->m_apEntries, shown, depth + 1)) return found;
  }
  return nullptr;
}

QmAnnotationItem* NewItem(QmMarkup* markup) {
  auto* item = QmTryNew<QmAnnotationItem>();
  // The item refers to the owner's own markup, not to a copy. A failed allocation comes back as
  // null, which the callers turn into the no-memory stream error.
  if (item != nullptr) item->m_pMarkup = markup;
  return item;
}

}  // namespace

uint32_t QmViewLegacyStream::Serialize(QmView& view, QmStep* owner, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  // The version, the owner and the unsupported content are checked before the first write, so
  // these refusals add nothing to the stream.
  if (v >= kPRCVersion || !IsOwner(owner)) return FailWrite(writer, __LINE__);
  // The form has no place for these: refused rather than lost.
  if (view.m_pSceneDisplayParameters != nullptr || view.m_aLinkedItems.GetCount() != 0 ||
      view.m_aDisplayFilters.GetCount() != 0)
    return FailWrite(writer, __LINE__);
  if (!QmNativeBaseContent::WriteStep(view, writer)) return FailWrite(writer, __LINE__);
  // Presence flag of the content. It is always true here, and Deserialize fails on false.
  writer.WriteBoolean(true);
  MarkupList ownerMarkups;
  CollectOwnerMarkups(owner, ownerMarkups);
  if (v < kViewSetVersion) {
    MarkupList markups;
    view.CollectMarkups(markups.items);
    // Deserialize refuses a flat count above the owner's, so such a view is refused here as well.
    // This can happen when a view shows a markup more than once: three entries against an owner's
    // list of two.
    if (markups.Count() > ownerMarkups.Count()) return FailWrite(writer, __LINE__);
    if (!WritePositions(markups, ownerMarkups, writer)) return 0;
  } else {
    const uint32_t count = view.m_aAnnotations.GetCount();
    // A full pass before the count goes out: this form describes view sets only, so a single
    // annotation of another kind, or a null one, refuses the view before its list is begun.
    for (uint32_t i = 0; i < count; ++i)
      if (dynamic_cast<QmAnnotationViewSet*>(view.m_aAnnotations.GetAt(i)) == nullptr) return FailWrite(writer, __LINE__);
    writer.WriteInteger(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
      MarkupList markups;
      view.m_aAnnotations.GetAt(i)->CollectMarkups(markups.items, nullptr);
      if (!WritePositions(markups, ownerMarkups, writer)) return 0;
    }
  }
  writer.WriteUnsignedInteger(view.m_uiTailValue);
  writer.WriteBit(view.m_bFlagC);
  writer.WriteBit(view.m_bFlagD);
  const QmgSurface* plane = view.GetPlane();
  // Declared outside the branch because it must keep the substitute plane alive until the surface
  // has been written.
  QmgCountedPtr<QmgSurface> identity;
  // The reader insists on a plane, so a view without one writes the plane of a default placement.
  // Such a view comes back with that plane, not without one.
  if (plane == nullptr) {
    QmgPlane::Create(QmgAxis2Placement(), &identity);
    plane = identity.Get();
  }
  if (plane == nullptr || !QmKGeomSerializeOlderSurface(writer, plane)) return FailWrite(writer, __LINE__);
  return 1;
}

// Fills the view field by field and does not undo what was set when a later read fails, so the
// caller should drop the view on 0, as ReadViews does.
int QmViewLegacyStream::Deserialize(QmView& view, QmStep* owner, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (v >= kPRCVersion) return Fail(reader, __LINE__);
  if (!QmNativeBaseContent::ReadStep(view, reader)) return Fail(reader, __LINE__);
  bool present = false;
  if (!reader.ReadBoolean(&present) || !present) return Fail(reader, __LINE__);
  MarkupList ownerMarkups;
  CollectOwnerMarkups(owner, ownerMarkups);
  int32_t count = 0;
  if (!reader.ReadInteger(&count) || count < 0) return Fail(reader, __LINE__);
  if (v < kViewSetVersion) {
    // Every markup is one of the owner's: a larger count cannot be right.
    if (static_cast<uint32_t>(count) > ownerMarkups.Count()) return Fail(reader, __LINE__);
    for (int32_t i = 0; i < count; ++i) {
      QmMarkup* markup = nullptr;
      if (!ReadPosition(reader, ownerMarkups, markup)) return 0;
      // In the flat form each position gets a new annotation item placed directly in the view; no
      // set is looked up or made.
      QmCstPtr<QmAnnotationItem> item(NewItem(markup));
      if (item.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      view.m_aAnnotations.Append(item.Get());
    }
  } else {
    for (int32_t i = 0; i < count; ++i) {
      int32_t markups = 0;
      if (!reader.ReadInteger(&markups) || markups < 0) return Fail(reader, __LINE__);
      // Keeps the order of the stream, which the lookup compares. If the owner has a free view set
      // showing A, B, the positions of A, B find it again, while those of B, A lead to a new set.
      std::vector<QmMarkup*> shown;
      for (int32_t k = 0; k < markups; ++k) {
        QmMarkup* markup = nullptr;
        if (!ReadPosition(reader, ownerMarkups, markup)) return 0;
        shown.push_back(markup);
      }
      const QmCountedPtrArray<QmAnnotationEntity>* annotations = OwnerAnnotations(owner);
      QmCstPtr<QmAnnotationViewSet> set(annotations != nullptr ? FindFreeViewSet(*annotations, shown) : nullptr);
      if (set.Get() == nullptr) {
        // None of the owner's: a new set of items holding those markups.
        set = QmTryNew<QmAnnotationViewSet>();
        if (set.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
        for (QmMarkup* markup : shown) {
          QmCstPtr<QmAnnotationItem> item(NewItem(markup));
          if (item.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
          set->AddAnnotation(item.Get());
        }
      }
      // Done only once the set is complete. For a set of the owner's it also marks it as taken for
      // the lists that follow.
      set->SetView(&view);
    }
  }
  // The bits go into locals first, so the view's flags change only when all three reads have
  // succeeded.
  bool flagC = false, flagD = false;
  if (!reader.ReadUnsignedInteger(&view.m_uiTailValue) || !reader.ReadBit(&flagC) || !reader.ReadBit(&flagD))
    return Fail(reader, __LINE__);
  view.m_bFlagC = flagC;
  view.m_bFlagD = flagD;
  QmgSurface* surface = nullptr;
  if (!QmKGeomDeserializeSurfaceToPointer(reader, &surface)) return Fail(reader, __LINE__);
  // The pointer takes its own reference before the one handed out by the read is released. In the
  // opposite order the surface could be gone before it is checked.
  QmgCountedPtr<QmgSurface> plane(surface);
  QmgCountedObject::Release(surface);
  // Null is tested before the type is asked for. Another kind of surface fails the read even
  // though it was itself read correctly, as does a plane that SetPlane answers with a value other
  // than 0.
  if (plane.Get() == nullptr || plane->GetType() != kPlaneKind || view.SetPlane(plane.Get()) != 0)
    return Fail(reader, __LINE__);
  return 1;
}

uint32_t QmViewLegacyStream::WriteViews(const QmCountedPtrArray<QmView>& views, QmStep& owner, QmSerialization& writer) {
  // The count goes out before the entries are looked at, so a null view cannot simply be skipped:
  // the reader would look for one record more than was written. An empty array writes just 0.
  writer.WriteUnsignedInteger(views.GetCount());
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    QmView* view = views.GetAt(i);
    if (view == nullptr) return FailWrite(writer, __LINE__);
    writer.WriteTypeId(kTypeId);
    // Serialize has already reported its failure to the writer, so only the result is passed on.
    if (!Serialize(*view, &owner, writer)) return 0;
  }
  return 1;
}

int QmViewLegacyStream::ReadViews(QmCountedPtrArray<QmView>& views, QmStep& owner, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    // The type id opens each record. Another id means that the stream does not hold a view at this
    // place, and the read stops before any content is taken for one.
    if (!reader.ReadTypeId(&id) || id != kTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmView> view(QmTryNew<QmView>());
    if (view.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    if (!Deserialize(*view, &owner, reader)) return 0;
    // Appended only after a complete read, so a view that failed does not reach the array; the
    // ones read before it stay there.
    views.Append(view.Get());
  }
  return 1;
}

// Walks the same array as WriteViews but passes over null entries, leaving it to the write to
// refuse them. Just the base content of each view is prepared here; its markups are named by
// position and its plane is written in place.
void QmViewLegacyStream::PrepareViews(const QmCountedPtrArray<QmView>& views, QmSerialization& writer) {
  for (uint32_t i = 0; i < views.GetCount(); ++i)
    if (QmView* view = views.GetAt(i)) QmNativeBaseContent::PrepareStep(*view, writer);
}
