/*
 * Writes and reads feature trees, in which a feature holds parameters, linked items, a primitive
 * and, for atoms, values. WriteFeature and ReadFeatureRecord are the two ends of a record, and the
 * rows registered with the native factory lead to the same code; PrepareFeature walks the tree for
 * the pre-pass. The stream version and the feature context choose between a plain layout, which
 * flattens the parameters to a list of features, and a shared layout, which numbers features and
 * writes a repeat as an index. Records name parameters, transformations and legacy items by
 * position in context tables, so writer and reader must fill those tables in the same order.
 * Thread-local records of the features met bound the recursion while writing.
 */
#include "serialization/topology/QmFeatureRecords.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "core/QmCountedArrays.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmWalkPath.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureAtomDouble.h"
#include "feature/QmFeatureAtomEnum.h"
#include "feature/QmFeatureAtomInt.h"
#include "feature/QmFeatureAtomString.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureTypeCode.h"
#include "feature/QmFeatureTypeServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/topology/QmCsgEntityFields.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/topology/QmFeatureSerializationContext.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeTransformations.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "topology/QmBrepData.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialfeature";

// These ids go to the stream as they stand or are compared with ids read from it, so a changed
// value breaks existing files. The atom ids are consecutive, and IsFeatureRecordId relies on that
// when it tests the range from kAtomInt to kAtomEnum.
constexpr uint32_t kFeature = 1000251;
constexpr uint32_t kParameterBase = 1000252;
constexpr uint32_t kParameterSingle = 1000253;
constexpr uint32_t kParameterArray = 1000254;
constexpr uint32_t kParameterCopy = 1000255;
constexpr uint32_t kGroup = 1000270;
constexpr uint32_t kAtomInt = 1000276;
constexpr uint32_t kAtomDouble = 1000277;
constexpr uint32_t kAtomString = 1000278;
constexpr uint32_t kAtomEnum = 1000279;
constexpr uint32_t kTypedFeature = 1000359;
constexpr uint32_t kRepresentationItemKind = 1000050;
constexpr uint32_t kBooleanOperandKind = 1000101;
constexpr uint32_t kDrawingBlock = 1000163;
constexpr uint32_t kTopologyReference = 1000077;
constexpr uint32_t kBrepModel = 1000065;
constexpr uint32_t kCartesianTypeId = 1000061;

// The integer that tells the reader of a linked item which fields follow, present from
// kLinkKindKernelVersion. The values are stream data and must stay as they are.
enum LinkKind : int32_t { kLinkOther = 0, kLinkDrawingBlock = 1, kLinkWritten = 2, kLinkFeature = 3, kLinkTopology = 4 };

// Callers return the result directly as their own, where 0 means failure; the line passed in is
// what tells the many failure points of this code apart in a trace.
int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

// A failed transformation read: traced, the stream's error left alone.
int TraceOnly(int line) {
  // The 0 still ends the read of the copy parameter: ReadFeatureParameter passes it up, and the
  // record that holds the parameter then ends through Fail.
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  return 0;
}

uint32_t WriteFailure(QmSerialization& writer, int line) {
  // An error already set deeper in the write is kept, so the writer reports the first cause while
  // each level above still leaves its own trace.
  if (writer.GetError() == 0) writer.SetError(kQmgStreamCorrupt);
  QmKGeomTraceError(kQmgStreamCorrupt, kSource, line, 0);
  return 0;
}

// The features being written on this thread: a feature met again on the
// path, or a path deeper than the tree bound, is not taken.
class FeatureOnPath {
 public:
  // The path is asked before the step is added; the other way round every feature would find
  // itself on the path.
  explicit FeatureOnPath(const QmFeature& feature) : m_bOnPath(Path().Holds(&feature)) {
    if (m_bOnPath || Path().GetDepth() >= kQmFeatureTreeMaxDepth) return;
    // The step is built in place and lives as long as this object. For a feature that is not taken
    // the optional stays empty, which is what IsTaken reports.
    m_pStep.emplace(Path(), &feature);
  }
  bool IsTaken() const { return m_pStep.has_value(); }
  // Tells the two reasons for a refusal apart: PrepareFeature treats a feature already on the path
  // as done, but a path that is too deep as a failure.
  bool IsOnPath() const { return m_bOnPath; }

 private:
  // One path per thread, used by WriteFeature and PrepareFeature alike, so a feature being written
  // also counts as on the path for a pre-pass started inside that write.
  static QmWalkPath<QmFeature>& Path() {
    thread_local QmWalkPath<QmFeature> path;
    return path;
  }
  bool m_bOnPath = false;
  std::optional<QmWalkPath<QmFeature>::Step> m_pStep;
};

// The features that nested calls of one kind have met on this thread,
// kept while the outermost call runs (one record per Kind), with the count
// of the calls.
template <class Kind>
class MetFeatures {
 public:
  // The objects themselves are empty; constructing one just marks a nested call, and the data sits
  // in the thread's record for this Kind.
  MetFeatures() { ++Get().depth; }
  // A copy would lower the depth a second time for one increment, and the unsigned depth would
  // wrap or the record would be cleared too early.
  MetFeatures(const MetFeatures&) = delete;
  MetFeatures& operator=(const MetFeatures&) = delete;
  ~MetFeatures() {
    Record& r = Get();
    // Nested calls leave the record alone; the outermost one empties it. Pointers kept longer
    // could match a different feature made later at the same address.
    if (--r.depth != 0) return;
    r.features.clear();
    r.calls = 0;
  }
  // True the first time the feature is met.
  bool Meet(const QmFeature& feature) {
    // Counts repeats too, so the gap between GetCalls and GetDistinct is the number of times a
    // known feature was met again.
    ++Get().calls;
    return Get().features.insert(&feature).second;
  }
  uint64_t GetCalls() const { return Get().calls; }
  uint64_t GetDistinct() const { return Get().features.size(); }

 private:
  struct Record {
    uint32_t depth = 0;
    uint64_t calls = 0;
    std::unordered_set<const QmFeature*> features;
  };
  static Record& Get() {
    thread_local Record record;
    return record;
  }
};

// The pre-pass of a write prepares a feature that several parameters hold
// once, not once per path.
struct PreparedKind;
// Where the layout has no numbering (below 3051, or outside a feature-based
// entity), a feature that several parameters hold is written in full once
// per path, and a chain of shared features doubles the record at each
// level: the records written in full stay within a bound of the distinct
// features met, else the write fails.
struct WrittenInFullKind;
bool WithinRepeatBound(const MetFeatures<WrittenInFullKind>& written) {
  // Example: a chain in which each feature holds the next one twice writes 2^n - 1 records for n
  // features. With 12 features that is 4095 records against a bound of 16 * 12 + 4096 = 4288,
  // which passes; with 13 it would be 8191 against 4304, so the write stops part way. The constant
  // term leaves small trees with heavy sharing alone.
  return written.GetCalls() <= 16 * written.GetDistinct() + 4096;
}

// Writer and reader both ask here whether a type code follows the type id, so they agree on the
// field. A string atom has none.
bool HasTypeCode(uint32_t typeId) {
  return typeId == kAtomInt || typeId == kAtomDouble || typeId == kAtomEnum || typeId == kTypedFeature;
}

bool IsShared(QmFeatureSerializationContext* context) { return context != nullptr && context->IsShared(); }

// The feature numbering is used from 3051 inside a shared context.
bool UsesSharedLayout(uint32_t version, QmFeatureSerializationContext* context) {
  // True also proves that the context is not null, and callers dereference it on the strength of
  // that.
  return version >= QmFeatureRecords::kSharedVersion && IsShared(context);
}

// Accepts null and answers false, so it serves as the one guard before the casts to QmFeature.
bool IsFeature(const QmPRCAllBase* entity) { return entity != nullptr && entity->IsKindOf(kFeature); }

// One operand record (features included) through the operand reader.
int ReadOperand(QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  return QmCsgNativeRecords::ReadBooleanOperand(reader, out);
}

// ---- transformations ------------------------------------------------------------------

// A legacy transformation field of the feature content (Boolean and the
// record): read and released.
int ReadDroppedTransformation(QmDeserialization& reader) {
  QmCstPtr<QmCartesianTransformation3d> t;
  return QmCsgNativeRecords::ReadTransformationField(reader, t);
}

// ---- base content -----------------------------------------------------------------------

