// Converting pictures between encoded image files and raw pixels, the
// alpha operations, and the refusal of bad image bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphic/QmPicture.h"
#include "graphic/QmPictureCodec.h"

namespace {

using Bytes = std::vector<unsigned char>;

QmTArray<unsigned char> ToArray(const Bytes& bytes) {
  QmTArray<unsigned char> out;
  out.SetSize(static_cast<uint32_t>(bytes.size()));
  for (uint32_t i = 0; i < out.GetCount(); ++i) out[i] = bytes[i];
  return out;
}

// The bytes are copied, so a snapshot taken before an operation still shows the old pixels if the
// picture changes.
Bytes ToBytes(const QmTArray<unsigned char>& array) {
  return Bytes(array.GetData(), array.GetData() + array.GetCount());
}

// Encoded files carry their own size, so width and height may stay 0; raw layouts need both. Bad
// bytes are not reported here, and the tests look for the refusal when the picture is converted.
QmCstPtr<QmPicture> Picture(uint32_t format, const Bytes& bytes, uint32_t width = 0, uint32_t height = 0) {
  QmCstPtr<QmPicture> out;
  CreatePicture(format, ToArray(bytes), width, height, out);
  return out;
}

// A raw RGBA picture of w x h pixels, pixel i = (r, g, b, a) from fill(i).
template <class Fill>
QmCstPtr<QmPicture> Raw(uint32_t w, uint32_t h, Fill fill) {
  Bytes bytes;
  // Pixels run row by row from the top, so pixel i lies at x = i % w, y = i / w. The fill must
  // return exactly four bytes, or all later pixels shift.
  for (uint32_t i = 0; i < w * h; ++i) {
    const auto px = fill(i);
    bytes.insert(bytes.end(), px.begin(), px.end());
  }
  return Picture(kQmPictureRgba, bytes, w, h);
}

QmCstPtr<QmPicture> Checker(uint32_t w, uint32_t h) {
  // The channels step by different amounts and wrap at 256 (pixel 7 has red 259 - 256 = 3), so
  // swapped channels or rows show up. Alpha varies as well, which reveals an encoder that drops
  // it.
  return Raw(w, h, [](uint32_t i) {
    return std::vector<unsigned char>{static_cast<unsigned char>(i * 37), static_cast<unsigned char>(255 - i * 11),
                                      static_cast<unsigned char>(i * 3), static_cast<unsigned char>(i * 50 % 256)};
  });
}

// Pixels of a picture in the raw layout, with their size; fails the test
// when the conversion does.
Bytes Decode(const QmCstPtr<QmPicture>& picture, uint32_t& w, uint32_t& h) {
  QmTArray<unsigned char> out;
  // This is EXPECT and not ASSERT because a fatal assertion needs a function that returns void.
  // After a failure the test goes on with whatever bytes are there.
  EXPECT_EQ(ConvertPictureToBytes(picture, out, kQmPictureRgba, w, h), 0);
  return ToBytes(out);
}

Bytes Encode(const QmCstPtr<QmPicture>& picture, uint32_t format) {
  QmTArray<unsigned char> out;
  uint32_t w = 0, h = 0;
  EXPECT_EQ(ConvertPictureToBytes(picture, out, format, w, h), 0);
  return ToBytes(out);
}

// Low byte first, as BMP and TGA headers need it: 0x1234 becomes 34 12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit bottom-up BMP written byte by byte: rows padded to 4 bytes,
// pixels stored blue, green, red. announcedHeight lets the header lie.
Bytes HandMadeBmp(uint32_t w, uint32_t h, const Bytes& rgbTopDown, uint32_t announcedHeight) {
  // Rounds the row up to a multiple of 4: for w = 3 the 9 colour bytes become (9 + 3) / 4 * 4 =
  // 12.
  const uint32_t stride = (w * 3 + 3) / 4 * 4;
  Bytes b = {'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte information header, so the pixels start at
  // offset 54.
  Put32(b, 54 + stride * h);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, w);
  // The sizes in the header follow the real h; only this field takes the announced height, which
  // lets a test promise rows that are not there.
  Put32(b, announcedHeight);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, stride * h);
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  // Counts from h - 1 down to 0. The test comes before the decrement, so the unsigned counter ends
  // the loop instead of wrapping round.
  for (uint32_t row = h; row-- > 0;) {
    for (uint32_t x = 0; x < w; ++x) {
      const unsigned char* px = &rgbTopDown[(row * w + x) * 3];
      b.insert(b.end(), {px[2], px[1], px[0]});
    }
    for (uint32_t pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

// Here the rows already run top to bottom in red, green, blue without padding, so the pixels
// follow the text header unchanged. The maximum of 255 means one byte per sample.
Bytes HandMadePnm(uint32_t w, uint32_t h, const Bytes& rgbTopDown) {
  const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  Bytes b(header.begin(), header.end());
  b.insert(b.end(), rgbTopDown.begin(), rgbTopDown.end());
  return b;
}

// An uncompressed true-colour TGA stored top to bottom, pixels blue,
// green, red.
Bytes HandMadeTga(uint32_t w, uint32_t h, const Bytes& rgbTopDown) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(b, w);
  Put16(b, h);
  b.push_back(24);
  // This bit says that the first row is the top one. Without it a reader would take the rows from
  // the bottom and the picture would come out upside down.
  b.push_back(0x20);
  // Reads three bytes at a time, so the input length has to be a multiple of 3.
  for (std::size_t i = 0; i < rgbTopDown.size(); i += 3)
    b.insert(b.end(), {rgbTopDown[i + 2], rgbTopDown[i + 1], rgbTopDown[i]});
  return b;
}

TEST(QmPictureCodec, HandMadeFilesDecodeToTheirPixels) {
  // Six different pixels in a 3 x 2 picture: a flipped row, a swapped channel or a missed padding
  // byte would each break the comparison.
  const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 1, 2, 3};
  const struct {
    const char* name;
    uint32_t format;
    Bytes file;
  } cases[] = {
      {"bmp", kQmPictureBmp, HandMadeBmp(3, 2, rgb, 2)},
      {"pnm", kQmPictureUnknown, HandMadePnm(3, 2, rgb)},
      {"tga", kQmPictureTga, HandMadeTga(3, 2, rgb)},
  };
  for (const auto& c : cases) {
    uint32_t w = 0, h = 0;
    const Bytes pixels = Decode(Picture(c.format, c.file), w, h);
    ASSERT_EQ(w, 3u) << c.name;
    ASSERT_EQ(h, 2u) << c.name;
    ASSERT_EQ(pixels.size(), 24u) << c.name;
    for (uint32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(pixels[4 * i], rgb[3 * i]) << c.name << " " << i;
      EXPECT_EQ(pixels[4 * i + 1], rgb[3 * i + 1]) << c.name << " " << i;
      EXPECT_EQ(pixels[4 * i + 2], rgb[3 * i + 2]) << c.name << " " << i;
      // None of these files stores an alpha, so the decoder has to fill in full opacity.
      EXPECT_EQ(pixels[4 * i + 3], 255) << c.name << " " << i;
    }
  }
}

TEST(QmPictureCodec, EncodedFilesDecodeBackToThePixels) {
  const QmCstPtr<QmPicture> source = Checker(5, 3);
  const Bytes original = ToBytes(source->m_aucData);
  const struct {
    uint32_t format;
    const char* magic;
  } cases[] = {{kQmPicturePng, "\x89PNG"}, {kQmPictureBmp, "BM"}};
  for (const auto& c : cases) {
    const Bytes file = Encode(source, c.format);
    ASSERT_GE(file.size(), 8u);
    // The magic has four characters for PNG: the escape \x89 ends at the P, which is not a
    // hexadecimal digit.
    EXPECT_EQ(std::string(file.begin(), file.begin() + static_cast<long>(std::strlen(c.magic))), c.magic);
    uint32_t w = 0, h = 0;
    // The comparison includes the alpha bytes, so the BMP has to carry alpha too, not just the
    // three colours.
    EXPECT_EQ(Decode(Picture(c.format, file), w, h), original) << c.format;
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 3u);
  }
  // The source picture is never changed.
  EXPECT_EQ(ToBytes(source->m_aucData), original);
}

