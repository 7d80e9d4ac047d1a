/*
 * Keeps one numbered table of tessellations per file structure, writes it as a section and
 * rebuilds it on reading. When writing, AddTessellation must have registered an object before an
 * entity looks up its number and before WriteSection runs through the table. When reading,
 * entities usually arrive before the section, so their links wait in a list until ReadPRCSection
 * or ReadNativeSection has filled the table and ResolveLinks hands the tessellations out. The
 * stored and PRC forms are converted into each other on the way, depending on the stream version
 * and on what the receiving entity can hold.
 */
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "tessellation/QmMarkupTessData.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmStoredTessDataRecord.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

namespace id = qm::ident;

namespace {

// WriteSection and ReadNativeSection test the same version limits. A limit used on one side only
// would shift every later value in the stream.
constexpr uint32_t kDataStreamVersion = 6300;
constexpr uint32_t kNumberedEntriesVersion = 6261;
constexpr uint32_t kLeadingValueVersion = 6174;
constexpr uint32_t kEntryBitVersion = 4267;
constexpr uint32_t kCompressedEntryVersion = 6166;
constexpr uint16_t kConvertedFlag = 0x0100;
// ReadNativeSection sets this on a mesh that came through the compressed coder, and WriteSection
// then compresses that mesh again even when the file option does not ask for it.
constexpr uint16_t kCompressedFormFlag = 0x0080;

// Returns 0, the failure value of the reading methods, so a caller can trace and leave in one
// statement.
int Trace(int line) {
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/tessellationserializationhelper", line, 0);
  return 0;
}

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  return Trace(line);
}

// Null is neither stored nor PRC form, so loops over the table pass over empty slots without a
// test of their own.
bool IsStored(const QmMemoryManageableObject* object) {
  return object != nullptr && object->IsKindOf(id::TypeOf<id::QmAnyTessData>());
}
bool IsPRCForm(const QmMemoryManageableObject* object) {
  return object != nullptr && object->IsKindOf(id::TypeOf<id::QmBaseTessData>());
}

// The stored class that keeps a 3D tessellation: by its has-faces and
// is-calculated flags and its number of face records.
uint32_t StoredClassOf(const Qm3DTessData& t) {
  // Flags 3 give the calculated face array and flags 1 the stored one. With bit 0 clear, bit 1 is
  // not looked at: one face record or none gives the raw class, two or more the stored face array.
  if ((t.m_usFlags & 1) != 0)
    return (t.m_usFlags & 2) != 0 ? id::TypeOf<id::QmCalcArrayOfSolidFaceTessData>()
                                  : id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>();
  return t.m_uiFaceRecordCount < 2 ? id::TypeOf<id::QmStoredSRawTessData>()
                                   : id::TypeOf<id::QmStoredArrayOfSolidFaceTessData>();
}

// The PRC form of a table entry for writing: the entry itself, or the
// stored entry converted (marked converted), or an empty tessellation of
// the matching kind when the conversion fails.
QmCstPtr<QmBaseTessData> PRCFormOf(QmMemoryManageableObject* entry) {
  // An entry that is not in PRC form is cast to the stored form without a further test. That holds
  // because AddTessellation lets only these two kinds into the table.
  if (IsPRCForm(entry)) return QmCstPtr<QmBaseTessData>(static_cast<QmBaseTessData*>(entry));
  QmAnyTessData& stored = *static_cast<QmAnyTessData*>(entry);
  QmRepresentationItemServices& s = RepresentationItemServices();
  QmBaseTessData* converted = nullptr;
  if (s.createBaseTessData != nullptr && s.createBaseTessData(stored, QmGraphicParameters(), converted) == 0 &&
      converted != nullptr) {
    QmCstPtr<QmBaseTessData> held(converted);
    held->m_usFlags = static_cast<uint16_t>(held->m_usFlags | kConvertedFlag);
    return held;
  }
  // The section's count is already written and entities refer to entries by position, so an entry
  // that can't be converted still has to yield a record.
  if (entry->IsKindOf(id::TypeOf<id::QmStoredWTessData>())) return QmCstPtr<QmBaseTessData>(new Qm3DWireTessData);
  return QmCstPtr<QmBaseTessData>(new Qm3DTessData);
}

