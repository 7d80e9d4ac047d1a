#include "base/MessageCatalogue.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteScrambler.h"
#include "base/MessageFormatCheck.h"
#include "base/TemporaryFile.h"
#include "qmos/CodePage.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/Hooks.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

namespace {

// Resource library.
qmos::ModuleHandle g_messageLibrary = nullptr;
DuloOrGetTxtFunction g_messageFunction = nullptr;

// Message files.
struct MessageFile {
  std::u16string domain;
  std::FILE* stream = nullptr;
};
std::vector<MessageFile> g_messageFiles;  // at most kMaxMessageFiles

// Descrambling table of the message reader, rebuilt when its size changes.
std::vector<uint8_t> g_inverseTable;
uint32_t g_inverseTableSize = 0;

// Rotating result buffers, per thread (a text stays good for the thread
// that looked it up); the first lookup uses buffer 1.
thread_local char16_t t_results[kMessageResultBuffers][kMessageResultUnits];
thread_local int t_resultIndex = 0;

// The resource library, the message files and the descrambling table are
// shared by the threads that print: every operation on them holds this
// lock (recursive: a lookup loads the domain's file).
std::recursive_mutex g_catalogueMutex;

char16_t* NextResultBuffer() {
  t_resultIndex = (t_resultIndex + 1) % kMessageResultBuffers;
  return t_results[t_resultIndex];
}

const std::vector<uint8_t>& InverseTable() {
  uint8_t key[kMessageKeySize];
  BuildMessageFileKey(key);
  if (g_inverseTableSize != kMessageKeySize || g_inverseTable.empty()) {
    g_inverseTable = BuildDescrambleTable(key, kMessageKeySize);
    g_inverseTableSize = kMessageKeySize;
  }
  return g_inverseTable;
}

std::optional<std::u16string> EnvValue(const char* name) {
  // The original platform cannot hold an empty variable; empty counts as unset.
  std::optional<std::string> v = qmos::GetEnv(name);
  if (!v || v->empty()) return std::nullopt;
  return qmos::Utf8ToUtf16(*v);
}

int FindDomain(const std::u16string& domain) {
  for (std::size_t i = 0; i < g_messageFiles.size(); ++i)
    if (g_messageFiles[i].domain == domain) return static_cast<int>(i);
  return -1;
}

char16_t EscapedUnit(char16_t c) {
  switch (c) {
    case u'b':
      return 8;
    case u'f':
      return 12;
    case u'n':
      return 10;
    case u'r':
      return 13;
    case u't':
      return 9;
    case u'v':
      return 11;
    default:
      return c;  // a second backslash, or any other unit, stands for itself
  }
}

// Copies [begin, end) into out (kMessageResultUnits units), turning escape
// pairs into units. A text longer than the buffer is cut.
void CopyEntryText(const char16_t* begin, const char16_t* end, char16_t* out) {
  int n = 0;
  const int limit = kMessageResultUnits - 1;
  for (const char16_t* p = begin; p < end && n < limit; ++p) {
    if (*p == u'\\') {
      if (p + 1 >= end) break;  // a backslash at the very end is dropped
      out[n++] = EscapedUnit(*++p);
    } else {
      out[n++] = *p;
    }
  }
  out[n] = u'\0';
}

// Searches the descrambled stream for the entry "number:text". Returns a
// result buffer, or null when there is no such entry.
const char16_t* FindEntry(std::FILE* stream, const std::u16string& number) {
  if (qmos::SeekFile(stream, 0, SEEK_SET) != 0) return nullptr;
  std::clearerr(stream);
  char bytes[kMessageLineUnits];
  char16_t line[kMessageLineUnits];
  while (std::fgets(bytes, sizeof bytes, stream) != nullptr) {
    const int byteCount = static_cast<int>(std::strlen(bytes));
    if (byteCount == 0) continue;
    // The file's text is in the ANSI code page, one unit per byte.
    const int units = qmos::MultiByteToWide(qmos::kCodePageAnsi, 0, bytes, byteCount, line,
                                            kMessageLineUnits - 1);
    if (units <= 0) continue;
    line[units] = u'\0';
    if (line[0] == u'#') continue;
    if (static_cast<std::size_t>(units) <= number.size() ||
        number.compare(0, number.size(), line, number.size()) != 0 || line[number.size()] != u':')
      continue;
    const char16_t* begin = line + number.size() + 1;
    const char16_t* end = line + units;
    if (end > begin && end[-1] == u'\n') {
      --end;
      if (end > begin && end[-1] == u'\r') --end;
    }
    char16_t* out = NextResultBuffer();
    CopyEntryText(begin, end, out);
    return out;
  }
  return nullptr;
}

void CloseStream(std::FILE* stream) {
  if (stream != nullptr) qmos::CloseFile(stream);
}

// Reads a scrambled message file into a temporary stream. Null when the
// file is rejected.
std::FILE* ReadMessageFile(std::FILE* in, const char16_t* domain, const char16_t* language) {
  uint8_t header[kMessageHeaderBytes];
  if (qmos::ReadFile(in, header, sizeof header) != sizeof header) return nullptr;
  const std::vector<uint8_t>& inverse = InverseTable();
  if (!DescrambleBlock(header, sizeof header, inverse, kMessageKeySize)) return nullptr;
  char expected[kMessageHeaderBytes];
  const int length = qmos::FormatNarrow(expected, sizeof expected, "FICHIER de MESSAGES:%S:%S\n",
                                        domain, language != nullptr ? language : u"");
  if (length < 0 || length + 1 > kMessageHeaderBytes) return nullptr;
  if (std::memcmp(header, expected, static_cast<std::size_t>(length) + 1) != 0) return nullptr;

  std::FILE* out = CreateTemporaryFile();
  if (out == nullptr) return nullptr;
  uint8_t block[kMessageHeaderBytes];
  for (;;) {
    const std::size_t got = qmos::ReadFile(in, block, sizeof block);
    if (got > 0) {
      if (!DescrambleBlock(block, got, inverse, kMessageKeySize) ||
          qmos::WriteFile(out, block, got) != got) {
        CloseStream(out);
        return nullptr;
      }
    }
    if (got < sizeof block) break;  // a short block ends the file
  }
  qmos::FlushFile(out);
  return out;
}

}  // namespace

