/*
 * Gathers the session graphics a file needs, gives them file positions, and writes or reads them
 * as the graphics tables of a PRC stream. For writing, the Register methods fill maps from session
 * index to list position, BuildWrittenTables clones the registered entries and turns their cross
 * references into file positions, and WritePRC streams those clones and asserts if the build has
 * not run. For reading, ReadPRC adds the entries to the session's tables and appends the resulting
 * session indexes to QmFileIndexMaps, which later tables use to resolve references to earlier
 * ones. Both directions must keep the order colours, pictures, texture definitions, materials,
 * line patterns, styles, fill patterns. Index fields written here are stored plus one, so 0 stands
 * for none.
 */
#include "serialization/graphics/QmFileGraphicsTables.h"

#include <algorithm>
#include <functional>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmEntityRootServices.h"
#include "core/QmSessionTablesLock.h"
#include "graphic/QmCamera.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "normes/QmStandardsMap.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmFillPatternTypes.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/graphics/QmTextureStream.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmPatternStreamServices.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace {

// Record codes that stand ahead of the entries in the stream. ReadPRC compares them with what it
// finds, so changing a value makes files already written unreadable.
constexpr uint32_t kStyleType = 701;
constexpr uint32_t kMaterialType = 702;
constexpr uint32_t kPictureType = 703;
constexpr uint32_t kTextureDefinitionType = 712;
constexpr uint32_t kLinePatternType = 721;
constexpr uint32_t kOperatorMapping = 3;
// Top bit of a solid pattern's colour word: when the pattern is a material, the lower 31 bits are
// the material index, so material 5 is held as 0x80000005.
constexpr uint32_t kMaterialWordBit = 0x80000000u;
constexpr uint32_t kNoPatternColour = 0xFFFFFFFFu;
// Linked fill patterns nested deeper than this name none on reading.
constexpr int kMaxPatternChain = 256;

using qm::fillpattern::PRCType;

// The material index of a solid pattern's colour word, -1 for none.
int32_t SolidMaterialIndex(const QmSolidPattern& pattern) {
  return pattern.IsMaterial() ? static_cast<int32_t>(pattern.m_uiColorWord & ~kMaterialWordBit) : -1;
}

// Asserts when there is no session, so callers use the reference without a check. ResetIndexMaps
// and RegisterStandard ask for the session directly instead, because they accept its absence.
QmStepSession& Session() {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) ThrowStrongAssertFailed();
  return *session;
}

// Registers i in map and list unless it is out of range or already there.
bool RegisterIndex(int32_t i, std::vector<int32_t>& map, std::vector<int32_t>& list) {
  // The position in the list is taken before the append, so the first entry gets 0. A false answer
  // covers both an index out of range and a repeat, and callers stop there; that is what ends
  // registrations that run in a circle.
  if (i < 0 || static_cast<std::size_t>(i) >= map.size() || map[static_cast<std::size_t>(i)] != -1) return false;
  map[static_cast<std::size_t>(i)] = static_cast<int32_t>(list.size());
  list.push_back(i);
  return true;
}

// The index is taken as 64 bits so that both signed and unsigned 32-bit indexes compare correctly
// with the map size. An index beyond the map and one never registered both give -1.
int32_t Lookup(const std::vector<int32_t>& map, int64_t i) {
  return i < 0 || i >= static_cast<int64_t>(map.size()) ? -1 : map[static_cast<std::size_t>(i)];
}

// Both colour indexes invalid, or both valid with equal colours.
bool StyleColoursEqual(const QmCategory1LineStyle& a, const QmCategory1LineStyle& b) {
  // Colours are compared by value, so two styles naming different indexes with the same colour
  // still match. A material style counts as having no valid colour here, because its field then
  // holds a material index.
  const QmRgbColors& colours = Session().m_oColors;
  const bool validA = !a.IsMaterial() && colours.IsValidColorIndex(a.m_uiColourOrMaterial);
  const bool validB = !b.IsMaterial() && colours.IsValidColorIndex(b.m_uiColourOrMaterial);
  if (validA != validB) return false;
  if (!validA) return true;
  return colours.GetRgbColor(a.m_uiColourOrMaterial) == colours.GetRgbColor(b.m_uiColourOrMaterial);
}

// Vector pictures match by index alone. Line patterns match by index or by content, and an index
// beyond the session's table matches only the identical index.
bool LinePatternsEqual(const QmCategory1LineStyle& a, const QmCategory1LineStyle& b) {
  if (a.IsVPicture() != b.IsVPicture()) return false;
  if (a.IsVPicture()) return a.GetVPictureIndex() == b.GetVPictureIndex();
  const uint32_t pa = a.GetLinePatternIndex();
  const uint32_t pb = b.GetLinePatternIndex();
  const QmLinePatterns& patterns = Session().m_oLinePatterns;
  if (pa == pb) return true;
  return pa < patterns.GetCount() && pb < patterns.GetCount() && patterns.GetAt(pa) == patterns.GetAt(pb);
}

bool MaterialsEqual(int32_t a, int32_t b) {
  if (a == b) return true;
  const QmMaterials& materials = Session().m_oMaterials;
  // A negative index or one beyond the table was already accepted above if both sides are
  // identical; otherwise there is no material to compare and the answer is no.
  if (a < 0 || b < 0 || static_cast<uint32_t>(a) >= materials.GetCount() ||
      static_cast<uint32_t>(b) >= materials.GetCount())
    return false;
  return materials.GetAt(static_cast<uint32_t>(a))->IsEqual(*materials.GetAt(static_cast<uint32_t>(b)), false);
}

// Decides whether two session styles can share one file entry. Names take no part, so styles that
// differ in name alone are merged and the file keeps the name of the first one registered. Both
// styles must still hold session indexes, since the helpers look them up in the session's tables.
bool StylesEqual(const QmCategory1LineStyle& a, const QmCategory1LineStyle& b) {
  if (a.m_fWidth != b.m_fWidth || !LinePatternsEqual(a, b) || a.IsMaterial() != b.IsMaterial()) return false;
  if (a.IsMaterial()) return MaterialsEqual(a.GetMaterialIndex(), b.GetMaterialIndex());
  if (a.IsTransparencyDefined() != b.IsTransparencyDefined()) return false;
  if (!StyleColoursEqual(a, b)) return false;
  if (a.m_ucTransparency != b.m_ucTransparency) return false;
  for (int k = 0; k < 3; ++k)
    if (a.m_aucAdditional[k] != b.m_aucAdditional[k]) return false;
  return true;
}

// Writes the leading fields that ReadBase takes back, and both must be called with the same
// withIdentifiers: false for pictures, true for materials, line patterns and styles. A null entity
// is written with a default-constructed name.
void WriteBase(QmSerialization& w, const QmPRCBase* entity, bool withIdentifiers) {
  w.WriteUnsignedInteger(0);  // attributes
  QmString name;
  if (entity != nullptr) entity->GetNameString(name);
  w.WriteRepeatableString(name);
  if (withIdentifiers) {
    w.WriteUnsignedInteger(0);  // CAD identifier
    w.WriteUnsignedInteger(0);  // CAD persistent identifier
    w.WriteUnsignedInteger(0);  // unique identifier
  }
}

// Always returns false, so a reader can record the error and leave in one expression, as in
// "return Fail(r, __LINE__)" or "type == expected || Fail(r, __LINE__)". The line passed is the
// caller's and goes to the trace.
bool Fail(QmDeserialization& r, int line, uint32_t code = kQmgStreamCorrupt) {
  r.SetErrorOnce(code);
  QmKGeomTraceError(code, u"serialization/serialize2", line, 0);
  return false;
}