uint32_t WriteBase(QmFeature& feature, QmSerialization& writer) {
  // ReadBase and PrepareFeature choose the form of the base content by the same threshold; the
  // three have to change together, or the bytes are read in the wrong form.
  if (writer.GetKernelVersion() < QmFeatureRecords::kPRCBaseKernelVersion)
    return QmNativeBaseContent::WriteStep(feature, writer);
  return QmPRCBaseContent::WriteStep(feature, writer);
}

int ReadBase(QmFeature& feature, QmDeserialization& reader) {
  if (reader.GetKernelVersion() < QmFeatureRecords::kPRCBaseKernelVersion)
    return QmNativeBaseContent::ReadStep(feature, reader);
  return QmPRCBaseContent::ReadStep(feature, reader);
}

// ---- feature type data --------------------------------------------------------------------

// The type data of a feature's or parameter's type definition. Feature
// type definitions carry no stream callbacks yet, so the chain is absent:
// nothing is written or read.
uint32_t WriteFeatureTypeData(QmSerialization&, QmFeature&) { return 1; }
// The result 1 means success with no bytes consumed. A reader here may start to consume bytes only
// together with its writer, since both sit in the middle of a record.
int ReadFeatureTypeData(QmDeserialization&, QmFeature&) { return 1; }
uint32_t WriteFeatureParameterTypeData(QmSerialization&, QmFeatureParameter&) { return 1; }
int ReadFeatureParameterTypeData(QmDeserialization&, QmFeatureParameter&) { return 1; }

// ---- linked items below kernel version 17139 -----------------------------------------------------

int32_t Position(const std::vector<QmStep*>& items, const QmPRCAllBase* entity) {
  // Compares by identity and gives the first match. The -1 for no match is also what goes on the
  // stream to announce that the entity's own record follows.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == entity) return static_cast<int32_t>(i);
  return -1;
}

// The entity of an older entry: a position in a table (checked) or -1 and
// a native record that must be a representation item.
int ReadEntryEntity(QmDeserialization& reader, const std::vector<QmStep*>& table, int32_t position,
                    QmCstPtr<QmStep>& out) {
  // The kind is checked here because a stream can name any entity, while callers go on to use the
  // result as a representation item. An empty record is refused as well.
  if (position == -1) {
    if (!reader.ReadNewEntity(out)) return Fail(reader, __LINE__);
    if (out.Get() == nullptr || !out->IsKindOf(kRepresentationItemKind)) return Fail(reader, __LINE__);
    return 1;
  }
  // Example: a table of three entries takes 0 to 2; 3 fails, and so does -2, since -1 is the one
  // negative value with a meaning.
  if (position < 0 || static_cast<std::size_t>(position) >= table.size()) return Fail(reader, __LINE__);
  out = table[static_cast<std::size_t>(position)];
  return 1;
}

// Reads one entry in the order WriteOlderLinkedItem uses: the topology Boolean with its indices,
// then for a secondary item a Boolean that picks the table, then the position and, where the
// position is -1, a record.
int ReadOlderLinkedItem(QmFeature& feature, bool secondary, QmDeserialization& reader) {
  QmFeatureSerializationContext* context = reader.GetFeatureContext();
  // Without a context both tables are empty, so an entry can be read only if it carries position
  // -1 and its own record.
  const std::vector<QmStep*> setItems = context != nullptr ? context->GetSetItems() : std::vector<QmStep*>();
  const std::vector<QmStep*> entityItems = context != nullptr ? context->GetEntityItems() : std::vector<QmStep*>();
  bool topology = false;
  if (!reader.ReadBoolean(&topology)) return Fail(reader, __LINE__);
  QmTArray<uint32_t> indexes;
  if (topology) {
    uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(&n)) return Fail(reader, __LINE__);
    // The indices are appended one by one, so a count larger than the stream holds fails at the
    // first unreadable value instead of reserving memory for it.
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t index = 0;
      if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
      indexes.Append(index);
    }
  }
  QmCstPtr<QmStep> entity;
  if (secondary) {
    bool inEntityItems = false;
    if (!reader.ReadBoolean(&inEntityItems)) return Fail(reader, __LINE__);
    int32_t position = 0;
    if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
    // For this table -1 is no escape to a record: the writer sets the Boolean only when it found
    // the entity there, so a negative position fails.
    if (inEntityItems) {
      if (position < 0 || static_cast<std::size_t>(position) >= entityItems.size()) return Fail(reader, __LINE__);
      entity = entityItems[static_cast<std::size_t>(position)];
    } else if (!ReadEntryEntity(reader, setItems, position, entity)) {
      return 0;
    }
  } else {
    int32_t position = 0;
    if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
    if (!ReadEntryEntity(reader, setItems, position, entity)) return 0;
  }
  // A B-rep model stands for a reference on its body's topology, with the
  // entry's indices; any other item is the linked entity itself (indices
  // dropped).
  if (entity.Get() != nullptr && entity->GetType() == kBrepModel) {
    QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
    reference->m_pBody = static_cast<QmBrepModel&>(*entity).GetBrepData();
    reference->m_aIndexes = indexes;
    entity = reference.Get();
  }
  QmCstPtr<QmFeatureLinkedItem> item(new QmFeatureLinkedItem);
  item->SetTarget(entity.Get());
  if (secondary)
    feature.AppendReadLinkedItem(item.Get(), true);
  else
    feature.AppendReadLinkedItem(item.Get(), false);
  return 1;
}

// Below kernel version 17139 only links to representation items have an
// entry (the older entries name an item, not another kind of entity).
bool HasOlderEntry(const QmFeatureLinkedItem* item) {
  // The kind test is also what makes the cast to QmStep in WriteOlderLinkedItem valid.
  return item != nullptr && item->GetTarget() != nullptr && item->GetTarget()->IsKindOf(kRepresentationItemKind);
}

// The item must have passed HasOlderEntry, because its target is cast and dereferenced here
// without a further test.
void WriteOlderLinkedItem(QmFeatureLinkedItem& item, bool secondary, QmSerialization& writer) {
  QmFeatureSerializationContext* context = writer.GetFeatureContext();
  const std::vector<QmStep*> setItems = context != nullptr ? context->GetSetItems() : std::vector<QmStep*>();
  const std::vector<QmStep*> entityItems = context != nullptr ? context->GetEntityItems() : std::vector<QmStep*>();
  auto* entity = static_cast<QmStep*>(item.GetTarget());
  writer.WriteBoolean(false);  // not a topology reference
  if (secondary) {
    // The entity's own items are tried before the set's. Example for a secondary item: found at 2
    // among the entity items it is written as false, true, 2; found in neither table it is written
    // as false, false, -1 and then its native record.
    const int32_t inEntity = Position(entityItems, entity);
    writer.WriteBoolean(inEntity >= 0);
    if (inEntity >= 0) {
      writer.WriteInteger(inEntity);
      return;
    }
  }
  const int32_t inSet = Position(setItems, entity);
  writer.WriteInteger(inSet);
  if (inSet < 0) QmNativeEntityFactory::Write(*entity, writer);
}

// ---- linked-item lists of the shared layout --------------------------------------------------

uint32_t WriteLinkedItemList(QmFeature& feature, bool secondary, QmSerialization& writer) {
  // The count precedes the entries, so the list is walked twice, and both walks must apply the
  // same test or the reader loses its place. Example: a feature link, a null and a representation
  // item give a count of 2 in the current form, but 1 in the older one, where the feature link has
  // no entry.
  const auto& list = secondary ? feature.m_apSecondaryLinkedItems : feature.m_apLinkedItems;
  const bool current = writer.GetKernelVersion() >= QmFeatureRecords::kTypeCodeKernelVersion;
  uint32_t count = 0;
  for (const QmCstPtr<QmFeatureLinkedItem>& item : list)
    if (current ? item.Get() != nullptr : HasOlderEntry(item.Get())) ++count;
  writer.WriteUnsignedInteger(count);
  for (const QmCstPtr<QmFeatureLinkedItem>& item : list) {
    if (current) {
      if (item.Get() != nullptr && !QmFeatureRecords::WriteLinkedItem(*item, writer)) return 0;
    } else if (HasOlderEntry(item.Get())) {
      WriteOlderLinkedItem(*item, secondary, writer);
    }
  }
  return 1;
}

