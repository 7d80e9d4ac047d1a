/*
 * Writes and reads the block of shared tables of a native file: colours, materials, line patterns,
 * styles, fill patterns, coordinate systems and the sections after them. No table carries a tag or
 * a byte length, so Write and Read must keep the same order and the same version limits. Writing
 * takes the file's own tables from the write helper. Reading merges each table into the global
 * session and notes, for each file index, the session index it became. Later tables are translated
 * through those notes, which is why colours come before materials and both come before styles.
 */
#include "serialization/native/QmNativeGlobalTables.h"

#include <algorithm>
#include <vector>

#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePatterns.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/prc/QmGlobalsKernelTables.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/graphics/QmLineStyleStream.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "serialization/topology/QmTopoContextTable.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kCoordinateSystemTypeId = 1000062;
// Within a table, one file colour takes three entries (its channels).
constexpr uint32_t kChannels = 3;

// The caller passes its own __LINE__, so the trace names the place of the failure and not this
// helper.
int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// Brings a channel into 0 to 1: 1.2 becomes 1 and -0.1 becomes 0. A NaN becomes 0, because
// std::max keeps its first argument when the comparison is false.
float Clamped(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// ---- writing --------------------------------------------------------------------------------

void WriteColours(const QmRgbColors& colours, QmSerialization& writer) {
  // The table is a flat run of floats, three to a colour: colour 1 takes components 3, 4 and 5.
  // The division drops an incomplete colour at the end, so 7 floats give 2 colours.
  const uint32_t count = colours.GetFloatCount() / kChannels;
  writer.WriteUnsignedInteger(count);
  for (uint32_t k = 0; k < count; ++k) {
    QmRgbColor colour(Clamped(colours.m_afComponents[kChannels * k]), Clamped(colours.m_afComponents[kChannels * k + 1]),
                      Clamped(colours.m_afComponents[kChannels * k + 2]));
    QmLineStyleStream::Serialize(colour, writer);
  }
}

// Below 5286 a material names its colours by colour, not by channel.
uint32_t WriteMaterial(const QmMaterial& material, QmSerialization& writer) {
  const auto* generic = dynamic_cast<const QmMaterialGeneric*>(&material);
  if (generic == nullptr || writer.GetVersion() >= QmNativeGlobalTables::kLinePatternsVersion)
    return QmMaterialStream::Serialize(material, writer);
  // Works on a copy, since the file's table must keep its channel indexes. Channel index 6 is the
  // first channel of colour 2 and is written as 2; ReadMaterials multiplies by 3 to get 6 back.
  // Negative values mean no colour and are left alone.
  QmMaterialGeneric copy(*generic);
  for (int32_t* colour : {&copy.m_iAmbient, &copy.m_iDiffuse, &copy.m_iEmissive, &copy.m_iSpecular})
    if (*colour >= 0) *colour /= static_cast<int32_t>(kChannels);
  return QmMaterialStream::Serialize(copy, writer);
}

// The written styles refer to the written line patterns; below 5286 a
// style carries the dashes of its pattern itself, taken from the session's
// pattern of the same content.
// Below 5073 there are no materials: a style of a material is written
// with the material's diffuse colour.
// The native style names line patterns only: a style drawn with a vector
// picture is written with the line pattern pictureStylePattern.
uint32_t WriteStyles(const QmFileGraphicsTables& tables, uint32_t pictureStylePattern, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  if (version >= QmNativeGlobalTables::kLinePatternsVersion) {
    writer.WriteUnsignedInteger(tables.m_oStyles.GetCount());
    for (uint32_t i = 0; i < tables.m_oStyles.GetCount(); ++i) {
      // A copy, so that the pattern put in for a vector picture does not reach the file's table.
      QmCategory1LineStyle style(*tables.m_oStyles.GetStyle(i));
      if (style.IsVPicture()) style.SetLinePatternIndex(pictureStylePattern);
      QmLineStyleStream::Serialize(style, writer);
    }
    return 1;
  }
  QmStepSession* session = GetGlobalSession();
  writer.WriteUnsignedInteger(tables.m_oStyles.GetCount());
  for (uint32_t i = 0; i < tables.m_oStyles.GetCount(); ++i) {
    QmCategory1LineStyle style(*tables.m_oStyles.GetStyle(i));
    if (style.IsMaterial() && version < QmNativeGlobalTables::kMaterialsVersion) {
      const int32_t m = style.GetMaterialIndex();
      const QmMaterial* material =
          m >= 0 && static_cast<uint32_t>(m) < tables.m_oMaterials.GetCount() ? tables.m_oMaterials.GetAt(m) : nullptr;
      // The colour index comes from the written material, so it already counts in the file's
      // colour table. If the material index is out of range or the material has no colour, the
      // style is written without one.
      const int32_t colour = material != nullptr ? material->GetRgbColorIndex() : -1;
      style.SetRgbColorIndex(colour >= 0 ? static_cast<uint32_t>(colour) : kQmNoColourOrMaterial);
    }
    if (!style.IsVPicture() && session != nullptr) {
      // The style holds an index into the file's patterns and gets the session's index of an equal
      // pattern instead. FindOrAddLinePattern adds the pattern when the session has none like it,
      // so writing an old version can grow the session's table. An index past the file's patterns
      // becomes 0.
      const uint32_t written = style.GetLinePatternIndex();
      style.SetLinePatternIndex(written < tables.m_aLinePatterns.size()
                                    ? FindOrAddLinePattern(session->m_oLinePatterns, tables.m_aLinePatterns[written])
                                    : 0u);
    }
    QmLineStyleStream::Serialize(style, writer);
  }
  return 1;
}

// ---- reading --------------------------------------------------------------------------------

// A file colour index (one per channel) through the colour map; -1 when
// outside it.
int32_t MapColour(const std::vector<int32_t>& colours, int64_t index) {
  // The index is 64 bits wide so that neither a material's colour times 3 nor a style's unsigned
  // index can wrap into the valid range. With two colours the map has 6 entries: 5 is found, 6
  // gives -1.
  if (index < 0 || index >= static_cast<int64_t>(colours.size())) return -1;
  return colours[static_cast<std::size_t>(index)];
}

int ReadMaterials(QmDeserialization& reader, QmStepSession& session, QmFileIndexMaps& maps,
                  const std::vector<int32_t>& colours) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Old files name a whole colour and newer ones a channel; the flag selects the scaling below,
  // the reverse of the division in WriteMaterial.
  const bool byColour = reader.GetVersion() < QmNativeGlobalTables::kLinePatternsVersion;
  for (uint32_t k = 0; k < count; ++k) {
    QmCstPtr<QmMaterial> material;
    bool vendor = false;
    if (!QmMaterialStream::ReadNativeMaterial(reader, material, vendor)) return 0;
    QmMaterialGeneric* generic = dynamic_cast<QmMaterialGeneric*>(material.Get());
    // Any other kind of material is added to the session as it was read, with no colour to
    // translate here.
    if (generic != nullptr) {
      for (int32_t* colour : {&generic->m_iAmbient, &generic->m_iDiffuse, &generic->m_iEmissive, &generic->m_iSpecular}) {
        if (*colour < 0) {
          *colour = -1;
          continue;
        }
        // Widened before the multiplication, so a large index from the file cannot overflow and is
        // then refused by MapColour. By colour, 2 becomes 6.
        const int64_t file = byColour ? int64_t{*colour} * kChannels : int64_t{*colour};
        // A colour outside the file's table: the material is not kept.
        *colour = MapColour(colours, file);
        if (*colour < 0) return Fail(reader, __LINE__);
      }
    }
    // Exactly one entry is appended for each material, in file order, because the position in the
    // map is the file index. Skipping one would shift all later references.
    maps.Append(QmFileIndexMaps::kMaterials, static_cast<int32_t>(session.m_oMaterials.AddMaterial(material)));
  }
  return 1;
}