// The coder's own tolerance for a mesh: 0.01, or a thousandth of the
// diagonal of the points' box when that is smaller.
double MeshTolerance(Qm3DTessData& t) {
  const QmTArray<float>& points = t.GetCoordinates();
  // Fewer than three values hold no complete point, and the box below starts from the first one.
  if (points.m_uiCount < 3) return 0.01;
  double low[3], high[3];
  for (int c = 0; c < 3; ++c) low[c] = high[c] = points.m_pData[c];
  // The bound i + 2 leaves out an incomplete triple at the end of the array.
  for (uint32_t i = 0; i + 2 < points.m_uiCount; i += 3)
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], static_cast<double>(points.m_pData[i + c]));
      high[c] = std::max(high[c], static_cast<double>(points.m_pData[i + c]));
    }
  double squared = 0.0;
  for (int c = 0; c < 3; ++c) squared += (high[c] - low[c]) * (high[c] - low[c]);
  // A box of 3 x 4 x 0 has the diagonal 5 and gives 0.005; from a diagonal of 10 upwards the
  // result stays at 0.01. If all points coincide it is 0, and WriteSection then finds no finer
  // tolerance and leaves the choice to the coder.
  return std::min(0.01, std::sqrt(squared) / 1000.0);
}

}  // namespace

QmTessellationSerializationHelper::QmTessellationSerializationHelper(uint8_t mode) : m_ucMode(mode) {}

QmTessellationSerializationHelper::~QmTessellationSerializationHelper() {
  // ReleaseAll does not touch the pending links, so they are dropped here.
  m_aPendingLinks.clear();
  ReleaseAll();
}

// ---- writing ----------------------------------------------------------------------------------

void QmTessellationSerializationHelper::AddTessellation(QmMemoryManageableObject* tessellation,
                                                        const QmTessellationCompressionValues* values) {
  if (!IsStored(tessellation) && !IsPRCForm(tessellation)) return;
  // The values of the first registration stay in force; those passed with a repeated one are
  // ignored. The map is keyed by address, which can't be reused by another object while the table
  // holds its reference.
  if (m_oNumbers.count(tessellation) != 0) return;
  // The number is the table size before the entry is appended: the first tessellation gets 0, and
  // its entities write 1. The map, the table and the compression values must grow together, since
  // WriteSection uses one index for the last two.
  m_oNumbers.emplace(tessellation, static_cast<uint32_t>(m_aTessellations.size()));
  m_aTessellations.emplace_back(tessellation);
  m_aCompression.push_back(values != nullptr ? *values : QmTessellationCompressionValues());
}

void QmTessellationSerializationHelper::AddTessellation(QmMemoryManageableObject* tessellation,
                                                        const QmSerialization& writer) {
  // Taken now because WriteSection runs later, when the writer's current scale may belong to other
  // content.
  const QmTessellationCompressionValues values = CompressionValuesOf(writer);
  AddTessellation(tessellation, &values);
}

QmTessellationCompressionValues QmTessellationSerializationHelper::CompressionValuesOf(const QmSerialization& writer) {
  QmTessellationCompressionValues values;
  values.m_dTolerance = writer.GetBrepCompressionTolerance();
  if (const QmSerializationHelper* data = writer.GetFileWriteData()) {
    const QmCompressionParameters& parameters = data->GetCompressionParameters();
    values.m_dScale = parameters.m_dUnit * parameters.m_dScale * parameters.m_dCurrentScale;
  }
  values.m_dScaleFactor = writer.GetCompressionScale() * writer.GetCompressionScaleFactor();
  return values;
}

double QmTessellationSerializationHelper::CoderToleranceOf(const QmTessellationCompressionValues& values) {
  // A tolerance of 0.1 with scale 2 and scale factor 5 gives 0.01. Replacing zero, negative,
  // infinite or NaN scales by 1 keeps the division from failing or turning the tolerance's sign.
  auto factor = [](double value) { return std::isfinite(value) && value > 1e-12 ? value : 1.0; };
  return values.m_dTolerance / (factor(values.m_dScale) * factor(values.m_dScaleFactor));
}