// Appends to the list the feature already has, in stream order. The choice between the two entry
// forms depends on the kernel version, not on the stream version that decided whether the lists
// are present.
int ReadLinkedItemList(QmFeature& feature, bool secondary, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  const bool current = reader.GetKernelVersion() >= QmFeatureRecords::kTypeCodeKernelVersion;
  for (uint32_t i = 0; i < count; ++i) {
    if (!current) {
      if (!ReadOlderLinkedItem(feature, secondary, reader)) return 0;
      continue;
    }
    QmCstPtr<QmFeatureLinkedItem> item(new QmFeatureLinkedItem);
    if (!QmFeatureRecords::ReadLinkedItem(*item, reader)) return Fail(reader, __LINE__);
    if (secondary)
      feature.AppendReadLinkedItem(item.Get(), true);
    else
      feature.AppendReadLinkedItem(item.Get(), false);
  }
  return 1;
}

// ---- links A and B (below 4015) -------------------------------------------------------------

// The first item of a list when it links a representation item.
QmStep* FirstLinkedItemEntity(const std::vector<QmCstPtr<QmFeatureLinkedItem>>& list) {
  // The forms that use this have room for one link per list, so later items are not looked at:
  // when the first one is null or links another kind of entity, the link is written as absent.
  if (list.empty() || list.front().Get() == nullptr) return nullptr;
  QmPRCAllBase* target = list.front()->GetTarget();
  return target != nullptr && target->IsKindOf(kRepresentationItemKind) ? static_cast<QmStep*>(target) : nullptr;
}

// A legacy link of the shared layout: Boolean, Integer -1 and the entity's
// native record. Positions are never written: the tables they index are
// those the reader fills from the entity's legacy lists, which this writer
// leaves empty.
void WriteLegacyLink(QmStep* entity, QmSerialization& writer) {
  writer.WriteBoolean(entity != nullptr);
  if (entity == nullptr) return;
  writer.WriteInteger(-1);
  QmNativeEntityFactory::Write(*entity, writer);
}

// An absent link is a success and leaves the output untouched, so the caller's null pointer stays
// null. A position refers to the table of the link's own side, A or B, as filled by features read
// before.
int ReadLegacyLink(QmDeserialization& reader, const std::vector<QmCstPtr<QmStep>>* table, QmCstPtr<QmStep>& out) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  int32_t position = 0;
  if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
  if (position == -1) {
    if (!reader.ReadNewEntity(out)) return Fail(reader, __LINE__);
    if (out.Get() == nullptr || !out->IsKindOf(kRepresentationItemKind)) return Fail(reader, __LINE__);
    return 1;
  }
  if (table == nullptr || position < 0 || static_cast<std::size_t>(position) >= table->size())
    return Fail(reader, __LINE__);
  out = (*table)[static_cast<std::size_t>(position)];
  return 1;
}

void AppendOnce(std::vector<QmCstPtr<QmStep>>& table, QmStep* entity) {
  // Positions in legacy links index this table, so an entity must keep a single place. Example:
  // links to P, Q and P again give the table P, Q, and position 1 then names Q. A null link takes
  // no place.
  if (entity != nullptr && QmFeatureSerializationContext::Find(table, entity) < 0) table.emplace_back(entity);
}

// ---- primitive and type definition -------------------------------------------------------------

uint32_t WritePrimitiveAndDefinition(QmFeature& feature, QmSerialization& writer) {
  QmBooleanOperand* primitive = feature.GetPrimitive();
  writer.WriteBoolean(primitive != nullptr);
  if (primitive != nullptr) {
    // The bit announces an operand record, the one form written here out of the three that
    // ReadPrimitiveAndDefinition accepts.
    writer.WriteBit(true);
    if (!QmNativeEntityFactory::Write(*primitive, writer)) return 0;
  }
  writer.WriteBoolean(feature.m_bHasTypeDefinition);
  if (feature.m_bHasTypeDefinition) writer.WriteInteger(feature.m_iTypeDefinitionId);
  return 1;
}

// After the presence Boolean a bit chooses the form. Set, an operand record follows; clear, an
// entity record follows below kPRCVersion, and a bare type id from that version on.
int ReadPrimitiveAndDefinition(QmFeature& feature, QmDeserialization& reader) {
  bool hasPrimitive = false;
  if (!reader.ReadBoolean(&hasPrimitive)) return Fail(reader, __LINE__);
  if (hasPrimitive) {
    bool operand = false;
    if (!reader.ReadBit(&operand)) return Fail(reader, __LINE__);
    if (operand) {
      QmCstPtr<QmStep> read;
      if (!ReadOperand(reader, read)) return Fail(reader, __LINE__);
      // An empty operand is accepted and gives a null primitive; an operand of another kind is
      // refused before the cast.
      if (read.Get() != nullptr && !read->IsKindOf(kBooleanOperandKind)) return Fail(reader, __LINE__);
      feature.SetPrimitive(static_cast<QmBooleanOperand*>(read.Get()));
    } else if (reader.GetVersion() < QmFeatureRecords::kPRCVersion) {
      QmCstPtr<QmStep> read;
      if (!reader.ReadNewEntity(read)) return Fail(reader, __LINE__);
      // An operand is the primitive itself; a representation item becomes
      // the item of a CSG primitive.
      if (read.Get() != nullptr && read->IsKindOf(kBooleanOperandKind))
        feature.SetPrimitive(static_cast<QmBooleanOperand*>(read.Get()));
      else if (read.Get() != nullptr)
        feature.SetPrimitiveFromEntity(read.Get());
    } else {
      // The id is consumed just to keep the stream in step; the feature's primitive is not touched
      // in this case.
      uint32_t typeId = 0;
      if (!reader.ReadUnsignedInteger(&typeId)) return Fail(reader, __LINE__);
    }
  }
  bool hasDefinition = false;
  if (!reader.ReadBoolean(&hasDefinition)) return Fail(reader, __LINE__);
  feature.m_bHasTypeDefinition = hasDefinition;
  // Reset first, so that a feature without a definition does not keep an id from before the read.
  feature.m_iTypeDefinitionId = 0;
  if (hasDefinition && !reader.ReadInteger(&feature.m_iTypeDefinitionId)) return Fail(reader, __LINE__);
  return 1;
}

// The features a parameter holds, in order (null entries left out).
void CollectFeatures(const QmFeatureParameter& parameter, std::vector<QmFeature*>& out) {
  // Singles and arrays are flattened into one list, and a copy parameter adds nothing. Example: a
  // single holding F1 and an array of F2, null, F3 give F1, F2, F3. In the plain layout these come
  // back as three single parameters.
  if (parameter.GetType() == kParameterSingle) {
    QmStep* e = static_cast<const QmFeatureParameterSingle&>(parameter).m_pEntity.Get();
    if (IsFeature(e)) out.push_back(static_cast<QmFeature*>(e));
  } else if (parameter.GetType() == kParameterArray) {
    const auto& a = static_cast<const QmFeatureParameterArray&>(parameter).m_apEntities;
    for (uint32_t i = 0; i < a.GetCount(); ++i)
      if (IsFeature(a.GetAt(i))) out.push_back(static_cast<QmFeature*>(a.GetAt(i)));
  }
}

// ---- the feature content ------------------------------------------------------------------------

