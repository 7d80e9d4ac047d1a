// Test textures for the sample cubes: pictures read from the test picture
// directory or generated checkers, each applied over a white material of its
// own, chained into one line style.
#include <cmath>
#include <string>
#include <vector>

#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmPicture.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureTransformation.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmos/File.h"
#include "tessellation/Qm3DTessData.h"

namespace {

// Holds the one directory that the setter, the getter and MakeTestTexture share. As a
// function-local static it is built on first use, so callers do not depend on the order of static
// initialization.
QmString& TestPictureDirectory() {
  static QmString directory;
  return directory;
}

// The whole file; false when it cannot be opened, its size cannot be read
// or it is empty.
bool ReadWholeFile(const std::u16string& path, QmTArray<unsigned char>& bytes) {
  std::FILE* f = qmos::OpenFile(std::u16string_view(path), "rb");
  if (!f) return false;
  bool ok = qmos::SeekFile(f, 0, SEEK_END) == 0;
  const int64_t size = ok ? qmos::TellFile(f) : -1;
  // The size must be between 1 and 2^31 - 1 bytes, and the position must return to the start
  // before reading, since the size was found by seeking to the end.
  ok = ok && size > 0 && size < (int64_t{1} << 31) && qmos::SeekFile(f, 0, SEEK_SET) == 0;
  if (ok) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
    // The file goes through a buffer so that a short read leaves bytes untouched; they are
    // appended once the full size has arrived.
    ok = qmos::ReadFile(f, buffer.data(), buffer.size()) == buffer.size();
    if (ok)
      for (unsigned char b : buffer) bytes.Append(b);
  }
  qmos::CloseFile(f);
  return ok;
}

// 32 x 32 pixels of bytesPerPixel bytes: the first colour in the quarters
// [0, 15]^2 and [17, 31]^2, the second everywhere else (row and column 16
// included).
void MakeChecker(uint32_t bytesPerPixel, QmTArray<unsigned char>& bytes) {
  // A pixel takes the first bytesPerPixel bytes of its colour. With one byte the checker is 128
  // against 0; with two it is 128, 128 against 0, 128.
  static constexpr unsigned char kFirst[4] = {128, 128, 0, 128};
  static constexpr unsigned char kSecond[4] = {0, 128, 128, 128};
  for (int row = 0; row < 32; ++row)
    for (int column = 0; column < 32; ++column) {
      const bool first = (row <= 15 && column <= 15) || (row >= 17 && column >= 17);
      for (uint32_t k = 0; k < bytesPerPixel; ++k) bytes.Append(first ? kFirst[k] : kSecond[k]);
    }
}

// A white generic material (emissive black) in the session: its index, or
// -1 without a session.
int32_t AddWhiteMaterial() {
  QmStepSession* session = GetGlobalSession();
  if (!session) return -1;
  const QmRgbColor white(1.0f, 1.0f, 1.0f), black(0.0f, 0.0f, 0.0f);
  QmCstPtr<QmMaterial> material(new QmMaterialGeneric(white, white, black, white, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f));
  const uint32_t index = session->m_oMaterials.AddMaterial(material);
  return index == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(index);
}

}  // namespace

void Qm3DTessData::SetTestPictureDirectory(const QmString& directory) { TestPictureDirectory() = directory; }

// The reference is to the shared string itself, so a later SetTestPictureDirectory changes what it
// shows.
const QmString& Qm3DTessData::GetTestPictureDirectory() { return TestPictureDirectory(); }