int32_t QmTessellationSerializationHelper::FindTessellation(const QmMemoryManageableObject* tessellation) const {
  if (tessellation == nullptr) return -1;
  const auto found = m_oNumbers.find(tessellation);
  return found == m_oNumbers.end() ? -1 : static_cast<int32_t>(found->second);
}

QmTessellationCompressionValues QmTessellationSerializationHelper::GetCompressionValues(uint32_t index) const {
  return index < m_aCompression.size() ? m_aCompression[index] : QmTessellationCompressionValues();
}

uint32_t QmTessellationSerializationHelper::GetTriangleCount() const {
  uint32_t total = 0;
  for (const QmCstPtr<QmMemoryManageableObject>& entry : m_aTessellations) {
    if (IsPRCForm(entry.Get())) {
      total += static_cast<const QmBaseTessData*>(entry.Get())->GetNumberOfTriangles();
    } else if (IsStored(entry.Get())) {
      // Stored entries are counted through a registered service; without it they add nothing to
      // the total.
      if (auto count = RepresentationItemServices().storedPrimitiveCount)
        total += count(*static_cast<const QmAnyTessData*>(entry.Get()));
    }
  }
  return total;
}

void QmTessellationSerializationHelper::WriteSection(QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  const QmSerializationHelper* data = writer.GetFileWriteData();
  const bool streamMode = data != nullptr && data->m_ucStreamMode != 0;
  const bool compress = data != nullptr && data->GetOptions().TestFlag(QmPRCWriteOptions::kCompressedTessellation);
  // Version 6200 takes the native form in any case, version 6300 only in stream mode.
  const bool native = version < kDataStreamVersion || streamMode;
  // ReadNativeSection reads this integer and discards it, but it has to be there for the count to
  // be found.
  if (native && version < kLeadingValueVersion) writer.WriteInteger(0);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aTessellations.size()));
  for (uint32_t i = 0; i < m_aTessellations.size(); ++i) {
    if (writer.IsCancelledOrFailed()) return;
    const QmTessellationCompressionValues values = m_aCompression[i];
    QmMemoryManageableObject* entry = m_aTessellations[i].Get();
    // The version is tested again because native also covers stream mode from 6300. Below 6300 the
    // layout of an entry depends on the version: 4200 has bit, record, number; 5000 has record,
    // number; 6200 has bit, record, number; 6280 has bit, record. This branch leaves the loop
    // early, so it writes the bit and the number itself, and a change to either must also be made
    // in the general path below.
    if (native && version < kDataStreamVersion && IsStored(entry) &&
        QmStoredTessDataRecord::HasRecord(*static_cast<QmAnyTessData*>(entry))) {
      // Below 6300 a stored entry is its own native record.
      if (version < kEntryBitVersion || version >= kCompressedEntryVersion) writer.WriteBit(false);
      QmStoredTessDataRecord::Serialize(*static_cast<QmAnyTessData*>(entry), writer);
      if (version < kNumberedEntriesVersion) writer.WriteUnsignedInteger(i);
      continue;
    }
    QmCstPtr<QmBaseTessData> prc = PRCFormOf(entry);
    if (!native) {
      bool written = false;
      // Only 3D tessellations can go to the compressed coder; wires and markups take the plain
      // record whatever the option says.
      if (prc->IsKindOf(id::TypeOf<id::Qm3DTessData>()) &&
          (compress || (prc->m_usFlags & kCompressedFormFlag) != 0)) {
        Qm3DTessData& t = static_cast<Qm3DTessData&>(*prc);
        auto write = CompressedTessellationServices().writeCompressed;
        QmCompressedTessellationParameters parameters;
        parameters.m_ucMustRecalculateNormals = t.m_ucMustRecalculateNormals;
        parameters.m_dCreaseAngle = static_cast<double>(t.m_fCreaseAngle);
        // The finest of the registered tolerance and the tolerance of the
        // compressed form the mesh was read from, when it is finer than
        // what the coder would choose from the mesh size (a hundredth of a
        // unit, at most a thousandth of the box diagonal); else the coder
        // chooses. A mesh read compressed and written again so keeps its
        // points: a coarser grid would move them by up to half its step
        // on every write.
        double chosen = MeshTolerance(t);
        // With 0.005 from the mesh size, 0.002 registered and 0.003 from the earlier compressed
        // form, 0.002 is chosen and 0.003 no longer beats it. If the two given values are 0 and
        // 0.02, neither passes and the parameter keeps its default. A NaN fails both comparisons.
        for (const double given : {CoderToleranceOf(values), t.m_dCompressedTolerance})
          if (given > 0.0 && given < chosen) {
            chosen = given;
            parameters.m_dTolerance = given;
          }
        written = write != nullptr && write(writer, t, parameters) == 1;
      }
      // Reached for wires and markups, for meshes that need no compression, and when no coder is
      // registered or it does not report 1.
      if (!written) QmTessDataPRCWriter::SerializePRC(*prc, writer);
    } else {
      // The native form of the section: the bit the reader reads first (the
      // compressed flag, or the old unused bit), then from 6300 (entity
      // streams) the entry's PRC record, which the native reader takes by
      // its type code, below 6300 its internal type id and its PRC record.
      // Stored entries without a native record (and every stored entry
      // from 6300, whose native reader knows only the PRC codes) travel in
      // their PRC form.
      if (version < kEntryBitVersion || version >= kCompressedEntryVersion) writer.WriteBit(false);
      if (version < kDataStreamVersion) writer.WriteTypeId(prc->GetType());
      QmTessDataPRCWriter::SerializePRC(*prc, writer);
    }
    if (version < kNumberedEntriesVersion) writer.WriteUnsignedInteger(i);
  }
}

