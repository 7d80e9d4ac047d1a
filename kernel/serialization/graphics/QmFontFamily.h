#pragma once
// QmFontFamily: the fonts of one family that a file structure's markup
// tessellations use: the family name, its character set (0x40000000 when
// unset) and its font keys, kept in key order (CompareFontKeys of the font
// library: character set, size, attribute byte), none twice.
//
// PRC form: the name, the character set, the key count, then per key its
// size + 1 (0 for an empty key) and its attribute byte. Reading asks the
// font manager for each key; a key it does not find stays empty, one
// found in another family is marked substituted (attribute 64).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmfontmgr/QmFontKey.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmFontFamily {
 public:
  QmFontFamily() = default;
  QmFontFamily(const QmString& name, uint32_t charSet, const QmFontKey& key);
  QmFontFamily(const QmFontFamily&) = default;
  QmFontFamily& operator=(const QmFontFamily&) = default;

  // Adds the key at its place in key order; nothing when an equal key is
  // held.
  void AddKey(const QmFontKey& key);
  // The key's position in the family, -1 when absent (the walk stops at
  // the first key that sorts after it).
  int32_t FindKey(const QmFontKey& key) const;
  // Inserts the key at the position (appended past the end).
  void InsertKey(uint32_t position, const QmFontKey& key);
  // Sets the number of keys (new ones empty).
  void SetKeyCount(uint32_t count);
  uint32_t GetKeyCount() const { return static_cast<uint32_t>(m_aKeys.size()); }
  const QmFontKey& GetKey(uint32_t index) const { return m_aKeys[index]; }

  // 1, or 0 with the stream marked (WritePRC always 1).
  uint32_t WritePRC(QmSerialization& writer) const;
  int ReadPRC(QmDeserialization& reader);

  QmString m_sName;
  uint32_t m_uiCharSet = kFontCharSetUnset;

 private:
  std::vector<QmFontKey> m_aKeys;
};