bool ReadBase(QmDeserialization& r, QmString& name, bool withIdentifiers) {
  // Attributes of graphics entries are read and not kept (the writer
  // writes none).
  QmLinePattern attributes;
  if (QmPRCBaseContent::ReadAttributeData(attributes, r) == 0) return Fail(r, __LINE__);
  if (!r.ReadRepeatableString(name)) return false;
  // The flag sits in the loop condition, so without identifiers nothing is consumed. The three
  // values are read only to move past them.
  for (int k = 0; withIdentifiers && k < 3; ++k) {
    uint32_t id = 0;
    if (!r.ReadUnsignedInteger(&id)) return Fail(r, __LINE__);
  }
  return true;
}

// The records written here carry no length, so an unexpected type cannot be skipped and fails the
// read.
bool ReadType(QmDeserialization& r, uint32_t expected) {
  uint32_t type = 0;
  if (!r.ReadUnsignedInteger(&type)) return Fail(r, __LINE__);
  return type == expected || Fail(r, __LINE__);
}

// The result is 64 bits wide so that no stored value wraps: 0 becomes -1, and 0xFFFFFFFF becomes
// 4294967294, which the later range checks can then reject.
bool ReadPlusOne(QmDeserialization& r, int64_t& out) {
  uint32_t v = 0;
  if (!r.ReadUnsignedInteger(&v)) return Fail(r, __LINE__);
  out = static_cast<int64_t>(v) - 1;
  return true;
}

// A file index read from the stream, translated through a map: -1 stays
// -1, anything else must be a known entry.
bool ReadMapped(QmDeserialization& r, const QmFileIndexMaps& maps, QmFileIndexMaps::Map map, int32_t& out) {
  // For colours, a stored 7 gives position 6, the red component of the third colour, and is looked
  // up. A stored 8 gives 7, which is no red component, and yields -1 without failing.
  int64_t i = 0;
  if (!ReadPlusOne(r, i)) return false;
  if (i == -1) {
    out = -1;
    return true;
  }
  // A colour index names the red component of a colour; any other
  // component position is no colour (as the writer treats it).
  if (map == QmFileIndexMaps::kColours && i % 3 != 0) {
    out = -1;
    return true;
  }
  // Here -1 from the map means the file names an entry its tables do not hold. That is an error,
  // unlike the explicit "none" handled above.
  out = maps.GetMapped(map, i);
  return out != -1 || Fail(r, __LINE__);
}

// The stream holds doubles while the tables keep floats, so the value is narrowed here.
bool ReadFloat(QmDeserialization& r, float& out) {
  double d = 0.0;
  if (!r.ReadDouble(&d)) return Fail(r, __LINE__);
  out = static_cast<float>(d);
  return true;
}

}  // namespace

QmFileGraphicsTables::QmFileGraphicsTables() { ResetIndexMaps(); }

QmFileGraphicsTables::~QmFileGraphicsTables() = default;

// Sizes the maps to the session's tables with every entry unregistered. This fixes what can be
// registered: an entry added to a session table afterwards lies beyond its map and is ignored
// until the next reset. Without a session the maps are empty and registering graphics does
// nothing.
void QmFileGraphicsTables::ResetIndexMaps() {
  const QmSessionTablesLock lock;
  const QmStepSession* session = GetGlobalSession();
  m_aStyleMap.assign(session != nullptr ? session->m_oLineStyles.GetCount() : 0, -1);
  m_aMaterialMap.assign(session != nullptr ? session->m_oMaterials.GetCount() : 0, -1);
  m_aPictureMap.assign(session != nullptr ? session->m_oPictures.GetCount() : 0, -1);
  m_aTextureMap.assign(session != nullptr ? session->m_oTextureDefinitions.GetCount() : 0, -1);
  m_aPatternMap.assign(session != nullptr ? session->m_oFillPatterns.GetCount() : 0, -1);
}

// The lists and written tables are emptied together with the maps because the maps hold positions
// in them. Clearing one without the other would leave session indexes pointing at entries that are
// gone. Dropping the built flag lets BuildWrittenTables run again.
void QmFileGraphicsTables::Reset() {
  m_oColours.Clear();
  m_oMaterials.Clear();
  m_oStyles.Clear();
  m_aLinePatterns.clear();
  m_oPictures.Clear();
  m_aMaterialList.clear();
  m_aPictureList.clear();
  m_oTextureDefinitions.Clear();
  m_aTextureList.clear();
  m_apPatterns.clear();
  m_aPatternList.clear();
  m_aPictureFiles.clear();
  m_uiFirstUncompressedFile = 0;
  m_apCameras.clear();
  m_aMappingOperators.clear();
  m_apMaterialProperties.clear();
  m_aStandards.clear();
  m_apConstraints.clear();
  m_bBuilt = false;
  ResetIndexMaps();
}

uint32_t QmFileGraphicsTables::AddWrittenStyle(uint32_t sessionIndex) {
  const QmSessionTablesLock lock;
  const QmCategory1LineStyle* style = Session().m_oLineStyles.GetStyle(sessionIndex);
  if (style == nullptr) ThrowStrongAssertFailed();
  // The written styles must still hold session indexes for this comparison, so styles can be added
  // only before BuildWrittenTables renumbers them. The search is linear over the styles written so
  // far.
  for (uint32_t w = 0; w < m_oStyles.m_apStyles.GetCount(); ++w)
    if (StylesEqual(*m_oStyles.m_apStyles.GetAt(w), *style)) return w;
  const uint32_t w = m_oStyles.m_apStyles.GetCount();
  // A copy is stored because the build overwrites its pattern, colour and material indexes with
  // file positions, and the session's own style must keep its values.
  QmCstPtr<QmCategory1LineStyle> copy(new QmCategory1LineStyle(*style));
  m_oStyles.m_apStyles.Append(copy.Get());
  return w;
}

// Maps a session style to its file position, once per session index. Equal styles share an entry:
// if session styles 4 and 9 are equal and 4 comes first, both map to the position created for 4.
void QmFileGraphicsTables::RegisterStyle(uint16_t sessionIndex) {
  const QmSessionTablesLock lock;
  if (sessionIndex == kQmNoLineStyle || sessionIndex >= m_aStyleMap.size() || m_aStyleMap[sessionIndex] != -1) return;
  // The map entry is set before the pattern and material are followed, so a registration that
  // leads back to this style ends at the check above.
  m_aStyleMap[sessionIndex] = static_cast<int32_t>(AddWrittenStyle(sessionIndex));
  // A style drawn with a vector picture needs its fill pattern in the
  // file.
  const QmCategory1LineStyle* style = Session().m_oLineStyles.GetStyle(sessionIndex);
  if (style->IsVPicture()) RegisterPattern(static_cast<int32_t>(style->GetVPictureIndex()));
  // A style drawn with a texture application needs what the application
  // names.
  if (style->IsMaterial()) {
    const int32_t m = style->GetMaterialIndex();
    const QmMaterial* material =
        m >= 0 && static_cast<uint32_t>(m) < Session().m_oMaterials.GetCount() ? Session().m_oMaterials.GetAt(static_cast<uint32_t>(m)) : nullptr;
    // Texture applications alone are registered here, because they bring further entries with
    // them. Other materials of styles need no registration: BuildWrittenTables collects them from
    // the written styles.
    if (material != nullptr && material->IsTextureApplication()) RegisterMaterial(m);
  }
}

void QmFileGraphicsTables::RegisterMaterial(int32_t sessionIndex) {
  const QmSessionTablesLock lock;
  // Entering the material before following its references ends a texture chain that returns to
  // itself. Negative references need no check below, since RegisterIndex refuses them.
  if (!RegisterIndex(sessionIndex, m_aMaterialMap, m_aMaterialList)) return;
  // A texture application needs the material it is applied on, the next
  // texture of its chain and its texture definition in the file too.
  const QmMaterial* material = Session().m_oMaterials.GetAt(static_cast<uint32_t>(sessionIndex));
  if (material == nullptr || !material->IsTextureApplication()) return;
  const auto& application = static_cast<const QmTextureApplication&>(*material);
  RegisterMaterial(application.m_iSupportingMaterialIndex);
  RegisterMaterial(application.m_iNextTextureIndex);
  const int32_t definition = application.m_iTextureDefinitionIndex;
  if (definition >= 0 && static_cast<uint32_t>(definition) < Session().m_oTextureDefinitions.GetCount())
    RegisterTextureDefinition(definition);
}

