#include "pdf/EzPdfDict.h"

#include <ostream>

#include "pdf/EzPdfArray.h"
#include "pdf/EzPdfFile.h"
#include "pdf/EzPdfZlibFilter.h"

namespace ezpdf {

void NewLine(std::ostream& out) {
  out.put('\n');
  out.flush();
}

Dict::~Dict() {
  delete m_pStreamData;
  // The values were released by the document before.
  m_mEntries.clear();
}

void Dict::Remove(const Name& key) {
  auto it = m_mEntries.find(key.GetText());
  if (it == m_mEntries.end()) return;
  if (it->second && !it->second->IsOwnedByFile()) it->second->Release();
  m_mEntries.erase(it);
}

BaseObject* Dict::Find(const Name& key) const {
  auto it = m_mEntries.find(key.GetText());
  return it == m_mEntries.end() ? nullptr : it->second;
}

void Dict::SetObject(const Name& key, BaseObject* value) {
  Remove(key);
  m_mEntries.emplace(key.GetText(), value);
}

void Dict::SetName(const Name& key, const Name& value) { SetObject(key, new Name(value.GetText())); }
void Dict::SetWString(const Name& key, const char16_t* value) {
  SetObject(key, new WString(std::u16string(value ? value : u"")));
}
void Dict::SetInt(const Name& key, int32_t value) { SetObject(key, new Int(value)); }
void Dict::SetFloat(const Name& key, double value) { SetObject(key, new Float(value)); }
void Dict::SetBoolean(const Name& key, bool value) { SetObject(key, new Boolean(value)); }

Dict* Dict::NewDict() { return m_pOwner->NewDict(); }

Dict* Dict::AddDict(const Name& key) {
  Dict* dict = NewDict();
  SetObject(key, dict);
  return dict;
}

Array* Dict::NewArray() { return m_pOwner->NewArray(); }

Array* Dict::NewFloatArray(const float* first, const float* last) {
  Array* array = NewArray();
  for (const float* p = first; p && p != last; ++p) array->Add(new Float(static_cast<double>(*p)));
  return array;
}

Array* Dict::NewDoubleArray(const double* first, const double* last) {
  Array* array = NewArray();
  for (const double* p = first; p && p != last; ++p) array->Add(new Float(*p));
  return array;
}

std::string& Dict::MakeStreamData() {
  if (!m_pStreamData) m_pStreamData = new std::string();
  return *m_pStreamData;
}

void Dict::AttachCompressedStream(const uint8_t* bytes, uint32_t count) {
  constexpr uint32_t kPiece = 1000;
  filters::zlib filter(9);
  for (uint32_t done = 0; bytes && done < count;) {
    uint32_t n = count - done < kPiece ? count - done : kPiece;
    filter.Write(bytes + done, n);
    done += n;
  }
  uint8_t buffer[kPiece];
  filter.Read(buffer, kPiece);
  while (filter.GetCount() > 0) {
    MakeStreamData().append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(filter.GetCount()));
    filter.Read(buffer, kPiece);
  }
  Array* filters = NewArray();
  filters->Add(new Name(filter.GetName()));
  SetObject(Name("Filter"), filters);
  SetInt(Name("Length"), m_pStreamData ? static_cast<int32_t>(m_pStreamData->size()) : 0);
}

void Dict::Release() {
  for (auto& entry : m_mEntries)
    if (entry.second && !entry.second->IsOwnedByFile()) entry.second->Release();
}

void Dict::Write(std::ostream& out) const { out << m_uObjectNumber << " 0 R"; }

void Dict::WriteContent(std::ostream& out) const {
  out << "<<";
  for (const auto& entry : m_mEntries) {
    NewLine(out);
    out.put('/');
    out.write(entry.first.data(), static_cast<std::streamsize>(entry.first.size()));
    out.put(' ');
    if (entry.second) entry.second->Write(out);
  }
  NewLine(out);
  out << ">>";
}

void Dict::WriteObject(std::ostream& out) {
  if (m_pOwner->HasOffset(m_uObjectNumber)) return;
  out << "\n\n\n";
  out.flush();
  m_pOwner->RecordOffset(m_uObjectNumber, static_cast<uint32_t>(static_cast<std::streamoff>(out.tellp())));
  out << m_uObjectNumber << " 0 obj";
  NewLine(out);
  WriteContent(out);
  NewLine(out);
  if (!m_pStreamData) {
    out << "endobj";
    return;
  }
  out << "stream";
  NewLine(out);
  constexpr std::size_t kPiece = 65536;
  for (std::size_t done = 0; done < m_pStreamData->size(); done += kPiece) {
    std::size_t n = m_pStreamData->size() - done < kPiece ? m_pStreamData->size() - done : kPiece;
    out.write(m_pStreamData->data() + done, static_cast<std::streamsize>(n));
  }
  NewLine(out);
  out << "endstream";
  NewLine(out);
  out << "endobj";
}

}  // namespace ezpdf