TEST(QmPictureCodec, JpegKeepsThePixelsWithinItsErrorAndFlattensAlphaOntoWhite) {
  // A smooth opaque 16 x 16 gradient, and one transparent red pixel.
  QmCstPtr<QmPicture> source = Raw(16, 16, [](uint32_t i) {
    // Red runs from 60 to 120 and green from 90 to 135 in small steps. Sharp edges would cost JPEG
    // more than the tolerance of 10 used below.
    const unsigned char x = static_cast<unsigned char>(i % 16), y = static_cast<unsigned char>(i / 16);
    return std::vector<unsigned char>{static_cast<unsigned char>(60 + 4 * x), static_cast<unsigned char>(90 + 3 * y),
                                      150, 255};
  });
  const Bytes file = Encode(source, kQmPictureJpeg);
  ASSERT_GE(file.size(), 2u);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  uint32_t w = 0, h = 0;
  const Bytes back = Decode(Picture(kQmPictureJpeg, file), w, h);
  ASSERT_EQ(w, 16u);
  ASSERT_EQ(h, 16u);
  // Binding the temporary to a const reference keeps it alive until the end of the test.
  const Bytes& original = ToBytes(source->m_aucData);
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], original[i], 10) << i;

  // JPEG has no alpha, so the pixel is blended onto white: with alpha 0 nothing of the red is left
  // and all channels come out near 255.
  const QmCstPtr<QmPicture> red = Raw(8, 8, [](uint32_t) { return std::vector<unsigned char>{255, 0, 0, 0}; });
  const Bytes redFile = Encode(red, kQmPictureJpeg);
  const Bytes white = Decode(Picture(kQmPictureJpeg, redFile), w, h);
  for (std::size_t i = 0; i < white.size(); ++i) EXPECT_GE(white[i], 245) << i;
  // Flattening must work on a copy: the source still has alpha 0 and green 0.
  EXPECT_EQ(ToBytes(red->m_aucData)[3], 0);  // kept
  EXPECT_EQ(ToBytes(red->m_aucData)[1], 0);
}

