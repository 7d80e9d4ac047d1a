// The entities of a file structure's tree section in PRC form: part
// definitions (311) and product occurrences (310). Their rows of the entity
// factory (family 300) are registered when the library loads.
//
// An occurrence writes its standard content (tree record, product
// behaviour, unit, product flags and type or, below 7043, the internal
// flag alone, which refuses flags and levels they do not give back,
// location, entity references, markups, views, filters, scene display parameters or, below 7031, the
// older list of lights and cameras, which refuses scenes it does not give
// back), then the kernel's fields in its user data block: its product
// information (native record), drafting standard, flag bits, cameras (by
// their place in the file structure's camera table), mechanisms,
// publications and layers, each from the kernel version that carries it.
// Other writers give the layer list from kernel version 24166, as the
// block's last field; the kernel carries it there from 23311, the version
// it writes, and refuses to write an occurrence holding layers for an
// older kernel version or with a block kept as another writer wrote it.
// In the single-structure form it writes its product information alone. A
// part definition writes its box, its representation items, markups and
// views; its user data holds its native entities.
#include <new>
#include <vector>

#include "core/QmPRCAllBase.h"
#include "feature/QmFeatureBasedEntity.h"
#include "graphic/QmCamera.h"
#include "graphic/QmLayer.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "normes/QmNorme.h"
#include "product/QmPlacementInformation.h"
#include "product/QmFilter.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmPublicationSet.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgStream.h"
#include "core/QmGraphics.h"
#include "readers/QmReadLogManager.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "representation/QmSetExtraData.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/graphics/QmKinematicsStream.h"
#include "serialization/graphics/QmLayerStream.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCKernelFieldVersions.h"
#include "serialization/prc/QmPRCOlderSceneList.h"
#include "serialization/prc/QmPRCProductData.h"
#include "serialization/prc/QmPRCProductTree.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/prc/QmPRCTransformations.h"
#include "serialization/prc/QmPublicationStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/graphics/QmStandardStream.h"
#include "serialization/stream/QmStreamChildrenCache.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/tessellation/QmProductTessellationRecord.h"
#include "tessellation/QmProductTessellation.h"
#include "transformation/QmTransformation3d.h"
#include "view/QmAnnotationEntity.h"
#include "markup/QmMarkup.h"
#include "serialization/markup/QmAnnotationEntityStream.h"
#include "serialization/markup/QmMarkupLeaderPRCStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"
#include "view/QmDrawing.h"
#include "view/QmView.h"

namespace {

constexpr char16_t kWriteSource[] = u"serialization/serializeproducttree";
constexpr uint32_t kFamily = 300;
constexpr uint32_t kOccurrence = 310;
constexpr uint32_t kPart = 311;
constexpr uint32_t kEntityReference = 203;
constexpr uint32_t kView = 501;
constexpr uint32_t kFilter = 320;
constexpr uint32_t kSceneDisplayParameters = 741;
// From this version the occurrence's product data carries its behaviour,
// flags and type; from 7031 its scene display parameters replace the
// older list of lights and cameras.
constexpr uint32_t kProductDataVersion = 7043;
constexpr uint32_t kSceneParametersVersion = 7031;
constexpr uint32_t kUnitKey = 4;
constexpr uint32_t kFlagOldProduct = 1u << 1;
constexpr uint32_t kFlagBehaviour = 1u << 6;

// Kernel versions of the occurrence's user-data fields.
constexpr uint32_t kFlag10Version = 17348;
using qm::prc::kCamerasVersion;
using qm::prc::kMechanismsVersion;
constexpr uint32_t kFlag12Version = 18135;
using qm::prc::kFeatureEntitiesVersion;
constexpr uint32_t kFlag13Version = 19129;
constexpr uint32_t kGroupVersion = 20048;
constexpr uint32_t kFlag8Version = 22041;
constexpr uint32_t kPublicationsVersion = 23256;
// The layer list, last of the block: from 24166 in other writers' blocks,
// from 23311 in the kernel's own.
constexpr uint32_t kLayersVersion = 23311;
constexpr uint32_t kGroupFirstBit = 14;
constexpr uint32_t kGroupLastBit = 19;

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serializeproducttree", line, 0);
  return 0;
}

bool IsOf(const QmPRCAllBase* entity, uint32_t typeId) { return entity != nullptr && entity->IsKindOf(typeId); }

// A counted list of entities of any family: each with its code, through
// the factory (code 0 for an entry without a writer).
template <class List>
void WriteList(const List& list, QmSerialization& writer) {
  writer.WriteUnsignedInteger(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i) QmPRCEntityFactory::Write(list.GetAt(i), writer);
}

// Reads a counted list; each entity read is handed to keep. Occurrences
// and part definitions belong to the tree section's own lists: one inside
// a list of an occurrence or a part would nest their readers in each other
// as deep as the file says, and is refused. (Entries are read one by one:
// a count past the stream reserves nothing.)
template <class Keep>
int ReadList(QmDeserialization& reader, Keep keep) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
    if (code == kOccurrence || code == kPart) return Fail(reader, __LINE__);
    QmCstPtr<QmPRCAllBase> entity;
    if (!QmPRCEntityFactory::Read(reader, code, 0, entity)) return 0;
    if (entity.Get() != nullptr) keep(entity.Get());
  }
  return 1;
}

