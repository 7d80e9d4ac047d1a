#include "graphic/QmPictureCodec.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmHandOut.h"

namespace {

constexpr int32_t kConversionFailed = -5;

// The growing C-heap buffer the encoders write into: 1024 bytes at first;
// an append of n bytes that does not fit grows the block by n + 1024 below
// 1024 bytes, else by n. A failed growth (or a size beyond 32 bits) marks
// the buffer failed and drops every later append.
struct QmMemoryBuffer {
  unsigned char* data = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;
  bool failed = false;

  QmMemoryBuffer() {
    data = static_cast<unsigned char*>(std::malloc(1024));
    if (data != nullptr)
      capacity = 1024;
    else
      failed = true;
  }
  ~QmMemoryBuffer() { std::free(data); }
  QmMemoryBuffer(const QmMemoryBuffer&) = delete;
  QmMemoryBuffer& operator=(const QmMemoryBuffer&) = delete;

  void Append(const void* bytes, int n) {
    if (n <= 0 || failed) return;
    const uint64_t needed = uint64_t{size} + static_cast<uint64_t>(n);
    if (needed > std::numeric_limits<uint32_t>::max()) {
      failed = true;
      return;
    }
    if (needed > capacity) {
      const uint64_t grown = uint64_t{capacity} + static_cast<uint64_t>(n) + (n < 1024 ? 1024u : 0u);
      const uint64_t next = grown > std::numeric_limits<uint32_t>::max() ? needed : grown;
      auto* block = static_cast<unsigned char*>(std::realloc(data, static_cast<std::size_t>(next)));
      if (block == nullptr) {
        failed = true;
        return;
      }
      data = block;
      capacity = static_cast<uint32_t>(next);
    }
    std::memcpy(data + size, bytes, static_cast<std::size_t>(n));
    size += static_cast<uint32_t>(n);
  }
};

void MemoryBufferWriteCallback(void* context, void* data, int n) {
  static_cast<QmMemoryBuffer*>(context)->Append(data, n);
}

bool IsWithinPixelBound(uint64_t width, uint64_t height) {
  return width != 0 && height != 0 && width * height <= kQmPictureMaxPixels;
}

uint32_t ReadLittle32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// An uncompressed BMP must hold its whole pixel array: the decoder would
// otherwise fill the missing rows with zeros and report success.
bool IsTruncatedBmp(const unsigned char* bytes, uint32_t count) {
  if (count < 30 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = ReadLittle32(bytes + 10);
  const uint32_t headerSize = ReadLittle32(bytes + 14);
  uint64_t width = 0, height = 0, bitsPerPixel = 0, compression = 0;
  if (headerSize == 12) {
    width = uint64_t{bytes[18]} | uint64_t{bytes[19]} << 8;
    height = uint64_t{bytes[20]} | uint64_t{bytes[21]} << 8;
    bitsPerPixel = uint64_t{bytes[24]} | uint64_t{bytes[25]} << 8;
  } else {
    if (count < 34) return false;
    const auto w = static_cast<int32_t>(ReadLittle32(bytes + 18));
    const auto h = static_cast<int32_t>(ReadLittle32(bytes + 22));
    width = w < 0 ? 0 : static_cast<uint64_t>(w);
    height = h < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(h)) : static_cast<uint64_t>(h);
    bitsPerPixel = uint64_t{bytes[28]} | uint64_t{bytes[29]} << 8;
    compression = ReadLittle32(bytes + 30);
  }
  // Run-length data has no fixed size; 3 and 6 are bit-field layouts.
  if (compression != 0 && compression != 3 && compression != 6) return false;
  const uint64_t stride = ((width * bitsPerPixel + 31) / 32) * 4;
  return uint64_t{offset} + stride * height > count;
}

// Whether a binary PNM header (P5, P6) holds a number of more than nine
// digits: the decoder adds digits to a plain int and would overflow on
// such a header, and no picture within the pixel bound needs one.
bool HasOversizedPnmNumber(const unsigned char* bytes, uint32_t count) {
  if (count < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return false;
  const auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  uint32_t at = 2;
  for (int number = 0; number < 3; ++number) {
    // Blanks and comment lines, as the decoder skips them.
    while (at < count) {
      if (isSpace(bytes[at])) {
        ++at;
      } else if (bytes[at] == '#') {
        while (at < count && bytes[at] != '\n' && bytes[at] != '\r') ++at;
      } else {
        break;
      }
    }
    uint32_t digits = 0;
    while (at < count && bytes[at] >= '0' && bytes[at] <= '9') {
      if (++digits > 9) return true;
      ++at;
    }
    if (digits == 0) return false;
  }
  return false;
}

// The pixels of encoded bytes in the format-5 layout (C heap, released
// with free), refused before any pixel memory is allocated when the header
// does not read or announces more than the bound. 0 or -1.
int32_t DecodePictureBytes(const unsigned char* bytes, uint32_t count, uint32_t& width, uint32_t& height,
                           unsigned char*& pixels) {
  pixels = nullptr;
  if (bytes == nullptr || count == 0 || count > static_cast<uint32_t>(std::numeric_limits<int>::max())) return -1;
  const int length = static_cast<int>(count);
  int w = 0, h = 0, components = 0;
  if (HasOversizedPnmNumber(bytes, count)) return -1;
  if (stbi_info_from_memory(bytes, length, &w, &h, &components) == 0) return -1;
  if (w <= 0 || h <= 0 || !IsWithinPixelBound(static_cast<uint64_t>(w), static_cast<uint64_t>(h))) return -1;
  // No image format packs more pixels than this into one byte of its file;
  // a header that claims more describes data that is not there.
  if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > uint64_t{count} * kQmPictureMaxPixelsPerByte) return -1;
  if (IsTruncatedBmp(bytes, count)) return -1;
  // The decoder converts 16-bit PNM samples to four channels with its
  // 8-bit routine and then reads twice the bytes it wrote: such files are
  // refused.
  if (count >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6') &&
      stbi_is_16_bit_from_memory(bytes, length) != 0)
    return -1;
  int w2 = 0, h2 = 0;
  unsigned char* decoded = stbi_load_from_memory(bytes, length, &w2, &h2, &components, 4);
  if (decoded == nullptr) return -1;
  // The header read first and the decode agree; anything else is refused.
  if (w2 != w || h2 != h) {
    stbi_image_free(decoded);
    return -1;
  }
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(h);
  pixels = decoded;
  return 0;
}

// Runs one writer into a new buffer; the buffer on success, null else.
template <class Write>
QmMemoryBuffer* Encode(Write write) {
  auto* buffer = new QmMemoryBuffer();
  if (buffer->failed || write(buffer) == 0 || buffer->failed || buffer->size == 0) {
    delete buffer;
    return nullptr;
  }
  return buffer;
}

QmMemoryBuffer* EncodeBmp(const unsigned char* pixels, int width, int height) {
  return Encode([&](QmMemoryBuffer* b) {
    return stbi_write_bmp_to_func(MemoryBufferWriteCallback, b, width, height, 4, pixels);
  });
}

QmMemoryBuffer* EncodePng(const unsigned char* pixels, int width, int height) {
  return Encode([&](QmMemoryBuffer* b) {
    return stbi_write_png_to_func(MemoryBufferWriteCallback, b, width, height, 4, pixels, 4 * width);
  });
}

// JPEG has no alpha: the pixels are flattened onto white on a copy first.
QmMemoryBuffer* EncodeJpeg(const unsigned char* pixels, int width, int height) {
  const std::size_t n = std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto* flat = static_cast<unsigned char*>(std::malloc(n));
  if (flat == nullptr) return nullptr;
  std::memcpy(flat, pixels, n);
  for (std::size_t i = 0; i < n; i += 4) {
    const unsigned white = 255u - flat[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned v = flat[i + c] + white;
      flat[i + c] = static_cast<unsigned char>(v > 255u ? 255u : v);
    }
  }
  QmMemoryBuffer* result = Encode([&](QmMemoryBuffer* b) {
    return stbi_write_jpg_to_func(MemoryBufferWriteCallback, b, width, height, 4, flat, kQmPictureJpegQuality);
  });
  std::free(flat);
  return result;
}

void CopyInto(QmTArray<unsigned char>& out, const unsigned char* data, uint32_t size) {
  out.SetSize(size);
  if (size != 0) std::memcpy(out.GetData(), data, size);
}

// The raw pixels of a layout of 3 (red, green, blue), 2 (grey, alpha) or
// 1 (grey) bytes per pixel in the working layout of 4: a new C-heap block
// of count x 4 bytes, null when there is no memory. A missing alpha is 255.
unsigned char* ExpandRawPixels(const unsigned char* raw, uint32_t perPixel, uint64_t count) {
  auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(count * 4)));
  if (pixels == nullptr) return nullptr;
  for (uint64_t i = 0; i < count; ++i) {
    const unsigned char* from = raw + i * perPixel;
    unsigned char* to = pixels + i * 4;
    if (perPixel == 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 255;
    } else {
      to[0] = to[1] = to[2] = from[0];
      to[3] = perPixel == 2 ? from[1] : 255;
    }
  }
  return pixels;
}

