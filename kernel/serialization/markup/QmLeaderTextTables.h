#pragma once
// QmLeaderTextTables: the formatting objects that the leaders and texts of
// a file structure's markups share, each stored once and referred to by
// its 0-based index: 0 leader stubs, 1 text properties, 2 leader symbols;
// with them the names of the fonts the texts use. Every file write data and
// file read data holds one (GetLeaderTextTables). The operations of a
// column are those of the dimension format tables.
//
// Native stream (v the version): from 6208 the font names first; the text
// properties; from 4191 the leader symbols; from 4343 (below 6208) the
// font names; from 6185 the leader stubs. Each list an unsigned count and
// the objects, a font name a wide string. PRC stream: font names, text
// properties, leader symbols, leader stubs.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLeaderStub.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmfontmgr/QmFontKey.h"
#include "serialization/graphics/QmFontFamily.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmLeaderTextTables {
 public:
  static constexpr uint32_t kLeaderSymbolsVersion = 4191;
  static constexpr uint32_t kFontNamesVersion = 4343;
  static constexpr uint32_t kLeaderStubsVersion = 6185;
  static constexpr uint32_t kFontNamesFirstVersion = 6208;

  QmLeaderTextTables() = default;
  QmLeaderTextTables(const QmLeaderTextTables&) = delete;
  QmLeaderTextTables& operator=(const QmLeaderTextTables&) = delete;
  ~QmLeaderTextTables() = default;

  // Find or add by identity (all ones for null), find by identity (-1),
  // get by index (null outside), find an equal entry (-1).
  uint32_t FindOrAddLeaderStub(QmMarkupLeaderStub* object);
  uint32_t FindOrAddTextProperties(QmMarkupTextProperties* object);
  uint32_t FindOrAddLeaderSymbol(QmLeaderSymbol* object);
  int32_t FindLeaderStub(const QmMarkupLeaderStub* object) const;
  int32_t FindTextProperties(const QmMarkupTextProperties* object) const;
  int32_t FindLeaderSymbol(const QmLeaderSymbol* object) const;
  QmCstPtr<QmMarkupLeaderStub> GetLeaderStub(int32_t index) const;
  QmCstPtr<QmMarkupTextProperties> GetTextProperties(int32_t index) const;
  QmCstPtr<QmLeaderSymbol> GetLeaderSymbol(int32_t index) const;
  int32_t FindEqualLeaderStub(const QmMarkupLeaderStub& object) const;
  int32_t FindEqualTextProperties(const QmMarkupTextProperties& object) const;
  int32_t FindEqualLeaderSymbol(const QmLeaderSymbol& object) const;

  uint32_t GetLeaderStubCount() const { return static_cast<uint32_t>(m_aLeaderStubs.size()); }
  uint32_t GetTextPropertiesCount() const { return static_cast<uint32_t>(m_aTextProperties.size()); }
  uint32_t GetLeaderSymbolCount() const { return static_cast<uint32_t>(m_aLeaderSymbols.size()); }

  // The font table's name and the font names (in the order of their
  // indexes).
  QmString m_sFontTableName;
  std::vector<QmString> m_aFontNames;

  // ---- the font table ------------------------------------------------------------------
  // The fonts of the markup tessellations grouped by family (families in
  // UTF-16 unit order of their names, each family's keys in key order);
  // a key's global index numbers the keys family after family from 0.
  // RegisterFont records a key (nameOnly: only its family name, in the
  // font names); AddFontName records a name of a text with a font (the
  // names are kept in order, so that FindFontName finds each).
  void RegisterFont(const QmFontKey& key, bool nameOnly);
  void AddFontName(const QmString& name);
  // The key's global index, or with nameOnly its family name's index in
  // the font names; -1 when absent.
  int32_t GetFontIndex(const QmFontKey& key, bool nameOnly) const;
  int32_t FindFontName(const QmString& name) const;
  // The key of a global index; an empty key past the last one.
  QmFontKey GetFontKey(uint32_t index) const;
  // The font name of an index; an empty string past the last one.
  QmString GetFontName(uint32_t index) const;
  uint32_t GetFontFamilyCount() const { return static_cast<uint32_t>(m_aFontFamilies.size()); }
  const QmFontFamily& GetFontFamily(uint32_t index) const { return m_aFontFamilies[index]; }
  // The PRC form of the table: its text, the family count and the
  // families. 1, or 0 with the stream marked.
  uint32_t WriteFontTable(QmSerialization& writer) const;
  int ReadFontTable(QmDeserialization& reader);

  // Releases every entry, the font families and the font names.
  void Clear();

  // 1, or 0 with the stream error set; lists read before a failure stay.
  uint32_t WriteNative(QmSerialization& writer) const;
  int ReadNative(QmDeserialization& reader);
  uint32_t WritePRC(QmSerialization& writer) const;
  int ReadPRC(QmDeserialization& reader);

 private:
  uint32_t WriteFontNames(QmSerialization& writer) const;
  // With load, each font named is loaded in the font manager.
  int ReadFontNames(QmDeserialization& reader, bool load);

  std::vector<QmCstPtr<QmMarkupLeaderStub>> m_aLeaderStubs;
  std::vector<QmCstPtr<QmMarkupTextProperties>> m_aTextProperties;
  std::vector<QmCstPtr<QmLeaderSymbol>> m_aLeaderSymbols;
  std::vector<QmFontFamily> m_aFontFamilies;
};

// Equality by value (the find-an-equal-entry tests): text properties with
// the same style flags, font name, size and height (each within 1e-12) and other fields;
// leader symbols and stubs field by field.
QM_KERNEL_API bool QmTextPropertiesEqual(const QmMarkupTextProperties& a, const QmMarkupTextProperties& b);
QM_KERNEL_API bool QmLeaderSymbolsEqual(const QmLeaderSymbol& a, const QmLeaderSymbol& b);
QM_KERNEL_API bool QmLeaderStubsEqual(const QmMarkupLeaderStub& a, const QmMarkupLeaderStub& b);