// The pending links and the section-read state stay as they are. After a section has been read,
// LinkOrRecord therefore still links at once, and fails for every number because the table is
// empty.
void QmTessellationSerializationHelper::ReleaseAll() {
  m_oNumbers.clear();
  m_aTessellations.clear();
  m_aCompression.clear();
}

// ---- reading ----------------------------------------------------------------------------------

int QmTessellationSerializationHelper::AddPendingLink(uint32_t reference, QmPRCAllBase* entity) {
  // Reference 0 means no tessellation; it must not get as far as the subtraction below, which
  // would wrap to the highest number. Reference 5 becomes number 4.
  if (entity == nullptr || reference == 0) return Trace(__LINE__);
  PendingLink link;
  link.m_uiNumber = reference - 1;
  link.m_pEntity = entity;
  m_aPendingLinks.push_back(link);
  return 1;
}

int QmTessellationSerializationHelper::LinkOrRecord(uint32_t reference, QmPRCAllBase* entity, bool keepPRCForm) {
  // Before the section is read a number can't be checked against the table, so a wrong one only
  // shows up in ResolveLinks.
  if (!m_bSectionRead) return AddPendingLink(reference, entity);
  if (entity == nullptr || reference == 0) return Trace(__LINE__);
  return LinkTessellation(reference - 1, *entity, keepPRCForm);
}

int QmTessellationSerializationHelper::ReplaceLastLinkEntity(QmPRCAllBase* oldEntity, QmPRCAllBase* newEntity) {
  if (m_aPendingLinks.empty()) return 0;
  PendingLink& last = m_aPendingLinks.back();
  // Tested before the old entity, so a repeated call with the same pair still succeeds. Only the
  // entity changes; the link keeps its number.
  if (last.m_pEntity.Get() == newEntity) return 1;
  if (last.m_pEntity.Get() != oldEntity) return 0;
  last.m_pEntity = newEntity;
  return 1;
}

QmMemoryManageableObject* QmTessellationSerializationHelper::GetTessellation(uint32_t number) const {
  return number < m_aTessellations.size() ? m_aTessellations[number].Get() : nullptr;
}

void QmTessellationSerializationHelper::SetTessellation(uint32_t number, QmMemoryManageableObject* tessellation) {
  // Slots skipped by the growth stay null: number 7 in a table of three makes eight slots, with 3
  // to 6 empty. LinkTessellation refuses an empty slot.
  if (number >= m_aTessellations.size()) m_aTessellations.resize(std::size_t{number} + 1);
  m_aTessellations[number] = tessellation;
}

