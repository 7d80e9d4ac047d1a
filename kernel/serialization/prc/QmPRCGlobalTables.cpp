#include "serialization/prc/QmPRCGlobalTables.h"
#include "serialization/markup/QmLeaderTextTables.h"

#include <set>
#include <vector>

#include "core/QmModellerAttributeUnit.h"
#include "core/QmSingleModellerAttribute.h"
#include "model/QmFileStructure.h"
#include "product/QmAttributeUnitTable.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmGlobalsKernelTables.h"
#include "serialization/prc/QmPRCKernelFieldVersions.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

constexpr double kDefaultChordRatio = 2000.0;
constexpr double kDefaultAngle = 40.0;
using qm::prc::kCamerasVersion;
constexpr uint32_t kUnitsVersion = 19045;
constexpr uint32_t kUnitCode = 209;
constexpr uint32_t kOperatorsVersion = 22297;
constexpr uint32_t kPhysicalMaterialsVersion = 15083;

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serializeproducttree", line, 0);
  return 0;
}

// The markup font data: the font table of the file structure's leader and
// text tables (its text, the families with their keys). The families'
// names also become the reader's font names.
int ReadFontData(QmDeserialization& reader, QmDeserializationHelper& data) {
  QmLeaderTextTables& tables = data.GetLeaderTextTables();
  if (!tables.ReadFontTable(reader)) return 0;
  for (uint32_t f = 0; f < tables.GetFontFamilyCount(); ++f) reader.AddFontName(tables.GetFontFamily(f).m_sName);
  return 1;
}

// The attribute units that the file structure's values use, in ascending
// order of their session index (a value names its unit by rank).
void WriteUnits(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  QmStepSession* session = GetGlobalSession();
  static const std::set<uint16_t> kNone;
  const std::set<uint16_t>& used = data != nullptr ? data->GetAttributeUnitIndexes() : kNone;
  writer.WriteUnsignedInteger(static_cast<uint32_t>(used.size()));
  const QmModellerAttributeUnit defaults;
  for (uint16_t index : used) {
    const QmModellerAttributeUnit* unit = session != nullptr ? QmAttributeUnitTable::Get(*session, index) : nullptr;
    (unit != nullptr ? *unit : defaults).SerializePRC(writer);
  }
}

// Each unit read joins the session's table (an equal one is shared); the
// read data maps its rank to the session index (no unit when the table is
// full).
int ReadUnits(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  QmStepSession* session = GetGlobalSession();
  uint32_t count = 0;
  if (data == nullptr || session == nullptr || !reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  std::vector<uint16_t>& map = data->GetAttributeUnitMap();
  map.clear();
  // Grown one unit at a time: a count beyond the data ends at its end.
  for (uint32_t i = 0; i < count; ++i) {
    QmModellerAttributeUnit unit;
    if (unit.DeserializePRC(reader) != 0 || !reader.SkipSchemaContent(kUnitCode)) return Fail(reader, __LINE__);
    const uint32_t index = QmAttributeUnitTable::FindOrAdd(*session, unit);
    map.push_back(index == QmAttributeUnitTable::kNotAdded ? kQmNoUnit : static_cast<uint16_t>(index));
  }
  return 1;
}

// The kernel's tables (standards, cameras, mapping operators) belong to the
// file structure although they travel inside the user data block: while
// they are written or read, the file structure's own data is current.
class KernelTablesWriteScope {
 public:
  explicit KernelTablesWriteScope(QmSerialization& writer) : m_rWriter(writer), m_pSaved(writer.GetFileWriteData()) {
    if (m_pSaved != nullptr && m_pSaved->GetSubContextOwner() != nullptr) writer.SetFileWriteData(m_pSaved->GetSubContextOwner());
  }
  KernelTablesWriteScope(const KernelTablesWriteScope&) = delete;
  KernelTablesWriteScope& operator=(const KernelTablesWriteScope&) = delete;
  ~KernelTablesWriteScope() { m_rWriter.SetFileWriteData(m_pSaved); }

 private:
  QmSerialization& m_rWriter;
  QmSerializationHelper* m_pSaved;
};

class KernelTablesReadScope {
 public:
  explicit KernelTablesReadScope(QmDeserialization& reader) : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
    if (m_pSaved != nullptr && m_pSaved->GetSubContextOwner() != nullptr) reader.SetFileReadData(m_pSaved->GetSubContextOwner());
  }
  KernelTablesReadScope(const KernelTablesReadScope&) = delete;
  KernelTablesReadScope& operator=(const KernelTablesReadScope&) = delete;
  ~KernelTablesReadScope() { m_rReader.SetFileReadData(m_pSaved); }

 private:
  QmDeserialization& m_rReader;
  QmDeserializationHelper* m_pSaved;
};

}  // namespace