int ReadLinePatterns(QmDeserialization& reader, QmStepSession& session, std::vector<int32_t>& patterns) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t lengths = 0;
    if (!reader.ReadUnsignedInteger(&lengths)) return Fail(reader, __LINE__);
    QmLinePattern pattern;
    // One length at a time: a count past the stream ends at its end.
    for (uint32_t i = 0; i < lengths; ++i) {
      double length = 0.0;
      if (!reader.ReadDouble(&length)) return Fail(reader, __LINE__);
      // The stream holds doubles and the pattern floats. Narrowing comes before the search below,
      // so the comparison is made between values of the precision the session stores.
      pattern.m_afLengths.Append(static_cast<float>(length));
    }
    // Entry k is the session index of file pattern k. Two equal patterns in the file may share one
    // session index but still take two entries.
    patterns.push_back(static_cast<int32_t>(FindOrAddLinePattern(session.m_oLinePatterns, pattern)));
  }
  return 1;
}

int ReadStyles(QmDeserialization& reader, QmStepSession& session, QmFileIndexMaps& maps,
               const std::vector<int32_t>& colours, const std::vector<int32_t>& patterns) {
  // The whole table is read into a local first; translation starts only after the stream has
  // delivered every style.
  QmCategory1LineStyles read;
  if (!QmLineStyleStream::Deserialize(read, reader)) return 0;
  for (uint32_t k = 0; k < read.GetCount(); ++k) {
    QmCategory1LineStyle style(*read.GetStyle(k));
    if (style.IsMaterial()) {
      const int32_t material = style.GetMaterialIndex();
      const int32_t mapped = maps.GetMapped(QmFileIndexMaps::kMaterials, material);
      if (material >= 0 && mapped >= 0) style.SetMaterialIndex(mapped);
    } else if (style.m_uiColourOrMaterial != kQmNoColourOrMaterial) {
      const int32_t mapped = MapColour(colours, style.m_uiColourOrMaterial);
      if (mapped < 0) return Fail(reader, __LINE__);
      style.SetRgbColorIndex(static_cast<uint32_t>(mapped));
    }
    // Older files have no table of line patterns, so the index is left as Deserialize set it. A
    // vector picture does not name a line pattern and is passed over too.
    if (reader.GetVersion() >= QmNativeGlobalTables::kLinePatternsVersion && !style.IsVPicture()) {
      const uint32_t pattern = style.GetLinePatternIndex();
      if (pattern >= patterns.size()) return Fail(reader, __LINE__);
      style.SetLinePatternIndex(static_cast<uint32_t>(patterns[pattern]));
    }
    // One entry for each style, in file order, as for the materials.
    maps.Append(QmFileIndexMaps::kStyles, session.m_oLineStyles.AddLineStyle(style));
  }
  return 1;
}