// Hands the held picture over with reference count 0.
QmPicture* HandOver(QmCstPtr<QmPicture>& held) {
  return QmHandOut(held);
}

// The shared frame of the pixel operations: the pixels in the format-5
// layout, changed by change, then a picture of the target format.
template <class Change>
QmPicture* ChangePixels(const QmCstPtr<QmPicture>& picture, uint32_t targetFormat, Change change) {
  QmTArray<unsigned char> pixels;
  uint32_t width = 0, height = 0;
  if (ConvertPictureToBytes(picture, pixels, kQmPictureRgba, width, height) != 0) return nullptr;
  if (!change(pixels.GetData(), width, height)) return nullptr;
  QmCstPtr<QmPicture> raw;
  if (CreateBitmapPicture(kQmPictureRgba, pixels, width, height, raw) != 0) return nullptr;
  if (targetFormat == kQmPictureRgba) return HandOver(raw);
  QmCstPtr<QmPicture> converted;
  uint32_t w = 0, h = 0;
  if (ConvertPicture(raw, converted, w, h, targetFormat) != 0) return nullptr;
  return HandOver(converted);
}

void InvertAlpha(unsigned char* pixels, uint32_t width, uint32_t height) {
  const uint64_t n = uint64_t{width} * height * 4;
  for (uint64_t i = 3; i < n; i += 4) pixels[i] = static_cast<unsigned char>(255 - pixels[i]);
}