// A counted list of entities that must travel whole: an entry whose class
// has no PRC record (annotation entities and views until they have one)
// fails the write with stream error 1 instead of leaving a gap.
template <class List>
void WriteWholeList(const List& list, QmSerialization& writer) {
  writer.WriteUnsignedInteger(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    QmPRCAllBase* entity = list.GetAt(i);
    if (entity == nullptr || QmPRCEntityFactory::Find(entity->GetPRCType()) == nullptr) {
      if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
      QmKGeomTraceError(kQmgStreamCorrupt, u"serialization/serializeproducttree", __LINE__, 0);
      writer.WriteUnsignedInteger(0);
      continue;
    }
    QmPRCEntityFactory::Write(entity, writer);
  }
}

// ---- markups ------------------------------------------------------------------------------

// The markups block: linked items, leaders, markups, annotation entities.
// The markups are those the annotation entities hold, each once, written
// before the entities that name them.
void WriteMarkups(const QmCountedPtrArray<QmAnnotationEntity>& annotations, const QmCountedPtrArray<QmView>& views,
                  QmSerialization& writer) {
  QmArrayBase<QmCstPtr<QmMarkup>> markups;
  for (uint32_t i = 0; i < annotations.GetCount(); ++i)
    if (QmAnnotationEntity* e = annotations.GetAt(i)) e->CollectMarkups(markups, nullptr);
  std::vector<QmMarkup*> named;
  for (uint32_t i = 0; i < markups.m_uiCount; ++i)
    if (QmMarkup* m = markups.m_pData[i].Get()) named.push_back(m);
  // The linked items and leaders the markups, views and reference frames
  // name.
  std::vector<QmView*> viewList;
  for (uint32_t i = 0; i < views.GetCount(); ++i)
    if (QmView* view = views.GetAt(i)) viewList.push_back(view);
  QmMarkupLeaderPRCStream::WriteBlockLists(named, viewList, annotations, writer);
  writer.WriteUnsignedInteger(markups.m_uiCount);
  for (uint32_t i = 0; i < markups.m_uiCount; ++i)
    if (QmMarkup* m = markups.m_pData[i].Get()) QmMarkupPRCStream::SerializePRC(*m, writer);
  ClearCountedPtrArray(markups);
  WriteWholeList(annotations, writer);
}

template <class Owner>
int ReadMarkups(Owner& owner, QmDeserialization& reader, uint32_t& dropped) {
  // The linked items and leaders are held until the markups have named
  // them.
  std::vector<QmCstPtr<QmPRCAllBase>> named;
  if (!QmMarkupLeaderPRCStream::ReadBlockLists(reader, named)) return 0;
  // The markups are held here until the annotation items that name them
  // take them; one that no item names is dropped (and counted).
  std::vector<QmCstPtr<QmMarkup>> markups;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmMarkup> m;
    if (!QmMarkupPRCStream::ReadPRCMarkup(reader, m)) return 0;
    if (m.Get() != nullptr) markups.push_back(m);
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmAnnotationEntity> e;
    if (!QmAnnotationEntityStream::Read(reader, e)) return 0;
    if (e.Get() != nullptr) owner.AddAnnotationEntityRead(e.Get());
  }
  QmDeserializationHelper* data = reader.GetFileReadData();
  for (const QmCstPtr<QmMarkup>& m : markups) {
    if (m->GetReferenceCount() <= 1) ++dropped;
    // Held for references read later (views, sets of other blocks).
    if (data != nullptr && m->GetReferenceCount() <= 1) data->HoldReadEntity(m.Get());
  }
  return 1;
}

struct OccurrenceOwner {
  QmProductOccurrence& o;
  void AddAnnotationEntityRead(QmAnnotationEntity* e) { o.AddMarkup(e); }
};
struct PartOwner {
  QmPartDefinition& p;
  void AddAnnotationEntityRead(QmAnnotationEntity* e) { p.AddAnnotationEntity(e); }
};

// ---- occurrences ---------------------------------------------------------------------------

void WriteUnit(const QmProductInformation* information, QmSerialization& writer) {
  double unit = 1.0;
  const bool fromCad = QmPRCProductData::UnitOf(information, unit);
  writer.WriteBit(fromCad);
  writer.WriteDouble(unit);
}

// While it lives, the writer's file write data is its user-data
// sub-context when it has one: the kernel's fields of an occurrence are
// prepared against the data that their block is written with.
class SubContextScope {
 public:
  explicit SubContextScope(QmSerialization& writer) : m_rWriter(writer), m_pSaved(writer.GetFileWriteData()) {
    if (m_pSaved != nullptr && m_pSaved->GetNestedWriteData() != nullptr)
      writer.SetFileWriteData(m_pSaved->GetNestedWriteData());
  }
  SubContextScope(const SubContextScope&) = delete;
  SubContextScope& operator=(const SubContextScope&) = delete;
  ~SubContextScope() { m_rWriter.SetFileWriteData(m_pSaved); }

 private:
  QmSerialization& m_rWriter;
  QmSerializationHelper* m_pSaved;
};

// The camera table of a file structure belongs to the structure's own
// data, also while a user-data sub-context is current (the globals write
// and read it that way).
QmSerializationHelper* CameraTableOwner(QmSerializationHelper* data) {
  return data != nullptr && data->GetSubContextOwner() != nullptr ? data->GetSubContextOwner() : data;
}
QmDeserializationHelper* CameraTableOwner(QmDeserializationHelper* data) {
  return data != nullptr && data->GetSubContextOwner() != nullptr ? data->GetSubContextOwner() : data;
}