TEST(QmPictureCodec, RawTargetIsACopyAndOtherTargetsAreRefused) {
  const QmCstPtr<QmPicture> source = Checker(2, 2);
  QmTArray<unsigned char> out;
  // The sizes start at 7, so a refusal that left them alone would be seen; it has to set both to
  // 0.
  uint32_t w = 7, h = 7;
  ASSERT_EQ(ConvertPictureToBytes(source, out, kQmPictureRgba, w, h), 0);
  EXPECT_EQ(ToBytes(out), ToBytes(source->m_aucData));
  EXPECT_NE(out.GetData(), source->m_aucData.GetData());

  for (uint32_t target : {0u, 4u, 6u, 9u, 11u}) {
    QmTArray<unsigned char> untouched = ToArray({1, 2, 3});
    w = h = 7;
    EXPECT_EQ(ConvertPictureToBytes(source, untouched, target, w, h), -5) << target;
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    // An unsupported target leaves the caller's bytes as they were, although the sizes are
    // cleared.
    EXPECT_EQ(untouched.GetCount(), 3u);
  }

  QmCstPtr<QmPicture> converted = Picture(kQmPictureText, {'x', 0});
  // The raw pointer shows that a refused conversion keeps the picture already in the output. Only
  // a successful one replaces it.
  QmPicture* before = converted.Get();
  EXPECT_EQ(ConvertPicture(source, converted, w, h, 4), -5);
  EXPECT_EQ(converted.Get(), before);
  ASSERT_EQ(ConvertPicture(source, converted, w, h, kQmPicturePng), 0);
  EXPECT_EQ(converted->m_uiFormat, kQmPicturePng);
  EXPECT_EQ(converted->m_uiWidth, 2u);
  EXPECT_EQ(converted->m_uiHeight, 2u);
}

