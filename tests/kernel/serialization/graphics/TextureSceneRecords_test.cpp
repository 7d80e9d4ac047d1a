// Pictures with their bytes in the uncompressed files, texture
// definitions, mapping types, texture transformations and applications,
// the Cartesian transformation content, lights, cameras and scene display
// parameters in PRC.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "graphic/QmCamera.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmLight.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmSpotLight.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureTransformation.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDeflater.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/prc/QmCartesianTransformationContent.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmGraphicsBaseContent.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/graphics/QmSceneStream.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/graphics/QmTextureStream.h"
#include "transformation/QmMatrix.h"

namespace {

using gfxtest::RoundTrip;
using gfxtest::SessionTest;

// The PRC version the tests write and read at unless a case names another. It sits exactly on the
// 8137 boundary, the first version at which the scene's second flag has a field, and above 8030,
// where lights gain their intensity. Lowering it would turn the scene round trip's second pass
// into another refusal case.
constexpr uint32_t kCurrent = 8137;

// The file's colour table (the written colours) entered into the session
// and mapped as the reader of the globals does.
void HandOverColours(QmSerializationHelper& writeData, QmDeserializationHelper& readData) {
  // Colour indexes count components, not colours, so colour k starts at 3 * k. File order has to
  // be kept, because the place of an entry in the map is the index the records use.
  const QmRgbColors& written = writeData.GetGraphicsTables().m_oColours;
  QmRgbColors& colours = GetGlobalSession()->m_oColors;
  for (uint32_t k = 0; k < written.GetCount(); ++k) {
    float rgb[3];
    ASSERT_TRUE(written.GetColor(3 * k, rgb));
    const uint32_t s = colours.AddColorComponents(rgb);
    // Each colour fills three map entries. If the second file colour (k = 1) lands at session
    // index 9, then file positions 3, 4 and 5 map to 9, 10 and 11. Appending one entry per colour
    // would shift all later colours.
    for (uint32_t c = 0; c < 3; ++c) readData.GetIndexMaps().Append(QmFileIndexMaps::kColours, static_cast<int32_t>(s + c));
  }
}

// The two fixtures add nothing to SessionTest and only split the tests into a texture suite and a
// scene suite. Both need the running session, as colours, styles and index maps refer to its
// tables.
class TextureRecordTest : public SessionTest {};
class SceneRecordTest : public SessionTest {};

// Builds a picture from exactly the values given. The byte count is not compared with width,
// height and format, which lets the tests make bitmaps that are too short for their size.
QmCstPtr<QmPicture> MakePicture(uint32_t format, std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
  QmCstPtr<QmPicture> p(new QmPicture());
  p->m_uiFormat = format;
  p->m_aucData.SetSize(static_cast<uint32_t>(bytes.size()));
  // An empty vector may return a null data pointer, and memcpy must not be given null even for
  // zero bytes.
  if (!bytes.empty()) std::memcpy(p->m_aucData.GetData(), bytes.data(), bytes.size());
  p->m_uiWidth = width;
  p->m_uiHeight = height;
  return p;
}

// Deflates through the kernel's own deflater. The output buffer is allocated by the callee, so it
// is copied into a vector and then released with QmKGeomFree; a return of 0 from Deflate means
// success.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes) {
  uint8_t* out = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(QmgDeflater::Deflate(bytes.data(), static_cast<uint32_t>(bytes.size()), &out, &count), 0u);
  std::vector<uint8_t> result(out, out + count);
  QmKGeomFree(out);
  return result;
}

// Copies the picture's data into a vector so that gtest compares contents and length together and
// can print both on a mismatch.
std::vector<uint8_t> Bytes(const QmPicture& p) {
  return std::vector<uint8_t>(p.m_aucData.GetData(), p.m_aucData.GetData() + p.m_aucData.GetCount());
}

// Writes the pictures (pre-pass, then records) and hands the registered
// files to the read data as the globals section does: raw bitmaps deflated.
struct PictureFile {
  // Holds the pictures in record order. When a record fails, the ones read before it remain here
  // and result is 0, so tests assert on result before they index into this vector.
  std::vector<QmCstPtr<QmPicture>> read;
  int result = 0;
};

// Runs the whole path a picture takes: registration, records, transfer of the files, and reading.
// The caller can ask for the number of files, which shows whether pictures with the same pixel
// array were merged.
PictureFile WriteAndReadPictures(const std::vector<QmCstPtr<QmPicture>>& pictures, size_t* fileCount = nullptr) {
  QmSerializationHelper writeData(kCurrent);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    // All pictures are registered before the first record is written, since a record only names
    // its file and the file list is filled by this pre-pass.
    for (const auto& p : pictures) QmTextureStream::PrepareSerializationPRC(*p, w);
    for (const auto& p : pictures) QmTextureStream::SerializePRC(*p, w);
  });
  QmDeserializationHelper readData(kCurrent);
  // The files are passed on in the order they were registered, as the records refer to them by
  // place in this list.
  for (const auto& f : writeData.GetGraphicsTables().m_aPictureFiles) {
    std::vector<uint8_t> bytes(f.m_pData->GetData(), f.m_pData->GetData() + f.m_pData->GetCount());
    QmDeserializationHelper::UncompressedFile file;
    // Only raw pixel data is deflated. Encoded formats such as PNG go over unchanged, and a raw
    // file without bytes stays empty instead of becoming a deflate stream of nothing.
    file.m_aBytes = f.m_bRaw && !bytes.empty() ? Deflated(bytes) : bytes;
    readData.GetUncompressedFiles().push_back(file);
  }
  if (fileCount != nullptr) *fileCount = readData.GetUncompressedFiles().size();
  PictureFile out;
  out.result = gfxtest::Read(written, readData, [&](QmDeserialization& r) {
    for (size_t k = 0; k < pictures.size(); ++k) {
      uint32_t type = 0;
      // The type tag in front of a record is read here because DeserializePRC starts after it. A
      // wrong tag ends the read with 0, since the stream position could no longer be relied on for
      // the next picture.
      if (!r.ReadUnsignedInteger(&type) || type != kQmPrcTypePicture) return 0;
      QmCstPtr<QmPicture> p(new QmPicture());
      if (!QmTextureStream::DeserializePRC(*p, r)) return 0;
      out.read.push_back(p);
    }
    return 1;
  });
  return out;
}