void QmFileGraphicsTables::RegisterPicture(int32_t sessionIndex) {
  const QmSessionTablesLock lock;
  RegisterIndex(sessionIndex, m_aPictureMap, m_aPictureList);
}

void QmFileGraphicsTables::RegisterTextureDefinition(int32_t sessionIndex) {
  const QmSessionTablesLock lock;
  if (!RegisterIndex(sessionIndex, m_aTextureMap, m_aTextureList)) return;
  const QmTextureDefinition* definition = Session().m_oTextureDefinitions.GetAt(static_cast<uint32_t>(sessionIndex));
  // Hands these tables to the definition so that it can register its own graphics. The build looks
  // its picture up in the picture map and writes none if it was not registered.
  if (definition != nullptr) definition->MarkUsedGraphics(*this);
}

// Registers a fill pattern and, in the same call, what it refers to, apart from the line styles of
// hatchings, which RegisterHatchingStyles adds later.
void QmFileGraphicsTables::RegisterPattern(int32_t sessionIndex) {
  const QmSessionTablesLock lock;
  // While an outer call is walking the list, a nested call only appends its pattern and returns;
  // the outer walk reaches the new entry because it reads the list size again at each step.
  if (!RegisterIndex(sessionIndex, m_aPatternMap, m_aPatternList) || m_bRegisteringPatterns) return;
  // What the patterns refer to is registered by walking the list while it
  // grows, not by recursion: a chain of linked patterns can be as long as
  // the session's table.
  m_bRegisteringPatterns = true;
  const QmPatterns& patterns = Session().m_oFillPatterns;
  // Starts at the entry just appended, since earlier ones were walked by the calls that added
  // them. With three patterns present, a new one lands at position 3; if it links to an
  // unregistered pattern, that one lands at 4 and is visited next.
  for (std::size_t k = m_aPatternList.size() - 1; k < m_aPatternList.size(); ++k) {
    const QmPattern* pattern = patterns.m_apPatterns.GetAt(static_cast<uint32_t>(m_aPatternList[k]));
    if (pattern == nullptr) continue;
    if (const auto* solid = dynamic_cast<const QmSolidPattern*>(pattern)) RegisterMaterial(SolidMaterialIndex(*solid));
    // The markup of a picture pattern receives these tables and may register more graphics through
    // them, patterns included; those patterns join the same walk.
    if (const auto* picture = dynamic_cast<const QmVPicturePattern*>(pattern); picture != nullptr && picture->m_pPicture)
      QmTessDataPRCWriter::RegisterMarkupGraphics(*picture->m_pPicture.Get(), *this);
    if (patterns.IsValidIndex(pattern->m_iLinkedPatternIndex)) RegisterPattern(pattern->m_iLinkedPatternIndex);
  }
  m_bRegisteringPatterns = false;
}

// Registers the line styles used by registered hatchings. It has to run before the build copies
// anything, because such a style can add materials, patterns and whatever those refer to.
void QmFileGraphicsTables::RegisterHatchingStyles() {
  const QmSessionTablesLock lock;
  const QmPatterns& patterns = Session().m_oFillPatterns;
  // A style registered here can register further patterns: the list is
  // walked by position while it grows.
  for (std::size_t k = 0; k < m_aPatternList.size(); ++k) {
    const auto* hatching =
        dynamic_cast<const QmHatchingPattern*>(patterns.m_apPatterns.GetAt(static_cast<uint32_t>(m_aPatternList[k])));
    if (hatching == nullptr) continue;
    for (uint32_t l = 0; l < hatching->GetLineCount(); ++l)
      if (const QmHatchingPatternLine* line = hatching->GetLine(l)) RegisterStyle(line->m_usStyle);
  }
}

// The registration position is also the file position, because BuildWrittenTables clones the
// patterns in list order without skipping one. Texture definitions and pictures follow the same
// rule.
int32_t QmFileGraphicsTables::GetWrittenPatternIndex(int32_t sessionIndex) const {
  return Lookup(m_aPatternMap, sessionIndex);
}

int32_t QmFileGraphicsTables::GetWrittenTextureDefinitionIndex(int32_t sessionIndex) const {
  return Lookup(m_aTextureMap, sessionIndex);
}

// Several session styles can give the same answer, since equal styles share one file entry.
int32_t QmFileGraphicsTables::GetWrittenStyleIndex(uint32_t sessionIndex) const {
  return Lookup(m_aStyleMap, sessionIndex);
}

// Answers only for materials registered directly, and only once the build has begun: until then
// m_aMaterialList holds session indexes, not file positions. A material known only through a style
// is not in the map and gives -1.
int32_t QmFileGraphicsTables::GetWrittenMaterialIndex(int32_t sessionIndex) const {
  const int32_t registered = Lookup(m_aMaterialMap, sessionIndex);
  return registered == -1 || !m_bBuilt ? -1 : m_aMaterialList[static_cast<std::size_t>(registered)];
}

int32_t QmFileGraphicsTables::GetWrittenPictureIndex(int32_t sessionIndex) const {
  return Lookup(m_aPictureMap, sessionIndex);
}

// Returns the index of the colour's red component among the file's colour floats, so the second
// colour is 3. A negative index or one the session does not know gives -1.
int32_t QmFileGraphicsTables::AddWrittenColour(int32_t sessionColourIndex) {
  const QmSessionTablesLock lock;
  if (sessionColourIndex < 0) return -1;
  float rgb[3];
  if (!Session().m_oColors.GetColor(static_cast<uint32_t>(sessionColourIndex), rgb)) return -1;
  return static_cast<int32_t>(m_oColours.AddColorComponents(rgb));
}

// Readers of the file expect each of a material's four colours to name a
// colour of the table: a colour the material lacks is written as black,
// which the table holds once however many materials need it.
int32_t QmFileGraphicsTables::AddWrittenColourOrBlack(int32_t sessionColourIndex) {
  const QmSessionTablesLock lock;
  const int32_t written = AddWrittenColour(sessionColourIndex);
  if (written != -1) return written;
  const float black[3] = {0.0f, 0.0f, 0.0f};
  return static_cast<int32_t>(m_oColours.AddColorComponents(black));
}

