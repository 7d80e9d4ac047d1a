// Narrow text of unknown encoding (file names, attribute values, texts
// from readers) goes through the encoding detection and the UTF-8 coder:
// any bytes must give a clean result or a clean failure.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ConvertEncoding.h"
#include "base/QmString.h"
#include "base/TString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const char* targets[] = {"UTF-8", "UTF-16", "CP932", "windows-1255", "ISO-8859-1"};
  const char* sources[] = {"autodetect_utf8", "UTF-8", "SJIS", "cp1252"};
  for (const char* target : targets)
    for (const char* source : sources) {
      void* out = nullptr;
      uint64_t outSize = 0;
      if (ConvertEncoding(target, source, bytes.data(), bytes.size(), &out, &outSize) == 0)
        std::free(out);
    }

  TString text(bytes.c_str());  // stops at the first zero byte, as a C string does
  (void)text.GetWideText();
  (void)text.GetLatin1Text();
  (void)text.GetAsciiText();
  (void)text.GetUcs2Text();

  QmString wide;
  Utf8ToQmString(bytes.c_str(), wide);
  if (char* back = wide.GetUtf8Copy()) std::free(back);
  QmString narrow(bytes.c_str());
  narrow.MakeUpper();
  (void)narrow.Find(u"a");
  return 0;
}