void BuildMessageFileKey(uint8_t (&key)[kMessageKeySize]) {
  // A shuffle of 0 .. 255 driven by a fixed linear congruential sequence.
  for (uint32_t i = 0; i < kMessageKeySize; ++i) key[i] = static_cast<uint8_t>(i);
  uint32_t state = 0x4D534746u;
  for (uint32_t i = kMessageKeySize - 1; i > 0; --i) {
    state = state * 1103515245u + 12345u;
    const uint32_t j = (state >> 16) % (i + 1);
    const uint8_t t = key[i];
    key[i] = key[j];
    key[j] = t;
  }
}

const char16_t* LookUpMessageText(const char16_t* id, const char16_t* defaultText) {
  const std::lock_guard<std::recursive_mutex> lock(g_catalogueMutex);
  if (id == nullptr) return defaultText;

  if (g_messageFunction != nullptr) {
    char16_t* out = NextResultBuffer();
    out[0] = u'\0';
    const int written = g_messageFunction(id, defaultText, out, kMessageResultUnits);
    out[kMessageResultUnits - 1] = u'\0';
    return written < 1 ? defaultText : out;
  }

  const std::u16string copy(id);
  const std::size_t colon = copy.find(u':');
  if (colon == std::u16string::npos || colon + 1 == copy.size()) return defaultText;
  const std::u16string domain = copy.substr(0, colon);
  const std::u16string number = copy.substr(colon + 1);

  int index = FindDomain(domain);
  if (index < 0) {
    const std::optional<std::u16string> directory = EnvValue("DULOMSGS");
    const std::optional<std::u16string> language = EnvValue("DULOLNG");
    if (!directory || !language) {
      LoadMessageFile(domain.c_str(), nullptr, nullptr);
      return defaultText;
    }
    const std::u16string path =
        qmos::FormatU16String(u"%s/%s.%s", directory->c_str(), domain.c_str(), language->c_str());
    index = LoadMessageFile(domain.c_str(), path.c_str(), language->c_str());
    if (index < 0) return defaultText;
  }

  std::FILE* stream = g_messageFiles[static_cast<std::size_t>(index)].stream;
  if (stream == nullptr) return defaultText;
  const char16_t* found = FindEntry(stream, number);
  return found != nullptr ? found : defaultText;
}

const char16_t* LookUpMessageFormat(const char16_t* id, const char16_t* defaultFormat) {
  const char16_t* text = LookUpMessageText(id, defaultFormat);
  if (text == defaultFormat) return text;
  return AreFormatConversionsCompatible(text, defaultFormat) ? text : defaultFormat;
}

bool LoadMessageLibrary(const char16_t* fileName) {
  const std::lock_guard<std::recursive_mutex> lock(g_catalogueMutex);
  if (g_messageLibrary != nullptr) {
    qmos::UnloadModule(g_messageLibrary);
    g_messageLibrary = nullptr;
  }
  g_messageFunction = nullptr;

  const char16_t* name = fileName != nullptr ? fileName : u"";
  g_messageLibrary = qmos::LoadModule(name);
  if (g_messageLibrary == nullptr) {
    const std::u16string text = qmos::LastModuleError();
    qmos::ShowMessage(qmos::FormatU16String(u"Error in loading resource DLL %s", name), text);
    return false;
  }
  g_messageFunction =
      reinterpret_cast<DuloOrGetTxtFunction>(qmos::ResolveSymbol(g_messageLibrary, "DuloOrGetTxt"));
  if (g_messageFunction == nullptr) {
    const std::u16string text = qmos::LastModuleError();
    qmos::ShowMessage(qmos::FormatU16String(u"No message function in DLL %s", name), text);
  }
  return true;
}

int LoadMessageFile(const char16_t* domain, const char16_t* path, const char16_t* language) {
  const std::lock_guard<std::recursive_mutex> lock(g_catalogueMutex);
  if (domain == nullptr) return -1;
  if (g_messageFiles.size() >= static_cast<std::size_t>(kMaxMessageFiles)) return -1;
  std::FILE* stream = nullptr;
  if (path != nullptr) {
    std::FILE* in = qmos::OpenFile(std::u16string_view(path), "rb");
    if (in == nullptr) {
      const std::string message =
          qmos::FormatNarrowString("Unable to read message file %S.\n", path);
      std::fputs(message.c_str(), stderr);
      std::fputs("\n", stderr);
      return -1;
    }
    stream = ReadMessageFile(in, domain, language);
    qmos::CloseFile(in);
    if (stream == nullptr) return -1;
  }
  g_messageFiles.push_back(MessageFile{domain, stream});
  return static_cast<int>(g_messageFiles.size() - 1);
}

void ReleaseMessageFiles() {
  const std::lock_guard<std::recursive_mutex> lock(g_catalogueMutex);
  // The temporary streams are closed too, so that loading and releasing
  // again and again does not run out of file handles.
  for (MessageFile& f : g_messageFiles) CloseStream(f.stream);
  g_messageFiles.clear();
}

void ReleaseMessageDescrambleTable() {
  const std::lock_guard<std::recursive_mutex> lock(g_catalogueMutex);
  g_inverseTable.clear();
  g_inverseTable.shrink_to_fit();
  g_inverseTableSize = 0;
}