// Turns the registrations into tables ready for writing. The order of the steps matters: textures
// need the picture positions, materials the texture positions, and patterns the material
// positions. A repeated call does nothing, so whatever is registered after the build is not copied
// until a Reset and a new build.
void QmFileGraphicsTables::BuildWrittenTables() {
  const QmSessionTablesLock lock;
  if (m_bBuilt) return;
  // Comes before the test for empty lists and before any copying, because it can add styles,
  // patterns and materials.
  RegisterHatchingStyles();
  // Set before the work is done because GetWrittenMaterialIndex answers -1 while this is false,
  // and the fill pattern step below depends on it. By then the material list has been turned into
  // file positions.
  m_bBuilt = true;
  if (m_aPictureList.empty() && m_aMaterialList.empty() && m_aTextureList.empty() && m_oStyles.GetCount() == 0 &&
      m_aPatternList.empty())
    return;
  QmStepSession& session = Session();
  // Pictures in registration order.
  for (int32_t i : m_aPictureList) {
    const QmPicture* source = session.m_oPictures.GetAt(static_cast<uint32_t>(i));
    QmCstPtr<QmPicture> copy(source->CloneContent());
    QmString name;
    // WriteBase takes the name from the copy, so it is carried over explicitly.
    copy->SetName(source->GetNameString(name));
    m_oPictures.m_apPictures.Append(copy.Get());
  }

  // Texture definitions in registration order, their picture renumbered.
  for (int32_t i : m_aTextureList) {
    QmCstPtr<QmTextureDefinition> copy(new QmTextureDefinition(*session.m_oTextureDefinitions.GetAt(static_cast<uint32_t>(i))));
    copy->m_iPictureIndex = GetWrittenPictureIndex(copy->m_iPictureIndex);
    m_oTextureDefinitions.m_apTextures.Append(copy.Get());
  }

  // Materials: those of the styles first, then the ones registered directly.
  std::vector<int32_t> materials;
  // Gives a session material its file position, appending it at first sight, so a material used by
  // both a style and a direct registration is written once.
  auto position = [&](int32_t sessionMaterial) {
    for (std::size_t k = 0; k < materials.size(); ++k)
      if (materials[k] == sessionMaterial) return static_cast<int32_t>(k);
    materials.push_back(sessionMaterial);
    return static_cast<int32_t>(materials.size() - 1);
  };
  for (uint32_t w = 0; w < m_oStyles.m_apStyles.GetCount(); ++w) {
    QmCategory1LineStyle& style = *m_oStyles.m_apStyles.GetAt(w);
    if (style.IsMaterial()) {
      const int32_t m = style.GetMaterialIndex();
      // A style that names a material the session lacks stops the build, as there would be nothing
      // to clone for the position it takes.
      if (m < 0 || static_cast<uint32_t>(m) >= session.m_oMaterials.GetCount()) ThrowStrongAssertFailed();
      style.SetMaterialIndex(position(m));
    }
  }
  // From here the list holds file positions instead of session indexes, while the map still leads
  // to the list entry. Suppose a style uses material 5 and material 12 was registered directly
  // first: materials becomes {5, 12}, list entry 0 becomes 1, and GetWrittenMaterialIndex(12)
  // answers 1.
  for (int32_t& entry : m_aMaterialList) entry = position(entry);
  // The written position of a session material already placed (-1 none).
  auto placed = [&](int32_t sessionMaterial) {
    for (std::size_t k = 0; k < materials.size(); ++k)
      if (materials[k] == sessionMaterial) return static_cast<int32_t>(k);
    return -1;
  };
  // The loop must not make the vector it walks grow, which is why references are resolved with
  // placed and not with position. Copies are appended in this order, so the positions already
  // given to styles stay true.
  for (int32_t m : materials) {
    const QmMaterial* source = session.m_oMaterials.GetAt(static_cast<uint32_t>(m));
    QmCstPtr<QmMaterial> copy(source->Clone());
    if (source->IsTextureApplication()) {
      // Its references become written positions (every one was registered
      // with the application).
      auto& application = static_cast<QmTextureApplication&>(*copy);
      application.m_iSupportingMaterialIndex = placed(application.m_iSupportingMaterialIndex);
      application.m_iNextTextureIndex = placed(application.m_iNextTextureIndex);
      application.m_iTextureDefinitionIndex = GetWrittenTextureDefinitionIndex(application.m_iTextureDefinitionIndex);
    } else if (auto* generic = dynamic_cast<QmMaterialGeneric*>(copy.Get())) {
      // The clone's four colour fields change from session indexes to file indexes; none is left
      // at -1, since a missing colour becomes black.
      for (int32_t* field : {&generic->m_iAmbient, &generic->m_iDiffuse, &generic->m_iEmissive, &generic->m_iSpecular})
        *field = AddWrittenColourOrBlack(*field);
    } else if (!source->IsTextureApplication()) {
      // Materials of other forms are written as the generic material of
      // their resolved colours.
      auto* resolved = new QmMaterialGeneric();
      // The resolved material replaces the clone in the same holder, which then keeps it alive
      // while the raw pointer is used below.
      copy = resolved;
      QmString name;
      resolved->SetName(source->GetNameString(name));
      float rgb[3];
      // The Get call in the argument fills rgb before the body runs, so the body adds the colour
      // just fetched. When that call reports no colour, rgb is ignored and black is used.
      auto colour = [&](bool known) {
        return known ? static_cast<int32_t>(m_oColours.AddColorComponents(rgb)) : AddWrittenColourOrBlack(-1);
      };
      resolved->m_iAmbient = colour(source->GetAmbientColor(rgb));
      resolved->m_iDiffuse = colour(source->GetDiffuseColor(rgb));
      resolved->m_iEmissive = colour(source->GetEmissiveColor(rgb));
      resolved->m_iSpecular = colour(source->GetSpecularColor(rgb));
      resolved->m_fShininess = source->GetShininess();
      resolved->m_fAmbientAlpha = source->GetAmbientAlpha();
      resolved->m_fDiffuseAlpha = source->GetDiffuseAlpha();
      resolved->m_fEmissiveAlpha = source->GetEmissiveAlpha();
      resolved->m_fSpecularAlpha = source->GetSpecularAlpha();
    }
    m_oMaterials.m_apMaterials.Append(copy.Get());
  }

  // Fill patterns in registration order: their colours join the written
  // colours, their material and linked pattern take written positions.
  for (int32_t i : m_aPatternList) {
    const QmPattern* source = session.m_oFillPatterns.m_apPatterns.GetAt(static_cast<uint32_t>(i));
    QmCstPtr<QmPattern> copy(source != nullptr ? source->Clone() : nullptr);
    // A missing pattern cannot be skipped, because the positions after it are already fixed by the
    // map and would shift.
    if (!copy) ThrowStrongAssertFailed();
    QmTArray<unsigned int> oldIndexes;
    copy->GetRgbColorIndexes(oldIndexes);
    if (oldIndexes.GetCount() != 0) {
      QmTArray<unsigned int> newIndexes;
      // The two arrays run in parallel: entry k of the new one replaces entry k of the old one. A
      // colour the session does not know becomes "no colour" instead of dropping out, which would
      // misalign them.
      for (uint32_t k = 0; k < oldIndexes.GetCount(); ++k) {
        const int32_t c = oldIndexes[k] == kNoPatternColour ? -1 : AddWrittenColour(static_cast<int32_t>(oldIndexes[k]));
        newIndexes.Append(c == -1 ? kNoPatternColour : static_cast<uint32_t>(c));
      }
      copy->RemapRgbColorIndexes(oldIndexes, newIndexes);
    }
    if (auto* solid = dynamic_cast<QmSolidPattern*>(copy.Get()); solid != nullptr && solid->IsMaterial()) {
      // RegisterPattern entered this material, so its position is normally known. Position 2 is
      // stored as 0x80000002, and an unknown material leaves the pattern without colour.
      const int32_t m = GetWrittenMaterialIndex(SolidMaterialIndex(*solid));
      solid->m_uiColorWord = m < 0 ? kNoPatternColour : (static_cast<uint32_t>(m) | kMaterialWordBit);
    }
    // The linked pattern may stand later in the file. Its position is known all the same, because
    // registration is complete at this point.
    copy->m_iLinkedPatternIndex = GetWrittenPatternIndex(copy->m_iLinkedPatternIndex);
    m_apPatterns.push_back(copy);
  }

  // Colours and line patterns of the styles, then the styles renumbered.
  std::vector<std::pair<uint32_t, uint32_t>> patterns;  // session -> written
  for (uint32_t w = 0; w < m_oStyles.m_apStyles.GetCount(); ++w) {
    QmCategory1LineStyle& style = *m_oStyles.m_apStyles.GetAt(w);
    // A vector picture that is not among the written fill patterns (an
    // index beyond the session's table, or none) is written with the
    // line pattern 0, as a style read without pattern.
    if (style.IsVPicture()) {
      // The style still holds a session pattern index here, and after this step a file position.
      // An index that was never registered gives -1.
      const int32_t written = GetWrittenPatternIndex(static_cast<int32_t>(style.GetVPictureIndex()));
      if (written < 0)
        style.SetLinePatternIndex(0);
      else
        style.SetVPictureIndex(static_cast<uint32_t>(written));
    }
    if (!style.IsMaterial() && style.m_uiColourOrMaterial != kQmNoColourOrMaterial) {
      const int32_t c = AddWrittenColour(static_cast<int32_t>(style.m_uiColourOrMaterial));
      style.SetRgbColorIndex(c == -1 ? kQmNoColourOrMaterial : static_cast<uint32_t>(c));
    }
    // Tested again after the branch above, because a style whose vector picture was just dropped
    // now holds line pattern 0 and needs a written pattern too.
    if (!style.IsVPicture()) {
      // Line patterns are shared by session index: styles using session patterns 7, 7 and 3 get
      // written positions 0, 0 and 1, and two patterns are stored.
      const uint32_t p = style.GetLinePatternIndex();
      uint32_t written = static_cast<uint32_t>(m_aLinePatterns.size());
      bool found = false;
      for (const auto& entry : patterns)
        if (entry.first == p) {
          written = entry.second;
          found = true;
        }
      if (!found) {
        // An index beyond the session's table gets a default pattern, so the style still names an
        // entry that exists in the file.
        m_aLinePatterns.push_back(p < session.m_oLinePatterns.GetCount() ? session.m_oLinePatterns.GetAt(p)
                                                                         : QmLinePattern());
        patterns.emplace_back(p, written);
      }
      style.SetLinePatternIndex(written);
    }
  }
  m_bBuilt = true;
}

