// Message files are outside input: the catalogue must read any bytes
// without crashing, reading out of bounds or leaking.
//
// The first input byte chooses the form: odd, the rest is taken as the
// plain text of a well-formed file (header and scrambling added here, so
// that the entry parser is reached); even, the rest is the raw file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/MessageCatalogue.h"
#include "support/MessageFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = (data[0] & 1) != 0 ? ScrambleMessageFile("FZ", "en", rest) : rest;

  char path[] = "/tmp/qmk_fuzz_msgXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ::close(fd);
    ::unlink(path);
    return 0;
  }
  ::close(fd);

  std::u16string widePath(path, path + sizeof path - 1);
  if (LoadMessageFile(u"FZ", widePath.c_str(), u"en") >= 0) {
    const char16_t* ids[] = {u"FZ:0", u"FZ:1", u"FZ:12", u"FZ:", u"FZ:99999999999", u"FZ"};
    for (const char16_t* id : ids) {
      const char16_t* text = LookUpMessageText(id, u"default");
      std::size_t n = 0;
      while (text[n] != 0) ++n;  // must be terminated within the result buffer
      if (n >= static_cast<std::size_t>(kMessageResultUnits)) std::abort();
      (void)LookUpMessageFormat(id, u"%d %s");
    }
  }
  ReleaseMessageFiles();
  ::unlink(path);
  return 0;
}
