// Markup texts in RTF come from files and readers: any text must parse to
// runs or to a status, in time linear in its length, and every run read
// back. The bytes are read twice, as UTF-8 and as UTF-16 units.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/QmString.h"
#include "base/QmStringWithFont.h"
#include "markup/QmRtfTextHelpers.h"
#include "markup/QmTextRTF.h"

namespace {

void ParseAll(const QmString& text) {
  QmTextRTF reader(0x00FF00u);
  reader.Parse(text);
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString run;
    QmRtfRunInfo info;
    reader.GetRun(i, run, info);
    QmString encoded;
    EncodeForRtf(run, encoded);
  }
  QmString plain;
  RtfToPlainText(QmStringWithFont(text, QmString(u"TTF_RTF_CODE")), plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  QmString utf8;
  Utf8ToQmString(bytes.c_str(), utf8);
  ParseAll(utf8);

  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  const std::size_t end = units.find(u'\0');
  if (end != std::u16string::npos) units.resize(end);
  ParseAll(QmString(units.c_str()));
  return 0;
}