// While they live, the writer's (reader's) file data is the file
// structure's own data when a user-data sub-context is current: the
// drafting standards that a standard set names are the structure's table.
class OwnerWriteScope {
 public:
  explicit OwnerWriteScope(QmSerialization& writer) : m_rWriter(writer), m_pSaved(writer.GetFileWriteData()) {
    writer.SetFileWriteData(CameraTableOwner(m_pSaved));
  }
  OwnerWriteScope(const OwnerWriteScope&) = delete;
  OwnerWriteScope& operator=(const OwnerWriteScope&) = delete;
  ~OwnerWriteScope() { m_rWriter.SetFileWriteData(m_pSaved); }

 private:
  QmSerialization& m_rWriter;
  QmSerializationHelper* m_pSaved;
};

class OwnerReadScope {
 public:
  explicit OwnerReadScope(QmDeserialization& reader) : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
    reader.SetFileReadData(CameraTableOwner(m_pSaved));
  }
  OwnerReadScope(const OwnerReadScope&) = delete;
  OwnerReadScope& operator=(const OwnerReadScope&) = delete;
  ~OwnerReadScope() { m_rReader.SetFileReadData(m_pSaved); }

 private:
  QmDeserialization& m_rReader;
  QmDeserializationHelper* m_pSaved;
};

// The product information's native record with the occurrence's state;
// a copy of the state is handed so that writing leaves it as it is.
void WriteProductInformation(const QmProductOccurrence& o, QmSerialization& writer) {
  const QmProductInformation* information = o.GetProductInformation();
  writer.WriteBoolean(information != nullptr);
  if (information != nullptr) QmNativeProductInformation::Write(information, o.m_sLoadState, writer);
}

// The position + 1 of the camera in the file structure's camera table, 0
// when it is not listed there.
uint32_t CameraPosition(const QmCamera* camera, QmSerialization& writer) {
  QmSerializationHelper* data = CameraTableOwner(writer.GetFileWriteData());
  if (camera == nullptr || data == nullptr) return 0;
  const std::vector<QmCstPtr<QmCamera>>& cameras = data->GetGraphicsTables().m_apCameras;
  for (std::size_t k = 0; k < cameras.size(); ++k)
    if (cameras[k].Get() == camera) return static_cast<uint32_t>(k + 1);
  return 0;
}

// The kernel's fields of an occurrence (inside its user data block).
void WriteOccurrenceKernelFields(QmProductOccurrence& o, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  const uint32_t kv = writer.GetKernelVersion();
  const uint32_t flags = o.m_sLoadState.m_uiFlags;
  WriteProductInformation(o, writer);
  writer.WriteBoolean(false);  // single structure
  if (v < kProductDataVersion) writer.WriteCharacter((flags & kFlagBehaviour) != 0 ? 1 : 0);
  QmNorme* standard = o.GetDraftingStandard();
  writer.WriteBoolean(standard != nullptr);
  if (standard != nullptr) {
    OwnerWriteScope scope(writer);
    QmStandardStream::Serialize(*standard, writer);
  }
  if (kv >= kFlag10Version) writer.WriteBit((flags & (1u << 10)) != 0);
  if (kv >= kCamerasVersion) {
    writer.WriteUnsignedInteger(o.m_aCameras.GetCount());
    for (uint32_t i = 0; i < o.m_aCameras.GetCount(); ++i)
      writer.WriteUnsignedInteger(CameraPosition(o.m_aCameras.GetAt(i), writer));
  }
  if (kv >= kMechanismsVersion) {
    const auto& placements = o.GetAssemblyPlacements();
    uint32_t count = 0;
    for (uint32_t i = 0; i < placements.GetCount(); ++i)
      if (placements.GetAt(i) != nullptr) ++count;
    writer.WriteUnsignedInteger(count);
    for (uint32_t i = 0; i < placements.GetCount(); ++i)
      if (auto* placement = placements.GetAt(i)) QmKinematicsStream::SerializePRC(*placement, writer);
  }
  if (kv >= kFlag12Version) writer.WriteBit((flags & (1u << 12)) != 0);
  if (kv >= kFeatureEntitiesVersion) {
    const auto& entities = o.GetFeatureBasedEntities();
    uint32_t count = 0;
    for (uint32_t i = 0; i < entities.GetCount(); ++i)
      if (entities.GetAt(i) != nullptr) ++count;
    writer.WriteUnsignedInteger(count);
    for (uint32_t i = 0; i < entities.GetCount(); ++i)
      if (auto* entity = entities.GetAt(i)) QmPRCRepresentationItems::WriteFeatureBasedEntity(*entity, writer);
  }
  if (kv >= kFlag13Version) writer.WriteBit((flags & (1u << 13)) != 0);
  if (kv >= kGroupVersion) {
    uint32_t group = 0;
    for (uint32_t bit = kGroupFirstBit; bit <= kGroupLastBit && group == 0; ++bit)
      if ((flags & (1u << bit)) != 0) group = 1u << bit;
    writer.WriteUnsignedInteger(group);
  }
  if (kv >= kFlag8Version) writer.WriteBit((flags & (1u << 8)) != 0);
  if (kv >= kPublicationsVersion) {
    QmPublicationSet* publications = o.GetPublications();
    writer.WriteBit(publications != nullptr);
    if (publications != nullptr) QmPublicationStream::WriteSet(*publications, writer);
  }
  if (kv >= kLayersVersion) {
    // Null entries have no form in the list: they are left out.
    uint32_t count = 0;
    for (uint32_t i = 0; i < o.m_aLayers.GetCount(); ++i)
      if (o.m_aLayers.GetAt(i) != nullptr) ++count;
    writer.WriteUnsignedInteger(count);
    for (uint32_t i = 0; i < o.m_aLayers.GetCount(); ++i)
      if (QmLayer* layer = o.m_aLayers.GetAt(i)) QmLayerStream::SerializePRC(*layer, writer);
  }
}