TEST_F(TextureRecordTest, PicturesKeepTheirBytesUndecodedAndRawBitmapsTravelDeflated) {
  // An encoded file's bytes are carried as they are, never decoded.
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3, 4};
  // Twelve bytes are exactly what 2 x 2 pixels of three components need, so the raw picture passes
  // the reader's size check.
  const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The bytes are a PNG signature followed by four arbitrary values, so no decoder could get an
  // image from them. The 7 x 9 size can therefore only come from the record itself.
  auto encoded = MakePicture(kQmPicturePng, png, 7, 9);
  encoded->SetName(QmString(u"logo"));
  auto raw = MakePicture(kQmPictureRgb, rgb, 2, 2);
  // A picture written twice names one file from both records.
  size_t files = 0;
  // Three records are written from two distinct pixel arrays, which is why two files but three
  // pictures are expected below.
  PictureFile out = WriteAndReadPictures({encoded, raw, raw}, &files);
  ASSERT_EQ(out.result, 1);
  EXPECT_EQ(files, 2u) << "one file per pixel array and form";
  ASSERT_EQ(out.read.size(), 3u);
  EXPECT_EQ(out.read[0]->m_uiFormat, kQmPicturePng);
  EXPECT_EQ(Bytes(*out.read[0]), png);
  EXPECT_EQ(out.read[0]->m_uiWidth, 7u);
  EXPECT_EQ(out.read[0]->m_uiHeight, 9u);
  EXPECT_EQ(std::u16string(out.read[0]->GetName()), u"logo");
  EXPECT_EQ(out.read[1]->m_uiFormat, kQmPictureRgb);
  EXPECT_EQ(Bytes(*out.read[1]), rgb) << "inflated back";
  EXPECT_EQ(Bytes(*out.read[2]), rgb) << "the raw file stays with the read data for the next picture";
}

// Every record that names a file gets its bytes, whichever record comes
// first and whatever the form.
TEST_F(TextureRecordTest, TwoRecordsNamingOneFileBothKeepTheBytes) {
  // The raw cases carry exactly the bytes their size needs: RGB 2 x 1 x 3 = 6 and grey 2 x 2 x 1 =
  // 4. The encoded cases have sizes unrelated to their byte counts, as those are not checked
  // against each other.
  struct Case {
    const char* name;
    uint32_t format;
    std::vector<uint8_t> bytes;
    uint32_t width, height;
  } cases[] = {
      {"PNG", kQmPicturePng, {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 7, 7}, 3, 3},
      {"JPEG", kQmPictureJpeg, {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}, 5, 1},
      {"raw RGB", kQmPictureRgb, {1, 2, 3, 4, 5, 6}, 2, 1},
      {"raw grey", kQmPictureGrey, {9, 8, 7, 6}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = MakePicture(c.format, c.bytes, c.width, c.height);
    size_t files = 0;
    // With three records on one file, a reader that moved the bytes into the first picture would
    // leave the second and third empty. The loop below compares the bytes of each one to rule that
    // out.
    PictureFile out = WriteAndReadPictures({picture, picture, picture}, &files);
    ASSERT_EQ(out.result, 1);
    EXPECT_EQ(files, 1u);
    ASSERT_EQ(out.read.size(), 3u);
    for (const auto& read : out.read) {
      EXPECT_EQ(read->m_uiFormat, c.format);
      EXPECT_EQ(Bytes(*read), c.bytes);
    }
  }
}

// Records that all name one large file get copies of it until the copies
// of the read reach their bound; the record past it fails for want of
// memory instead of claiming memory without end.
TEST_F(TextureRecordTest, ManyRecordsNamingOneLargeFileEndWithAStatus) {
  // One file is 1 MiB, so the 400 records below would ask for 400 MiB in copies although the
  // stream itself stores the bytes only once.
  const uint32_t size = 1u << 20;
  std::vector<uint8_t> bytes(size, 0x5A);
  bytes[0] = 0x89;
  auto picture = MakePicture(kQmPicturePng, bytes, 64, 64);
  constexpr int kRecords = 400;
  QmSerializationHelper writeData(kCurrent);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmTextureStream::PrepareSerializationPRC(*picture, w);
    // The file is registered once and then named by each record, so the records stay small and the
    // cost arises only while reading.
    for (int k = 0; k < kRecords; ++k) QmTextureStream::SerializePRC(*picture, w);
  }, false);
  QmDeserializationHelper readData(kCurrent);
  QmDeserializationHelper::UncompressedFile file;
  file.m_aBytes = bytes;
  // The bytes are handed over without deflating, since a PNG is an encoded form and is carried as
  // it is.
  readData.GetUncompressedFiles().push_back(file);
  gfxtest::Reader held(written, readData);
  int read = 0;
  // Counts the pictures that were read in full. Each picture lives for one pass only, so the test
  // holds no more than one at a time and the bound is met by the sum of copies made, not by what
  // is still in use.
  for (; read < kRecords; ++read) {
    uint32_t type = 0;
    ASSERT_TRUE(held.reader.ReadUnsignedInteger(&type));
    ASSERT_EQ(type, kQmPrcTypePicture);
    QmCstPtr<QmPicture> p(new QmPicture());
    if (!QmTextureStream::DeserializePRC(*p, held.reader)) break;
    // A picture that is accepted must be complete; reaching the bound may not show up as a
    // shortened copy.
    ASSERT_EQ(p->m_aucData.GetCount(), size);
  }
  // The two limits leave the exact bound open: it must let more than 100 copies of 1 MiB through
  // and stop before the 400th. Changing the bound within that span does not break this test.
  EXPECT_GT(read, 100) << "a file shared by many pictures reads";
  EXPECT_LT(read, kRecords);
  EXPECT_EQ(held.reader.GetError(), kQmgStreamNoMemory);
}

TEST_F(TextureRecordTest, PictureFormatsOutsideThePRCRangeReadAsUnknown) {
  // These formats do not fail the write or the read; the record comes back with its format reduced
  // to unknown. Each pass uses its own write data, so no file from an earlier format remains in
  // the list.
  for (uint32_t format : {kQmPictureBmp, kQmPictureTiff, kQmPictureTga, kQmPicturePsd}) {
    SCOPED_TRACE(format);
    PictureFile out = WriteAndReadPictures({MakePicture(format, {1, 2, 3}, 1, 1)});
    ASSERT_EQ(out.result, 1);
    EXPECT_EQ(out.read[0]->m_uiFormat, kQmPictureUnknown);
  }
}