Bytes Png(uint32_t w, uint32_t h) { return Encode(Checker(w, h), kQmPicturePng); }

// PNG numbers are stored high byte first, unlike those of BMP and TGA: 300 is written as 00 00 01
// 2C.
void SetBig32(Bytes& b, std::size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (24 - 8 * k));
}

TEST(QmPictureCodec, BadImageBytesGiveTheFailureStatus) {
  const Bytes png = Png(8, 8);
  Bytes truncatedPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  Bytes corruptPng = png;
  // The signature, the header chunk and the 12-byte end chunk stay intact, so the file still looks
  // like a PNG and the damage is met only while its content is read.
  for (std::size_t i = 40; i < corruptPng.size() - 12; ++i) corruptPng[i] ^= 0x5A;
  // The header (IHDR width and height at bytes 16 and 20) announces more
  // pixels than the data holds.
  Bytes widerPng = png;
  SetBig32(widerPng, 16, 300);
  SetBig32(widerPng, 20, 300);
  // Beyond the pixel bound: refused before the decoder allocates 1.6 GB.
  Bytes hugePng = png;
  SetBig32(hugePng, 16, 20000);
  SetBig32(hugePng, 20, 20000);
  Bytes hugeBmp = HandMadeBmp(1, 1, {1, 2, 3}, 1);
  // Low byte first, 0x20 and 0x40 make 0x4020 = 16416. The square of that is 269,485,056 pixels.
  hugeBmp[18] = 0x20;  // width 16416 ...
  hugeBmp[19] = 0x40;
  hugeBmp[22] = 0x20;  // ... by 16416
  hugeBmp[23] = 0x40;
  // More pixels than any encoding packs into so few bytes.
  const std::string pnmHeader = "P6\n4000 3000\n255\n";
  const Bytes hugePnm(pnmHeader.begin(), pnmHeader.end());
  Bytes hugeTga = HandMadeTga(1, 1, {1, 2, 3});
  hugeTga[12] = hugeTga[14] = 0xFF;  // 65535 x 65535 from 21 bytes
  hugeTga[13] = hugeTga[15] = 0xFF;
  Bytes wideTga = HandMadeTga(1, 1, {1, 2, 3});
  // Only the high byte of the width changes: 0x1001 = 4097. Times 100 rows that makes 409,700
  // pixels.
  wideTga[13] = 0x10;  // 4097 x 100
  wideTga[14] = 100;
  // 16-bit samples (a maximum value above 255), which the decoder cannot
  // give as four channels.
  const std::string deepHeader = "P6\n2 2\n2455\n";
  Bytes deepPnm(deepHeader.begin(), deepHeader.end());
  // 2 x 2 pixels with three samples of two bytes need exactly 24 bytes, so the data is complete
  // and the sample depth is the only reason to refuse.
  deepPnm.resize(deepPnm.size() + 24, 7);
  // Header numbers too long for the decoder's integers.
  const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const Bytes longWidthPnm = text("P61666666666666666666666666\t~");
  // The comment between width and height must be skipped before the height is read, and
  // 99999999999 does not fit into 32 bits.
  const Bytes longHeightPnm = text("P5 2 # two\n99999999999 255\n");
  // 4294967295 is the largest unsigned 32-bit number, too large for a signed one.
  const Bytes longMaximumPnm = text("P6\n2 2\n4294967295\n");
  const Bytes shortBmp = HandMadeBmp(4, 2, Bytes(24, 7), 50);
  const Bytes rgb(48, 9);
  Bytes cutBmp = HandMadeBmp(4, 4, rgb, 4);
  // The four rows take 12 bytes each. Cutting 20 of the 48 leaves two whole rows and 4 bytes of
  // the third.
  cutBmp.resize(cutBmp.size() - 20);
  const Bytes jpeg = Encode(Checker(8, 8), kQmPictureJpeg);
  Bytes corruptJpeg(jpeg.begin(), jpeg.begin() + 20);
  const Bytes noise = {0x13, 0x77, 0xFE, 0x00, 0x42, 0x42, 0x10, 0x99, 0xAB, 0xCD, 0xEF, 0x01};

  const struct {
    const char* name;
    uint32_t format;
    Bytes bytes;
  } cases[] = {
      {"empty", kQmPicturePng, {}},
      {"noise", kQmPictureUnknown, noise},
      {"truncated png", kQmPicturePng, truncatedPng},
      {"corrupt png", kQmPicturePng, corruptPng},
      {"png announcing more pixels than it holds", kQmPicturePng, widerPng},
      {"png beyond the pixel bound", kQmPicturePng, hugePng},
      {"bmp beyond the pixel bound", kQmPictureBmp, hugeBmp},
      {"bmp announcing more rows than it holds", kQmPictureBmp, shortBmp},
      {"pnm announcing 12 million pixels in 18 bytes", kQmPictureUnknown, hugePnm},
      {"16-bit pnm", kQmPictureUnknown, deepPnm},
      {"pnm width of 25 digits", kQmPictureBmp, longWidthPnm},
      {"pnm height of 11 digits after a comment", kQmPictureUnknown, longHeightPnm},
      {"pnm maximum value of 10 digits", kQmPictureUnknown, longMaximumPnm},
      {"tga beyond the pixel bound", kQmPictureTga, hugeTga},
      {"tga announcing 400 thousand pixels in 21 bytes", kQmPictureTga, wideTga},
      {"bmp cut short", kQmPictureBmp, cutBmp},
      {"jpeg header only", kQmPictureJpeg, corruptJpeg},
      {"text", kQmPictureText, {'h', 'i', 0}},
  };
  for (const auto& c : cases) {
    const QmCstPtr<QmPicture> picture = Picture(c.format, c.bytes);
    QmTArray<unsigned char> out;
    uint32_t w = 5, h = 5;
    // The refusal has to come from decoding the source, so it is the same for a raw and for an
    // encoded target.
    for (uint32_t target : {kQmPictureRgba, kQmPicturePng}) {
      EXPECT_EQ(ConvertPictureToBytes(picture, out, target, w, h), -5) << c.name;
      EXPECT_EQ(w, 0u) << c.name;
      EXPECT_EQ(out.GetCount(), 0u) << c.name;
    }
    // The pixel operations have no status to return, so a null picture is their sign of failure.
    EXPECT_EQ(MakePictureOpaque(picture, kQmPictureRgba), nullptr) << c.name;
  }
}