void SetAlpha(unsigned char* pixels, uint32_t width, uint32_t height, unsigned char alpha) {
  const uint64_t n = uint64_t{width} * height * 4;
  for (uint64_t i = 3; i < n; i += 4) pixels[i] = alpha;
}

}  // namespace

int32_t ConvertPictureToBytes(const QmCstPtr<QmPicture>& picture, QmTArray<unsigned char>& bytes,
                              uint32_t targetFormat, uint32_t& width, uint32_t& height) {
  width = height = 0;
  if (targetFormat != kQmPictureBmp && targetFormat != kQmPicturePng && targetFormat != kQmPictureJpeg &&
      targetFormat != kQmPictureRgba)
    return kConversionFailed;
  if (!picture) ThrowStrongAssertFailed();

  const unsigned char* source = nullptr;
  unsigned char* decoded = nullptr;
  unsigned char* expanded = nullptr;
  uint32_t w = 0, h = 0;
  if (const uint32_t perPixel = GetPictureBytesPerPixel(picture->m_uiFormat); perPixel != 0) {
    w = picture->m_uiWidth;
    h = picture->m_uiHeight;
    // Raw pixels must cover their size: the encoders read all of them.
    if (!IsWithinPixelBound(w, h) || uint64_t{w} * h * perPixel > picture->m_aucData.GetCount())
      return kConversionFailed;
    if (perPixel == 4) {
      source = picture->m_aucData.GetData();
    } else {
      expanded = ExpandRawPixels(picture->m_aucData.GetData(), perPixel, uint64_t{w} * h);
      if (expanded == nullptr) return kConversionFailed;
      source = expanded;
    }
  } else {
    if (DecodePictureBytes(picture->m_aucData.GetData(), picture->m_aucData.GetCount(), w, h, decoded) != 0)
      return kConversionFailed;
    source = decoded;
  }

  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  QmMemoryBuffer* encoded = nullptr;
  bool done = false;
  switch (targetFormat) {
    case kQmPictureBmp: encoded = EncodeBmp(source, iw, ih); break;
    case kQmPicturePng: encoded = EncodePng(source, iw, ih); break;
    case kQmPictureJpeg: encoded = EncodeJpeg(source, iw, ih); break;
    default:
      CopyInto(bytes, source, static_cast<uint32_t>(uint64_t{w} * h * 4));
      done = true;
      break;
  }
  if (decoded != nullptr) stbi_image_free(decoded);
  std::free(expanded);
  if (!done) {
    if (encoded == nullptr) return kConversionFailed;
    CopyInto(bytes, encoded->data, encoded->size);
    delete encoded;
  }
  width = w;
  height = h;
  return 0;
}