uint32_t WriteContent(QmFeature& feature, QmSerialization& writer) {
  // The order of the fields is the contract with ReadFeatureContent: base content, operand flags,
  // the legacy fields of old versions, names, then one of the two layouts. A field added here
  // needs the same version test there.
  const uint32_t v = writer.GetVersion();
  QmFeatureSerializationContext* context = writer.GetFeatureContext();
  if (!WriteBase(feature, writer)) return 0;
  if (v >= QmFeatureRecords::kLinkedItemsVersion) {
    writer.WriteCharacter(static_cast<char>(feature.m_ucOperandFlags));
  } else {
    // Old versions carry just the lowest flag bit, and the reader masks it in the same way.
    // Example: flags of 5 are written as 1 and read back as 1.
    writer.WriteCharacter(static_cast<char>(feature.m_ucOperandFlags & 1u));
    // The zero count and the false Booleans are not padding: the reader walks these legacy fields,
    // and below kSecondTransformationVersion it expects two transformation Booleans.
    writer.WriteUnsignedInteger(0);  // legacy indices
    writer.WriteBoolean(false);      // transformation
    if (v < QmFeatureRecords::kSecondTransformationVersion) writer.WriteBoolean(false);
  }
  writer.WriteInteger(static_cast<int32_t>(feature.m_aNames.size()));
  for (const QmString& name : feature.m_aNames) writer.WriteQmString(name);

  // Plain layout: link B with its own record, the flattened features in full, the primitive and
  // definition, and last link A as an index. Note that B comes before A here, while the shared
  // layout has A first.
  if (!UsesSharedLayout(v, context)) {
    QmStep* linkB = FirstLinkedItemEntity(feature.m_apSecondaryLinkedItems);
    writer.WriteBoolean(linkB != nullptr);
    if (linkB != nullptr && !QmNativeEntityFactory::Write(*linkB, writer)) return 0;
    // Collected before anything is written, because the count has to precede the features and
    // leaves out null parameters and entries.
    std::vector<QmFeature*> features;
    for (const QmCstPtr<QmFeatureParameter>& p : feature.m_apParameters)
      if (p.Get() != nullptr) CollectFeatures(*p, features);
    writer.WriteInteger(static_cast<int32_t>(features.size()));
    for (QmFeature* f : features)
      if (!QmFeatureRecords::WriteFeature(*f, writer)) return 0;
    if (!WritePrimitiveAndDefinition(feature, writer)) return 0;
    QmStep* linkA = FirstLinkedItemEntity(feature.m_apLinkedItems);
    writer.WriteBoolean(linkA != nullptr);
    if (linkA == nullptr) return 1;
    QmSerializationHelper* data = writer.GetFileWriteData();
    const int32_t index = data != nullptr ? data->GetWrittenEntityIndex(linkA) : -1;
    // Link A carries no record of its own, so its entity must already be among the entities
    // written to the file. Without an index there is nothing the reader could resolve, and the
    // write fails.
    if (index < 0) return WriteFailure(writer, __LINE__);
    writer.WriteUnsignedInteger(static_cast<uint32_t>(index));
    return 1;
  }

  // The feature gets its number before its parameters are written, and ReadFeatureContent
  // registers it at the same point, ahead of the nested records.
  writer.WriteInteger(static_cast<int32_t>(context->NumberWrittenFeature(&feature)));
  // Null parameters have no record, so they are left out of the count with the same test that the
  // writing loop uses.
  uint32_t parameters = 0;
  for (const QmCstPtr<QmFeatureParameter>& p : feature.m_apParameters)
    if (p.Get() != nullptr) ++parameters;
  writer.WriteInteger(static_cast<int32_t>(parameters));
  for (const QmCstPtr<QmFeatureParameter>& p : feature.m_apParameters)
    if (p.Get() != nullptr && !QmFeatureRecords::WriteParameter(*p, writer)) return 0;
  if (!WritePrimitiveAndDefinition(feature, writer)) return 0;
  if (v >= QmFeatureRecords::kLinkedItemsVersion) {
    if (!WriteLinkedItemList(feature, false, writer) || !WriteLinkedItemList(feature, true, writer)) return 0;
  } else {
    // Below kLinkedItemsVersion the two lists shrink to one legacy link each, A before B, which is
    // the order the reader uses.
    WriteLegacyLink(FirstLinkedItemEntity(feature.m_apLinkedItems), writer);
    WriteLegacyLink(FirstLinkedItemEntity(feature.m_apSecondaryLinkedItems), writer);
  }
  if (!WriteFeatureTypeData(writer, feature)) return WriteFailure(writer, __LINE__);
  return 1;
}

// The atom's value and (from kernel version 17139) its further values.
template <class T, class WriteOne>
void WriteValues(const std::optional<std::vector<T>>& values, QmSerialization& writer, WriteOne writeOne) {
  if (writer.GetKernelVersion() < QmFeatureRecords::kTypeCodeKernelVersion) return;
  // An absent list and an empty one stay distinct: absent is written as false, empty as true and
  // 0, and the values 7, 9 as true, 2, 7, 9. Below the version tested above, no field is written
  // at all.
  writer.WriteBoolean(values.has_value());
  if (!values.has_value()) return;
  writer.WriteInteger(static_cast<int32_t>(values->size()));
  for (const T& value : *values) writeOne(value);
}

template <class T, class ReadOne>
int ReadValues(std::optional<std::vector<T>>& values, QmDeserialization& reader, ReadOne readOne) {
  // Cleared before the version test, so that a stream without this field leaves no values from
  // before.
  values.reset();
  if (reader.GetKernelVersion() < QmFeatureRecords::kTypeCodeKernelVersion) return 1;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  int32_t count = 0;
  if (!reader.ReadInteger(&count)) return Fail(reader, __LINE__);
  // Made present even for a count of 0, which keeps an empty list different from an absent one. A
  // negative count runs no loop and gives an empty list too.
  values.emplace();
  // Appended as read: a count past the stream reserves nothing ahead.
  for (int32_t i = 0; i < count; ++i) {
    T value{};
    if (!readOne(value)) return Fail(reader, __LINE__);
    values->push_back(value);
  }
  return 1;
}

// Comes after the content as the last part of a feature record. Features that are not atoms add
// nothing.
void WriteAtomValue(QmFeature& feature, QmSerialization& writer) {
  switch (feature.GetType()) {
    case kAtomInt:
    // The enum atom goes through the integer atom's class and members, here and in ReadAtomValue.
    case kAtomEnum: {
      auto& a = static_cast<QmFeatureAtomInt&>(feature);
      writer.WriteInteger(a.m_iValue);
      WriteValues(a.m_aiValues, writer, [&](int32_t value) { writer.WriteInteger(value); });
      break;
    }
    case kAtomDouble: {
      auto& a = static_cast<QmFeatureAtomDouble&>(feature);
      writer.WriteDouble(a.m_dValue);
      WriteValues(a.m_adValues, writer, [&](double value) { writer.WriteDouble(value); });
      break;
    }
    case kAtomString: {
      auto& a = static_cast<QmFeatureAtomString&>(feature);
      writer.WriteQmString(a.m_sValue);
      if (writer.GetKernelVersion() < QmFeatureRecords::kTypeCodeKernelVersion) break;
      // Presence is told by the pointer, not by the count, so an allocated block with no strings
      // is written as true and 0.
      writer.WriteBoolean(a.m_asValues.m_pData != nullptr);
      if (a.m_asValues.m_pData == nullptr) break;
      writer.WriteInteger(static_cast<int32_t>(a.m_asValues.m_uiCount));
      for (uint32_t i = 0; i < a.m_asValues.m_uiCount; ++i) writer.WriteQmString(a.m_asValues.m_pData[i]);
      break;
    }
    default: break;
  }
}

int ReadStringValues(QmFeatureAtomString& a, QmDeserialization& reader) {
  // The old strings are released before any return, so a stream without the list leaves the atom
  // with none.
  ClearStringArray(a.m_asValues);
  if (reader.GetKernelVersion() < QmFeatureRecords::kTypeCodeKernelVersion) return 1;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  int32_t count = 0;
  if (!reader.ReadInteger(&count)) return Fail(reader, __LINE__);
  // Read first, then stored: a count past the stream reserves nothing.
  std::vector<QmString> texts;
  for (int32_t i = 0; i < count; ++i) {
    QmString text;
    if (!reader.ReadWideString(text)) return Fail(reader, __LINE__);
    texts.push_back(text);
  }
  const uint32_t n = static_cast<uint32_t>(texts.size());
  // At least one slot is allocated, because WriteAtomValue takes a null pointer for an absent
  // list. Example: a count of 0 gives a block of capacity 1 with count 0, which is written again
  // as true and 0.
  a.m_asValues.m_pData = NewStringBlock(n != 0 ? n : 1);
  a.m_asValues.m_uiCapacity = n != 0 ? n : 1;
  for (uint32_t i = 0; i < n; ++i) a.m_asValues.m_pData[i] = texts[i];
  a.m_asValues.m_uiCount = n;
  return 1;
}

// Chooses by the type of the object. ReadFeatureRecord discards a class whose type differs from
// the record's id, so this follows the same branch that the writer took.
int ReadAtomValue(QmFeature& feature, QmDeserialization& reader) {
  switch (feature.GetType()) {
    case kAtomInt:
    case kAtomEnum: {
      auto& a = static_cast<QmFeatureAtomInt&>(feature);
      if (!reader.ReadInteger(&a.m_iValue)) return Fail(reader, __LINE__);
      return ReadValues(a.m_aiValues, reader, [&](int32_t& value) { return reader.ReadInteger(&value); });
    }
    case kAtomDouble: {
      auto& a = static_cast<QmFeatureAtomDouble&>(feature);
      if (!reader.ReadDouble(&a.m_dValue)) return Fail(reader, __LINE__);
      return ReadValues(a.m_adValues, reader, [&](double& value) { return reader.ReadDouble(&value); });
    }
    case kAtomString: {
      auto& a = static_cast<QmFeatureAtomString&>(feature);
      if (!reader.ReadWideString(a.m_sValue)) return Fail(reader, __LINE__);
      return ReadStringValues(a, reader);
    }
    default: return 1;
  }
}