// Streams the built tables. The checks come first so that unsupported content is refused before
// anything is written, but the texture and pattern writers can still fail later, so a false answer
// may leave part of the tables in the stream.
bool QmFileGraphicsTables::WritePRC(QmSerialization& w, uint32_t firstPictureFile) const {
  const QmSessionTablesLock lock;
  if (!m_bBuilt) ThrowStrongAssertFailed();
  // A mapping type of the operator code that is no mapping operator has no
  // record, and a dimension outside 1 to 3 none either: refused rather than
  // lost.
  for (uint32_t k = 0; k < m_oTextureDefinitions.GetCount(); ++k) {
    const QmTextureDefinition* t = m_oTextureDefinitions.GetAt(k);
    const QmMappingType* mapping = t->GetMappingObject();
    if ((mapping != nullptr && mapping->GetMappingType() == kOperatorMapping &&
         dynamic_cast<const QmMappingOperator*>(mapping) == nullptr) ||
        t->m_ucDimension < 1 || t->m_ucDimension > 3) {
      QmKGeomTraceError(200, u"serialization/serialize2", __LINE__, 0);
      return false;
    }
  }
  // Materials are generic ones or texture applications.
  for (uint32_t k = 0; k < m_oMaterials.GetCount(); ++k) {
    const QmMaterial* material = m_oMaterials.GetAt(k);
    if (dynamic_cast<const QmMaterialGeneric*>(material) == nullptr && !material->IsTextureApplication()) {
      QmKGeomTraceError(200, u"serialization/serialize2", __LINE__, 0);
      return false;
    }
  }
  // Fill patterns come last in the stream, yet are checked here so that an unsupported one is
  // found before the first write.
  if (!CanWriteFillPatterns()) return false;
  // The picture field holds PNG, JPEG and the four raw forms only.
  for (uint32_t k = 0; k < m_oPictures.GetCount(); ++k) {
    const uint32_t format = m_oPictures.GetAt(k)->m_uiFormat;
    if (format < kQmPicturePng || format > kQmPictureGreyAlpha) {
      QmKGeomTraceError(200, u"serialization/serialize2", __LINE__, 0);
      return false;
    }
  }
  // Colours.
  w.WriteUnsignedInteger(m_oColours.GetCount());
  // The count above is in colours and this loop is in floats: two colours give a count of 2
  // followed by six doubles, matching the three values ReadPRC takes per colour.
  for (uint32_t i = 0; i < m_oColours.GetFloatCount(); ++i) w.WriteDouble(m_oColours.m_afComponents[i]);
  // Pictures; picture k keeps its bytes in the uncompressed file k.
  w.WriteUnsignedInteger(m_oPictures.GetCount());
  for (uint32_t k = 0; k < m_oPictures.GetCount(); ++k) {
    const QmPicture* picture = m_oPictures.GetAt(k);
    uint32_t format = 0;
    // The result is not tested because formats outside the convertible range were refused above.
    PictureFormatToPrc(picture->m_uiFormat, format);
    w.WriteUnsignedInteger(kPictureType);
    WriteBase(w, picture, false);
    w.WriteInteger(static_cast<int32_t>(format));
    // Stored plus one like the other indexes: with firstPictureFile 4, picture 2 is written as 7
    // and read back as file 6. The uncompressed files must therefore be laid out in picture order
    // from firstPictureFile on.
    w.WriteUnsignedInteger(firstPictureFile + k + 1);
    w.WriteUnsignedInteger(picture->m_uiWidth);
    w.WriteUnsignedInteger(picture->m_uiHeight);
  }
  w.WriteUnsignedInteger(m_oTextureDefinitions.GetCount());
  for (uint32_t k = 0; k < m_oTextureDefinitions.GetCount(); ++k)
    if (!QmTextureStream::SerializePRC(*m_oTextureDefinitions.GetAt(k), w)) return false;
  // Materials.
  w.WriteUnsignedInteger(m_oMaterials.GetCount());
  for (uint32_t k = 0; k < m_oMaterials.GetCount(); ++k) {
    const QmMaterial* material = m_oMaterials.GetAt(k);
    if (material->IsTextureApplication()) {
      if (!QmTextureStream::SerializePRC(static_cast<const QmTextureApplication&>(*material), w)) return false;
      continue;
    }
    const auto* generic = dynamic_cast<const QmMaterialGeneric*>(material);
    w.WriteUnsignedInteger(kMaterialType);
    WriteBase(w, material, true);
    // These name the red component plus one, so the second colour, at index 3, is written as 4.
    // The build left no -1 in a generic material, so 0 does not occur for one built here.
    for (int32_t c : {generic->m_iAmbient, generic->m_iDiffuse, generic->m_iEmissive, generic->m_iSpecular})
      w.WriteUnsignedInteger(static_cast<uint32_t>(c + 1));
    // ReadPRC reads five values and hands them on in this same order, so the two places must
    // change together.
    for (float v : {generic->m_fShininess, generic->m_fAmbientAlpha, generic->m_fDiffuseAlpha,
                    generic->m_fEmissiveAlpha, generic->m_fSpecularAlpha})
      w.WriteDouble(v);
  }
  // Line patterns.
  w.WriteUnsignedInteger(static_cast<uint32_t>(m_aLinePatterns.size()));
  for (const QmLinePattern& pattern : m_aLinePatterns) {
    w.WriteUnsignedInteger(kLinePatternType);
    WriteBase(w, &pattern, true);
    w.WriteUnsignedInteger(pattern.m_afLengths.GetCount());
    for (uint32_t i = 0; i < pattern.m_afLengths.GetCount(); ++i) w.WriteDouble(pattern.m_afLengths[i]);
    w.WriteDouble(pattern.m_fPhase);
    w.WriteBit(pattern.m_bIsRealLength);
  }
  // Line styles.
  w.WriteUnsignedInteger(m_oStyles.GetCount());
  for (uint32_t k = 0; k < m_oStyles.GetCount(); ++k) {
    const QmCategory1LineStyle& style = *m_oStyles.GetStyle(k);
    w.WriteUnsignedInteger(kStyleType);
    WriteBase(w, &style, true);
    w.WriteDouble(style.m_fWidth);
    w.WriteBit(style.IsVPicture());
    // The bit written just before tells the reader which table this index belongs to: fill
    // patterns when set, line patterns when clear.
    w.WriteUnsignedInteger((style.IsVPicture() ? style.GetVPictureIndex() : (style.m_uiPattern & kQmLineStyleIndexMask)) + 1);
    w.WriteBit(style.IsMaterial());
    w.WriteUnsignedInteger(style.IsMaterial() ? static_cast<uint32_t>(style.GetMaterialIndex() + 1)
                                              : style.m_uiColourOrMaterial + 1);
    w.WriteBit(style.IsTransparencyDefined());
    // The byte follows only when its bit is set, and the reader repeats the same test. Writing it
    // unconditionally would shift the rest of the stream.
    if (style.IsTransparencyDefined()) w.WriteCharacter(static_cast<char>(style.m_ucTransparency));
    // A zero byte is stored as a clear bit alone, and the reader restores it as 0.
    for (uint8_t extra : style.m_aucAdditional) {
      w.WriteBit(extra != 0);
      if (extra != 0) w.WriteCharacter(static_cast<char>(extra));
    }
  }
  w.WriteUnsignedInteger(static_cast<uint32_t>(m_apPatterns.size()));
  for (const QmCstPtr<QmPattern>& pattern : m_apPatterns)
    if (!WriteFillPattern(*pattern, w)) return false;
  return true;
}

