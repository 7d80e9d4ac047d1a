/*
 * Writes and reads one view record in a fixed field order, with the version of the stream deciding
 * which of the later fields exist. Static initialisation hands the entity factory a creator,
 * reader, writer and pre-pass for the view type. On writing, the pre-pass must come first: it
 * settles which schema description later readers get and prepares the linked items, scene
 * parameters and filters that the record then names or embeds. On reading, annotations and linked
 * items come back as references to entities read before the view, while scene parameters and
 * filters are built from records inside it. Field order in the writer, the reader and the schema
 * tokens has to stay the same.
 */
#include "serialization/markup/QmViewStream.h"

#include <new>
#include <vector>

#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSchemaDescription.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/schema/QmSchemaToken.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

namespace {

// A copy of the linked item, or null when memory runs out.
QmMarkupLinkedItem* TryCopy(const QmMarkupLinkedItem& item) {
  // The exception ends here so that the read can report the shortage as a stream error instead of
  // unwinding through the reader.
  try {
    return new QmMarkupLinkedItem(item);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The view takes a linked item read for it as its model does
// (QmView::AddLinkedItem): the item joins its linked items and the view
// becomes a father of the item's target and occurrence, at once for what
// the item holds already and on resolution for what the file structure
// still resolves. source is the item read (the item itself, or the one it
// was copied from), whose pending targets the item shares.
void TakeLinkedItem(QmView& view, QmMarkupLinkedItem& item, const QmMarkupLinkedItem& source, QmDeserialization& reader) {
  view.AddLinkedItem(&item);
  // Pending targets are looked up at the owner of a sub-context when there is one, otherwise at
  // the reader's own data. Without file read data nothing can be pending, and the linking done by
  // AddLinkedItem is all there is.
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  if (data == nullptr) return;
  std::vector<QmDeserializationHelper::PendingTarget>& pending = data->GetPendingTargets();
  // New entries are gathered apart from the list and appended after the loop, since a push_back
  // inside it could move the vector's storage and invalidate the loop's iterators and the entry
  // reference.
  std::vector<QmDeserializationHelper::PendingTarget> copies;
  for (QmDeserializationHelper::PendingTarget& entry : pending) {
    if (entry.m_pReference.Get() != &source) continue;
    if (&source == &item && entry.m_pFather.Get() == nullptr) {
      entry.m_pFather = &view;
      continue;
    }
    QmDeserializationHelper::PendingTarget copy = entry;
    // The duplicate must point to the view's own item; for a copied item the entry still names the
    // item read, and resolving that alone would leave the copy without its target.
    copy.m_pReference = &item;
    copy.m_pFather = &view;
    copies.push_back(std::move(copy));
  }
  for (QmDeserializationHelper::PendingTarget& copy : copies) pending.push_back(std::move(copy));
}

constexpr const char16_t* kSource = u"serialization/serialview";
constexpr uint32_t kFamily = 500;
constexpr uint32_t kSceneVersion = 7046;
constexpr uint32_t kFlagAVersion = 7309;
constexpr uint32_t kLinkedItemsVersion = 8016;
constexpr uint32_t kSceneType = 741;
constexpr uint32_t kFilterType = 320;
constexpr uint32_t kReferenceType = 205;
constexpr uint32_t kLongSchemaVersion = 7095;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

// The variable exists only to run the registration while this translation unit is initialised;
// nothing else reads it.
const bool g_bViewRegistered = [] {
  QmPRCEntityFactory::Register(
      QmViewStream::kPRCType,
      {kFamily, []() -> QmPRCAllBase* { return new QmView; },
       [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
         // The reader's int result is narrowed to the 1 or 0 of the factory's callback, so any
         // nonzero value counts as success.
         return QmViewStream::DeserializePRC(static_cast<QmView&>(e), r) != 0 ? 1u : 0u;
       },
       [](QmPRCAllBase& e, QmSerialization& w) { return QmViewStream::SerializePRC(static_cast<QmView&>(e), w); },
       [](QmPRCAllBase& e, QmSerialization& w) {
         return QmViewStream::PrepareSerializationPRC(static_cast<QmView&>(e), w);
       }});
  return true;
}();

}  // namespace

uint32_t QmViewStream::SerializePRC(QmView& view, QmSerialization& writer) {
  // All checks that depend on the version or on the linked items stand before the first write, so
  // a view refused by them leaves no partial record in the stream. For example, a view with one
  // display filter at version 7500 is refused here, although 7500 does have room for scene
  // parameters and flag A.
  const uint32_t v = writer.GetVersion();
  // Older versions have no place for scene parameters, linked items,
  // filters or a set flag B, and their readers set flag A: refused rather
  // than left out or changed.
  if ((view.m_pSceneDisplayParameters != nullptr && v < kSceneVersion) || (!view.m_bFlagA && v < kFlagAVersion) ||
      ((view.m_aLinkedItems.GetCount() != 0 || view.m_aDisplayFilters.GetCount() != 0 || view.m_bFlagB) &&
       v < kLinkedItemsVersion))
    return QmStreamWriteFailure(writer, kSource, __LINE__);
  // A linked item without written place (not in a markups block of the
  // file) cannot be named: refused too.
  for (uint32_t i = 0; i < view.m_aLinkedItems.GetCount(); ++i)
    if (view.m_aLinkedItems.GetAt(i) == nullptr || !QmPRCBaseReference::IsWritten(view.m_aLinkedItems.GetAt(i), writer))
      return QmStreamWriteFailure(writer, kSource, __LINE__);
  // The type code is written here but not read by DeserializePRC, which begins at the base
  // content: whoever reads the code picks the reader by it.
  writer.WriteUnsignedInteger(kPRCType, "PRC_TYPE_MKP_View");
  QmPRCBaseContent::WriteStep(view, writer);
  writer.WriteUnsignedInteger(view.m_aAnnotations.GetCount());
  for (uint32_t i = 0; i < view.m_aAnnotations.GetCount(); ++i)
    if (!QmPRCBaseReference::Write(view.m_aAnnotations.GetAt(i), writer)) return 0;
  const QmgSurface* plane = view.GetPlane();
  // The counted pointer keeps the substitute plane alive until the function returns. The view
  // itself is not given a plane, which the test for the no-plane bit further down relies on.
  QmgCountedPtr<QmgSurface> identity;
  if (plane == nullptr) {
    QmgPlane::Create(QmgAxis2Placement(), &identity);
    plane = identity.Get();
  }
  if (plane == nullptr || !plane->SerializePRC(writer)) return QmStreamWriteFailure(writer, kSource, __LINE__);
  if (v >= kSceneVersion) {
    // The Boolean is the only sign of absence; when it is true the reader expects a type code next
    // and then the parameters' content.
    writer.WriteBoolean(view.m_pSceneDisplayParameters != nullptr);
    if (view.m_pSceneDisplayParameters != nullptr && !QmSceneStream::SerializePRC(*view.m_pSceneDisplayParameters, writer))
      return QmStreamWriteFailure(writer, kSource, __LINE__);
  }
  if (v >= kFlagAVersion) writer.WriteBit(view.m_bFlagA);
  if (v >= kLinkedItemsVersion) {
    writer.WriteBit(view.m_bFlagB);
    // This asks the view again instead of testing the local pointer, which is never null by now.
    // Below 8016 the bit does not exist, so a view without plane written at 7500 reads back with a
    // plane on the identity placement.
    writer.WriteBit(view.GetPlane() == nullptr);
    writer.WriteUnsignedInteger(view.m_aLinkedItems.GetCount());
    for (uint32_t i = 0; i < view.m_aLinkedItems.GetCount(); ++i)
      if (!QmPRCBaseReference::Write(view.m_aLinkedItems.GetAt(i), writer)) return 0;
    // Filters are embedded as whole records and not as references, so each starts with its own
    // type code, by which the reader can pass over a kind it does not know.
    writer.WriteUnsignedInteger(view.m_aDisplayFilters.GetCount());
    for (uint32_t i = 0; i < view.m_aDisplayFilters.GetCount(); ++i) {
      QmFilter* filter = view.m_aDisplayFilters.GetAt(i);
      if (filter == nullptr || !QmPRCEntityFactory::Write(filter, writer)) return QmStreamWriteFailure(writer, kSource, __LINE__);
    }
  }
  // User data written by this call closes the record, and the block below is left out. Only one of
  // the two may follow the filters, because the reader looks for a single user data section.
  if (writer.WriteUserData(kQmPRCUserDataKind, &view)) return 1;
  QmSerializationNestedBlock block(writer);
  writer.WriteUnsignedInteger(view.m_uiTailValue);
  writer.WriteBit(view.m_bFlagC);
  writer.WriteBit(view.m_bFlagD);
  block.End();
  return 1;
}

uint32_t QmViewStream::PrepareSerializationPRC(QmView& view, QmSerialization& writer) {
  // The required version has to be raised before SerializeSchema runs, since that chooses between
  // the short and the long description by it. With a required version of 7000 and one filter, it
  // becomes 7095 and the long form is used; without linked items and filters it stays 7000 and the
  // short form is used.
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Linked items and filters need a reader that knows the long
  // description of the view's later fields.
  if (data != nullptr && (view.m_aLinkedItems.GetCount() != 0 || view.m_aDisplayFilters.GetCount() != 0) &&
      data->GetSchema().GetRequiredVersion() < kLongSchemaVersion)
    data->GetSchema().SetRequiredVersion(kLongSchemaVersion);
  QmPRCBaseContent::PrepareStep(view, writer);
  if (data != nullptr) {
    // Without file write data there is no schema to describe the type in and no place to register
    // the view, but the parts below are still prepared.
    SerializeSchema(&data->GetSchema());
    data->RegisterEntity(&view);
  }
  // Null entries are passed over here, while SerializePRC refuses the view for them, so the
  // pre-pass alone does not prove that a view can be written.
  for (uint32_t i = 0; i < view.m_aLinkedItems.GetCount(); ++i)
    if (QmMarkupLinkedItem* item = view.m_aLinkedItems.GetAt(i)) QmPRCEntityFactory::Prepare(item, writer);
  if (view.m_pSceneDisplayParameters != nullptr) QmSceneStream::PrepareSerializationPRC(*view.m_pSceneDisplayParameters, writer);
  for (uint32_t i = 0; i < view.m_aDisplayFilters.GetCount(); ++i)
    if (QmFilter* filter = view.m_aDisplayFilters.GetAt(i)) QmPRCEntityFactory::Prepare(filter, writer);
  return 1;
}

void QmViewStream::SerializeSchema(QmgSchema* schema) {
  using T = QmSchemaToken;
  const auto w = [](T token) { return QmSchemaWord(token); };
  if (schema == nullptr) return;
  // The record may be null, which means that the type has no entry in this schema yet; both
  // branches below and the final step depend on that.
  QmgSchemaDescription* record = QmgSchema::FindTypeEntry(schema, kPRCType);
  std::vector<uint32_t> tokens;
  if (schema->GetRequiredVersion() < kLongSchemaVersion) {
    // Bit flag A; Bit flag B, Bit no plane and two empty counts.
    if (QmgSchema::HasTypeDescription(schema, kPRCType)) return;
    // The tokens follow the write order: one bit from 7309, then two bits and two counts from
    // 8016. Plain integers suffice for the counts because the pre-pass raises the required version
    // for a view with linked items or filters, so under this form both counts are 0 and no
    // elements follow.
    tokens = {w(T::BeginBlock),      w(T::BeginVersionBlock), kFlagAVersion,        w(T::Bit),
              w(T::EndBlock),        w(T::BeginVersionBlock), kLinkedItemsVersion,  w(T::Bit),
              w(T::Bit),             w(T::UnsignedInteger),   w(T::UnsignedInteger), w(T::EndBlock),
              w(T::EndBlock)};
  } else {
    if (record != nullptr && !QmgSchemaDescription::NeedsDescription(record)) return;
    // Bit flag A; Bit flag B, Bit no plane, the linked items as counted
    // references and the filters as counted type codes, each followed by
    // a filter when it is one.
    tokens = {w(T::BeginBlock),      w(T::BeginVersionBlock), kFlagAVersion,        w(T::Bit),
              w(T::EndBlock),        w(T::BeginVersionBlock), kLinkedItemsVersion,  w(T::Bit),
              w(T::Bit),             w(T::RepeatUnsigned),    w(T::BeginBlock),     w(T::Entity),
              kReferenceType,        w(T::EndBlock),          w(T::RepeatUnsigned), w(T::BeginBlock),
              w(T::DefineVariable),  0,                       w(T::UnsignedInteger), w(T::If),
              w(T::Equal),           w(T::Variable),          0,                    w(T::Constant),
              kFilterType,           w(T::Entity),            kFilterType,          w(T::EndBlock),
              w(T::EndBlock),        w(T::EndBlock)};
  }
  // An existing record is emptied and refilled in place, and only a new one is added to the
  // schema. Adding an existing one again would enter the same type twice.
  const bool isNew = record == nullptr;
  if (isNew) record = new QmgSchemaDescription;
  record->Reset();
  record->SetTokens(std::move(tokens));
  if (isNew) QmgSchema::AddTypeDescription(schema, kPRCType, record);
}

int QmViewStream::DeserializePRC(QmView& view, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (!QmPRCBaseContent::ReadStep(view, reader)) return Fail(reader, __LINE__);
  // The view is announced to the file data after its base content and before the first reference
  // is resolved.
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->EnterReadEntity(&view);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmPRCAllBase* target = nullptr;
    // A reference that cannot be read returns 0 directly, while one that reads well but yields no
    // entity is turned into a failure on the next line.
    if (!QmPRCBaseReference::Read(reader, target)) return 0;
    if (target == nullptr) return Fail(reader, __LINE__);
    // Streams below 8016 listed the view's linked items here: the view
    // keeps a copy of each among its linked items.
    if (auto* item = dynamic_cast<QmMarkupLinkedItem*>(target)) {
      // The counted pointer holds the copy until the view has taken it. The original is passed
      // along as the source because pending targets are recorded under it and not under the copy.
      QmCstPtr<QmMarkupLinkedItem> copy(TryCopy(*item));
      if (copy.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      TakeLinkedItem(view, *copy, *item, reader);
      continue;
    }
    // An entity of another kind is dropped without failing the read, so the view may end up with
    // fewer annotations than the count says.
    if (!target->IsKindOf(qm::ident::TypeOf<qm::ident::QmAnnotationEntity>())) continue;
    auto* entity = static_cast<QmAnnotationEntity*>(target);
    // A view set also needs the way back to its view; other annotation entities are only listed.
    view.AddAnnotation(entity);
    if (entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmAnnotationViewSet>()))
      static_cast<QmAnnotationViewSet*>(entity)->SetView(&view);
  }
  QmgCountedPtr<QmgSurface> plane;
  if (!reader.DeserializeSurface(&plane)) return Fail(reader, __LINE__);
  // A missing surface or one of another type is replaced by a plane on the identity placement. The
  // view therefore has a plane from here on, until the no-plane bit takes it away again.
  if (plane.Get() != nullptr && plane->GetType() == 15011)
    view.SetPlane(plane.Get());
  else
    view.SetPlaneFromPlacement(QmgAxis2Placement());
  if (v >= kSceneVersion) {
    bool scene = false;
    if (!reader.ReadBoolean(&scene)) return Fail(reader, __LINE__);
    if (scene) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
      // An unknown kind of record is passed over through the schema and the view keeps no scene
      // parameters; only a failing skip ends the read.
      if (code == kSceneType) {
        // The view holds the parameters from here on, also when their read
        // fails.
        auto* parameters = new QmSceneDisplayParameters();
        view.SetSceneDisplayParameters(parameters);
        if (!QmSceneStream::DeserializePRC(*parameters, reader)) return Fail(reader, __LINE__);
      } else if (!reader.SkipUnknownEntity(code)) {
        return Fail(reader, __LINE__);
      }
    }
  }
  // Streams below 7309 cannot carry the flag and stand for true, which is why the writer refuses a
  // view with the flag cleared for them.
  view.m_bFlagA = true;
  if (v >= kFlagAVersion && !reader.ReadBit(&view.m_bFlagA)) return Fail(reader, __LINE__);
  if (v >= kLinkedItemsVersion) {
    bool noPlane = false;
    if (!reader.ReadBit(&view.m_bFlagB) || !reader.ReadBit(&noPlane) || !reader.ReadUnsignedInteger(&count))
      return Fail(reader, __LINE__);
    if (noPlane) view.m_pPlane = QmgCountedPtr<QmgSurface>();
    // The linked items are read before the view (a markups block): a
    // reference past them fails.
    for (uint32_t i = 0; i < count; ++i) {
      QmPRCAllBase* target = nullptr;
      if (!QmPRCBaseReference::Read(reader, target)) return 0;
      // Here the view takes the item itself and no copy, so item and source are the same and
      // several views can share it. A target of another kind, or none, is passed over.
      if (auto* item = dynamic_cast<QmMarkupLinkedItem*>(target)) TakeLinkedItem(view, *item, *item, reader);
    }
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
      // The code has been consumed already, so it is handed on both to the skip and to the factory
      // read, neither of which may expect it in the stream again.
      if (code != kFilterType) {
        if (!reader.SkipUnknownEntity(code)) return Fail(reader, __LINE__);
        continue;
      }
      QmCstPtr<QmPRCAllBase> filter;
      if (!QmPRCEntityFactory::Read(reader, code, 0, filter)) return 0;
      if (auto* f = dynamic_cast<QmFilter*>(filter.Get())) view.m_aDisplayFilters.Append(f);
    }
  }
  // This has to come between the last known field and the user data: whatever else the schema
  // describes for this type is passed over, so that the user data is read from its proper start.
  if (!reader.SkipSchemaContent(kPRCType)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(view, reader, true, parse, bits)) return 0;
  // Nothing to parse is a success: the tail value and the flags C and D then keep what the view
  // already holds.
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  if (!reader.ReadUnsignedInteger(&view.m_uiTailValue) || !reader.ReadBit(&view.m_bFlagC) ||
      !reader.ReadBit(&view.m_bFlagD))
    return Fail(reader, __LINE__);
  return 1;
}