// ---- parameters ---------------------------------------------------------------------------------

// The end of every parameter record in a context from 3051: the type data,
// then (from 5077) the parameter joins the context's parameter table.
uint32_t WriteParameterBase(QmFeatureParameter& parameter, QmSerialization& writer) {
  // A parameter joins the table at the end of its record, so a copied parameter written inside a
  // copy comes before that copy. Example: a copy C that holds P in full gives P position 0 and C
  // position 1 in an empty table.
  QmFeatureSerializationContext* context = writer.GetFeatureContext();
  if (context == nullptr || writer.GetVersion() < QmFeatureRecords::kSharedVersion) return 1;
  if (!WriteFeatureParameterTypeData(writer, parameter)) return WriteFailure(writer, __LINE__);
  if (writer.GetVersion() >= QmFeatureRecords::kParameterTableVersion) context->AppendParameter(&parameter);
  return 1;
}

int ReadParameterBase(QmFeatureParameter& parameter, QmDeserialization& reader) {
  // Must append at the same point and from the same version as WriteParameterBase, since copies
  // name parameters by their place in this table.
  QmFeatureSerializationContext* context = reader.GetFeatureContext();
  if (context == nullptr || reader.GetVersion() < QmFeatureRecords::kSharedVersion) return 1;
  if (!ReadFeatureParameterTypeData(reader, parameter)) return Fail(reader, __LINE__);
  if (reader.GetVersion() >= QmFeatureRecords::kParameterTableVersion) context->AppendParameter(&parameter);
  return 1;
}

uint32_t WriteCopyContent(QmFeatureParameterCopy& copy, QmSerialization& writer) {
  QmFeatureSerializationContext* context = writer.GetFeatureContext();
  // Only a Cartesian transformation has a native record here.
  auto* t = copy.m_pTransformation.Get();
  // Any other kind of transformation is written as if the copy had none.
  if (t != nullptr && !t->IsKindOf(kCartesianTypeId)) t = nullptr;
  writer.WriteBoolean(t != nullptr);
  if (t != nullptr) {
    int32_t position = -1;
    // Searches by identity, so two equal transformations held as separate objects are written
    // twice. The test in the loop condition stops at the first match.
    if (context != nullptr)
      for (std::size_t i = 0; i < context->m_apTransformations.size() && position < 0; ++i)
        if (context->m_apTransformations[i].Get() == t) position = static_cast<int32_t>(i);
    // True means that a new record follows, false that a position follows; the copied parameter
    // below uses the same rule.
    writer.WriteBoolean(position < 0);
    if (position >= 0) {
      writer.WriteInteger(position);
    } else {
      if (!QmNativeTransformations::WriteCartesian(static_cast<QmCartesianTransformation3d&>(*t), writer)) return 0;
      // Appended once the record is written, as the reader appends after reading it; the positions
      // of later copies depend on this.
      if (context != nullptr) context->m_apTransformations.emplace_back(t);
    }
  }
  QmFeatureParameter* copied = copy.m_pCopiedParameter.Get();
  writer.WriteBoolean(copied != nullptr);
  if (copied == nullptr) return 1;
  // Without a context there is no table to search, so the copied parameter is always written in
  // full.
  const int32_t position = context != nullptr ? context->FindParameter(copied) : -1;
  writer.WriteBoolean(position < 0);
  if (position >= 0) {
    writer.WriteInteger(position);
    return 1;
  }
  if (!QmFeatureRecords::WriteParameter(*copied, writer)) return 0;
  // The copied parameter's own record enters it in the table from 5077;
  // before, the copy does.
  if (context != nullptr && writer.GetVersion() < QmFeatureRecords::kParameterTableVersion)
    context->AppendParameter(copied);
  return 1;
}

// Mirrors WriteCopyContent: first the transformation, then the copied parameter, each as absent,
// as a position in a context table, or as a new record that joins the table. A position without a
// context is refused.
int ReadCopyContent(QmFeatureParameterCopy& copy, QmDeserialization& reader) {
  QmFeatureSerializationContext* context = reader.GetFeatureContext();
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present) {
    bool isNew = false;
    if (!reader.ReadBoolean(&isNew)) return Fail(reader, __LINE__);
    if (!isNew) {
      int32_t position = 0;
      if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
      if (context == nullptr || position < 0 || static_cast<std::size_t>(position) >= context->m_apTransformations.size())
        return Fail(reader, __LINE__);
      copy.m_pTransformation = context->m_apTransformations[static_cast<std::size_t>(position)];
    } else {
      uint32_t typeId = 0;
      // The record's type id is read here rather than through the entity factory, because the
      // Cartesian form is the one kind accepted in this place.
      if (!reader.ReadTypeId(&typeId) || typeId != kCartesianTypeId) return TraceOnly(__LINE__);
      QmCstPtr<QmCartesianTransformation3d> t(new QmCartesianTransformation3d);
      if (!QmNativeTransformations::ReadCartesian(*t, reader)) return TraceOnly(__LINE__);
      copy.m_pTransformation = t.Get();
      if (context != nullptr) context->m_apTransformations.emplace_back(t.Get());
    }
  }
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  bool isNew = false;
  if (!reader.ReadBoolean(&isNew)) return Fail(reader, __LINE__);
  if (!isNew) {
    int32_t position = 0;
    if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
    // A parameter enters the table only after its record is complete, so a position cannot name
    // the copy that is being read.
    if (context == nullptr || position < 0 || static_cast<uint32_t>(position) >= context->m_apParameters.GetCount())
      return Fail(reader, __LINE__);
    copy.m_pCopiedParameter = context->m_apParameters[static_cast<uint32_t>(position)];
    return 1;
  }
  QmCstPtr<QmFeatureParameter> copied;
  if (!QmFeatureRecords::ReadFeatureParameter(reader, copied)) return Fail(reader, __LINE__);
  copy.m_pCopiedParameter = copied;
  // The version test must be the opposite of the one in ReadParameterBase: if both appended, the
  // parameter would take two places and shift the positions after it.
  if (context != nullptr && reader.GetVersion() < QmFeatureRecords::kParameterTableVersion)
    context->AppendParameter(copied.Get());
  return 1;
}

// ---- registered rows -----------------------------------------------------------------------------

uint32_t WriteFeatureRow(QmStep& entity, QmSerialization& writer) {
  // The cast in this and the next two functions holds because the row is registered for feature
  // ids alone.
  return QmFeatureRecords::WriteFeature(static_cast<QmFeature&>(entity), writer);
}

int ReadFeatureRow(QmStep& entity, QmDeserialization& reader) {
  // Reads the content only, whereas the write row also puts out the type id, type code and
  // numbering: on reading, ReadFeatureRecord has consumed those before the factory calls this.
  return QmFeatureRecords::ReadFeatureContent(static_cast<QmFeature&>(entity), reader);
}

uint32_t PrepareFeatureRow(QmStep& entity, QmSerialization& writer) {
  return QmFeatureRecords::PrepareFeature(static_cast<QmFeature&>(entity), writer);
}

// The constant exists to run the registration during static initialisation. The order between
// translation units is not fixed, so initialisers elsewhere cannot count on these rows being
// present.
const bool g_bFeatureRecordsRegistered = [] {
  const QmNativeEntityClass row{&WriteFeatureRow, &ReadFeatureRow, &PrepareFeatureRow};
  // The same ids as in IsFeatureRecordId. An id added here alone is refused by ReadFeatureRecord,
  // and one added there alone gets no row from this table.
  for (uint32_t id : {kFeature, kGroup, kAtomInt, kAtomDouble, kAtomString, kAtomEnum, 1000290u, 1000291u, 1000292u,
                      1000293u, 1000294u, 1000295u, kTypedFeature})
    QmNativeEntityFactory::Register(id, row);
  return true;
}();

}  // namespace

bool QmFeatureRecords::IsFeatureRecordId(uint32_t typeId) {
  // The parameter ids between kFeature and kGroup are left out on purpose of the format:
  // parameters have their own reader, ReadFeatureParameter.
  return typeId == kFeature || typeId == kGroup || (typeId >= kAtomInt && typeId <= kAtomEnum) ||
         (typeId >= 1000290 && typeId <= 1000295) || typeId == kTypedFeature;
}