// Reads the tables in WritePRC's order, adding entries to the session as it goes; what was added
// before a failure stays there. Each file position gets its own map entry in stream order, even
// where the entry is dropped or delayed, since later references count by position. pictureFiles
// supplies the picture bytes, indexed by the file number stored with each picture.
bool QmFileGraphicsTables::ReadPRC(QmDeserialization& r, QmFileIndexMaps& maps,
                                   const std::vector<const std::vector<unsigned char>*>& pictureFiles) {
  const QmSessionTablesLock lock;
  QmStepSession& session = Session();
  // Counts come from the stream: entries are read one by one (each takes
  // bits of the stream), never reserved ahead.
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  for (uint32_t k = 0; k < n; ++k) {
    float rgb[3];
    for (float& c : rgb)
      if (!ReadFloat(r, c)) return false;
    const uint32_t s = session.m_oColors.AddColorComponents(rgb);
    // Colours are addressed by component, so each adds three map entries. If the file's second
    // colour lands at session index 12, positions 3, 4 and 5 map to 12, 13 and 14.
    for (uint32_t c = 0; c < 3; ++c) maps.Append(QmFileIndexMaps::kColours, static_cast<int32_t>(s + c));
  }

  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  for (uint32_t k = 0; k < n; ++k) {
    QmString name;
    int32_t format = 0;
    int64_t file = 0;
    uint32_t width = 0, height = 0;
    if (!ReadType(r, kPictureType) || !ReadBase(r, name, false)) return false;
    if (!r.ReadInteger(&format)) return Fail(r, __LINE__);
    if (!ReadPlusOne(r, file)) return false;
    if (!r.ReadUnsignedInteger(&width) || !r.ReadUnsignedInteger(&height)) return Fail(r, __LINE__);
    if (format < 0 || format > 5) return Fail(r, __LINE__);
    // A picture may name no file and then has no bytes. A file number that is given must lead to
    // data that is present, which also makes the access below valid.
    if (file != -1 && (file >= static_cast<int64_t>(pictureFiles.size()) ||
                       pictureFiles[static_cast<std::size_t>(file)] == nullptr))
      return Fail(r, __LINE__);
    auto* picture = new QmPicture;
    QmCstPtr<QmPicture> held(picture);
    PrcToPictureFormat(static_cast<uint32_t>(format), picture->m_uiFormat);
    picture->m_uiWidth = width;
    picture->m_uiHeight = height;
    if (!name.IsNull()) picture->SetName(name);
    if (file != -1)
      for (unsigned char b : *pictureFiles[static_cast<std::size_t>(file)]) picture->m_aucData.Append(b);
    // The session decides the index, so the map records what AddPicture returns and not the
    // position in the file.
    maps.Append(QmFileIndexMaps::kPictures, static_cast<int32_t>(session.m_oPictures.AddPicture(held)));
  }

  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  for (uint32_t k = 0; k < n; ++k) {
    QmCstPtr<QmTextureDefinition> held(new QmTextureDefinition());
    // ReadType consumes the record code first, so the texture reader starts after it. It is handed
    // the maps, which already hold the file's colours and pictures.
    if (!ReadType(r, kTextureDefinitionType) || !QmTextureStream::DeserializePRC(*held, r, &maps)) return false;
    // Dimensions outside 1 to 3 have no wrapping modes of their own.
    if (held->m_ucDimension < 1 || held->m_ucDimension > 3) return Fail(r, __LINE__);
    maps.Append(QmFileIndexMaps::kTextureDefinitions,
                static_cast<int32_t>(session.m_oTextureDefinitions.AddTextureDefinition(held)));
  }

  // Materials: generic ones and texture applications. An application's
  // material and next texture are file positions: every entry is read
  // first, then each enters the session once its references have session
  // indexes (so that the session's find-or-add compares like with like).
  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  std::vector<QmCstPtr<QmMaterial>> read;
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t type = 0;
    if (!r.ReadUnsignedInteger(&type)) return Fail(r, __LINE__);
    // The record code has been consumed by the time the application is read, just as for texture
    // definitions.
    if (type == kQmPrcTypeTextureApplication) {
      QmCstPtr<QmMaterial> held(new QmTextureApplication());
      if (!QmTextureStream::DeserializePRC(static_cast<QmTextureApplication&>(*held), r)) return false;
      read.push_back(held);
      continue;
    }
    if (type != kMaterialType) return Fail(r, __LINE__);
    QmString name;
    int32_t colours[4];
    float values[5];
    if (!ReadBase(r, name, true)) return false;
    // Colours translate at once because their table came first. The references of an application
    // cannot, since they may point further on in this same table.
    for (int32_t& c : colours)
      if (!ReadMapped(r, maps, QmFileIndexMaps::kColours, c)) return false;
    for (float& v : values)
      if (!ReadFloat(r, v)) return false;
    auto* material = new QmMaterialGeneric(static_cast<uint32_t>(colours[0]), static_cast<uint32_t>(colours[1]),
                                           static_cast<uint32_t>(colours[2]), static_cast<uint32_t>(colours[3]),
                                           values[0], values[1], values[2], values[3], values[4]);
    QmCstPtr<QmMaterial> held(material);
    if (!name.IsNull()) material->SetName(name);
    read.push_back(held);
  }
  // -2: not entered yet, -3: being entered (a chain that comes back to
  // itself names no next texture there). References nested deeper than
  // kMaxChain name none, so that a hostile chain cannot exhaust the stack.
  constexpr int kMaxChain = 256;
  std::vector<int32_t> sessionIndexes(read.size(), -2);
  std::function<int32_t(int64_t, int)> enter = [&](int64_t position, int depth) -> int32_t {
    // Ends a chain at an absent, out-of-range or too deeply nested reference. An entry cut off by
    // the depth limit is not lost: the loop below reaches it by its own position and enters it
    // then.
    if (position < 0 || position >= static_cast<int64_t>(read.size()) || depth > kMaxChain) return -1;
    int32_t& slot = sessionIndexes[static_cast<std::size_t>(position)];
    if (slot == -3) return -1;
    // An entry already added as the reference of another is not added twice; its stored session
    // index is reused.
    if (slot != -2) return slot;
    slot = -3;
    QmMaterial* material = read[static_cast<std::size_t>(position)].Get();
    if (material->IsTextureApplication()) {
      auto& application = static_cast<QmTextureApplication&>(*material);
      application.m_iSupportingMaterialIndex = enter(application.m_iSupportingMaterialIndex, depth + 1);
      application.m_iNextTextureIndex = enter(application.m_iNextTextureIndex, depth + 1);
    }
    // The references must be session indexes before this call. With an application at position 0
    // supported by 1 and followed by 2, entries 1 and 2 are added first and 0 last.
    const int32_t index = static_cast<int32_t>(session.m_oMaterials.AddMaterial(read[static_cast<std::size_t>(position)]));
    sessionIndexes[static_cast<std::size_t>(position)] = index;
    return index;
  };
  // Entries may reach the session in another order than the file's, but the map is filled strictly
  // in file order.
  for (std::size_t k = 0; k < read.size(); ++k) maps.Append(QmFileIndexMaps::kMaterials, enter(static_cast<int64_t>(k), 0));

  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  for (uint32_t k = 0; k < n; ++k) {
    QmString name;
    QmLinePattern pattern;
    uint32_t lengths = 0;
    if (!ReadType(r, kLinePatternType) || !ReadBase(r, name, true)) return false;
    if (!r.ReadUnsignedInteger(&lengths)) return Fail(r, __LINE__);
    for (uint32_t i = 0; i < lengths; ++i) {
      float v = 0.0f;
      if (!ReadFloat(r, v)) return false;
      pattern.m_afLengths.Append(v);
    }
    bool real = false;
    if (!ReadFloat(r, pattern.m_fPhase) || !r.ReadBit(&real)) return Fail(r, __LINE__);
    pattern.m_bIsRealLength = real;
    if (!name.IsNull()) pattern.SetName(name);
    // FindOrAdd can return a pattern the session already has, so several file positions may map to
    // one session index.
    maps.Append(QmFileIndexMaps::kLinePatterns, static_cast<int32_t>(session.m_oLinePatterns.FindOrAdd(pattern)));
  }

  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  std::vector<PendingStyle> pending;
  for (uint32_t k = 0; k < n; ++k) {
    QmString name;
    QmCategory1LineStyle style;
    bool flag = false;
    int32_t index = -1;
    if (!ReadType(r, kStyleType) || !ReadBase(r, name, true)) return false;
    if (!ReadFloat(r, style.m_fWidth) || !r.ReadBit(&flag)) return Fail(r, __LINE__);
    // A vector picture names a fill pattern, which comes after the
    // styles: its file position is kept until the patterns are read. A
    // value of 0 is line pattern 0 whatever the flag.
    bool vpicture = false;
    if (flag) {
      int64_t position = 0;
      // The position stays 64 bits wide until its range is settled. A stored 0 arrives as -1 and
      // turns the style into one with line pattern 0.
      if (!ReadPlusOne(r, position)) return false;
      vpicture = position != -1;
      // A position above the index mask is cut down to the mask, so it cannot spill into bits
      // outside the index part.
      if (vpicture)
        style.SetVPictureIndex(static_cast<uint32_t>(std::min<int64_t>(position, kQmLineStyleIndexMask)));
      else
        style.SetLinePatternIndex(0);
    } else {
      if (!ReadMapped(r, maps, QmFileIndexMaps::kLinePatterns, index)) return false;
      style.SetLinePatternIndex(index == -1 ? 0u : static_cast<uint32_t>(index));
    }
    if (!r.ReadBit(&flag)) return Fail(r, __LINE__);
    // The flag picks the table for the same stored number. Both tables were read earlier, so the
    // index translates immediately, and an unknown one fails the read.
    if (!ReadMapped(r, maps, flag ? QmFileIndexMaps::kMaterials : QmFileIndexMaps::kColours, index)) return false;
    if (flag)
      style.SetMaterialIndex(index);
    else
      style.SetRgbColorIndex(index == -1 ? kQmNoColourOrMaterial : static_cast<uint32_t>(index));
    if (!r.ReadBit(&flag)) return Fail(r, __LINE__);
    style.SetTransparencyDefined(flag);
    char c = 0;
    if (flag && !r.ReadCharacter(&c)) return Fail(r, __LINE__);
    if (flag) style.m_ucTransparency = static_cast<uint8_t>(c);
    for (uint8_t& extra : style.m_aucAdditional) {
      if (!r.ReadBit(&flag)) return Fail(r, __LINE__);
      if (flag && !r.ReadCharacter(&c)) return Fail(r, __LINE__);
      extra = flag ? static_cast<uint8_t>(c) : 0;
    }
    if (!name.IsNull()) style.SetName(name);
    if (vpicture) {
      // Entered once its fill pattern is known; until then the position
      // maps to no style.
      pending.push_back({k, style});
      // The placeholder keeps file positions aligned. If style 1 waits for its pattern and this
      // append were left out, style 2 would be recorded at position 1. ReadFillPatterns overwrites
      // the -1 later.
      maps.Append(QmFileIndexMaps::kStyles, -1);
      continue;
    }
    maps.Append(QmFileIndexMaps::kStyles, session.m_oLineStyles.AddLineStyle(style));
  }
  // Also finishes the styles held back above, so the style map is complete only once this call has
  // succeeded.
  return ReadFillPatterns(r, maps, pending);
}

