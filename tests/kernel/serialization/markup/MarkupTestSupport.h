#pragma once
// Shared pieces of the markup record tests: the trace as text, writing a
// list of markups as native records or as PRC markups (with the leader and
// text tables first) and reading them back, and the seeds of the markup
// fuzz target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "markup/QmMarkup.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"

namespace markuptest {

using Markups = std::vector<QmCstPtr<QmMarkup>>;

// The failures traced so far, as "source:line" words.
inline std::string TraceText() {
  QmKGeomTraceEntry e[64];
  std::string t;
  const std::size_t n = QmKGeomGetTrace(e, 64);
  for (std::size_t i = 0; i < n; ++i) {
    for (const char16_t* c = e[i].source; *c != 0; ++c) t += static_cast<char>(*c);
    t += ":" + std::to_string(e[i].line) + " ";
  }
  return t;
}

// The tables, then every markup: native records (prc false) at the
// version, or PRC markups. kernelVersion 0 means the library's kernel
// version for PRC markups and none for native records. With
// dimensionTables the dimension format tables follow the leader and text
// tables. Each write must succeed.
inline gfxtest::Written WriteMarkups(const Markups& markups, uint32_t version, bool prc, uint32_t kernelVersion = 0,
                                     bool dimensionTables = false) {
  QmSerializationHelper writeData(version);
  if (kernelVersion != 0)
    writeData.GetOptions().m_uiKernelVersion = kernelVersion;
  else if (prc)
    writeData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  return gfxtest::Write(writeData, [&](QmSerialization& s) {
    for (const auto& m : markups) {
      if (prc)
        QmMarkupPRCStream::PrepareSerializationPRC(*m, s);
      else
        QmMarkupNativeStream::Prepare(*m, s);
    }
    ASSERT_EQ(prc ? writeData.GetLeaderTextTables().WritePRC(s) : writeData.GetLeaderTextTables().WriteNative(s), 1u);
    if (dimensionTables) {
      ASSERT_EQ(writeData.GetDimensionFormatTables().Write(s), 1u);
    }
    for (const auto& m : markups)
      ASSERT_EQ(prc ? QmMarkupPRCStream::SerializePRC(*m, s) : QmMarkupNativeStream::Write(*m, s), 1u)
          << m->GetType() << " " << TraceText();
    EXPECT_FALSE(s.HasError());
  });
}

// The read of what WriteMarkups wrote (the same versions and tables):
// count markups, none of them null (the kernel's own file for PRC markups). Empty on a failed read.
inline Markups ReadMarkups(const gfxtest::Written& w, uint32_t version, bool prc, std::size_t count,
                           uint32_t kernelVersion = 0, bool dimensionTables = false) {
  QmDeserializationHelper readData(version);
  if (kernelVersion != 0)
    readData.GetOptions().m_uiKernelVersion = kernelVersion;
  else if (prc)
    readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
  if (prc) readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  Markups back;
  const int ok = gfxtest::Read(w, readData, [&](QmDeserialization& r) {
    if (!(prc ? readData.GetLeaderTextTables().ReadPRC(r) : readData.GetLeaderTextTables().ReadNative(r))) return 0;
    if (dimensionTables && !readData.GetDimensionFormatTables().Read(r)) return 0;
    for (std::size_t i = 0; i < count; ++i) {
      QmCstPtr<QmMarkup> m;
      if (!(prc ? QmMarkupPRCStream::ReadPRCMarkup(r, m) : QmMarkupNativeStream::ReadNativeMarkup(r, m)) ||
          m.Get() == nullptr)
        return 0;
      back.push_back(m);
    }
    return 1;
  });
  EXPECT_EQ(ok, 1) << TraceText();
  if (ok != 1) back.clear();
  return back;
}

// Writing the markup as a native record at the version (and kernel
// version, 0 for none) fails with an error: what the stream cannot carry
// is refused, never dropped.
inline void ExpectNativeWriteRefused(QmMarkup& markup, uint32_t version, uint32_t kernelVersion = 0) {
  QmSerializationHelper writeData(version);
  if (kernelVersion != 0) writeData.GetOptions().m_uiKernelVersion = kernelVersion;
  gfxtest::Write(writeData, [&](QmSerialization& s) {
    EXPECT_EQ(QmMarkupNativeStream::Write(markup, s), 0u);
    EXPECT_TRUE(s.HasError());
  });
}

// The same for markups[index] written among the others, after the pre-pass
// of all and the tables (as WriteMarkups does): the markups before it
// write, it is refused with an error.
inline void ExpectNativeWriteRefusedAmong(const Markups& markups, std::size_t index, uint32_t version,
                                          uint32_t kernelVersion = 0, bool dimensionTables = false) {
  QmSerializationHelper writeData(version);
  if (kernelVersion != 0) writeData.GetOptions().m_uiKernelVersion = kernelVersion;
  gfxtest::Write(
      writeData,
      [&](QmSerialization& s) {
        for (const auto& m : markups) QmMarkupNativeStream::Prepare(*m, s);
        ASSERT_EQ(writeData.GetLeaderTextTables().WriteNative(s), 1u);
        if (dimensionTables) {
          ASSERT_EQ(writeData.GetDimensionFormatTables().Write(s), 1u);
        }
        for (std::size_t i = 0; i < index; ++i) ASSERT_EQ(QmMarkupNativeStream::Write(*markups[i], s), 1u) << i;
        EXPECT_EQ(QmMarkupNativeStream::Write(*markups[index], s), 0u);
        EXPECT_TRUE(s.HasError());
      },
      false);
}

// A damaged record: what write puts down at the version (without the
// writer's checks) makes read answer 0 with a read error.
template <class ReadFn>
void ExpectReadFails(uint32_t version, const std::function<void(QmSerialization&)>& write, const ReadFn& read) {
  QmSerializationHelper data(version);
  const gfxtest::Written bad = gfxtest::Write(data, write, false);
  QmDeserializationHelper readData(version);
  gfxtest::Reader reader(bad, readData);
  EXPECT_EQ(read(reader.reader), 0);
  EXPECT_NE(reader.reader.GetError(), 0u);
}

// With QM_MARKUP_FUZZ_SEEDS naming a folder, the records the markup tests
// write become seeds of the markup fuzz target there: the picking byte
// (reader and version index), then the bytes.
inline void KeepAsSeed(const gfxtest::Written& w, uint8_t pick, const std::string& name) {
  const char* folder = std::getenv("QM_MARKUP_FUZZ_SEEDS");
  if (folder == nullptr || *folder == 0) return;
  std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
  out.put(static_cast<char>(pick));
  out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
}

}  // namespace markuptest