uint32_t QmFeatureRecords::WriteFeature(QmFeature& feature, QmSerialization& writer) {
  const uint32_t kv = writer.GetKernelVersion();
  uint32_t typeId = feature.GetType();
  // ReadFeatureRecord refuses a typed feature below this kernel version, so it is written as a
  // plain feature. The type code test that follows uses the replaced id.
  if (typeId == kTypedFeature && kv < kTypeCodeKernelVersion) typeId = kFeature;
  writer.WriteTypeId(typeId);
  if (kv >= kTypeCodeKernelVersion && HasTypeCode(typeId)) writer.WriteTypeId(feature.m_uiFeatureTypeCode);
  QmFeatureSerializationContext* context = writer.GetFeatureContext();
  if (UsesSharedLayout(writer.GetVersion(), context)) {
    // The key is the feature's index plus one, with 0 for a feature not written yet. Example: key
    // 3 is written as true and 2, and the record ends there, without content or atom value.
    const uint32_t key = context->FindWrittenFeature(&feature);
    writer.WriteBoolean(key != 0);
    if (key != 0) {
      writer.WriteInteger(static_cast<int32_t>(key - 1));
      return 1;
    }
  }
  // Written in full, a tree that leads back to a feature being written (or
  // nests past the bound of the records) would never end: the write fails.
  const FeatureOnPath onPath(feature);
  if (!onPath.IsTaken()) return WriteFailure(writer, __LINE__);
  // Placed after the return for numbered repeats, so references by index do not count towards the
  // bound. The object must stay alive through WriteContent, since the nested calls share its
  // record.
  MetFeatures<WrittenInFullKind> full;
  full.Meet(feature);
  if (!WithinRepeatBound(full)) return WriteFailure(writer, __LINE__);
  if (!WriteContent(feature, writer)) return 0;
  WriteAtomValue(feature, writer);
  return 1;
}

// Starts after the type id, which the caller has read and passes in. The result is a new feature,
// a shared one read before, or null with success when an index names no feature.
int QmFeatureRecords::ReadFeatureRecord(uint32_t typeId, QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  out = nullptr;
  if (!IsFeatureRecordId(typeId)) return Fail(reader, __LINE__);
  const uint32_t kv = reader.GetKernelVersion();
  // A typed feature is known only with its type code: below that kernel
  // version it cannot be made.
  if (typeId == kTypedFeature && kv < kTypeCodeKernelVersion) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  uint32_t code = 0;
  // The same condition as in WriteFeature; if the two differ, the code's bytes are taken for the
  // next field.
  const bool hasCode = kv >= kTypeCodeKernelVersion && HasTypeCode(typeId);
  if (hasCode && !reader.ReadTypeId(&code)) return Fail(reader, __LINE__);
  QmFeatureSerializationContext* context = reader.GetFeatureContext();
  if (UsesSharedLayout(reader.GetVersion(), context)) {
    bool shared = false;
    if (!reader.ReadBoolean(&shared)) return Fail(reader, __LINE__);
    if (shared) {
      int32_t index = 0;
      if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
      QmFeature* first = index >= 0 ? context->FindReadFeature(static_cast<uint32_t>(index)) : nullptr;
      // A feature still being read cannot be held inside itself; an index
      // that names no feature read so far gives no entity.
      if (first != nullptr && context->IsReadFeatureOpen(first)) return Fail(reader, __LINE__);
      out = first;
      return 1;
    }
  }
  // A typed feature whose code names no class the library makes is kept
  // as a plain typed feature with its code and content.
  // A typed class is taken only when it is of the record's own class (an
  // atom record whose code names a node, or the reverse, reads as the
  // record's class with the code).
  QmStep* made = hasCode ? CreateFeatureFromTypeCode(code) : nullptr;
  if (made != nullptr && made->GetType() != typeId) {
    // No smart pointer holds the object yet, so it is deleted directly.
    delete made;
    made = nullptr;
  }
  if (made == nullptr) made = QmNativeEntityFactory::Create(typeId);
  if (made == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  // From here the output holds the feature even if reading its content fails, so callers have to
  // go by the return value and not by a non-null pointer.
  out = made;
  auto* feature = static_cast<QmFeature*>(made);
  if (hasCode) feature->m_uiFeatureTypeCode = code;
  // A class made from the code reads the content of its own class.
  if (!QmNativeEntityFactory::ReadContent(*feature, reader)) return 0;
  // Runs after the content, when the feature holds the parameters of its record. A code of family
  // 0 skips this step.
  if (hasCode && zrvq::feature::FamilyOf(code) != 0) zrvq::feature::RestoreParameterKinds(*feature);
  return 1;
}

// Reads the fields in WriteContent's order and ends with the atom value. Names are replaced,
// whereas parameters and linked items are appended, so the feature is expected to be newly made.
int QmFeatureRecords::ReadFeatureContent(QmFeature& feature, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  QmFeatureSerializationContext* context = reader.GetFeatureContext();
  if (!ReadBase(feature, reader)) return Fail(reader, __LINE__);
  char flags = 0;
  if (!reader.ReadCharacter(&flags)) return Fail(reader, __LINE__);
  // Below kLinkedItemsVersion the upper bits are masked off, so just the lowest flag can come out
  // of an old stream whatever the byte holds.
  feature.m_ucOperandFlags = v >= kLinkedItemsVersion ? static_cast<uint8_t>(flags) : static_cast<uint8_t>(flags & 1);
  QmTArray<unsigned int> legacyIndices;
  if (v < kLinkedItemsVersion) {
    uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(&n)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t index = 0;
      if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
      legacyIndices.Append(index);
    }
    // The values are not kept, but the fields must be consumed, or the count of names would be
    // read from their bytes.
    if (!ReadDroppedTransformation(reader)) return 0;
    if (v < kSecondTransformationVersion && !ReadDroppedTransformation(reader)) return 0;
  }
  int32_t names = 0;
  if (!reader.ReadInteger(&names)) return Fail(reader, __LINE__);
  feature.m_aNames.clear();
  for (int32_t i = 0; i < names; ++i) {
    QmString name;
    if (!reader.ReadWideString(name)) return Fail(reader, __LINE__);
    feature.m_aNames.push_back(name);
  }

  // Both layouts fill these two, and the legacy record near the end is the one place that uses
  // them.
  QmCstPtr<QmStep> linkA, linkB;
  if (!UsesSharedLayout(v, context)) {
    bool hasLinkB = false;
    if (!reader.ReadBoolean(&hasLinkB)) return Fail(reader, __LINE__);
    if (hasLinkB) {
      if (!reader.ReadNewEntity(linkB)) return Fail(reader, __LINE__);
      if (linkB.Get() == nullptr || !linkB->IsKindOf(kRepresentationItemKind)) return Fail(reader, __LINE__);
    }
    int32_t count = 0;
    if (!reader.ReadInteger(&count)) return Fail(reader, __LINE__);
    for (int32_t i = 0; i < count; ++i) {
      QmCstPtr<QmStep> operand;
      if (!ReadOperand(reader, operand)) return Fail(reader, __LINE__);
      // An operand of another kind is read and passed over, so the feature can end up with fewer
      // parameters than the count says.
      if (!IsFeature(operand.Get())) continue;
      QmCstPtr<QmFeatureParameterSingle> single(new QmFeatureParameterSingle);
      single->m_pEntity = operand;
      feature.AddParameter(single.Get());
    }
    if (!ReadPrimitiveAndDefinition(feature, reader)) return 0;
    bool hasLinkA = false;
    if (!reader.ReadBoolean(&hasLinkA)) return Fail(reader, __LINE__);
    if (hasLinkA) {
      uint32_t index = 0;
      if (!reader.ReadUnsignedInteger(&index)) return Fail(reader, __LINE__);
      QmDeserializationHelper* data = reader.GetFileReadData();
      // The index has to name an entity that is in the link tables by now. An index past the end,
      // or an entity of another kind, fails the read.
      QmPRCAllBase* target =
          data != nullptr && index < data->GetLinkReadTables().GetTargetCount() ? data->GetLinkReadTables().GetTarget(index) : nullptr;
      if (target == nullptr || !target->IsKindOf(kRepresentationItemKind)) return Fail(reader, __LINE__);
      linkA = static_cast<QmStep*>(target);
    }
  } else {
    int32_t index = 0;
    if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
    // Tested before the cast, which would turn a negative index into a very large unsigned one.
    if (index < 0) return Fail(reader, __LINE__);
    // Registered before the parameters are read, so nested records can look the feature up by its
    // index. Marking it open lets ReadFeatureRecord tell a finished feature from one that would
    // end up inside itself.
    context->NumberReadFeature(static_cast<uint32_t>(index), &feature);
    context->OpenReadFeature(&feature);
    // Closes the feature on every way out of this block, including the early returns on failure; a
    // feature left open would make later references to it fail.
    struct Close {
      QmFeatureSerializationContext* context;
      QmFeature* feature;
      ~Close() { context->CloseReadFeature(feature); }
    } close{context, &feature};
    int32_t count = 0;
    if (!reader.ReadInteger(&count)) return Fail(reader, __LINE__);
    for (int32_t i = 0; i < count; ++i) {
      QmCstPtr<QmFeatureParameter> parameter;
      if (!ReadFeatureParameter(reader, parameter)) return Fail(reader, __LINE__);
      feature.AddParameter(parameter.Get());
    }
    if (!ReadPrimitiveAndDefinition(feature, reader)) return 0;
    if (v >= kLinkedItemsVersion) {
      if (!ReadLinkedItemList(feature, false, reader) || !ReadLinkedItemList(feature, true, reader)) return 0;
    } else {
      // A before B, each against its own table. The feature's own links join the tables further
      // down, after both have been read.
      if (!ReadLegacyLink(reader, &context->m_aLegacyItemsA, linkA)) return 0;
      if (!ReadLegacyLink(reader, &context->m_aLegacyItemsB, linkB)) return 0;
    }
    if (!ReadFeatureTypeData(reader, feature)) return Fail(reader, __LINE__);
  }
  // The links are not turned into linked items here: they are stored in the context together with
  // the feature and its old indices. A feature with neither link leaves no record, even if it had
  // indices.
  if (v < kLinkedItemsVersion && context != nullptr && (linkA.Get() != nullptr || linkB.Get() != nullptr)) {
    QmFeatureSerializationContext::LegacyRecord record;
    record.m_pFeature = &feature;
    record.m_auiIndices = legacyIndices;
    record.m_pLinkA = linkA;
    record.m_pLinkB = linkB;
    context->m_aLegacyRecords.push_back(record);
    // Features nested in the parameters have added their links by now, so an inner feature's
    // entities take lower positions than those of the feature that holds it.
    AppendOnce(context->m_aLegacyItemsA, linkA.Get());
    AppendOnce(context->m_aLegacyItemsB, linkB.Get());
  }
  return ReadAtomValue(feature, reader);
}