Bytes Alphas(const Bytes& pixels) {
  Bytes a;
  for (std::size_t i = 3; i < pixels.size(); i += 4) a.push_back(pixels[i]);
  return a;
}

// Takes over a picture of count 0 from a pixel operation.
QmCstPtr<QmPicture> Take(QmPicture* picture) {
  // A null result is recorded as a failure and then passed on as an empty pointer, so the callers
  // check it before use. The counted pointer takes the first reference and frees the picture
  // later.
  EXPECT_NE(picture, nullptr);
  if (picture != nullptr) {
    EXPECT_EQ(picture->GetReferenceCount(), 0u);
  }
  return QmCstPtr<QmPicture>(picture);
}

TEST(QmPictureCodec, RawPixelsThatDoNotCoverTheirSizeAreRefused) {
  // The short rows miss by one byte: 4 x 4 pixels need 64 bytes as RGBA, 48 as RGB, 32 as grey and
  // alpha, and 16 as grey. This catches a size check that is off by one.
  const struct {
    const char* name;
    uint32_t format, w, h, bytes;
  } cases[] = {
      {"fewer bytes than pixels", kQmPictureRgba, 4, 4, 63},
      {"no width", kQmPictureRgba, 0, 4, 16},
      {"no height", kQmPictureRgba, 4, 0, 16},
      {"beyond the pixel bound", kQmPictureRgba, 1u << 15, 1u << 14, 16},
      {"size overflowing 32 bits", kQmPictureRgba, 0x10000, 0x10000, 16},
      {"rgb with fewer bytes than pixels", kQmPictureRgb, 4, 4, 47},
      {"grey with fewer bytes than pixels", kQmPictureGrey, 4, 4, 15},
      {"grey and alpha with fewer bytes than pixels", kQmPictureGreyAlpha, 4, 4, 31},
      {"rgb beyond the pixel bound", kQmPictureRgb, 1u << 15, 1u << 14, 16},
      {"grey overflowing 32 bits", kQmPictureGrey, 0x10000, 0x10000, 16},
  };
  // 0x10000 x 0x10000 is 2^32, which is 0 in 32-bit arithmetic. A check done in that width would
  // find 16 bytes more than enough, so the size has to be computed wider.
  for (const auto& c : cases) {
    const QmCstPtr<QmPicture> picture = Picture(c.format, Bytes(c.bytes, 1), c.w, c.h);
    // The raw target is included because there the bytes could simply be copied; the size has to
    // be checked on that path too.
    for (uint32_t target : {kQmPictureRgba, kQmPictureBmp, kQmPicturePng, kQmPictureJpeg}) {
      QmTArray<unsigned char> out;
      uint32_t w = 0, h = 0;
      EXPECT_EQ(ConvertPictureToBytes(picture, out, target, w, h), -5) << c.name << " " << target;
    }
  }
}

