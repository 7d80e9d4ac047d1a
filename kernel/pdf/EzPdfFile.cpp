#include "pdf/EzPdfFile.h"

#include <cstdio>
#include <ios>

#include "pdf/EzPdfArray.h"
#include "pdf/EzPdfDict.h"
#include "pdf/EzPdfFileOutputBuffer.h"

namespace ezpdf {

File::File(const char16_t* path) : m_pBuffer(std::make_unique<FileOutputBuffer>(path)) {
  // An output that did not open leaves the stream without a buffer, in its
  // fail state.
  m_pStream = std::make_unique<std::ostream>(m_pBuffer->IsOpen() ? m_pBuffer.get() : nullptr);
  m_pStream->setf(std::ios_base::fixed, std::ios_base::floatfield);
}

File::~File() {
  if (m_pTrailer) {
    m_pTrailer->Release();
    delete m_pTrailer;
  }
  for (Dict* dict : m_aIndirect) dict->Release();
  for (Array* array : m_aDirect) array->Release();
  for (Dict* dict : m_aIndirect) delete dict;
  for (Array* array : m_aDirect) delete array;
  m_pStream.reset();
  m_pBuffer.reset();
}

bool File::IsOpen() const { return m_pBuffer && m_pBuffer->IsOpen(); }

Dict* File::NewDict() {
  auto* dict = new Dict(this, m_uNextObjectNumber);
  m_aIndirect.push_back(dict);
  ++m_uNextObjectNumber;
  return dict;
}

Dict* File::AddTrailerDict(const Name& key) {
  Dict* dict = NewDict();
  if (!m_pTrailer) m_pTrailer = new Dict(this, 0);
  m_pTrailer->SetObject(key, dict);
  return dict;
}

Array* File::NewArray() {
  auto* array = new Array();
  m_aDirect.push_back(array);
  return array;
}

void File::Close() {
  if (!IsOpen()) {
    m_pStream->setstate(std::ios_base::failbit);
    return;
  }
  Write(*m_pStream);
  m_pStream->flush();
  // A document the stream failed on is given up, never put at the path.
  if (m_pStream->fail()) {
    m_pBuffer->Discard();
    return;
  }
  if (!m_pBuffer->Close()) m_pStream->setstate(std::ios_base::failbit);
}

void File::Write(std::ostream& out) const {
  char version[16];
  std::snprintf(version, sizeof version, "%.1f", static_cast<double>(m_fVersion));
  out << "%PDF-" << version;
  for (Dict* dict : m_aIndirect) dict->WriteObject(out);
  out << "\n\n\n";
  out.flush();
  const auto xref = static_cast<uint32_t>(static_cast<std::streamoff>(out.tellp()));
  out << "xref";
  NewLine(out);
  out << "0 " << m_uNextObjectNumber;
  NewLine(out);
  for (uint32_t i = 0; i < m_uNextObjectNumber; ++i) {
    auto it = m_mOffsets.find(static_cast<int32_t>(i));
    char entry[24];
    if (it != m_mOffsets.end())
      std::snprintf(entry, sizeof entry, "%010u 00000 n ", static_cast<unsigned>(it->second));
    else
      std::snprintf(entry, sizeof entry, "0000000000 65535 f ");
    out << entry;
    NewLine(out);
  }
  if (m_pTrailer) m_pTrailer->SetInt(Name("Size"), static_cast<int32_t>(m_uNextObjectNumber));
  out << "\n\n";
  out << "trailer";
  NewLine(out);
  if (m_pTrailer) m_pTrailer->WriteContent(out);
  else out << "<<\n>>";
  out << "\n\n\n";
  out << "startxref";
  NewLine(out);
  out << xref;
  NewLine(out);
  out << "%%EOF";
  out.flush();
  if (out.fail() || out.bad()) throw false;
}

}  // namespace ezpdf