uint32_t QmFeatureRecords::PrepareFeature(QmFeature& feature, QmSerialization& writer) {
  // A feature met again (on the path or after it) is prepared already; a
  // tree deeper than the bound cannot be written.
  MetFeatures<PreparedKind> prepared;
  // The set of features met lasts as long as the outermost call. Example: a feature held by two
  // parameters of one tree is prepared at the first and returns here at the second.
  if (!prepared.Meet(feature)) return 1;
  const FeatureOnPath onPath(feature);
  // A repeat within one pre-pass has returned above. What is left is a feature that WriteFeature
  // has on the path, which counts as done, or a path past the depth bound, which fails.
  if (!onPath.IsTaken()) return onPath.IsOnPath() ? 1 : WriteFailure(writer, __LINE__);
  if (writer.GetKernelVersion() < kPRCBaseKernelVersion)
    QmNativeBaseContent::PrepareStep(feature, writer);
  else
    QmPRCBaseContent::PrepareStep(feature, writer);
  // The results of the nested calls are not passed up; a failure among them shows in the writer's
  // error.
  for (const QmCstPtr<QmFeatureParameter>& p : feature.m_apParameters)
    if (p.Get() != nullptr) PrepareParameter(*p, writer);
  if (QmBooleanOperand* primitive = feature.GetPrimitive()) QmNativeEntityFactory::Prepare(*primitive, writer);
  for (const auto* list : {&feature.m_apLinkedItems, &feature.m_apSecondaryLinkedItems})
    for (const QmCstPtr<QmFeatureLinkedItem>& item : *list)
      if (item.Get() != nullptr) PrepareLinkedItem(*item, writer);
  return 1;
}

uint32_t QmFeatureRecords::WriteParameter(QmFeatureParameter& parameter, QmSerialization& writer) {
  const uint32_t typeId = parameter.GetType();
  writer.WriteTypeId(typeId);
  switch (typeId) {
    case kParameterSingle: {
      QmStep* e = static_cast<QmFeatureParameterSingle&>(parameter).m_pEntity.Get();
      // An entity that is no feature is written as absent, because the reader would not keep it in
      // the parameter either.
      const bool present = IsFeature(e);
      writer.WriteBoolean(present);
      if (present && !WriteFeature(static_cast<QmFeature&>(*e), writer)) return 0;
      break;
    }
    case kParameterArray: {
      const auto& a = static_cast<QmFeatureParameterArray&>(parameter).m_apEntities;
      // Unlike the flattened list of the plain layout, the count covers empty entries, so
      // positions in the array survive. Example: F, null, G is written as 3, F, 0, G.
      writer.WriteUnsignedInteger(a.GetCount());
      for (uint32_t i = 0; i < a.GetCount(); ++i) {
        QmStep* e = a.GetAt(i);
        // An absent entry (or one that is no feature) is the empty operand.
        if (!IsFeature(e))
          writer.WriteTypeId(0);
        else if (!WriteFeature(static_cast<QmFeature&>(*e), writer))
          return 0;
      }
      break;
    }
    case kParameterCopy:
      if (!WriteCopyContent(static_cast<QmFeatureParameterCopy&>(parameter), writer)) return 0;
      break;
    default: break;
  }
  // Comes after the content on purpose of the table order: parameters nested in a copy have to
  // enter the parameter table first.
  return WriteParameterBase(parameter, writer);
}