bool QmFileGraphicsTables::CanWriteFillPatterns() const {
  const QmSessionTablesLock lock;
  if (m_apPatterns.empty()) return true;
  // The pattern writer comes from a service table and may be absent. That matters only when there
  // are patterns to write, hence the earlier return for an empty list.
  if (PatternStreamServices().serializePRC == nullptr) {
    QmKGeomTraceError(kQmStatusNotImplemented, u"serialization/serialize2", __LINE__, 0);
    return false;
  }
  // A pattern of no known kind, or a picture pattern without its picture,
  // has no record.
  for (const QmCstPtr<QmPattern>& pattern : m_apPatterns) {
    const auto* picture = dynamic_cast<const QmVPicturePattern*>(pattern.Get());
    if (PRCType(*pattern) == 0 || (picture != nullptr && !picture->m_pPicture)) {
      QmKGeomTraceError(200, u"serialization/serialize2", __LINE__, 0);
      return false;
    }
  }
  return true;
}

// The type and the service are tested before anything is written, so a pattern refused here leaves
// no bare type code in the stream. A failure of the body writer comes after the code has gone out.
bool QmFileGraphicsTables::WriteFillPattern(const QmPattern& pattern, QmSerialization& w) {
  const uint32_t type = PRCType(pattern);
  const auto body = PatternStreamServices().serializePRC;
  if (type == 0 || body == nullptr) {
    QmKGeomTraceError(type == 0 ? 200 : kQmStatusNotImplemented, u"serialization/serialize2", __LINE__, 0);
    return false;
  }
  w.WriteUnsignedInteger(type);
  if (body(pattern, w) == 0) {
    QmKGeomTraceError(200, u"serialization/serialize2", __LINE__, 0);
    return false;
  }
  return true;
}