uint32_t QmWriteGlobalTables(QmSerialization& writer, bool withoutMarkups) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  QmFileStructure* fs = data->GetFileStructureInfo().GetFileStructure();
  writer.WriteDouble(fs != nullptr ? fs->GetGlobals()->GetTessellationParameters().m_dDivisor : kDefaultChordRatio);
  writer.WriteDouble(fs != nullptr ? fs->GetGlobals()->GetTessellationParameters().m_dAngle : kDefaultAngle);
  if (!withoutMarkups) data->GetLeaderTextTables().WriteFontTable(writer);
  // The graphics tables are built before the file structure's header,
  // which carries their pictures.
  if (!data->GetGraphicsTables().WritePRC(writer, data->m_uiFirstPictureFile)) return 0;
  const auto& systems = data->GetCoordinateSystems();
  writer.WriteUnsignedInteger(static_cast<uint32_t>(systems.size()));
  for (const auto& cs : systems) QmPRCRepresentationItems::WriteItem(cs.Get(), writer);
  if (data->GetNestedWriteData() == nullptr) {
    // The kernel's tables (inside the user data block).
    const uint32_t kv = writer.GetKernelVersion();
    KernelTablesWriteScope scope(writer);
    QmGlobalsKernelTables::WriteStandards(writer);
    if (kv >= kCamerasVersion) QmGlobalsKernelTables::WriteCameras(writer);
    if (kv >= kUnitsVersion) WriteUnits(writer);
    if (kv >= kOperatorsVersion) QmGlobalsKernelTables::WriteMappingOperators(writer);
  }
  if (writer.GetVersion() >= kPhysicalMaterialsVersion) QmGlobalsKernelTables::WriteMaterialProperties(writer);
  return 1;
}

uint32_t QmReadGlobalTables(QmDeserialization& reader, bool withoutMarkups) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  // The tables merge into the session's: there must be one.
  if (data == nullptr || GetGlobalSession() == nullptr) return static_cast<uint32_t>(Fail(reader, __LINE__));
  double ratio = kDefaultChordRatio;
  double angle = kDefaultAngle;
  if (!reader.ReadDouble(&ratio) || !reader.ReadDouble(&angle)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (QmFileStructure* fs = data->GetFileStructureInfo().GetFileStructure()) {
    fs->GetGlobals()->GetTessellationParameters().m_dDivisor = ratio;
    fs->GetGlobals()->GetTessellationParameters().m_dAngle = angle;
  }
  if (!withoutMarkups && !ReadFontData(reader, *data)) return 0;
  if (!data->ReadGraphicsTables(reader)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  uint32_t systems = 0;
  if (!reader.ReadUnsignedInteger(&systems)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  auto& list = data->GetCoordinateSystems();
  list.clear();
  for (uint32_t i = 0; i < systems; ++i) {
    QmCstPtr<QmRepresentationItem> item;
    if (!QmPRCRepresentationItems::ReadItem(reader, item)) return 0;
    QmCoordinateSystem* cs = nullptr;
    if (item.Get() != nullptr && item->IsKindOf(qm::ident::TypeOf<qm::ident::QmCoordinateSystem>()))
      cs = static_cast<QmCoordinateSystem*>(item.Get());
    // Equal placements are shared through the session's table.
    if (cs != nullptr) {
      if (QmStepSession* session = GetGlobalSession()) {
        const int32_t index = session->FindOrAddSharedEntity(cs, 1e-12);
        if (index >= 0) cs = session->GetSharedEntity(index);
      }
    }
    list.emplace_back(cs);
  }
  // The kernel's tables come where the read data has no sub-context: in
  // the user data block, or in the standard part of a file written
  // without sub-contexts.
  if (data->GetNestedReadData() == nullptr) {
    const uint32_t kv = reader.GetKernelVersion();
    KernelTablesReadScope scope(reader);
    if (!QmGlobalsKernelTables::ReadStandards(reader)) return 0;
    if (kv >= kCamerasVersion && !QmGlobalsKernelTables::ReadCameras(reader)) return 0;
    if (kv >= kUnitsVersion && !ReadUnits(reader)) return 0;
    if (kv >= kOperatorsVersion && !QmGlobalsKernelTables::ReadMappingOperators(reader)) return 0;
  }
  if (reader.GetVersion() >= kPhysicalMaterialsVersion && !QmGlobalsKernelTables::ReadMaterialProperties(reader))
    return 0;
  return 1;
}