int ReadCoordinateSystems(QmDeserialization& reader, QmDeserializationHelper& data, QmStepSession& session) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  auto& list = data.GetCoordinateSystems();
  // Emptied first, because a position in this list is the index of the coordinate system in the
  // file.
  list.clear();
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t type = 0;
    // Write sends these through the entity factory, which puts the type id ahead of the content.
    // Here the id is checked and the content read directly, so an entity of another class is
    // refused before any of its content is read.
    if (!reader.ReadTypeId(&type) || type != kCoordinateSystemTypeId) return Fail(reader, __LINE__);
    QmCstPtr<QmCoordinateSystem> read(new QmCoordinateSystem);
    if (!QmNativeRepresentationItems::ReadCoordinateSystem(*read, reader)) return 0;
    QmCoordinateSystem* shared = read.Get();
    // The session is searched for a matching coordinate system within 1e-12. With an index of 0 or
    // more the session's object goes into the list in place of the one just read; with a negative
    // index the one read is used itself.
    const int32_t index = session.FindOrAddSharedEntity(read.Get(), 1e-12);
    if (index >= 0) shared = session.GetSharedEntity(index);
    list.emplace_back(shared);
  }
  return 1;
}

}  // namespace

uint32_t QmNativeGlobalTables::Write(QmSerialization& writer, bool skip) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return FailWrite(writer, __LINE__);
  const uint32_t version = writer.GetVersion();
  QmFileGraphicsTables& tables = data->GetGraphicsTables();
  // With skip the tables are taken as they stand in the write helper and are not built again.
  if (!skip) tables.BuildWrittenTables();
  // Entities written inside the block take no written index.
  QmLinkWriteTables& links = data->GetLinkWriteTables();
  // The flag is saved here and restored at the end. Failures in between are therefore collected in
  // result and not returned at once; an early return would leave the flag off for the entities
  // written after this block.
  const bool indexes = links.m_bHasWrittenIndexes;
  links.m_bHasWrittenIndexes = false;
  uint32_t result = 1;

  WriteColours(tables.m_oColours, writer);
  if (version >= kMaterialsVersion) {
    writer.WriteUnsignedInteger(tables.m_oMaterials.GetCount());
    // The loop ends at the first failure, but the sections after it still run; result stays 0 from
    // then on.
    for (uint32_t k = 0; k < tables.m_oMaterials.GetCount() && result != 0; ++k)
      if (!WriteMaterial(*tables.m_oMaterials.GetAt(k), writer)) result = FailWrite(writer, __LINE__);
  }
  // The written line patterns, with the session's line pattern 0 for the
  // styles drawn with a vector picture.
  std::vector<QmLinePattern> linePatterns = tables.m_aLinePatterns;
  uint32_t pictureStylePattern = 0;
  QmStepSession* session = GetGlobalSession();
  bool pictureStyles = false;
  for (uint32_t i = 0; i < tables.m_oStyles.GetCount(); ++i) pictureStyles = pictureStyles || tables.m_oStyles.GetStyle(i)->IsVPicture();
  if (pictureStyles) {
    // Without a session, or with no pattern in it, an empty pattern stands in, so these styles
    // still have an index to name.
    const QmLinePattern first =
        session != nullptr && session->m_oLinePatterns.GetCount() != 0 ? session->m_oLinePatterns.GetAt(0) : QmLinePattern();
    // When nothing matches, the distance equals the size, which is just the index push_back then
    // gives the pattern. With 4 patterns and no match the index is 4 and the table grows to 5.
    pictureStylePattern = static_cast<uint32_t>(std::find(linePatterns.begin(), linePatterns.end(), first) - linePatterns.begin());
    if (pictureStylePattern == linePatterns.size()) linePatterns.push_back(first);
  }
  if (version >= kLinePatternsVersion) {
    writer.WriteUnsignedInteger(static_cast<uint32_t>(linePatterns.size()));
    for (const QmLinePattern& pattern : linePatterns) {
      writer.WriteUnsignedInteger(pattern.m_afLengths.GetCount());
      for (uint32_t i = 0; i < pattern.m_afLengths.GetCount(); ++i) writer.WriteDouble(pattern.m_afLengths[i]);
    }
  }
  // Must run after the search above, since the styles carry the index found there. That index is
  // used only from 5286 on, the same limit from which the pattern table is written.
  WriteStyles(tables, pictureStylePattern, writer);
  if (version >= kFillPatternsVersion) {
    if (!tables.CanWriteFillPatterns()) result = FailWrite(writer, __LINE__);
    // The count is written after the check: once something has failed it is 0 and no pattern
    // follows, so count and content still agree.
    writer.WriteUnsignedInteger(result != 0 ? static_cast<uint32_t>(tables.m_apPatterns.size()) : 0u);
    for (std::size_t k = 0; k < tables.m_apPatterns.size() && result != 0; ++k)
      if (!QmFileGraphicsTables::WriteFillPattern(*tables.m_apPatterns[k], writer)) result = FailWrite(writer, __LINE__);
  }
  const auto& systems = data->GetCoordinateSystems();
  writer.WriteUnsignedInteger(static_cast<uint32_t>(systems.size()));
  // An empty entry or a failed record marks the result but does not end the loop.
  for (const auto& cs : systems)
    if (cs.Get() == nullptr || !QmNativeEntityFactory::Write(*cs, writer)) result = FailWrite(writer, __LINE__);
  // The block holds nothing that tells whether these sections were left out, so the reader must be
  // given the same skip value.
  if (!skip) {
    if (version >= kTopologyContextsVersion && !data->GetTopoContextTable().Write(writer)) result = FailWrite(writer, __LINE__);
    if (version >= kLeaderTextVersion && !data->GetLeaderTextTables().WriteNative(writer)) result = FailWrite(writer, __LINE__);
    if (data->GetVersion() >= kDimensionFormatVersion && !data->GetDimensionFormatTables().Write(writer))
      result = FailWrite(writer, __LINE__);
    if (version >= kTessellationVersion) data->GetTessellationTable().WriteSection(writer);
  }
  if (data->GetVersion() >= kStandardsVersion) QmGlobalsKernelTables::WriteStandards(writer);
  links.m_bHasWrittenIndexes = indexes;
  return result;
}