TEST(QmPictureCodec, RawBitmapsOfEveryLayoutConvertToPixels) {
  // Two pixels in each raw layout, and the same pixels in the working
  // layout (red, green, blue, alpha).
  const struct {
    const char* name;
    uint32_t format;
    Bytes raw;
    Bytes rgba;
  } cases[] = {
      {"rgb", kQmPictureRgb, {10, 20, 30, 200, 150, 100}, {10, 20, 30, 255, 200, 150, 100, 255}},
      {"rgba", kQmPictureRgba, {10, 20, 30, 40, 200, 150, 100, 0}, {10, 20, 30, 40, 200, 150, 100, 0}},
      {"grey", kQmPictureGrey, {7, 250}, {7, 7, 7, 255, 250, 250, 250, 255}},
      {"grey and alpha", kQmPictureGreyAlpha, {7, 128, 250, 0}, {7, 7, 7, 128, 250, 250, 250, 0}},
  };
  // Grey is repeated in red, green and blue, and a layout without alpha gets 255. Grey 7 with
  // alpha 128 becomes 7, 7, 7, 128.
  for (const auto& c : cases) {
    const QmCstPtr<QmPicture> picture = Picture(c.format, c.raw, 2, 1);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(Decode(picture, w, h), c.rgba) << c.name;
    EXPECT_EQ(w, 2u) << c.name;
    EXPECT_EQ(h, 1u) << c.name;
    EXPECT_EQ(ToBytes(picture->m_aucData), c.raw) << c.name;  // the source is left alone
    // Through PNG the same pixels come back.
    QmCstPtr<QmPicture> png;
    ASSERT_EQ(ConvertPicture(picture, png, w, h, kQmPicturePng), 0) << c.name;
    EXPECT_EQ(png->m_uiFormat, kQmPicturePng);
    EXPECT_EQ(Decode(png, w, h), c.rgba) << c.name;
    // The pixel operations work on them too.
    QmCstPtr<QmPicture> opaque = Take(MakePictureOpaque(picture, kQmPictureRgba));
    ASSERT_TRUE(opaque) << c.name;
    EXPECT_EQ(Alphas(ToBytes(opaque->m_aucData)), Bytes({255, 255})) << c.name;
  }
}


