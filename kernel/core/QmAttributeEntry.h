#pragma once
// QmAttributeEntry: the title part shared by modeller attributes and their
// single values. A title is either a text or a predefined key number; a
// key is stored as its lower-case hexadecimal text with the key flag set.
// Type id 1001005.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmModellerAttribute;
template <class T>
class QmObjectArray;

class QM_KERNEL_API QmAttributeEntry : public QmMemoryManageableObject {
  QM_IDENTITY(QmAttributeEntry)

 public:
  // The null text, not a key.
  QmAttributeEntry() = default;
  // The title is shared, the flag copied.
  QmAttributeEntry(const QmAttributeEntry& other);
  QmAttributeEntry& operator=(const QmAttributeEntry& other);
  ~QmAttributeEntry() override;

  bool IsTitleKey() const { return m_bTitleIsKey; }
  // Clears the key flag and shares the text as title.
  void SetTitle(const QmString& title);
  // Sets the key flag and stores the key as lower-case hexadecimal text.
  void SetTitleKey(uint32_t key);
  // Sets the flag alone.
  void SetTitleIsKey(bool isKey) { m_bTitleIsKey = isKey; }
  // 0 for a text title; for a key the title read as hexadecimal (0 when it
  // does not hold one hexadecimal number).
  uint32_t GetTitleKey() const;
  // The stored text of a text title; the empty text for a key title.
  QmString& GetTitleString(QmString& out) const;
  // The text to show: the stored text, or for a key its translated text
  // ("Title", "Subject", ... for 2 to 19, "Attribute Id %d" otherwise).
  QmString& GetTitle(QmString& out) const;
  // Both keys with the same number, or both texts equal unit by unit (two
  // null texts are equal).
  bool HasSameTitle(const QmAttributeEntry& other) const;
  // The index of the first attribute of the array with the same title as
  // attribute, else 0xFFFFFFFF.
  static uint32_t FindAttributeByTitle(const QmObjectArray<QmModellerAttribute>& attributes,
                                       const QmAttributeEntry& attribute);

  QmString m_sTitle;
  bool m_bTitleIsKey = false;
};