static_assert(kQmKGeomCurrentKernelVersion >= kLayersVersion, "the kernel writes an occurrence's layers");

bool HoldsLayers(const QmProductOccurrence& o) {
  for (uint32_t i = 0; i < o.m_aLayers.GetCount(); ++i)
    if (o.m_aLayers.GetAt(i) != nullptr) return true;
  return false;
}

uint32_t WriteOccurrence(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& o = static_cast<QmProductOccurrence&>(entity);
  if (writer.GetModelFile() == nullptr) return 0;
  // The layers ride in the kernel's block, which an older kernel version's
  // block has no field for and a kept block of another writer does not
  // hold: refused rather than left out.
  if (HoldsLayers(o) && !writer.IsSingleStructure() &&
      (writer.GetKernelVersion() < kLayersVersion || QmSerialization::KeepsUserData(kQmPRCUserDataKind, &o)))
    return QmStreamWriteFailure(writer, kWriteSource, __LINE__);
  const uint32_t v = writer.GetVersion();
  // Below 7031 the older list of lights and cameras stands for the scene
  // display parameters: scenes it does not give back are refused.
  if (v < kSceneParametersVersion && !writer.IsSingleStructure() && !QmPRCOlderSceneList::CarriesScenes(o))
    return QmStreamWriteFailure(writer, kWriteSource, __LINE__);
  // Below 7043 the record holds the internal flag alone, and without the
  // product information no level: flags and levels it does not give back
  // are refused.
  if (!QmPRCProductData::GivesBack(o, writer)) return QmStreamWriteFailure(writer, kWriteSource, __LINE__);
  QmSerializationHelper* data = writer.GetFileWriteData();
  writer.WriteUnsignedInteger(kOccurrence, "PRC_TYPE_ASM_ProductOccurrence");
  // A single-structure write keeps the snapshots of the occurrence's
  // children on it while its base content is written.
  QmStreamChildrenCache cache(o, v, writer.IsSingleStructure());
  QmPRCBaseContent::WriteStep(o, writer);
  if (data != nullptr) data->GetTreeRecords().WriteRecord(o, writer);
  const uint32_t flags = o.m_sLoadState.m_uiFlags;
  if (writer.IsSingleStructure()) {
    cache.Remove();
    WriteProductInformation(o, writer);
    return 1;
  }
  if (v >= kProductDataVersion) writer.WriteCharacter((flags & kFlagBehaviour) != 0 ? 1 : 0);
  WriteUnit(o.GetProductInformation(), writer);
  if (v >= kProductDataVersion) {
    writer.WriteCharacter(static_cast<char>(flags & 0x1Fu));
    writer.WriteInteger(QmPRCProductData::TypeOf(o.m_sLoadState));
  } else {
    writer.WriteBit((flags & kFlagOldProduct) != 0);
  }
  QmTransformation3d* location = o.GetLocation();
  writer.WriteBoolean(location != nullptr);
  if (location != nullptr) location->SerializePRC(writer);
  WriteList(o.m_aEntityReferences, writer);
  WriteMarkups(o.m_aAnnotationEntities, o.m_aViews, writer);
  WriteWholeList(o.m_aViews, writer);
  writer.WriteBoolean(o.GetEntityFilter() != nullptr);
  if (o.GetEntityFilter() != nullptr) QmPRCEntityFactory::Write(o.GetEntityFilter(), writer);
  WriteList(o.m_aDisplayFilters, writer);
  // From version 7031 the scene display parameters; below it the older
  // list, which holds their lights and cameras.
  if (v >= kSceneParametersVersion) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < o.m_aSceneDisplayParameters.GetCount(); ++i)
      if (o.m_aSceneDisplayParameters.GetAt(i) != nullptr) ++count;
    writer.WriteUnsignedInteger(count);
    for (uint32_t i = 0; i < o.m_aSceneDisplayParameters.GetCount(); ++i)
      if (QmSceneDisplayParameters* scene = o.m_aSceneDisplayParameters.GetAt(i))
        if (QmSceneStream::SerializePRC(*scene, writer) == 0) return 0;
  } else if (QmPRCOlderSceneList::Write(o, writer) == 0) {
    return 0;
  }
  if (writer.WriteUserData(kQmPRCUserDataKind, &o)) return 1;
  QmSerializationNestedBlock block(writer);
  WriteOccurrenceKernelFields(o, writer);
  block.End();
  return 1;
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

int ReadFlagBit(QmDeserialization& reader, uint32_t& flags, uint32_t bit) {
  bool on = false;
  if (!reader.ReadBit(&on)) return Fail(reader, __LINE__);
  SetFlag(flags, 1u << bit, on);
  return 1;
}

// The product information's native record into the occurrence (a
// Boolean first); the record brings the occurrence's load levels back.
int ReadProductInformation(QmProductOccurrence& o, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  QmProductInformation* information = nullptr;
  if (!QmNativeProductInformation::Read(reader, information, o.m_sLoadState)) return Fail(reader, __LINE__);
  o.SetProductInformation(information);
  return 1;
}