TEST(QmPictureCodec, AlphaOperationsChangeOnlyTheAlpha) {
  const QmCstPtr<QmPicture> source = Raw(4, 1, [](uint32_t i) {
    // The second colour is one step of blue away from pure red, so it shows that a colour key
    // matches only the exact colour.
    const unsigned char colours[4][4] = {{255, 0, 0, 10}, {255, 0, 1, 20}, {0, 0, 255, 200}, {255, 0, 0, 255}};
    return std::vector<unsigned char>(colours[i], colours[i] + 4);
  });
  const Bytes original = ToBytes(source->m_aucData);
  // In a key red is the lowest byte, then green, then blue, which is the order of the bytes in a
  // raw pixel.
  const uint32_t redKey = 0x000000FF, blueKey = 0x00FF0000;
  const struct {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so operations with
    // different parameters fit one table. Those without keys ignore the last argument.
    QmPicture* (*run)(const QmCstPtr<QmPicture>&, uint32_t, const uint32_t*);
    Bytes alphas;
  } cases[] = {
      {"opaque", [](const QmCstPtr<QmPicture>& p, uint32_t t, const uint32_t*) { return MakePictureOpaque(p, t); },
       {255, 255, 255, 255}},
      {"invert", [](const QmCstPtr<QmPicture>& p, uint32_t t, const uint32_t*) { return InvertPictureAlpha(p, t); },
       {245, 235, 55, 0}},
      {"red key",
       [](const QmCstPtr<QmPicture>& p, uint32_t t, const uint32_t* k) {
         return SetPictureColorKeysTransparent(p, k, 1, t, false);
       },
       {0, 255, 255, 0}},
      {"red and blue keys inverted",
       [](const QmCstPtr<QmPicture>& p, uint32_t t, const uint32_t* k) {
         return SetPictureColorKeysTransparent(p, k, 2, t, true);
       },
       {255, 0, 255, 255}},
  };
  // The red key must stay first: the one-key case passes a count of 1 and sees only that entry.
  const uint32_t keys[2] = {redKey, blueKey};
  for (const auto& c : cases) {
    QmCstPtr<QmPicture> raw = Take(c.run(source, kQmPictureRgba, keys));
    ASSERT_TRUE(raw) << c.name;
    EXPECT_EQ(raw->m_uiFormat, kQmPictureRgba);
    const Bytes pixels = ToBytes(raw->m_aucData);
    // Inverting gives 255 - a, so 10 becomes 245. The keys overwrite the old alpha: matching
    // pixels get 0 and the others 255, or the reverse when inverted, so the 20 and the 200 are
    // lost.
    EXPECT_EQ(Alphas(pixels), c.alphas) << c.name;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (i % 4 != 3) {
        EXPECT_EQ(pixels[i], original[i]) << c.name;
      }
    }
    // Through PNG the same alphas come back.
    QmCstPtr<QmPicture> png = Take(c.run(source, kQmPicturePng, keys));
    ASSERT_TRUE(png) << c.name;
    EXPECT_EQ(png->m_uiFormat, kQmPicturePng);
    uint32_t w = 0, h = 0;
    EXPECT_EQ(Alphas(Decode(png, w, h)), c.alphas) << c.name;
    EXPECT_EQ(ToBytes(source->m_aucData), original) << c.name;
  }
  EXPECT_EQ(MakePictureOpaque(source, 4), nullptr);
}