TEST_F(TextureRecordTest, RawBitmapsShorterThanTheirSizeAreRefused) {
  // The bytes needed are width x height x components. RGB at 1 x 2 needs 6 and has 5, so it is
  // refused; RGBA at 1 x 1 needs 4 and has 4. Grey at 0x10000 x 0x10000 needs 2^32 bytes, which
  // would wrap to 0 in 32 bits and make the single byte look sufficient, so the product has to be
  // formed in a wider type or checked for overflow.
  struct Case {
    uint32_t format;
    std::vector<uint8_t> bytes;
    uint32_t width, height;
    bool accepted;
  } cases[] = {
      {kQmPictureRgb, {1, 2, 3, 4, 5}, 1, 2, false},             // 6 bytes needed
      {kQmPictureRgba, {1, 2, 3, 4}, 1, 1, true},
      {kQmPictureGrey, {1}, 0x10000, 0x10000, false},           // the size overflows 32 bits
      {kQmPictureGreyAlpha, {}, 0, 5, true},                     // empty and no pixels
      {kQmPictureJpeg, {}, 4, 4, true},                          // encoded: empty bytes accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Not registered in the pre-pass: written with file 0 when empty.
    QmSerializationHelper writeData(kCurrent);
    auto picture = MakePicture(c.format, c.bytes, c.width, c.height);
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      // An empty picture skips the pre-pass so that its record has no file to point to, which is
      // the form the reader must accept for a bitmap without pixels and for an encoded picture
      // without bytes.
      if (!c.bytes.empty()) QmTextureStream::PrepareSerializationPRC(*picture, w);
      QmTextureStream::SerializePRC(*picture, w);
    });
    QmDeserializationHelper readData(kCurrent);
    for (const auto& f : writeData.GetGraphicsTables().m_aPictureFiles) {
      QmDeserializationHelper::UncompressedFile file;
      // All files are deflated here without looking at the raw mark, which holds for this table
      // because the only encoded case has no bytes and registers no file. A new encoded case with
      // bytes would need the distinction made in WriteAndReadPictures.
      file.m_aBytes = Deflated(std::vector<uint8_t>(f.m_pData->GetData(), f.m_pData->GetData() + f.m_pData->GetCount()));
      readData.GetUncompressedFiles().push_back(file);
    }
    gfxtest::Reader held(written, readData);
    uint32_t type = 0;
    ASSERT_TRUE(held.reader.ReadUnsignedInteger(&type));
    QmPicture in;
    EXPECT_EQ(QmTextureStream::DeserializePRC(in, held.reader) != 0, c.accepted);
    // The error code matters as well as the refusal: a bitmap that is too short is corrupt data
    // and must not be reported as a lack of memory.
    if (!c.accepted) {
      EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
    }
  }
}

// Fills the definition with values that differ from the defaults, so that a field the writer or
// reader drops shows up in the comparison. The dimension is left to the caller, as it decides
// which wrapping modes are stored.
QmTextureDefinition FullDefinition(uint8_t dimension) {
  QmTextureDefinition t;
  t.SetName(QmString(u"wood"));
  t.m_iPictureIndex = 1;
  t.m_ucDimension = dimension;
  auto* op = new QmMappingOperator();
  op->m_uiOperator = 4;
  // The mapping object and the transformation below are created with new and handed to the
  // definition; this function keeps no pointer that it would have to delete.
  t.SetMappingObject(op);
  t.m_uiMappingAttributes = 3;
  t.m_adMappingAttributesIntensities.Append(0.5);
  t.m_adMappingAttributesIntensities.Append(0.25);
  // The value 21 is chosen because its meaning depends on the version: a stream below 8030 gives
  // 15 for it. The 7 beside it is an ordinary second entry.
  t.m_aucMappingAttributesComponents.Append(21);
  t.m_aucMappingAttributesComponents.Append(7);
  t.m_uiTextureFunction = 3;
  for (int k = 0; k < 4; ++k) t.m_adBlendColor[k] = 0.1 * (k + 1);
  // The blend values form two pairs of source and destination. The first pair is in use (4 and
  // 11), while the second has source 0 and so takes the short form in the stream.
  t.m_auiBlendParameters[0] = 4;
  t.m_auiBlendParameters[1] = 11;
  t.m_auiBlendParameters[2] = 0;  // no destination follows
  t.m_auiBlendParameters[3] = 0;
  t.m_ucApplyingMode = 2;
  t.m_uiAlphaTestFunction = 8;
  t.m_dAlphaTestReference = 0.5;
  // Three different modes make a mix-up of S, T and R visible, and none of them is 1, the value
  // read back for a direction the dimension does not have.
  t.m_uiWrappingModeS = 2;
  t.m_uiWrappingModeT = 5;
  t.m_uiWrappingModeR = 3;
  auto* transformation = new QmTextureTransformation(0.5, 0.25, 0.0, 0.0, 0.3, 2.0, 3.0, true, false);
  t.SetTextureTransformation(transformation);
  return t;
}

// Consumes the type tag and reads the definition behind it. A missing or different tag gives 0,
// the same result as a failed record, so callers need only one check.
int ReadDefinition(QmDeserialization& r, QmTextureDefinition& in) {
  uint32_t type = 0;
  return r.ReadUnsignedInteger(&type) && type == kQmPrcTypeTextureDefinition ? QmTextureStream::DeserializePRC(in, r)
                                                                             : 0;
}

TEST_F(TextureRecordTest, TextureDefinitionsRoundTripWithTheirMappingAndTransformation) {
  // At the current version the three dimensions vary which wrapping modes are stored. The row at
  // 8000 covers the older component code, where the 21 from FullDefinition comes back as 15.
  struct Case {
    uint32_t version;
    uint8_t dimension;
    uint8_t firstComponent;  // 21 meant 15 before 8030
  } cases[] = {{kCurrent, 2, 21}, {kCurrent, 3, 21}, {kCurrent, 1, 21}, {8000, 2, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << int{c.dimension});
    const QmTextureDefinition out = FullDefinition(c.dimension);
    QmSerializationHelper writeData(c.version);
    QmDeserializationHelper readData(c.version);
    // File picture 1 is session picture 6.
    for (int32_t s : {5, 6}) readData.GetIndexMaps().Append(QmFileIndexMaps::kPictures, s);
    QmTextureDefinition in;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { QmTextureStream::SerializePRC(out, w); }),
                            readData, [&](QmDeserialization& r) { return ReadDefinition(r, in); }),
              1);
    EXPECT_EQ(in.m_iPictureIndex, 6);
    EXPECT_EQ(std::u16string(in.GetName()), u"wood");
    ASSERT_NE(in.GetMappingObject(), nullptr);
    EXPECT_TRUE(in.GetMappingObject()->IsEqual(*out.GetMappingObject()));
    ASSERT_NE(in.GetTextureTransformation(), nullptr);
    EXPECT_TRUE(in.GetTextureTransformation()->IsEqual(*out.GetTextureTransformation(), 1e-12));
    EXPECT_EQ(in.m_aucMappingAttributesComponents[0], c.firstComponent);
    EXPECT_EQ(in.m_uiWrappingModeS, 2u);
    EXPECT_EQ(in.m_uiWrappingModeT, c.dimension > 1 ? 5u : 1u) << "T exists from dimension 2";
    EXPECT_EQ(in.m_uiWrappingModeR, c.dimension > 2 ? 3u : 1u) << "R exists from dimension 3";
    // The expected value starts as a copy of the source and takes over only the differences that
    // are allowed: the mapped picture index, the component code and the T mode, which is 5 in the
    // source but reads as 1 for dimension 1. The full comparison then covers the fields not
    // checked one by one above.
    QmTextureDefinition expected(out);
    expected.m_iPictureIndex = 6;
    expected.m_aucMappingAttributesComponents[0] = c.firstComponent;
    expected.m_uiWrappingModeT = in.m_uiWrappingModeT;
    EXPECT_TRUE(in.IsEqual(expected, true));
  }
}