// A kinematic entity with its code: 1506 a connection, 1504 a constraint
// set, 1505 a flexibility; other codes are passed over through the schema.
int ReadMechanism(QmProductOccurrence& o, QmDeserialization& reader) {
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  QmCstPtr<zrvq::mechanism::assembly::QmPlacementInformation> placement;
  switch (code) {
    case 1506: placement = new zrvq::mechanism::assembly::QmConnection(); break;
    case 1504: placement = new zrvq::mechanism::assembly::QmConstraintSet(); break;
    case 1505: placement = new zrvq::mechanism::assembly::QmFlexibility(); break;
    default: return code == 0 || reader.SkipUnknownEntity(code) ? 1 : Fail(reader, __LINE__);
  }
  if (QmKinematicsStream::DeserializePRC(*placement, reader) == 0) return Fail(reader, __LINE__);
  o.AddAssemblyPlacement(placement.Get());
  return 1;
}

// The kernel's fields of an occurrence (inside its user data block).
int ReadOccurrenceKernelFields(QmProductOccurrence& o, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  const uint32_t kv = reader.GetKernelVersion();
  uint32_t& flags = o.m_sLoadState.m_uiFlags;
  bool present = false;
  if (!ReadProductInformation(o, reader)) return 0;
  bool single = false;
  if (!reader.ReadBoolean(&single)) return Fail(reader, __LINE__);
  if (v < kProductDataVersion) {
    char behaviour = 0;
    if (!reader.ReadCharacter(&behaviour)) return Fail(reader, __LINE__);
    SetFlag(flags, kFlagBehaviour, (behaviour & 1) != 0);
  }
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    QmCstPtr<QmNorme> standard;
    OwnerReadScope scope(reader);
    if (!QmStandardStream::ReadNorme(reader, standard)) return Fail(reader, __LINE__);
    o.SetDraftingStandard(standard.Get());
  }
  if (kv >= kFlag10Version && !ReadFlagBit(reader, flags, 10)) return 0;
  uint32_t count = 0;
  if (kv >= kCamerasVersion) {
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    QmDeserializationHelper* data = CameraTableOwner(reader.GetFileReadData());
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t position = 0;
      if (!reader.ReadUnsignedInteger(&position)) return Fail(reader, __LINE__);
      if (position == 0) continue;
      const std::vector<QmCstPtr<QmCamera>>* cameras = data != nullptr ? &data->GetIndexMaps().m_apCameras : nullptr;
      if (cameras == nullptr || position > cameras->size()) return Fail(reader, __LINE__);
      o.AddCamera((*cameras)[position - 1].Get());
    }
  }
  if (kv >= kMechanismsVersion) {
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i)
      if (!ReadMechanism(o, reader)) return 0;
  }
  if (kv >= kFlag12Version && !ReadFlagBit(reader, flags, 12)) return 0;
  if (kv >= kFeatureEntitiesVersion) {
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
      if (!QmPRCRepresentationItems::ReadFeatureBasedEntity(*entity, reader)) return Fail(reader, __LINE__);
      o.AddFeatureBasedEntity(entity.Get());
    }
  }
  if (kv >= kFlag13Version && !ReadFlagBit(reader, flags, 13)) return 0;
  if (kv >= kGroupVersion) {
    uint32_t group = 0;
    if (!reader.ReadUnsignedInteger(&group)) return Fail(reader, __LINE__);
    for (uint32_t bit = kGroupFirstBit; bit <= kGroupLastBit; ++bit)
      if (group == (1u << bit)) flags |= group;
  }
  if (kv >= kFlag8Version && !ReadFlagBit(reader, flags, 8)) return 0;
  if (kv >= kPublicationsVersion) {
    if (!reader.ReadBit(&present)) return Fail(reader, __LINE__);
    if (present) {
      QmCstPtr<QmPublicationSet> publications(new QmPublicationSet);
      if (!QmPublicationStream::ReadSet(*publications, reader)) return Fail(reader, __LINE__);
      if (o.m_pPublications.Get() != nullptr) o.m_pPublications->UnlinkAll();
      o.m_pPublications = publications;
    }
  }
  if (kv >= kLayersVersion) {
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    // Layers are appended as they are read: a count past the stream
    // reserves nothing ahead.
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
      // Any other code ends the read.
      if (code != QmLayerStream::kPRCType) {
        reader.SetErrorOnce(kQmgStreamCorrupt);
        return 0;
      }
      QmCstPtr<QmLayer> layer(new QmLayer);
      if (!QmLayerStream::DeserializePRC(*layer, reader)) return 0;
      o.AddLayer(layer.Get());
    }
  }
  return 1;
}