TEST(QmPictureCodec, MaskGreyBecomesTheAlpha) {
  // The alpha of 77 differs from all the expected results, so a pixel the mask did not reach would
  // be noticed.
  const QmCstPtr<QmPicture> picture = Raw(4, 1, [](uint32_t) { return std::vector<unsigned char>{9, 9, 9, 77}; });
  const QmCstPtr<QmPicture> mask = Raw(4, 1, [](uint32_t i) {
    const unsigned char greys[4][4] = {{1, 1, 1, 0}, {255, 255, 255, 0}, {10, 20, 30, 0}, {0, 0, 0, 255}};
    return std::vector<unsigned char>(greys[i], greys[i] + 4);
  });
  QmCstPtr<QmPicture> out = Take(SetPictureAlphaFromMask(picture, mask, kQmPictureRgba, false));
  ASSERT_TRUE(out);
  // The colour (10, 20, 30) gives 18 and not the mean of 20, so the channels are weighted. The
  // mask's own alpha is ignored: white with alpha 0 still gives 255.
  EXPECT_EQ(Alphas(ToBytes(out->m_aucData)), (Bytes{0, 255, 18, 0}));
  EXPECT_EQ(ToBytes(out->m_aucData)[0], 9);
  out = Take(SetPictureAlphaFromMask(picture, mask, kQmPictureRgba, true));
  ASSERT_TRUE(out);
  // The inverted mask gives 255 - grey, so 18 becomes 237.
  EXPECT_EQ(Alphas(ToBytes(out->m_aucData)), (Bytes{255, 0, 237, 255}));

  const QmCstPtr<QmPicture> text = Picture(kQmPictureText, {'a', 0});
  EXPECT_EQ(SetPictureAlphaFromMask(picture, text, kQmPictureRgba, false), nullptr);
  // A missing mask is answered with null, like one that cannot be decoded; it does not throw.
  EXPECT_EQ(SetPictureAlphaFromMask(picture, QmCstPtr<QmPicture>(), kQmPictureRgba, false), nullptr);
}

TEST(QmPictureCodec, MaskOfAnotherSizeIsResizedToThePicture) {
  const QmCstPtr<QmPicture> picture = Raw(8, 8, [](uint32_t) { return std::vector<unsigned char>{1, 2, 3, 4}; });
  // A uniform mask stays uniform at any size.
  const QmCstPtr<QmPicture> grey = Raw(3, 2, [](uint32_t) { return std::vector<unsigned char>{100, 100, 100, 255}; });
  QmCstPtr<QmPicture> out = Take(SetPictureAlphaFromMask(picture, grey, kQmPictureRgba, false));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->m_uiWidth, 8u);
  EXPECT_EQ(out->m_uiHeight, 8u);
  EXPECT_EQ(Alphas(ToBytes(out->m_aucData)), Bytes(64, 100));
  // A 2 x 1 PNG mask, black then white, grows into a left-to-right ramp.
  const QmCstPtr<QmPicture> ramp = Raw(2, 1, [](uint32_t i) {
    const unsigned char v = i == 0 ? 0 : 255;
    return std::vector<unsigned char>{v, v, v, 255};
  });
  // This mask arrives as an encoded file, so it has to be decoded before it can be resized from 2
  // x 1 to 8 x 8.
  out = Take(SetPictureAlphaFromMask(picture, Picture(kQmPicturePng, Encode(ramp, kQmPicturePng)), kQmPictureRgba,
                                     false));
  ASSERT_TRUE(out);
  const Bytes alphas = Alphas(ToBytes(out->m_aucData));
  // The exact ramp depends on the resizing filter. The test therefore asks only for a dark left
  // end, a bright right end and no step down in between, in each row.
  for (uint32_t y = 0; y < 8; ++y) {
    EXPECT_LT(alphas[y * 8], 64) << y;
    EXPECT_GT(alphas[y * 8 + 7], 191) << y;
    for (uint32_t x = 1; x < 8; ++x) EXPECT_GE(alphas[y * 8 + x], alphas[y * 8 + x - 1]) << x << "," << y;
  }
}

}  // namespace