bool Qm3DTessData::MakeTestTexture(int32_t number, bool withTransformation, uint32_t applicationCode,
                                   QmCstPtr<QmTextureApplication>& out) {
  // Cleared first, so every return of false leaves out empty.
  out.Reset();
  uint32_t format = kQmPictureUnknown;
  // Both stay 0 for the picture files, whose formats carry their own size; the raw checker pixels
  // have no header and need 32 x 32 stated.
  uint32_t width = 0, height = 0;
  QmTArray<unsigned char> bytes;
  switch (number) {
    case 1:
    case 2:
    case 3: {
      static const char16_t* const kNames[3] = {u"texture1.bmp", u"texture2.png", u"texture3.jpg"};
      static constexpr uint32_t kFormats[3] = {kQmPictureBmp, kQmPicturePng, kQmPictureJpeg};
      const QmString& directory = TestPictureDirectory();
      // Numbers 1 to 3 need a directory to be set beforehand; the checkers 4 to 7 work without
      // one.
      if (directory.IsEmpty()) return false;
      std::u16string path(directory.GetText());
      path += u"\\";
      path += kNames[number - 1];
      if (!ReadWholeFile(path, bytes)) return false;
      format = kFormats[number - 1];
      break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
      static constexpr uint32_t kBytesPerPixel[4] = {3, 4, 1, 2};
      static constexpr uint32_t kFormats[4] = {kQmPictureRgb, kQmPictureRgba, kQmPictureGrey, kQmPictureGreyAlpha};
      // The tables are indexed from number 4: number 5 takes 4 bytes per pixel and the RGBA
      // format, 4096 bytes in total. Both tables must keep the same order.
      MakeChecker(kBytesPerPixel[number - 4], bytes);
      format = kFormats[number - 4];
      width = height = 32;
      break;
    }
    default:
      return false;
  }
  // The material is added after the picture bytes are at hand, so an unknown number or an
  // unreadable file adds nothing to the session.
  const int32_t material = AddWhiteMaterial();
  if (material < 0) return false;
  // Stays empty unless a transformation is asked for, and is passed on in either case.
  QmCstPtr<QmTextureTransformation> transformation;
  if (withTransformation)
    transformation = new QmTextureTransformation(0.5, 0.5, 0.0, 0.0, M_PI / 4.0, 1.0, 1.0, false, false);
  QmTextureApplication* made = nullptr;
  const int32_t status = CreateTextureApplicationFromPictureData(
      material, format, bytes, width, height, 2, 1, 0, QmCstPtr<QmCartesianTransformation3d>(), applicationCode,
      QmTArray<double>(), QmTArray<unsigned char>(), 1, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0.0, 3, 3,
      transformation, made);
  if (status != 0 || !made) return false;
  out = made;
  return true;
}

void Qm3DTessData::MakeTestTextureStyle(const QmTArray<int>& numbers, bool withTransformation, uint16_t& out) {
  // Set before the first return, so every failure reports 0xFFFF, the same value that makes
  // MakeSampleCube ask for a style.
  out = 0xFFFF;
  QmStepSession* session = GetGlobalSession();
  if (!session) return;
  std::vector<QmCstPtr<QmTextureApplication>> made;
  for (uint32_t i = 0; i < numbers.GetCount(); ++i) {
    QmCstPtr<QmTextureApplication> application;
    // The code depends on the textures made so far, not on the position in numbers. For 9, 4, 5
    // the unknown 9 is skipped, 4 becomes the first with code 1, and 5 gets code 64.
    if (MakeTestTexture(numbers[i], withTransformation, made.empty() ? 1u : 64u, application))
      made.push_back(application);
  }
  // Without this return, next would stay -1 and the style would be built on index 0xFFFFFFFF.
  if (made.empty()) return;
  // From the last to the first, so that the first heads the chain.
  int32_t next = -1;
  // An application needs the index of its successor, which exists only once the successor has been
  // added. For A, B: B gets -1 and is added, say at 7; A then gets 7 and is added, and its own
  // index ends up in next.
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    (*it)->SetNextTextureIndex(next);
    const uint32_t index = session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(it->Get()));
    if (index == 0xFFFFFFFFu) return;
    next = static_cast<int32_t>(index);
  }
  // Here next is the index of the first texture, so the style reaches the others through the
  // chain.
  const QmCategory1LineStyle style(static_cast<uint32_t>(next), true, QmTArray<float>(), 0.1f, 255, false);
  out = session->m_oLineStyles.AddLineStyle(style);
}