TEST_F(TextureRecordTest, EnumeratedValuesOutOfRangeReadAsZeroAndKeepTheStreamAligned) {
  QmTextureDefinition out = FullDefinition(2);
  out.SetTextureTransformation(nullptr);
  out.SetMappingObject(new QmMappingType(7));  // a code above 3: a plain mapping type 0
  out.m_uiTextureFunction = 9;
  // Each value is judged by itself: 14, 3 and 40 become 0 while the 2 between them is kept. The
  // presence of a destination depends on the stored source, so the reader must decide with the 14
  // from the stream and not with the 0 it turns into; otherwise it would leave the 3 unread and
  // take it for the next field.
  out.m_auiBlendParameters[0] = 14;
  out.m_auiBlendParameters[1] = 3;
  out.m_auiBlendParameters[2] = 2;
  out.m_auiBlendParameters[3] = 40;
  out.m_uiAlphaTestFunction = 12;
  out.m_uiWrappingModeS = 6;
  QmTextureDefinition in;
  ASSERT_EQ(RoundTrip(
                kCurrent, [&](QmSerialization& w) { QmTextureStream::SerializePRC(out, w); },
                [&](QmDeserialization& r) { return ReadDefinition(r, in); }),
            1);
  ASSERT_NE(in.GetMappingObject(), nullptr);
  EXPECT_EQ(in.GetMappingObject()->GetMappingType(), 0u);
  EXPECT_EQ(in.m_uiTextureFunction, 0u);
  EXPECT_EQ(in.m_auiBlendParameters[0], 0u);
  EXPECT_EQ(in.m_auiBlendParameters[1], 0u);
  EXPECT_EQ(in.m_auiBlendParameters[2], 2u);
  EXPECT_EQ(in.m_auiBlendParameters[3], 0u);
  EXPECT_EQ(in.m_uiAlphaTestFunction, 0u);
  EXPECT_EQ(in.m_uiWrappingModeS, 0u);
  // The reading side has no picture map here, so index 1 from FullDefinition has nothing to refer
  // to and becomes -1 instead of being passed on as a session index.
  EXPECT_EQ(in.m_iPictureIndex, -1) << "a picture outside the read data's map";
}

TEST_F(TextureRecordTest, MappingOperatorValuesFollowTheKernelVersion) {
  // The accepted range differs between the two kernel versions. At 22297 the value 4 is kept and 7
  // reads as 0; at 22000 the value 3 is kept and 6 reads as 0.
  struct Case {
    uint32_t kernelVersion;
    uint32_t value, readBack;
  } cases[] = {{22297, 0, 0}, {22297, 4, 4}, {22297, 7, 0}, {22000, 3, 3}, {22000, 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kernelVersion << " " << c.value);
    QmSerializationHelper writeData(kCurrent);
    // The kernel version is an option of the write data and the read data, not something these
    // short streams carry, so both sides have to be given the same one.
    writeData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    QmDeserializationHelper readData(kCurrent);
    readData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    QmMappingOperator op;
    op.m_uiOperator = c.value;
    QmCstPtr<QmMappingType> in;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { QmTextureStream::SerializePRC(&op, w); }),
                            readData, [&](QmDeserialization& r) { return QmTextureStream::ReadPRCMappingType(r, in); }),
              1);
    // ReadPRCMappingType chooses the class to create. The cast checks that an operator comes back
    // as an operator even when its value was reset to 0, and not as a plain mapping type.
    const auto* read = dynamic_cast<const QmMappingOperator*>(in.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOperator(), c.readBack);
  }
}

// Takes the sixteen elements column by column, so the translation stands at 12, 13 and 14 and the
// homogeneous row at 3, 7, 11 and 15. The loop does not check the length: the list must hold
// exactly 16 values.
QmMatrix Matrix(std::initializer_list<double> columnMajor) {
  double m[16];
  size_t k = 0;
  for (double v : columnMajor) m[k++] = v;
  return QmMatrix(m);
}

TEST(CartesianTransformationContent, MatricesOfEveryBehaviourRoundTrip) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  // Each matrix calls for a different set of behaviour flags. In the uniform scale the axes of the
  // rotation are all multiplied by 2, whereas the non-uniform one has factors 2, 3 and 4. The
  // homogeneous case fills elements 3, 7 and 11 and sets element 15 to 2. The 2D cases keep the Z
  // axis at 0, 0, 1 and the Z translation at 0, which is what a 2D form requires.
  struct Case {
    const char* name;
    bool twoD;
    QmMatrix matrix;
  } cases[] = {
      {"identity", false, QmMatrix()},
      {"translation", false, Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1})},
      {"rotation", false, Matrix({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
      {"uniform scale", false, Matrix({2 * c, 2 * s, 0, 0, -2 * s, 2 * c, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})},
      {"non-uniform scale", false, Matrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})},
      {"mirror", false, Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1})},
      {"homogeneous", false, Matrix({1, 0, 0, 0.5, 0, 1, 0, 0.25, 0, 0, 1, 0.125, 0, 0, 0, 2})},
      {"2D rotation", true, Matrix({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 7, 8, 0, 1})},
      {"2D scale", true, Matrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
      {"2D mirror", true, Matrix({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QmSerializationHelper writeData(kCurrent);
    QmDeserializationHelper readData(kCurrent);
    QmMatrix in;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData,
                                           [&](QmSerialization& w) {
                                             EXPECT_EQ(QmCartesianTransformationContent::WriteCartesianTransformationContent(
                                                           k.matrix, w, k.twoD),
                                                       1);
                                           }),
                            readData,
                            [&](QmDeserialization& r) {
                              // The reader is told whether the form is 2D and must get the same
                              // flag as the writer. Both flips are off, so the matrix has to come
                              // back unchanged.
                              return QmCartesianTransformationContent::ReadCartesianTransformationContent(
                                  in, r, k.twoD, false, false);
                            }),
              1);
    // The comparison has a small tolerance because axes and scale factors may be stored apart, and
    // putting them together again can round in the last digits.
    EXPECT_TRUE(in.IsEqualWithin(k.matrix, 1e-12));
  }
}