int QmNativeGlobalTables::Read(QmDeserialization& reader, bool skip) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  QmStepSession* session = GetGlobalSession();
  // The tables merge into the session's: there must be one.
  if (data == nullptr || session == nullptr) return Fail(reader, __LINE__);
  const uint32_t version = reader.GetVersion();
  QmFileIndexMaps& maps = data->GetIndexMaps();

  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Each colour takes three entries, and the number of entries must fit 32 bits: 1431655765
  // colours give 4294967295 and pass, one more is refused. The product is formed in 64 bits so
  // that it cannot wrap before the test.
  if (uint64_t{count} * kChannels > 0xFFFFFFFFu) return Fail(reader, __LINE__);
  std::vector<int32_t> colours;
  for (uint32_t k = 0; k < count; ++k) {
    QmRgbColor colour;
    if (!QmLineStyleStream::Deserialize(colour, reader)) return 0;
    const float rgb[3] = {colour.m_fRed, colour.m_fGreen, colour.m_fBlue};
    // The session returns the index of the red channel, and green and blue follow it. If the
    // second file colour lands at 12, file indexes 3, 4 and 5 map to 12, 13 and 14.
    const uint32_t index = session->m_oColors.AddColorComponents(rgb);
    for (uint32_t c = 0; c < kChannels; ++c) {
      colours.push_back(static_cast<int32_t>(index + c));
      maps.Append(QmFileIndexMaps::kColours, static_cast<int32_t>(index + c));
    }
  }
  // Needs the finished colour map, and has to come before the styles, which look materials up in
  // maps.
  if (version >= kMaterialsVersion && !ReadMaterials(reader, *session, maps, colours)) return 0;
  std::vector<int32_t> patterns;
  if (version >= kLinePatternsVersion) {
    if (!ReadLinePatterns(reader, *session, patterns)) return 0;
    // The map gets the patterns only after the whole table was read; the styles below use the
    // local vector instead.
    for (int32_t p : patterns) maps.Append(QmFileIndexMaps::kLinePatterns, p);
  }
  if (!ReadStyles(reader, *session, maps, colours, patterns)) return 0;
  // The native styles name no fill pattern: none waits for the patterns.
  if (version >= kFillPatternsVersion && !QmFileGraphicsTables::ReadFillPatterns(reader, maps, {})) return 0;
  // The list is filled in the read helper, in file order.
  if (!ReadCoordinateSystems(reader, *data, *session)) return 0;
  if (!skip) {
    if (version >= kTopologyContextsVersion && !data->GetTopoContextTable().Read(reader)) return Fail(reader, __LINE__);
    if (version >= kLeaderTextVersion && !data->GetLeaderTextTables().ReadNative(reader)) return Fail(reader, __LINE__);
    if (version >= kDimensionFormatVersion && !data->GetDimensionFormatTables().Read(reader)) return Fail(reader, __LINE__);
    if (version >= kTessellationVersion && !data->GetTessellationTable().ReadNativeSection(reader, false)) return 0;
  }
  // Read whatever skip says, matching Write, where the standards also lie outside the skipped
  // sections and close the block.
  if (version >= kStandardsVersion && !QmGlobalsKernelTables::ReadStandards(reader)) return 0;
  return 1;
}