int QmTessellationSerializationHelper::ReadPRCSection(QmDeserialization& reader, bool keepPRCForm) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Entries named by poly wires keep their PRC form.
  std::unordered_map<uint32_t, bool> wireEntries;
  // Gathered before the entries are read, because the choice to convert is made as each one
  // arrives. With keepPRCForm nothing is converted and the set is not needed.
  if (!keepPRCForm) {
    for (const PendingLink& link : m_aPendingLinks)
      if (link.m_pEntity && link.m_pEntity->IsKindOf(id::TypeOf<id::QmPolyWire>()))
        wireEntries[link.m_uiNumber] = true;
  }
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmBaseTessData> read;
    if (!QmTessDataPRCReader::ReadTessellation(reader, read)) return Fail(reader, __LINE__);
    if (!read) {
      // Another type, skipped: its number holds nothing.
      SetTessellation(i, nullptr);
      continue;
    }
    if (!keepPRCForm && wireEntries.count(i) == 0) {
      QmAnyTessData* stored = nullptr;
      // A kind without a stored form, such as a markup drawing, fails here and is kept in its PRC
      // form below, which is the form LinkTessellation looks for when it serves a markup or a
      // leader.
      if (ConvertToStored(*read, stored) == 0) {
        // The new stored object comes with a count of 0, so the table's reference is its first and
        // keeps it alive.
        SetTessellation(i, stored);
        continue;
      }
    }
    SetTessellation(i, read.Get());
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  if (m_aTessellations.size() < count) m_aTessellations.resize(count);
  // From here on LinkOrRecord links at once instead of adding to the list.
  m_bSectionRead = true;
  if (!ResolveLinks(keepPRCForm)) return Trace(__LINE__);
  return 1;
}