int32_t ConvertPicture(const QmCstPtr<QmPicture>& picture, QmCstPtr<QmPicture>& out, uint32_t& width,
                       uint32_t& height, uint32_t targetFormat) {
  QmTArray<unsigned char> bytes;
  const int32_t status = ConvertPictureToBytes(picture, bytes, targetFormat, width, height);
  if (status != 0) return status;
  return CreatePicture(targetFormat, bytes, width, height, out);
}

QmPicture* MakePictureOpaque(const QmCstPtr<QmPicture>& picture, uint32_t targetFormat) {
  return ChangePixels(picture, targetFormat, [](unsigned char* pixels, uint32_t w, uint32_t h) {
    SetAlpha(pixels, w, h, 255);
    return true;
  });
}

QmPicture* InvertPictureAlpha(const QmCstPtr<QmPicture>& picture, uint32_t targetFormat) {
  return ChangePixels(picture, targetFormat, [](unsigned char* pixels, uint32_t w, uint32_t h) {
    InvertAlpha(pixels, w, h);
    return true;
  });
}

QmPicture* SetPictureColorKeysTransparent(const QmCstPtr<QmPicture>& picture, const uint32_t* keys,
                                          uint32_t keyCount, uint32_t targetFormat, bool invert) {
  if (keys == nullptr && keyCount != 0) return nullptr;
  return ChangePixels(picture, targetFormat, [&](unsigned char* pixels, uint32_t w, uint32_t h) {
    SetAlpha(pixels, w, h, 255);
    const uint64_t n = uint64_t{w} * h * 4;
    for (uint32_t k = 0; k < keyCount; ++k) {
      const unsigned char r = keys[k] & 0xFF, g = (keys[k] >> 8) & 0xFF, b = (keys[k] >> 16) & 0xFF;
      for (uint64_t i = 0; i < n; i += 4)
        if (pixels[i] == r && pixels[i + 1] == g && pixels[i + 2] == b) pixels[i + 3] = 0;
    }
    if (invert) InvertAlpha(pixels, w, h);
    return true;
  });
}

QmPicture* SetPictureAlphaFromMask(const QmCstPtr<QmPicture>& picture, const QmCstPtr<QmPicture>& mask,
                                   uint32_t targetFormat, bool invert) {
  if (!mask) return nullptr;
  return ChangePixels(picture, targetFormat, [&](unsigned char* pixels, uint32_t w, uint32_t h) {
    QmTArray<unsigned char> maskPixels;
    uint32_t mw = 0, mh = 0;
    if (ConvertPictureToBytes(mask, maskPixels, kQmPictureRgba, mw, mh) != 0) return false;
    QmTArray<unsigned char> resized;
    const unsigned char* grey = maskPixels.GetData();
    if (mw != w || mh != h) {
      resized.SetSize(static_cast<uint32_t>(uint64_t{w} * h * 4));
      if (stbir_resize_uint8(maskPixels.GetData(), static_cast<int>(mw), static_cast<int>(mh), 0, resized.GetData(),
                             static_cast<int>(w), static_cast<int>(h), 0, 4) == 0)
        return false;
      grey = resized.GetData();
    }
    const uint64_t n = uint64_t{w} * h * 4;
    for (uint64_t i = 0; i < n; i += 4) {
      const double g = 0.587 * grey[i + 1] + 0.299 * grey[i] + 0.114 * grey[i + 2];
      const int value = static_cast<int>(g);
      pixels[i + 3] = static_cast<unsigned char>(value > 255 ? 255 : (value < 1 ? 0 : value));
    }
    if (invert) InvertAlpha(pixels, w, h);
    return true;
  });
}