// Works in passes: read the patterns, translate their colours and materials, add them to the
// session behind the patterns they link to, and finally complete the waiting styles. Links can
// point forwards, so no pattern is added until the whole table has been read.
bool QmFileGraphicsTables::ReadFillPatterns(QmDeserialization& r, QmFileIndexMaps& maps,
                                            const std::vector<PendingStyle>& pendingStyles) {
  const QmSessionTablesLock lock;
  QmStepSession& session = Session();
  uint32_t n = 0;
  if (!r.ReadUnsignedInteger(&n)) return Fail(r, __LINE__);
  // Every pattern is read first (a linked pattern may come later), then
  // each enters the session after the one it is linked to.
  std::vector<QmCstPtr<QmPattern>> read;
  for (uint32_t k = 0; k < n; ++k) {
    QmCstPtr<QmPattern> pattern;
    if (QmMaterialStream::ReadPRCFillPattern(r, pattern) == 0) return Fail(r, __LINE__);
    read.push_back(pattern);
  }
  // Colours and materials are file positions: renumbered to session
  // indexes, a position outside the file's tables failing the read.
  for (QmCstPtr<QmPattern>& pattern : read) {
    // A null pattern keeps its place in the list so that the positions of the others, and the
    // links to them, stay correct.
    if (!pattern) continue;
    QmTArray<unsigned int> oldIndexes;
    pattern->GetRgbColorIndexes(oldIndexes);
    if (oldIndexes.GetCount() != 0) {
      QmTArray<unsigned int> newIndexes;
      for (uint32_t k = 0; k < oldIndexes.GetCount(); ++k) {
        int32_t mapped = -1;
        // Only a multiple of three names a colour, as in ReadMapped: index 7 turns into no colour,
        // while an index such as 6 must be in the file's table or the read fails.
        if (oldIndexes[k] != kNoPatternColour && oldIndexes[k] % 3 == 0) {
          mapped = maps.GetMapped(QmFileIndexMaps::kColours, oldIndexes[k]);
          if (mapped == -1) return Fail(r, __LINE__);
        }
        newIndexes.Append(mapped == -1 ? kNoPatternColour : static_cast<uint32_t>(mapped));
      }
      pattern->RemapRgbColorIndexes(oldIndexes, newIndexes);
    }
    if (auto* solid = dynamic_cast<QmSolidPattern*>(pattern.Get()); solid != nullptr && solid->IsMaterial()) {
      const int32_t m = maps.GetMapped(QmFileIndexMaps::kMaterials, SolidMaterialIndex(*solid));
      if (m == -1) return Fail(r, __LINE__);
      // The material bit is put back after translation, so the word again marks a material, now by
      // session index.
      solid->m_uiColorWord = static_cast<uint32_t>(m) | kMaterialWordBit;
    }
  }
  // -2: not entered yet, -3: being entered (a chain that comes back to
  // itself is linked to nothing there).
  std::vector<int32_t> sessionIndexes(read.size(), -2);
  std::vector<int64_t> chain;
  for (std::size_t k = 0; k < read.size(); ++k) {
    // The chain from k to the first pattern entered already, entered from
    // its far end.
    chain.clear();
    // Follows the links without recursion. If 0 links to 2 and 2 links to 1, the chain is {0, 2,
    // 1}, and adding from the end enters 1, then 2, then 0, so each finds its target's session
    // index ready.
    for (int64_t p = static_cast<int64_t>(k);
         p >= 0 && p < static_cast<int64_t>(read.size()) && sessionIndexes[static_cast<std::size_t>(p)] == -2 &&
         chain.size() <= static_cast<std::size_t>(kMaxPatternChain);) {
      // Marking the entry stops the walk when a link returns to it. With 0 and 1 linked to each
      // other the chain is {0, 1}: pattern 1 finds 0 still marked and loses its link, then 0 is
      // linked to 1.
      sessionIndexes[static_cast<std::size_t>(p)] = -3;
      chain.push_back(p);
      const QmPattern* pattern = read[static_cast<std::size_t>(p)].Get();
      p = pattern != nullptr ? pattern->m_iLinkedPatternIndex : -1;
    }
    for (std::size_t c = chain.size(); c-- > 0;) {
      const std::size_t p = static_cast<std::size_t>(chain[c]);
      QmPattern* pattern = read[p].Get();
      if (pattern == nullptr) {
        sessionIndexes[p] = -1;
        continue;
      }
      const int64_t linked = pattern->m_iLinkedPatternIndex;
      // A target that is still being entered, not entered at all or dropped has a negative value,
      // and each of these becomes "no link". The case of a target not yet entered arises when the
      // length limit cut the chain; the remainder is added when the outer loop reaches it.
      const int32_t target = linked >= 0 && linked < static_cast<int64_t>(read.size())
                                 ? sessionIndexes[static_cast<std::size_t>(linked)]
                                 : -1;
      pattern->m_iLinkedPatternIndex = target < 0 ? -1 : target;
      // Must follow the change of the link, so that the session receives a pattern whose link is
      // already a session index. An answer of all ones means no index was given and the position
      // maps to none.
      const uint32_t index = session.m_oFillPatterns.AddPattern(read[p]);
      sessionIndexes[p] = index == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(index);
    }
  }
  for (int32_t index : sessionIndexes) maps.Append(QmFileIndexMaps::kFillPatterns, index < 0 ? -1 : index);

  for (const PendingStyle& entry : pendingStyles) {
    QmCategory1LineStyle style(entry.m_oStyle);
    // The waiting style still holds a file position as its picture index. If that pattern was
    // dropped or does not exist, the style falls back to line pattern 0 instead of failing the
    // read.
    const int32_t pattern = maps.MapPatternIndex(style.GetVPictureIndex());
    if (pattern < 0)
      style.SetLinePatternIndex(0);
    else
      style.SetVPictureIndex(static_cast<uint32_t>(pattern));
    // Replaces the placeholder appended while the styles were read; m_uiFilePosition is the
    // style's position in the file's style table.
    maps.Set(QmFileIndexMaps::kStyles, entry.m_uiFilePosition, session.m_oLineStyles.AddLineStyle(style));
  }
  return true;
}

// Returns the new position, and -1 both for null and for data already registered, so a caller that
// needs the position of existing data asks FindUncompressedFile.
int32_t QmFileGraphicsTables::RegisterUncompressedFile(const QmTArray<unsigned char>* data, bool raw) {
  if (data == nullptr || FindUncompressedFile(data, raw) != -1) return -1;
  m_aPictureFiles.push_back({data, raw});
  return static_cast<int32_t>(m_aPictureFiles.size() - 1);
}

int32_t QmFileGraphicsTables::FindUncompressedFile(const QmTArray<unsigned char>* data, bool raw) const {
  for (std::size_t k = 0; k < m_aPictureFiles.size(); ++k)
    if (m_aPictureFiles[k].m_pData == data && m_aPictureFiles[k].m_bRaw == raw) return static_cast<int32_t>(k);
  return -1;
}

// Unlike RegisterUncompressedFile, a repeat returns the existing position, so -1 here means null
// alone. Identity is the object's address; equal properties in separate objects get separate
// entries.
int32_t QmFileGraphicsTables::RegisterMaterialProperties(QmMaterialProperties* properties) {
  if (properties == nullptr) return -1;
  const int32_t found = FindMaterialProperties(properties);
  if (found != -1) return found;
  m_apMaterialProperties.emplace_back(properties);
  return static_cast<int32_t>(m_apMaterialProperties.size() - 1);
}

int32_t QmFileGraphicsTables::FindMaterialProperties(const QmMaterialProperties* properties) const {
  for (std::size_t k = 0; k < m_apMaterialProperties.size(); ++k)
    if (m_apMaterialProperties[k].Get() == properties) return static_cast<int32_t>(k);
  return -1;
}

// Invalid positions, repeats and a missing session are ignored without an error. The order of
// registration gives the file positions, so session standards 8 and 3 registered in that order
// become 0 and 1.
void QmFileGraphicsTables::RegisterStandard(int32_t sessionPosition) {
  const QmStepSession* session = GetGlobalSession();
  if (sessionPosition < 0 || session == nullptr ||
      static_cast<uint32_t>(sessionPosition) >= session->m_oStandards.GetCount() ||
      GetWrittenStandardIndex(sessionPosition) != -1)
    return;
  m_aStandards.push_back(sessionPosition);
}

int32_t QmFileGraphicsTables::GetWrittenStandardIndex(int32_t sessionPosition) const {
  for (std::size_t k = 0; k < m_aStandards.size(); ++k)
    if (m_aStandards[k] == sessionPosition) return static_cast<int32_t>(k);
  return -1;
}