TEST(CartesianTransformationContent, FlipsNullAxesAndMirroredSkewAreHandled) {
  // Flip S negates the S scale of a 2D non-uniform scale.
  QmSerializationHelper writeData(kCurrent);
  // Elements 0 and 5 hold the S and T factors, here 2 and 3, so it is easy to see which of them a
  // flip has touched.
  const QmMatrix scale = Matrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmCartesianTransformationContent::WriteCartesianTransformationContent(scale, w, true);
  });
  QmDeserializationHelper readData(kCurrent);
  QmMatrix flipped;
  ASSERT_EQ(gfxtest::Read(written, readData,
                          [&](QmDeserialization& r) {
                            // The flip is an argument of the read and not part of the stream: the
                            // same record would give 2 without it. With S flipped, element 0
                            // becomes -2 and element 5 stays 3.
                            return QmCartesianTransformationContent::ReadCartesianTransformationContent(flipped, r, true,
                                                                                                       true, false);
                          }),
            1);
  EXPECT_DOUBLE_EQ(flipped[0], -2.0);
  EXPECT_DOUBLE_EQ(flipped[5], 3.0);
  // A null axis cannot be written; a 3D matrix has no 2D form.
  QmSerializationHelper other(kCurrent);
  // The first matrix has a zero X axis, which leaves no direction to store. The second is an
  // identity with a Z translation of 5, which the 2D form would lose without notice. Both must
  // return 0 rather than write something that reads back differently.
  gfxtest::Write(other, [](QmSerialization& w) {
    EXPECT_EQ(QmCartesianTransformationContent::WriteCartesianTransformationContent(
                  Matrix({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), w, false),
              0);
    EXPECT_EQ(QmCartesianTransformationContent::WriteCartesianTransformationContent(
                  Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}), w, true),
              0);
  });
  // Mirror with non-orthogonal axes is corrupt data.
  const auto mirrored = gfxtest::Write(other, [](QmSerialization& w) {
    // The record is written by hand because the combination of flags is what is being tested. The
    // nine doubles are the three axes of an identity, with ones at places 0, 4 and 8, so the
    // refusal cannot come from the numbers.
    w.WriteCharacter(static_cast<char>(kQmBehaviourMirror | kQmBehaviourNonOrthogonal));
    for (int k = 0; k < 9; ++k) w.WriteDouble(k == 0 || k == 4 || k == 8 ? 1.0 : 0.0);
  });
  QmDeserializationHelper mirrorData(kCurrent);
  gfxtest::Reader held(mirrored, mirrorData);
  QmMatrix m;
  EXPECT_EQ(QmCartesianTransformationContent::ReadCartesianTransformationContent(m, held.reader, false, false, false), 0);
  EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
}

TEST_F(TextureRecordTest, TextureApplicationsRoundTrip) {
  // The constructor argument is the supporting material. It and the next texture are positions
  // among the file's materials and come back as written; only the definition index goes through
  // the map.
  QmTextureApplication out(4);
  out.SetName(QmString(u"decal"));
  out.m_iTextureDefinitionIndex = 1;
  out.m_iNextTextureIndex = 2;
  out.m_iUVCoordinatesIndex = 0;
  QmSerializationHelper writeData(kCurrent);
  QmDeserializationHelper readData(kCurrent);
  // File definition 0 is session definition 30 and file definition 1 is 31, so the index 1 written
  // above is expected back as 31.
  for (int32_t s : {30, 31}) readData.GetIndexMaps().Append(QmFileIndexMaps::kTextureDefinitions, s);
  QmCstPtr<QmMaterial> in;
  ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { QmMaterialStream::SerializeAnyPRC(out, w); }),
                          readData, [&](QmDeserialization& r) { return QmMaterialStream::ReadPRCMaterial(r, in); }),
            1);
  const auto* a = dynamic_cast<const QmTextureApplication*>(in.Get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::u16string(a->GetName()), u"decal");
  EXPECT_EQ(a->m_iSupportingMaterialIndex, 4) << "a file position, mapped by the globals section";
  EXPECT_EQ(a->m_iTextureDefinitionIndex, 31);
  EXPECT_EQ(a->m_iNextTextureIndex, 2);
  EXPECT_EQ(a->m_iUVCoordinatesIndex, 0);
}

// ---- lights, cameras, scenes ---------------------------------------------------------------

TEST_F(SceneRecordTest, EachLightKindRoundTripsWithItsLevels) {
  const double where[3] = {1, 2, 3}, towards[3] = {0, 0, -1};
  // Four different colours let a swap of the ambient, diffuse and specular levels show up in the
  // comparison. The spot light uses one colour three times, which covers a colour named more than
  // once by the same record.
  const uint32_t c0 = session->m_oColors.AddColor(0.1f, 0.2f, 0.3f);
  const uint32_t c1 = session->m_oColors.AddColor(0.4f, 0.5f, 0.6f);
  const uint32_t c2 = session->m_oColors.AddColor(0.7f, 0.8f, 0.9f);
  const uint32_t c3 = session->m_oColors.AddColor(1.0f, 0.0f, 0.5f);
  QmLight ambient(c1, c2, c3);
  // The missing specular colour must survive as missing and must not turn into the first colour of
  // the table.
  QmPointLight point(c0, c1, kQmNoColour, where, 0.5, 0.25, 0.125);
  QmSpotLight spot(c1, c1, c1, towards, 0.7, 2.0);
  // The constructor call gives no location, so one coordinate is set afterwards to have something
  // other than the default to compare.
  spot.m_adLocation[0] = 5;
  QmDirectionalLight directional(c2, c0, c1, towards, 0.8);
  // The two versions lie on either side of 8030, from which a directional light stores its
  // intensity. The other three kinds have to round-trip at both.
  for (uint32_t version : {8000u, kCurrent})
    for (const QmLight* light : std::initializer_list<const QmLight*>{&ambient, &point, &spot, &directional}) {
      SCOPED_TRACE(testing::Message() << version << " " << light->GetLightType());
      QmCstPtr<QmLight> in;
      QmSerializationHelper writeData(version);
      if (light == &directional && version < 8030) {
        // Older streams carry no intensity (their readers take 1): another
        // one is refused.
        gfxtest::Write(writeData, [&](QmSerialization& w) {
          EXPECT_EQ(QmSceneStream::SerializePRC(*light, w), 0u);
          EXPECT_TRUE(w.HasError());
        });
        continue;
      }
      QmDeserializationHelper readData(version);
      const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) { QmSceneStream::SerializePRC(*light, w); });
      // This must follow the write, which fills the file's colour table, and come before the read,
      // which looks up the light's colours in the map.
      HandOverColours(writeData, readData);
      ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmSceneStream::ReadPRCLight(r, in); }),
                1);
      ASSERT_NE(in.Get(), nullptr);
      EXPECT_EQ(in->GetLightType(), light->GetLightType());
      // Comparing indexes is valid here because both sides share one session, in which handing
      // over a colour that is already present gives its existing index. Across sessions only the
      // components could be compared.
      EXPECT_EQ(in->m_uiAmbient, light->m_uiAmbient);
      EXPECT_EQ(in->m_uiDiffuse, light->m_uiDiffuse);
      EXPECT_EQ(in->m_uiSpecular, light->m_uiSpecular);
      // The checks are separate ifs and not a chain, so a light that belongs to more than one of
      // these classes goes through each that applies. The ambient light has nothing beyond its
      // colours and passes them all by.
      if (const auto* p = dynamic_cast<const QmPointLight*>(light)) {
        const auto* q = dynamic_cast<const QmPointLight*>(in.Get());
        EXPECT_EQ(std::vector<double>(q->m_adLocation, q->m_adLocation + 3), std::vector<double>(p->m_adLocation, p->m_adLocation + 3));
        EXPECT_EQ(q->m_dQuadraticAttenuation, p->m_dQuadraticAttenuation);
      }
      if (const auto* p = dynamic_cast<const QmSpotLight*>(light)) {
        const auto* q = dynamic_cast<const QmSpotLight*>(in.Get());
        EXPECT_EQ(q->m_adDirection[2], -1.0);
        EXPECT_EQ(q->m_dFallOffAngle, p->m_dFallOffAngle);
        EXPECT_EQ(q->m_dFallOffExponent, p->m_dFallOffExponent);
      }
      if (dynamic_cast<const QmDirectionalLight*>(light) != nullptr) {
        const auto* q = dynamic_cast<const QmDirectionalLight*>(in.Get());
        EXPECT_EQ(q->m_adDirection[2], -1.0);
        EXPECT_EQ(q->m_dIntensity, 0.8);
      }
    }
}

