#pragma once
// The PDF document: numbers the dictionaries, owns every dictionary and
// array made for it, keeps the trailer dictionary and writes the whole file
// (header, numbered objects with their stream data, cross-reference table,
// trailer) to the output file it opens itself.
//
// A write error is reported by throwing the bool false out of Write (and so
// out of Close); an output that cannot be opened writes nothing and throws
// nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "pdf/EzPdfObjects.h"

namespace ezpdf {

class Array;
class Dict;
class FileOutputBuffer;

class QM_KERNEL_API File : public BaseObject {
 public:
  // Opens (creates or truncates) the file at the kernel path for writing.
  explicit File(const char16_t* path);
  ~File() override;

  Dict* NewDict();
  // A new dictionary stored under the key in the trailer (made on first
  // use, object number 0, outside the numbered objects).
  Dict* AddTrailerDict(const Name& key);
  // A new empty array of this document.
  Array* NewArray();

  // Writes the document to the file when it is open, then closes it.
  void Close();
  // The whole document; throws false when the stream has failed after the
  // last byte.
  void Write(std::ostream& out) const override;
  void Release() override {}
  BaseObject* Clone() const override { return nullptr; }

  bool IsOpen() const;
  // False once the output failed: not opened, a write or the close failed.
  bool IsGood() const { return m_pStream && !m_pStream->fail(); }
  uint32_t GetNextObjectNumber() const { return m_uNextObjectNumber; }
  Dict* GetTrailer() const { return m_pTrailer; }
  float GetVersion() const { return m_fVersion; }

  // Offsets of the objects written so far (Dict::WriteObject).
  bool HasOffset(uint32_t objectNumber) const { return m_mOffsets.count(static_cast<int32_t>(objectNumber)) != 0; }
  void RecordOffset(uint32_t objectNumber, uint32_t offset) const {
    m_mOffsets[static_cast<int32_t>(objectNumber)] = offset;
  }

 private:
  uint32_t m_uNextObjectNumber = 1;
  Dict* m_pTrailer = nullptr;
  float m_fVersion = 1.7f;
  mutable std::map<int32_t, uint32_t> m_mOffsets;
  std::vector<Dict*> m_aIndirect;
  std::vector<Array*> m_aDirect;
  std::unique_ptr<FileOutputBuffer> m_pBuffer;
  std::unique_ptr<std::ostream> m_pStream;
};

}  // namespace ezpdf
