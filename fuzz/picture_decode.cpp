// Picture bytes are outside input: decoding any bytes, and the pixel
// operations on what decodes, must end in a status or a picture without
// crashing, reading out of bounds, leaking or allocating beyond the
// picture bound.
//
// The first input byte chooses the declared format of the bytes and which
// operations run; the rest is the picture file.
#include <cstdint>
#include <cstdlib>

#include "graphic/QmPicture.h"
#include "graphic/QmPictureCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 24)) return 0;
  const uint8_t selector = data[0];
  static const uint32_t formats[] = {kQmPictureBmp, kQmPicturePng, kQmPictureJpeg, kQmPictureUnknown,
                                     kQmPictureTga, kQmPicturePsd, kQmPictureTiff, kQmPictureRgba};
  const uint32_t format = formats[selector & 7];

  QmTArray<unsigned char> bytes;
  bytes.SetSize(static_cast<uint32_t>(size - 1));
  for (size_t i = 1; i < size; ++i) bytes[static_cast<uint32_t>(i - 1)] = data[i];
  QmCstPtr<QmPicture> picture;
  // A raw picture takes a small size from the second byte: its bytes may
  // not cover it.
  const uint32_t side = format == kQmPictureRgba ? 1u + (data[1] & 15u) : 0u;
  CreatePicture(format, bytes, side, side, picture);

  QmTArray<unsigned char> pixels;
  uint32_t width = 0, height = 0;
  const int32_t status = ConvertPictureToBytes(picture, pixels, kQmPictureRgba, width, height);
  if (status == 0) {
    if (uint64_t{width} * height * 4 != pixels.GetCount() || uint64_t{width} * height > kQmPictureMaxPixels)
      std::abort();
    // Keep the re-encoding cheap: the encoders are not what is fuzzed.
    if (uint64_t{width} * height <= 4096) {
      const uint32_t target = (selector & 8) != 0 ? kQmPicturePng : kQmPictureRgba;
      QmCstPtr<QmPicture> result;
      switch ((selector >> 4) & 3) {
        case 0: result = MakePictureOpaque(picture, target); break;
        case 1: result = InvertPictureAlpha(picture, target); break;
        case 2: {
          const uint32_t keys[2] = {0x000000FFu, uint32_t{data[1]} * 0x010101u};
          result = SetPictureColorKeysTransparent(picture, keys, 2, target, (selector & 64) != 0);
          break;
        }
        default: {
          QmCstPtr<QmPicture> mask;
          CreatePicture(kQmPictureRgba, pixels, width, height, mask);
          result = SetPictureAlphaFromMask(mask, picture, target, (selector & 64) != 0);
          break;
        }
      }
      if (!result) std::abort();  // decodable pixels always give a picture
    }
  } else if (status != -5 || width != 0 || height != 0) {
    std::abort();
  }
  return 0;
}