uint32_t ReadOccurrence(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& o = static_cast<QmProductOccurrence&>(entity);
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (!QmPRCBaseContent::ReadStep(o, reader)) return 0;
  data->EnterReadEntity(&o);
  if (!data->GetTreeRecords().ReadRecord(o, reader)) return 0;
  data->GetTreeRecords().m_aOccurrences.emplace_back(&o);
  if (reader.IsSingleStructure()) return ReadProductInformation(o, reader) != 0 ? 1u : 0u;
  const uint32_t v = reader.GetVersion();
  uint32_t behaviour = 0;
  if (v >= kProductDataVersion) {
    char c = 0;
    if (!reader.ReadCharacter(&c)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    behaviour = (c & 1) != 0 ? kFlagBehaviour : 0;
  }
  bool fromCad = false;
  double unit = 1.0;
  if (!reader.ReadBit(&fromCad) || !reader.ReadDouble(&unit)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  auto* information = new QmProductInformationGeneric;
  information->SetUnit(unit);
  information->SetDefined(kUnitKey, fromCad);
  o.SetProductInformation(information);
  if (v >= kProductDataVersion) {
    char c = 0;
    int32_t type = 0;
    if (!reader.ReadCharacter(&c) || !reader.ReadInteger(&type)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    QmPRCProductData::Apply(o.m_sLoadState, (static_cast<uint8_t>(c) & ~kFlagBehaviour) | behaviour, type);
  } else {
    bool old = false;
    if (!reader.ReadBit(&old)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    SetFlag(o.m_sLoadState.m_uiFlags, kFlagOldProduct, old);
  }
  bool hasLocation = false;
  if (!reader.ReadBoolean(&hasLocation)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (hasLocation) {
    uint32_t code = 0;
    QmTransformation3d* location = nullptr;
    if (!reader.ReadUnsignedInteger(&code)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    if (!QmPRCTransformations::ReadByCode(reader, code, location)) return 0;
    if (location != nullptr) o.SetLocation(location);
  }
  if (!ReadList(reader, [&](QmPRCAllBase* e) {
        if (IsOf(e, qm::ident::TypeOf<qm::ident::QmStepEntityReference>()))
          o.AddEntityReference(static_cast<QmStepEntityReference*>(e));
      }))
    return 0;
  uint32_t dropped = 0;
  OccurrenceOwner owner{o};
  if (!ReadMarkups(owner, reader, dropped)) return 0;
  if (!ReadList(reader, [&](QmPRCAllBase* e) {
        if (IsOf(e, qm::ident::TypeOf<qm::ident::QmView>())) o.AddView(static_cast<QmView*>(e));
      }))
    return 0;
  bool hasFilter = false;
  if (!reader.ReadBoolean(&hasFilter)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (hasFilter) {
    // The occurrence owns its filter alone: the filter is made here and
    // handed over before anyone counts it (a counted one would be copied,
    // and references waiting for their targets would stay with the copy's
    // original).
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    const QmPRCEntityClass* row = QmPRCEntityFactory::Find(code);
    if (code != kFilter || row == nullptr) {
      if (code != 0 && !reader.SkipUnknownEntity(code)) return 0;
    } else {
      QmPRCAllBase* filter = row->create();
      if (row->read(*filter, reader) == 0) {
        delete filter;
        return static_cast<uint32_t>(Fail(reader, __LINE__));
      }
      o.SetEntityFilter(static_cast<QmFilter*>(filter));
    }
  }
  if (!ReadList(reader, [&](QmPRCAllBase* e) {
        if (IsOf(e, qm::ident::TypeOf<qm::ident::QmFilter>())) o.AddDisplayFilter(static_cast<QmFilter*>(e));
      }))
    return 0;
  if (v >= kSceneParametersVersion) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return static_cast<uint32_t>(Fail(reader, __LINE__));
      if (code != kSceneDisplayParameters) {
        if (code != 0 && !reader.SkipUnknownEntity(code)) return 0;
        continue;
      }
      QmCstPtr<QmSceneDisplayParameters> scene(new QmSceneDisplayParameters());
      if (!QmSceneStream::DeserializePRC(*scene, reader)) return 0;
      o.AddSceneDisplayParameters(scene.Get());
    }
  } else if (!QmPRCOlderSceneList::Read(o, reader)) {
    return 0;
  }
  if (!reader.SkipSchemaContent(kOccurrence)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(o, reader, true, parse, bits)) return 0;
  if (parse) {
    QmDeserializationNestedRead nested(reader);
    if (!ReadOccurrenceKernelFields(o, reader)) return 0;
  }
  // Streams whose blocks list no cameras: the occurrence takes those
  // collected from the scene settings read so far.
  if (reader.GetKernelVersion() < kCamerasVersion) {
    std::vector<QmCstPtr<QmCamera>>& collected = data->GetIndexMaps().m_apCameras;
    for (const auto& camera : collected) o.AddCamera(camera.Get());
    collected.clear();
  }
  return 1;
}

uint32_t PrepareOccurrence(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& o = static_cast<QmProductOccurrence&>(entity);
  QmPRCBaseContent::PrepareStep(o, writer);
  if (QmSerializationHelper* data = writer.GetFileWriteData()) data->RegisterEntity(&o);
  if (writer.IsSingleStructure()) return 0;
  if (QmTransformation3d* location = o.GetLocation()) location->PrepareSerializationPRC(writer);
  for (uint32_t i = 0; i < o.m_aEntityReferences.GetCount(); ++i)
    QmPRCEntityFactory::Prepare(o.m_aEntityReferences.GetAt(i), writer);
  for (uint32_t i = 0; i < o.m_aAnnotationEntities.GetCount(); ++i)
    QmPRCEntityFactory::Prepare(o.m_aAnnotationEntities.GetAt(i), writer);
  for (uint32_t i = 0; i < o.m_aViews.GetCount(); ++i) QmPRCEntityFactory::Prepare(o.m_aViews.GetAt(i), writer);
  QmPRCEntityFactory::Prepare(o.GetEntityFilter(), writer);
  for (uint32_t i = 0; i < o.m_aDisplayFilters.GetCount(); ++i)
    QmPRCEntityFactory::Prepare(o.m_aDisplayFilters.GetAt(i), writer);
  for (uint32_t i = 0; i < o.m_aSceneDisplayParameters.GetCount(); ++i)
    if (QmSceneDisplayParameters* scene = o.m_aSceneDisplayParameters.GetAt(i))
      QmSceneStream::PrepareSerializationPRC(*scene, writer);
  // The occurrence's cameras join the file structure's camera table (each
  // once), which its block names them by.
  for (uint32_t i = 0; i < o.m_aCameras.GetCount(); ++i) {
    QmCamera* camera = o.m_aCameras.GetAt(i);
    QmSerializationHelper* data = CameraTableOwner(writer.GetFileWriteData());
    if (camera == nullptr || data == nullptr) continue;
    QmPRCBaseContent::PrepareBase(*camera, writer);
    if (CameraPosition(camera, writer) == 0) data->GetGraphicsTables().m_apCameras.emplace_back(camera);
  }
  if (QmNorme* standard = o.GetDraftingStandard()) {
    OwnerWriteScope scope(writer);
    QmStandardStream::PrepareSerialization(*standard, writer);
  }
  {
    SubContextScope scope(writer);
    const auto& placements = o.GetAssemblyPlacements();
    for (uint32_t i = 0; i < placements.GetCount(); ++i)
      if (auto* placement = placements.GetAt(i)) QmKinematicsStream::PrepareSerializationPRC(*placement, writer);
  }
  {
    const auto& entities = o.GetFeatureBasedEntities();
    for (uint32_t i = 0; i < entities.GetCount(); ++i)
      if (auto* entity = entities.GetAt(i)) QmPRCRepresentationItems::PrepareFeatureBasedEntity(*entity, writer);
  }
  if (QmPublicationSet* publications = o.GetPublications()) QmPublicationStream::PrepareSet(*publications, writer);
  for (uint32_t i = 0; i < o.m_aLayers.GetCount(); ++i)
    if (QmLayer* layer = o.m_aLayers.GetAt(i)) QmLayerStream::PrepareSerializationPRC(*layer, writer);
  return 0;
}

// ---- part definitions ------------------------------------------------------------------------

void WriteBox(const QmgBox& box, QmSerialization& writer) {
  writer.WriteDouble(box.m_min.m_dX);
  writer.WriteDouble(box.m_min.m_dY);
  writer.WriteDouble(box.m_min.m_dZ);
  writer.WriteDouble(box.m_max.m_dX);
  writer.WriteDouble(box.m_max.m_dY);
  writer.WriteDouble(box.m_max.m_dZ);
}

bool ReadBox(QmgBox& box, QmDeserialization& reader) {
  return reader.ReadDouble(&box.m_min.m_dX) && reader.ReadDouble(&box.m_min.m_dY) &&
         reader.ReadDouble(&box.m_min.m_dZ) && reader.ReadDouble(&box.m_max.m_dX) &&
         reader.ReadDouble(&box.m_max.m_dY) && reader.ReadDouble(&box.m_max.m_dZ);
}

static_assert(kQmKGeomCurrentKernelVersion >= QmProductTessellationRecord::kPartUserDataKernelVersion,
              "the kernel writes a part's product tessellation settings");

uint32_t WritePart(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& part = static_cast<QmPartDefinition&>(entity);
  if (writer.GetModelFile() == nullptr) return 0;
  // The product tessellation's settings ride in the kernel's user data,
  // which an older kernel version's block has no field for.
  const QmProductTessellation* tessellation = part.GetProductTessellation();
  const bool tessellationField =
      writer.GetKernelVersion() >= QmProductTessellationRecord::kPartUserDataKernelVersion;
  if (tessellation != nullptr && !tessellationField && !writer.IsSingleStructure())
    return QmStreamWriteFailure(writer, kWriteSource, __LINE__);
  writer.WriteUnsignedInteger(kPart);
  QmPRCBaseContent::WriteStep(part, writer);
  if (writer.IsSingleStructure()) return 1;
  WriteBox(part.m_oBoundingBox, writer);
  writer.WriteUnsignedInteger(part.m_aRepresentationItems.GetCount());
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
    if (const QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i)) writer.CountWrittenItem(*item);
    QmPRCRepresentationItems::WriteItem(part.m_aRepresentationItems.GetAt(i), writer);
    if (writer.IsCancelledOrFailed()) return 0;
  }
  WriteMarkups(part.m_aAnnotationEntities, part.m_aViews, writer);
  WriteWholeList(part.m_aViews, writer);
  if (writer.WriteUserData(kQmPRCUserDataKind, &part)) return 1;
  QmSerializationNestedBlock block(writer);
  // The entities that travel only in the kernel's native form: each with
  // its type id and content (null entries have no form and are left out).
  // The part's drawings follow them, in the same form.
  uint32_t natives = 0;
  for (uint32_t i = 0; i < part.m_aItemCompanions.GetCount(); ++i)
    if (part.m_aItemCompanions.GetAt(i) != nullptr) ++natives;
  for (uint32_t i = 0; i < part.m_aDrawings.GetCount(); ++i)
    if (part.m_aDrawings.GetAt(i) != nullptr) ++natives;
  writer.WriteUnsignedInteger(natives);
  for (uint32_t i = 0; i < part.m_aItemCompanions.GetCount(); ++i)
    if (QmStep* native = part.m_aItemCompanions.GetAt(i)) QmNativeEntityFactory::Write(*native, writer);
  for (uint32_t i = 0; i < part.m_aDrawings.GetCount(); ++i)
    if (QmDrawing* drawing = part.m_aDrawings.GetAt(i)) QmNativeEntityFactory::Write(*drawing, writer);
  if (tessellationField) {
    writer.WriteBoolean(tessellation != nullptr);
    if (tessellation != nullptr) QmProductTessellationRecord::Serialize(*tessellation, writer);
  }
  block.End();
  return 1;
}

uint32_t ReadPartContent(QmPartDefinition& part, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (!QmPRCBaseContent::ReadStep(part, reader)) return 0;
  data->EnterReadEntity(&part);
  data->GetTreeRecords().m_aParts.emplace_back(&part);
  if (reader.IsSingleStructure()) return 1;
  if (!ReadBox(part.m_oBoundingBox, reader)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmRepresentationItem> item;
    if (!QmPRCRepresentationItems::ReadItem(reader, item)) return 0;
    if (item.Get() == nullptr) continue;
    part.m_aRepresentationItems.Append(item.Get());
    // B-rep models (PRC type 232) count themselves, also in sets.
    if (item->GetPRCType() != 232) QmReadLogManager::CountReadItem(reader, item.Get());
  }
  uint32_t dropped = 0;
  PartOwner owner{part};
  if (!ReadMarkups(owner, reader, dropped)) return 0;
  if (!ReadList(reader, [&](QmPRCAllBase* e) {
        if (IsOf(e, qm::ident::TypeOf<qm::ident::QmView>())) part.AddView(static_cast<QmView*>(e));
      }))
    return 0;
  if (!reader.SkipSchemaContent(kPart)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(part, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t natives = 0;
  if (!reader.ReadUnsignedInteger(&natives)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  // Entities are appended as they are read: a count past the stream
  // reserves nothing ahead.
  for (uint32_t i = 0; i < natives; ++i) {
    QmCstPtr<QmStep> native;
    uint32_t typeId = 0;
    if (!QmNativeEntityFactory::ReadEntity(reader, native, typeId)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    if (auto* drawing = dynamic_cast<QmDrawing*>(native.Get()))
      part.m_aDrawings.Append(drawing);
    else
      part.m_aItemCompanions.Append(native.Get());
  }
  if (reader.GetKernelVersion() < QmProductTessellationRecord::kPartUserDataKernelVersion) return 1;
  bool tessellation = false;
  if (!reader.ReadBoolean(&tessellation)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (!tessellation) return 1;
  // Held by the part before it is read, so that a failed read frees it.
  auto* job = new QmProductTessellation;
  part.SetProductTessellation(job);
  return QmProductTessellationRecord::Deserialize(*job, reader) != 0 ? 1u : 0u;
}

// Streams of kernels before the occurrences carried feature-based
// entities kept them in sets of the part with feature data: each such set
// gives a feature-based entity (the set's feature parameters, its two item
// lists, a copy of its graphics and its entity), which every occurrence of
// the part receives.
void TakeFeatureEntitiesOfSets(QmPartDefinition& part, QmPRCTreeRecords& tree) {
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
    if (!IsOf(item, qm::ident::TypeOf<qm::ident::QmSet>())) continue;
    const QmSetExtraData* extra = static_cast<QmSet*>(item)->m_pExtraData.Get();
    if (extra == nullptr) continue;
    QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
    entity->m_apParameters = extra->m_apParameters;
    entity->m_apItems = extra->m_apItems;
    entity->m_apSecondItems = extra->m_apSecondItems;
    if (item->GetGraphics() != nullptr) entity->SetGraphics(new QmGraphics(*item->GetGraphics()));
    entity->m_pEntity = extra->m_pEntity;
    tree.AddPartFeatureEntity(&part, entity.Get());
  }
}

uint32_t ReadPart(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& part = static_cast<QmPartDefinition&>(entity);
  if (ReadPartContent(part, reader) == 0) return 0;
  if (reader.GetKernelVersion() < kFeatureEntitiesVersion && reader.GetFileReadData() != nullptr)
    TakeFeatureEntitiesOfSets(part, reader.GetFileReadData()->GetTreeRecords());
  return 1;
}

uint32_t PreparePart(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& part = static_cast<QmPartDefinition&>(entity);
  QmPRCBaseContent::PrepareStep(part, writer);
  if (QmSerializationHelper* data = writer.GetFileWriteData()) data->RegisterEntity(&part);
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i)
    QmPRCEntityFactory::Prepare(part.m_aRepresentationItems.GetAt(i), writer);
  for (uint32_t i = 0; i < part.m_aAnnotationEntities.GetCount(); ++i)
    QmPRCEntityFactory::Prepare(part.m_aAnnotationEntities.GetAt(i), writer);
  for (uint32_t i = 0; i < part.m_aViews.GetCount(); ++i) QmPRCEntityFactory::Prepare(part.m_aViews.GetAt(i), writer);
  SubContextScope scope(writer);
  for (uint32_t i = 0; i < part.m_aItemCompanions.GetCount(); ++i)
    if (QmStep* native = part.m_aItemCompanions.GetAt(i)) QmNativeEntityFactory::Prepare(*native, writer);
  for (uint32_t i = 0; i < part.m_aDrawings.GetCount(); ++i)
    if (QmDrawing* drawing = part.m_aDrawings.GetAt(i)) QmNativeEntityFactory::Prepare(*drawing, writer);
  return 0;
}

const bool g_bTreeRegistered = [] {
  QmPRCEntityFactory::Register(kOccurrence, {kFamily, []() -> QmPRCAllBase* { return new QmProductOccurrence; },
                                             &ReadOccurrence, &WriteOccurrence, &PrepareOccurrence});
  QmPRCEntityFactory::Register(
      kPart, {kFamily, []() -> QmPRCAllBase* { return new QmPartDefinition; }, &ReadPart, &WritePart, &PreparePart});
  return true;
}();

}  // namespace

int QmPRCProductTree::ReadUnit(QmDeserialization& reader, bool& fromCad, double& unit) {
  return reader.ReadBit(&fromCad) && reader.ReadDouble(&unit) ? 1 : Fail(reader, __LINE__);
}

void QmPRCProductTree::WriteUnit(const QmProductInformation* information, QmSerialization& writer) {
  ::WriteUnit(information, writer);
}