// Gives each quantity its own value so that swapped fields are noticed, and sets both closing
// flags to true, so that a flag the stream did not carry reads back as false.
QmCamera MakeCamera() {
  const double position[3] = {10, 20, 30}, lookAt[3] = {1, 2, 3}, up[3] = {0, 1, 0};
  QmCamera c(position, lookAt, up, 0.4, 0.3, 1.5, 0.1, 500.0, 2.0, true, true);
  c.SetName(QmString(u"front"));
  return c;
}

TEST_F(SceneRecordTest, CamerasCarryTheirFlagOnlyOutsideUserDataFromKernel18015) {
  // The flag survives only if two conditions hold together: kernel version 18015 or later, and
  // data that is not nested. The second and third rows each break one of them and expect false,
  // while the rest of the camera must still be read in full.
  struct Case {
    uint32_t kernelVersion;
    bool nested;
    bool flag;
  } cases[] = {{18015, false, true}, {18014, false, false}, {18015, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kernelVersion << c.nested);
    QmSerializationHelper writeData(kCurrent);
    writeData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    // Both sides have to be marked as nested before any record passes through them. If only one
    // were, the writer and the reader would disagree on whether the flag is in the stream.
    if (c.nested) writeData.MakeNestedWriteData();
    QmDeserializationHelper readData(kCurrent);
    readData.GetOptions().m_uiKernelVersion = c.kernelVersion;
    if (c.nested) readData.MakeNestedReadData();
    const QmCamera out = MakeCamera();
    QmCamera in;
    ASSERT_EQ(gfxtest::Read(gfxtest::Write(writeData, [&](QmSerialization& w) { QmSceneStream::SerializePRC(out, w); }),
                            readData,
                            [&](QmDeserialization& r) {
                              uint32_t type = 0;
                              return r.ReadUnsignedInteger(&type) && type == kQmPrcTypeCamera
                                         ? QmSceneStream::DeserializePRC(in, r)
                                         : 0;
                            }),
              1);
    EXPECT_EQ(std::u16string(in.GetName()), u"front");
    EXPECT_TRUE(in.m_bOrthographic);
    EXPECT_EQ(in.m_adPosition[2], 30.0);
    EXPECT_EQ(in.m_adLookAt[1], 2.0);
    EXPECT_EQ(in.m_adUp[1], 1.0);
    EXPECT_EQ(in.m_dXFieldOfView, 0.4);
    EXPECT_EQ(in.m_dFarPlane, 500.0);
    EXPECT_EQ(in.m_dZoomFactor, 2.0);
    EXPECT_EQ(in.m_bExtension, c.flag);
  }
}

TEST_F(SceneRecordTest, CamerasAreListedOnceAndNotInsideUserData) {
  QmCstPtr<QmCamera> camera(new QmCamera(MakeCamera()));
  QmSerializationHelper writeData(kCurrent);
  // The same camera object is registered twice directly and a third time through a scene that
  // refers to it. Each direct call gives index 0 and the table still ends up with one entry.
  gfxtest::Write(writeData, [&](QmSerialization& w) {
    EXPECT_EQ(QmSceneStream::PrepareSerializationPRC(*camera, w), 0);
    EXPECT_EQ(QmSceneStream::PrepareSerializationPRC(*camera, w), 0);
    QmSceneDisplayParameters scene;
    scene.m_pCamera = camera;
    QmSceneStream::PrepareSerializationPRC(scene, w);
  });
  EXPECT_EQ(writeData.GetGraphicsTables().m_apCameras.size(), 1u);
  QmSerializationHelper nested(kCurrent);
  nested.MakeNestedWriteData();
  // Nested data keeps no camera table, so registration answers -1, which is distinct from the
  // valid index 0, and leaves the table empty.
  gfxtest::Write(nested, [&](QmSerialization& w) { EXPECT_EQ(QmSceneStream::PrepareSerializationPRC(*camera, w), -1); });
  EXPECT_TRUE(nested.GetGraphicsTables().m_apCameras.empty());
}


// A light names its colours by their place in the file's colour table, so
// that another session reads the same colours, whatever its own table
// holds; a light without a colour reads none.
TEST_F(SceneRecordTest, LightColoursNameTheSameColoursInTheReadingSession) {
  struct Case {
    const char* name;
    bool ambient, diffuse, specular;
  } cases[] = {
      {"three colours", true, true, true},
      {"no diffuse colour", true, false, true},
      {"no colour at all", false, false, false},
  };
  const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The writing session holds a few colours before the light's.
    for (float v : {0.1f, 0.2f, 0.3f, 0.4f}) session->m_oColors.AddColor(v, v, v);
    auto index = [&](bool has, const float rgb[3]) { return has ? session->m_oColors.AddColorComponents(rgb) : kQmNoColour; };
    QmSceneDisplayParameters out;
    out.AddLight(new QmLight(index(c.ambient, red), index(c.diffuse, green), index(c.specular, blue)));
    QmSerializationHelper writeData(kCurrent);
    // The order is fixed: the pre-pass collects the colours in use, BuildWrittenTables settles
    // their file positions, the globals are written from that, and only then can the scene record
    // name colours by position.
    gfxtest::Write(writeData, [&](QmSerialization& w) { QmSceneStream::PrepareSerializationPRC(out, w); });
    writeData.GetGraphicsTables().BuildWrittenTables();
    const auto globals = gfxtest::Write(writeData, [&](QmSerialization& w) {
      ASSERT_TRUE(writeData.GetGraphicsTables().WritePRC(w));
    });
    const auto scene = gfxtest::Write(writeData, [&](QmSerialization& w) { QmSceneStream::SerializePRC(out, w); });

    // A fresh session whose colour table holds other colours first.
    StopKernel();
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    // The fixture's pointer still refers to the session that was just stopped, so it is renewed
    // before its tables are used again.
    session = GetGlobalSession();
    // Two foreign colours take component indexes 0 to 5 of the new session, so the file's colours
    // cannot land at the positions they have in the file.
    for (float v : {0.7f, 0.8f}) session->m_oColors.AddColor(v, 0.0f, v);
    QmDeserializationHelper readData(kCurrent);
    // Reading the globals enters the file's colours into this session and fills the index maps. It
    // has to come before the scene, whose light is resolved through those maps.
    ASSERT_EQ(gfxtest::Read(globals, readData,
                            [&](QmDeserialization& r) {
                              return QmFileGraphicsTables::ReadPRC(r, readData.GetIndexMaps(), {}) ? 1 : 0;
                            }),
              1);
    QmSceneDisplayParameters in;
    ASSERT_EQ(gfxtest::Read(scene, readData,
                            [&](QmDeserialization& r) {
                              uint32_t type = 0;
                              return r.ReadUnsignedInteger(&type) ? QmSceneStream::DeserializePRC(in, r) : 0;
                            }),
              1);
    ASSERT_EQ(in.GetLightCount(), 1u);
    const QmLight& light = *in.GetLight(0);
    // Compares the colour components, because the indexes of the two sessions have nothing to do
    // with each other. The ASSERT inside leaves only this lambda, so the other levels are still
    // checked.
    auto expect = [&](bool has, uint32_t read, const float rgb[3]) {
      if (!has) {
        EXPECT_EQ(read, kQmNoColour);
        return;
      }
      // No colour has a component of -1, so a component that GetColor did not fill in cannot pass
      // as a match.
      float got[3] = {-1, -1, -1};
      ASSERT_TRUE(session->m_oColors.GetColor(read, got));
      EXPECT_EQ(got[0], rgb[0]);
      EXPECT_EQ(got[1], rgb[1]);
      EXPECT_EQ(got[2], rgb[2]);
    };
    expect(c.ambient, light.m_uiAmbient, red);
    expect(c.diffuse, light.m_uiDiffuse, green);
    expect(c.specular, light.m_uiSpecular, blue);
  }
}