int QmTessellationSerializationHelper::ReadNativeSection(QmDeserialization& reader, bool keepPRCForm) {
  const uint32_t version = reader.GetVersion();
  if (version < kLeadingValueVersion) {
    int32_t unused = 0;
    if (!reader.ReadInteger(&unused)) return Fail(reader, __LINE__);
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Holds a reference on each waiting entry, since the table does not have it yet.
  std::vector<std::pair<uint32_t, QmCstPtr<QmMemoryManageableObject>>> ahead;
  for (uint32_t i = 0; i < count; ++i) {
    bool flag = false;
    // The value of this old bit is not used. The two bits belong to separate version ranges, below
    // 4267 and from 6166, so an entry has at most one of them and one of version 5000 has none.
    if (version < kEntryBitVersion && !reader.ReadBit(&flag)) return Fail(reader, __LINE__);
    bool compressed = false;
    if (version >= kCompressedEntryVersion && !reader.ReadBit(&compressed)) return Fail(reader, __LINE__);
    QmCstPtr<QmMemoryManageableObject> entry;
    if (compressed) {
      QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
      auto read = CompressedTessellationServices().readCompressed;
      // The two compressed services report success differently: reading returns 0, while
      // WriteSection expects 1 from writing.
      if (read == nullptr || read(reader, *t, nullptr) != 0) return Fail(reader, __LINE__);
      t->m_usFlags = static_cast<uint16_t>(t->m_usFlags | kCompressedFormFlag);
      entry = t.Get();
    } else {
      if (!QmStoredTessDataRecord::ReadNativeTessellation(reader, entry)) return Fail(reader, __LINE__);
    }
    // From version 6261 the position in the stream is the number; below it the number follows the
    // entry and replaces this default.
    uint32_t number = i;
    if (version < kNumberedEntriesVersion && !reader.ReadUnsignedInteger(&number)) return Fail(reader, __LINE__);
    // A number far past the entries read is malformed.
    if (number > count) return Fail(reader, __LINE__);
    // A number ahead of the entries read so far waits until every entry
    // the count announces has been read: the count alone (outside input)
    // never sizes the table.
    if (number <= i)
      SetTessellation(number, entry.Get());
    else
      ahead.emplace_back(number, entry);
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  // With a count of 3 and the numbers 2, 0, 1, the first entry waits, the other two go straight
  // into the table, and number 2 is placed here. This has to come before ResolveLinks, which would
  // find an empty slot otherwise.
  for (auto& [number, entry] : ahead) SetTessellation(number, entry.Get());
  m_bSectionRead = true;
  if (!ResolveLinks(keepPRCForm)) return Trace(__LINE__);
  return 1;
}

int QmTessellationSerializationHelper::ResolveLinks(bool keepPRCForm) {
  std::vector<PendingLink> links;
  // Swapped out first, so the member list is empty even when a link fails halfway. The references
  // on the entities go when the local list does.
  links.swap(m_aPendingLinks);
  for (PendingLink& link : links)
    if (!link.m_pEntity || !LinkTessellation(link.m_uiNumber, *link.m_pEntity, keepPRCForm)) return Trace(__LINE__);
  return 1;
}

int QmTessellationSerializationHelper::LinkTessellation(uint32_t number, QmPRCAllBase& entity, bool keepPRCForm) {
  QmMemoryManageableObject* tessellation = GetTessellation(number);
  if (tessellation == nullptr) return Trace(__LINE__);
  // A markup or a leader takes a markup drawing (and nothing of another
  // kind).
  if (auto* markup = dynamic_cast<QmMarkup*>(&entity)) {
    // The result is 1 even when the drawing is of another kind, so a mismatch leaves the markup as
    // it was and does not stop ResolveLinks for the links after it.
    if (auto* drawing = dynamic_cast<QmMarkupTessData*>(tessellation)) markup->m_pTessellation = drawing;
    return 1;
  }
  if (auto* leader = dynamic_cast<QmMarkupLeader*>(&entity)) {
    if (auto* drawing = dynamic_cast<QmMarkupTessData*>(tessellation)) leader->m_pTessellation = drawing;
    return 1;
  }
  if (!entity.IsKindOf(id::TypeOf<id::QmRepresentationItem>())) return 1;
  QmRepresentationItem& item = static_cast<QmRepresentationItem&>(entity);
  if (IsStored(tessellation)) {
    // Items that name the same number are handed the same stored object.
    item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(static_cast<QmAnyTessData*>(tessellation)));
    return 1;
  }
  if (!IsPRCForm(tessellation)) return 1;
  // A PRC form is still in the table when it came from a native section, was kept for a poly wire,
  // or could not be converted. The item gets it first, and the conversion below works from what
  // the item then holds.
  item.SetTessellation(static_cast<QmBaseTessData*>(tessellation));
  // A poly wire keeps the PRC form here too, in line with the entries ReadPRCSection leaves
  // unconverted for it.
  if (keepPRCForm || item.IsKindOf(id::TypeOf<id::QmPolyWire>())) return 1;
  if (QmBaseTessData* held = item.GetTessellation()) {
    // The result goes to this item only and the table keeps the PRC form, so a second item with
    // the same number gets a conversion of its own.
    QmAnyTessData* stored = nullptr;
    if (ConvertToStored(*held, stored) == 0) item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(stored));
  }
  item.RemoveTessellation(false);
  return 1;
}

// Wires and 3D tessellations have a stored class; any other kind gives -1 before the service is
// asked. The caller must take a reference on the result, which starts with a count of 0.
int32_t QmTessellationSerializationHelper::ConvertToStored(QmBaseTessData& tessellation, QmAnyTessData*& out) {
  out = nullptr;
  uint32_t type = 0;
  if (tessellation.IsKindOf(id::TypeOf<id::Qm3DWireTessData>()))
    type = id::TypeOf<id::QmStoredWCalcTessData>();
  else if (tessellation.IsKindOf(id::TypeOf<id::Qm3DTessData>()))
    type = StoredClassOf(static_cast<const Qm3DTessData&>(tessellation));
  else
    return -1;
  auto make = RepresentationItemServices().makeStoredTessData;
  // A service that reports success but delivers no object counts as failed. Resetting out means a
  // caller sees null with every -1.
  if (make == nullptr || make(type, tessellation, out) != 0 || out == nullptr) {
    out = nullptr;
    return -1;
  }
  return 0;
}