int QmFeatureRecords::ReadFeatureParameter(QmDeserialization& reader, QmCstPtr<QmFeatureParameter>& out) {
  out = nullptr;
  // Copies of copies nest without an operand record between them: the
  // nesting of records is bounded here too.
  const QmCsgEntityFields::NestingScope nesting;
  uint32_t typeId = 0;
  if (!reader.ReadTypeId(&typeId)) return Fail(reader, __LINE__);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  QmFeatureParameter* parameter = nullptr;
  // The object is made and handed to the output before its content is read, so it has an owner on
  // every failure path below. This switch also settles which ids reach the second one.
  switch (typeId) {
    case kParameterSingle: parameter = new QmFeatureParameterSingle; break;
    case kParameterArray: parameter = new QmFeatureParameterArray; break;
    case kParameterCopy: parameter = new QmFeatureParameterCopy; break;
    default: return Fail(reader, __LINE__);  // 0 and the base parameter included
  }
  if (parameter == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  out = parameter;
  switch (typeId) {
    case kParameterSingle: {
      bool present = false;
      if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
      if (!present) break;
      QmCstPtr<QmStep> operand;
      if (!ReadOperand(reader, operand)) return Fail(reader, __LINE__);
      // An operand that is no feature leaves the parameter empty and is not a failure.
      if (IsFeature(operand.Get())) static_cast<QmFeatureParameterSingle*>(parameter)->m_pEntity = operand;
      break;
    }
    case kParameterArray: {
      uint32_t count = 0;
      if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
      auto& a = static_cast<QmFeatureParameterArray*>(parameter)->m_apEntities;
      // Appended as read: a count past the stream reserves nothing ahead.
      for (uint32_t i = 0; i < count; ++i) {
        QmCstPtr<QmStep> operand;
        if (!ReadOperand(reader, operand)) return Fail(reader, __LINE__);
        // Null is appended for anything that is no feature, so the later entries keep their
        // positions.
        a.Append(IsFeature(operand.Get()) ? operand.Get() : nullptr);
      }
      break;
    }
    // Can only be the copy, since the first switch has turned away all other ids.
    default:
      if (!ReadCopyContent(*static_cast<QmFeatureParameterCopy*>(parameter), reader)) return 0;
      break;
  }
  return ReadParameterBase(*parameter, reader);
}

uint32_t QmFeatureRecords::PrepareParameter(QmFeatureParameter& parameter, QmSerialization& writer) {
  std::vector<QmFeature*> features;
  // A copy parameter yields no features here, so the pre-pass does not follow the parameter it
  // copies.
  CollectFeatures(parameter, features);
  for (QmFeature* f : features) PrepareFeature(*f, writer);
  return 1;
}

// Writes the extended reference first, then a bit for the target, then fields that depend on the
// kind of target, and last the flags. An item without a target ends after the bit, so its flags
// are not written.
uint32_t QmFeatureRecords::WriteLinkedItem(QmFeatureLinkedItem& item, QmSerialization& writer) {
  const uint32_t kv = writer.GetKernelVersion();
  QmPRCReferencesAndFilters::WriteExtendedReferenceContent(item, writer);
  QmPRCAllBase* entity = item.GetTarget();
  writer.WriteBit(entity != nullptr);
  if (entity == nullptr) return 1;
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Filled by the lookup below, of which only the result counts: 0 means that the entity was
  // found.
  QmPRCEntityReference record;
  QmFeatureSerializationContext* context = writer.GetFeatureContext();
  const bool shared = IsShared(context);
  // Written before: in the file's PRC items, or among the items that the
  // entity's native record wrote into the context.
  const bool written =
      (data != nullptr && data->FindWrittenEntityIndex(entity, record) == 0) ||
      (shared && QmFeatureSerializationContext::Find(context->m_aWrittenItems, static_cast<QmStep*>(entity)) >= 0);
  const bool topology = entity->IsKindOf(kTopologyReference);
  if (kv >= kLinkKindKernelVersion) {
    // The order of the tests is a precedence. Example: a topology reference that was also written
    // before goes out as kLinkTopology, because its indices have to travel, and not as
    // kLinkWritten.
    int32_t kind = kLinkOther;
    if (IsFeature(entity))
      kind = kLinkFeature;
    else if (entity->IsKindOf(kDrawingBlock))
      kind = kLinkDrawingBlock;
    else if (topology)
      kind = kLinkTopology;
    else if (written)
      kind = kLinkWritten;
    writer.WriteInteger(kind);
    switch (kind) {
      case kLinkDrawingBlock:
      case kLinkWritten: {
        // Without a shared context there is no table to name the item in.
        int32_t index = -1;
        // An entity known just from the file's PRC items is not in the context's table either, and
        // its index is negative as well. The reader then keeps the target that the reference
        // content gave.
        if (shared) {
          const auto& table = kind == kLinkDrawingBlock ? context->m_aDrawingBlocks : context->m_aWrittenItems;
          index = QmFeatureSerializationContext::Find(table, static_cast<QmStep*>(entity));
        }
        writer.WriteInteger(index);
        break;
      }
      case kLinkFeature:
        if (!WriteFeature(static_cast<QmFeature&>(*entity), writer)) return 0;
        break;
      case kLinkTopology: {
        const auto& indexes = static_cast<QmReferenceOnTopoItem*>(entity)->m_aIndexes;
        // The count includes the first index, but that value is not written, as the reader keeps
        // the first one it already has. Example: indices 4, 7, 9 are written as 3, 7, 9.
        writer.WriteInteger(static_cast<int32_t>(indexes.GetCount()));
        for (uint32_t i = 1; i < indexes.GetCount(); ++i) writer.WriteUnsignedInteger(indexes[i]);
        break;
      }
      default: break;
    }
  } else {
    // The reader sees a topology reference only when the reference content
    // carried it as the target.
    if (topology && written) {
      const auto& indexes = static_cast<QmReferenceOnTopoItem*>(entity)->m_aIndexes;
      writer.WriteInteger(static_cast<int32_t>(indexes.GetCount()));
      for (uint32_t i = 1; i < indexes.GetCount(); ++i) writer.WriteUnsignedInteger(indexes[i]);
    }
    // In this older form the feature bit follows for every target, after the topology indices if
    // there are any; links of other kinds rest on the reference content alone.
    const bool feature = IsFeature(entity);
    writer.WriteBit(feature);
    if (feature && !WriteFeature(static_cast<QmFeature&>(*entity), writer)) return 0;
  }
  if (kv >= kLinkValueKernelVersion) writer.WriteUnsignedInteger(item.GetFlags());
  return 1;
}

namespace {

// The topology reference's indices after the first: read into a copy of
// its array (the first element kept) that replaces it; read and dropped
// when the entity is no topology reference or its array is empty.
int ReadTopologyIndices(QmFeatureLinkedItem& item, QmDeserialization& reader) {
  int32_t n = 0;
  if (!reader.ReadInteger(&n)) return Fail(reader, __LINE__);
  QmPRCAllBase* entity = item.GetTarget();
  auto* reference = entity != nullptr && entity->IsKindOf(kTopologyReference) ? static_cast<QmReferenceOnTopoItem*>(entity) : nullptr;
  // Example: with an array holding 4, a count of 3 and the values 7, 9 give 4, 7, 9. A count of 1
  // leaves just the 4, and a count of 0 empties the array. When the count is 1 or more and the
  // array is empty there is no first index to keep, so nothing is stored.
  const bool keep = reference != nullptr && !(n >= 1 && reference->m_aIndexes.GetCount() == 0);
  QmTArray<uint32_t> indexes;
  if (keep && n >= 1) indexes.Append(reference->m_aIndexes[0]);
  for (int32_t i = 1; i < n; ++i) {
    uint32_t value = 0;
    // Read even when the values are dropped, since the fields after them depend on the stream
    // position.
    if (!reader.ReadUnsignedInteger(&value)) return Fail(reader, __LINE__);
    if (keep) indexes.Append(value);
  }
  if (keep) reference->m_aIndexes = indexes;
  return 1;
}

}  // namespace

int QmFeatureRecords::ReadLinkedItem(QmFeatureLinkedItem& item, QmDeserialization& reader) {
  const uint32_t kv = reader.GetKernelVersion();
  // May already give the item its target, so the branches below refine or replace that target, and
  // several of them leave it alone.
  if (!QmPRCReferencesAndFilters::ReadExtendedReferenceContent(item, reader)) return Fail(reader, __LINE__);
  bool hasEntity = false;
  if (!reader.ReadBit(&hasEntity)) return Fail(reader, __LINE__);
  if (!hasEntity) return 1;
  QmFeatureSerializationContext* context = reader.GetFeatureContext();
  if (kv >= kLinkKindKernelVersion) {
    int32_t kind = 0;
    if (!reader.ReadInteger(&kind)) return Fail(reader, __LINE__);
    switch (kind) {
      case kLinkDrawingBlock:
      case kLinkWritten: {
        int32_t position = 0;
        if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
        // A negative position, a context that is not shared, or a position past the table is no
        // failure here, unlike in the legacy tables: the item keeps the target from the reference
        // content.
        if (!IsShared(context) || position < 0) break;
        const auto& table = kind == kLinkDrawingBlock ? context->m_aDrawingBlocks : context->m_aWrittenItems;
        if (static_cast<std::size_t>(position) >= table.size()) break;
        QmStep* entry = table[static_cast<std::size_t>(position)].Get();
        item.SetTarget(entry);
        // The entry is the entity's own item or block: the reference content
        // named the same entity as written elsewhere in the file (an item
        // of the product tree the list wrote again), whose resolution would
        // take the link off the entity's items.
        if (entry != nullptr) QmPRCReferencesAndFilters::DropPendingTarget(item, reader);
        break;
      }
      case kLinkFeature: {
        QmCstPtr<QmStep> feature;
        if (!ReadOperand(reader, feature)) return Fail(reader, __LINE__);
        // An empty operand does not clear the target that the item already has.
        if (feature.Get() != nullptr) item.SetTarget(feature.Get());
        break;
      }
      case kLinkTopology:
        if (!ReadTopologyIndices(item, reader)) return 0;
        break;
      default: break;
    }
  } else {
    QmPRCAllBase* entity = item.GetTarget();
    // Counterpart of the writer's test for a topology reference written before: the indices are
    // expected only if the reference content has already produced such a target.
    if (entity != nullptr && entity->IsKindOf(kTopologyReference) && !ReadTopologyIndices(item, reader)) return 0;
    bool isFeature = false;
    if (!reader.ReadBit(&isFeature)) return Fail(reader, __LINE__);
    if (isFeature) {
      QmCstPtr<QmStep> feature;
      if (!ReadOperand(reader, feature)) return Fail(reader, __LINE__);
      if (feature.Get() != nullptr) item.SetTarget(feature.Get());
    }
  }
  // Written last by WriteLinkedItem for each item with a target, whichever branch was taken above.
  if (kv >= kLinkValueKernelVersion) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return Fail(reader, __LINE__);
    item.SetFlags(value);
  }
  return 1;
}

// The entity-reference pre-pass only: a feature that the item names is
// prepared with the tree that holds it (and may be an ancestor of the item's
// feature).
uint32_t QmFeatureRecords::PrepareLinkedItem(QmFeatureLinkedItem& item, QmSerialization& writer) {
  QmPRCReferencesAndFilters::PrepareReference(item, writer);
  return 1;
}