// A light colour that names no colour of the file's table (past it, or
// not the first component of a colour) reads as no colour, never as an
// index the reading session does not hold.
TEST_F(SceneRecordTest, LightColoursOutsideTheFilesTableReadAsNone) {
  QmSerializationHelper writeData(kCurrent);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmLight light;
    // The base content does not include the type tag, and none is written ahead of it. That is why
    // the read below calls DeserializePRC directly instead of reading a tag first.
    QmGraphicsBaseContent::Write(light, kQmPrcTypeAmbientLight, w);
    // The stream stores a position plus one. With the three map entries below, 1 names position 0
    // and gives 30; 7 names position 6, past the end; 2 names position 1, which does hold 31 but
    // is the second component of a colour, as only multiples of 3 start one.
    for (uint32_t colour : {1u, 7u, 2u}) w.WriteUnsignedInteger(colour);  // positions 0, 6 and 1
  });
  QmDeserializationHelper readData(kCurrent);
  for (int32_t s : {30, 31, 32}) readData.GetIndexMaps().Append(QmFileIndexMaps::kColours, s);
  QmLight in;
  ASSERT_EQ(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmSceneStream::DeserializePRC(in, r); }), 1);
  EXPECT_EQ(in.m_uiAmbient, 30u);
  EXPECT_EQ(in.m_uiDiffuse, kQmNoColour) << "past the table";
  EXPECT_EQ(in.m_uiSpecular, kQmNoColour) << "not a colour's first component";
}

TEST_F(SceneRecordTest, SceneDisplayParametersRoundTrip) {
  QmCategory1LineStyle background;
  // The widths 3 and 4 keep the two styles distinct in the session table, so exchanging the
  // background and the default style would be noticed.
  background.m_fWidth = 3.0f;
  const uint16_t backgroundStyle = session->m_oLineStyles.AddLineStyle(background);
  QmCategory1LineStyle other;
  other.m_fWidth = 4.0f;
  const uint16_t otherStyle = session->m_oLineStyles.AddLineStyle(other);
  QmSceneDisplayParameters out;
  out.m_bIsActive = true;
  out.m_bSecondFlag = true;
  const double towards[3] = {1, 0, 0};
  // A light without references is taken over by the scene.
  const uint32_t grey = session->m_oColors.AddColor(0.5f, 0.5f, 0.5f);
  const uint32_t white = session->m_oColors.AddColor(1.0f, 1.0f, 1.0f);
  out.AddLight(new QmDirectionalLight(grey, grey, grey, towards, 0.5));
  out.AddLight(new QmLight(white, white, white));
  out.m_pCamera = new QmCamera(MakeCamera());
  const double centre[3] = {1, 1, 1};
  out.SetRotationCentre(centre);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // Create returns its result as a general surface, while the scene takes only planes. The cast is
  // valid because QmgPlane::Create has just made the object.
  out.AddClippingPlane(*static_cast<QmgPlane*>(plane.Get()));
  out.m_usBackgroundStyle = backgroundStyle;
  out.m_usDefaultStyle = otherStyle;
  // The types and the styles are parallel lists: the entry at one index of this list belongs to
  // the style at the same index of the next.
  out.m_auiDefaultStyleTypes.Append(232);
  out.m_ausDefaultStyles.Append(otherStyle);
  for (uint32_t version : {8100u, kCurrent}) {
    SCOPED_TRACE(version);
    // Below 8137 the second flag has no field: set, the write is refused.
    out.m_bSecondFlag = true;
    if (version < 8137) {
      // The refused write gets its own write data and stream, because that stream ends in an error
      // state. The flag is then cleared so that the same scene can be written at version 8100.
      QmSerializationHelper refusedData(version);
      gfxtest::Write(refusedData, [&](QmSerialization& w) {
        EXPECT_EQ(QmSceneStream::SerializePRC(out, w), 0u);
        EXPECT_TRUE(w.HasError());
      });
      out.m_bSecondFlag = false;
    }
    QmSerializationHelper writeData(version);
    writeData.GetGraphicsTables().ResetIndexMaps();
    QmDeserializationHelper readData(version);
    const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      QmSceneStream::PrepareSerializationPRC(out, w);
      QmSceneStream::SerializePRC(out, w);
    });
    // The file's styles and colours come back at their session indexes.
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, backgroundStyle);
    readData.GetIndexMaps().Append(QmFileIndexMaps::kStyles, otherStyle);
    HandOverColours(writeData, readData);
    QmSceneDisplayParameters in;
    ASSERT_EQ(gfxtest::Read(written, readData,
                            [&](QmDeserialization& r) {
                              uint32_t type = 0;
                              return r.ReadUnsignedInteger(&type) && type == kQmPrcTypeSceneDisplayParameters
                                         ? QmSceneStream::DeserializePRC(in, r)
                                         : 0;
                            }),
              1);
    EXPECT_TRUE(in.m_bIsActive);
    EXPECT_EQ(in.m_bSecondFlag, version >= 8137) << "the additional bit exists from 8137";
    ASSERT_EQ(in.GetLightCount(), 2u);
    // The lights keep the order in which they were added, with the directional light first and the
    // ambient light second.
    EXPECT_EQ(in.GetLight(0)->GetLightType(), 2);
    EXPECT_EQ(in.GetLight(0)->m_uiDiffuse, grey);
    EXPECT_EQ(in.GetLight(1)->m_uiAmbient, white);
    ASSERT_NE(in.m_pCamera.Get(), nullptr);
    EXPECT_EQ(std::u16string(in.m_pCamera->GetName()), u"front");
    ASSERT_NE(in.GetRotationCentre(), nullptr);
    EXPECT_EQ(in.GetRotationCentre()[2], 1.0);
    EXPECT_EQ(in.GetClippingPlaneCount(), 1u);
    EXPECT_EQ(in.m_usBackgroundStyle, backgroundStyle);
    EXPECT_EQ(in.m_usDefaultStyle, otherStyle);
    ASSERT_EQ(in.m_ausDefaultStyles.GetCount(), 1u);
    EXPECT_EQ(in.m_auiDefaultStyleTypes[0], 232u);
    EXPECT_EQ(in.m_ausDefaultStyles[0], otherStyle);
  }
}

