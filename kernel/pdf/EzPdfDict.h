#pragma once
// A PDF dictionary. Dictionaries are always indirect objects: each carries
// the object number its document gave it, and wherever one stands as a value
// it is written as its reference "n 0 R". Entries are kept and written in
// the order of their key bytes (unsigned, a prefix first), never in
// insertion order. A dictionary may carry stream data, written after it.
#include <cstdint>
#include <map>
#include <string>

#include "pdf/EzPdfObjects.h"

namespace ezpdf {

class Array;
class File;

class QM_KERNEL_API Dict : public BaseObject {
 public:
  Dict(File* owner, uint32_t objectNumber) : m_pOwner(owner), m_uObjectNumber(objectNumber) {}
  ~Dict() override;

  uint32_t GetObjectNumber() const { return m_uObjectNumber; }
  File* GetOwner() const { return m_pOwner; }

  // Each setter first removes the key (Remove), so that a key is present
  // once.
  void SetName(const Name& key, const Name& value);
  void SetWString(const Name& key, const char16_t* value);
  void SetInt(const Name& key, int32_t value);
  void SetFloat(const Name& key, double value);
  void SetBoolean(const Name& key, bool value);
  // Stores the object itself: a leaf is taken over, a dictionary or array
  // of the document referenced.
  void SetObject(const Name& key, BaseObject* value);
  // Releases the key's leaf value (a container stays with the document) and
  // erases the entry; an absent key changes nothing.
  void Remove(const Name& key);
  // The value under the key, or null.
  BaseObject* Find(const Name& key) const;
  std::size_t GetCount() const { return m_mEntries.size(); }

  // A new dictionary of this document with the next object number (not
  // stored here); AddDict also stores it under the key.
  Dict* NewDict();
  Dict* AddDict(const Name& key);
  // A new empty array of this document; the real arrays hold one Float
  // per value of [first, last), widened to 64 bits.
  Array* NewArray();
  Array* NewFloatArray(const float* first, const float* last);
  Array* NewDoubleArray(const double* first, const double* last);

  // The bytes of the stream that follows the dictionary, or null.
  std::string* GetStreamData() const { return m_pStreamData; }
  // The stream data, made empty on first use.
  std::string& MakeStreamData();
  // Compresses the bytes with the Flate filter (level 9, pieces of 1,000
  // bytes) into the stream data, and sets "Filter" [/FlateDecode] and
  // "Length".
  void AttachCompressedStream(const uint8_t* bytes, uint32_t count);

  void Release() override;
  bool IsOwnedByFile() const override { return true; }
  // The reference "n 0 R".
  void Write(std::ostream& out) const override;
  // Dictionaries are not copied: the dictionary itself.
  BaseObject* Clone() const override { return const_cast<Dict*>(this); }
  // "<<", one line per entry in key order ("/key value"), then ">>".
  void WriteContent(std::ostream& out) const;
  // The dictionary as a numbered object, once; the document records its
  // offset.
  void WriteObject(std::ostream& out);

 private:
  File* m_pOwner;
  uint32_t m_uObjectNumber;
  std::string* m_pStreamData = nullptr;
  std::map<std::string, BaseObject*> m_mEntries;
};

// A line feed followed by a flush, as every line of the document ends.
void NewLine(std::ostream& out);

}  // namespace ezpdf