TEST_F(SceneRecordTest, UnknownLightsAndCamerasAndNonPlanarClippersAreDropped) {
  QmSerializationHelper writeData(kCurrent);
  QmgCountedPtr<QmgSurface> plane, cylinder;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 2.0, &cylinder), 0u);
  // The scene is put together field by field, since a real scene object could not hold the unknown
  // types. The sequence of writes has to follow the record layout exactly: one field too few or
  // too many would shift everything behind it.
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    QmSceneDisplayParameters base;
    w.WriteUnsignedInteger(kQmPrcTypeSceneDisplayParameters);
    QmGraphicsBaseContent::Write(base, kQmPrcTypeSceneDisplayParameters, w);
    w.WriteBit(false);
    w.WriteUnsignedInteger(2);
    // Only the tag is written, with no body, so the reader has to go straight on to the next
    // light. The count of 2 includes this entry, which is why one light remains.
    w.WriteUnsignedInteger(739);  // a light type unknown to the schema: skipped
    QmSceneStream::SerializePRC(QmLight(3, 3, 3), w);
    w.WriteBoolean(true);
    // The camera is announced as present, but its tag is of another kind and again has no body.
    // The reader must leave the camera empty and continue with the next field.
    w.WriteUnsignedInteger(743);  // not a camera
    w.WriteBoolean(false);
    // The cylinder stands between two planes. The second plane can be read only if the cylinder's
    // data was consumed in full before it was dropped, so a count of 2 also shows that the stream
    // stayed aligned.
    w.WriteUnsignedInteger(3);
    plane->SerializePRC(w);
    cylinder->SerializePRC(w);
    plane->SerializePRC(w);
    QmStyleIndex::WriteStyleIndex(w, kQmNoLineStyle);
    QmStyleIndex::WriteStyleIndex(w, kQmNoLineStyle);
    w.WriteUnsignedInteger(0);
    // This closing bit belongs to the layout from 8137 on. At an older version the reader would
    // not expect it.
    w.WriteBit(false);
  });
  QmDeserializationHelper readData(kCurrent);
  QmSceneDisplayParameters in;
  ASSERT_EQ(gfxtest::Read(written, readData,
                          [&](QmDeserialization& r) {
                            uint32_t type = 0;
                            return r.ReadUnsignedInteger(&type) ? QmSceneStream::DeserializePRC(in, r) : 0;
                          }),
            1);
  EXPECT_EQ(in.GetLightCount(), 1u) << "one light fewer";
  EXPECT_EQ(in.m_pCamera.Get(), nullptr);
  EXPECT_EQ(in.GetClippingPlaneCount(), 2u) << "only planes clip";
}

TEST_F(SceneRecordTest, TruncatedAndOversizedScenesFailCleanly) {
  QmSceneDisplayParameters scene;
  scene.m_bIsActive = true;
  scene.AddLight(new QmLight(3, 3, 3));
  scene.m_pCamera = new QmCamera(MakeCamera());
  QmSerializationHelper writeData(kCurrent);
  const auto written = gfxtest::Write(writeData, [&](QmSerialization& w) { QmSceneStream::SerializePRC(scene, w); }, false);
  // Builds a new scene for each call, so nothing read from one cut stream can carry over to the
  // next attempt.
  auto read = [](QmDeserialization& r) {
    uint32_t type = 0;
    QmSceneDisplayParameters in;
    return r.ReadUnsignedInteger(&type) ? QmSceneStream::DeserializePRC(in, r) : 0;
  };
  // No stream cut short may be taken for a complete scene, including one that lacks only its last
  // fields, so the number of accepted prefixes has to be 0.
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kCurrent, read), 0);
  // A light count past the stream ends at the stream's end.
  const auto huge = gfxtest::Write(writeData, [](QmSerialization& w) {
    w.WriteUnsignedInteger(kQmPrcTypeSceneDisplayParameters);
    QmGraphicsBaseContent::Write(QmSceneDisplayParameters(), kQmPrcTypeSceneDisplayParameters, w);
    w.WriteBit(true);
    // The count claims 4294967295 lights and nothing follows it. The reader must not reserve room
    // for that number in advance; it has to fail when the first light cannot be read.
    w.WriteUnsignedInteger(0xFFFFFFFF);
  }, false);
  QmDeserializationHelper readData(kCurrent);
  gfxtest::Reader held(huge, readData);
  EXPECT_EQ(read(held.reader), 0);
  // Any error status will do here. The test requires that the failure is recorded in the stream,
  // not which code is used.
  EXPECT_NE(held.reader.GetError(), 0u);
}

TEST_F(TextureRecordTest, TruncatedTextureRecordsFailCleanly) {
  // Dimension 3 stores all three wrapping modes, so this is the longest form of the record and
  // offers the most places to cut it.
  const QmTextureDefinition definition = FullDefinition(3);
  QmSerializationHelper writeData(kCurrent);
  const auto written =
      gfxtest::Write(writeData, [&](QmSerialization& w) { QmTextureStream::SerializePRC(definition, w); }, false);
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, kCurrent, [](QmDeserialization& r) {
              QmTextureDefinition in;
              return ReadDefinition(r, in);
            }),
            0);
  // A camera goes through the same check, with its type tag read first as in the scene tests. It
  // is written with the same write data but into a stream of its own.
  const auto camera = gfxtest::Write(writeData, [](QmSerialization& w) { QmSceneStream::SerializePRC(MakeCamera(), w); }, false);
  EXPECT_EQ(gfxtest::AcceptedPrefixes(camera, kCurrent, [](QmDeserialization& r) {
              uint32_t type = 0;
              QmCamera in;
              return r.ReadUnsignedInteger(&type) ? QmSceneStream::DeserializePRC(in, r) : 0;
            }),
            0);
}

}  // namespace
