#pragma once
// QmPicture: the picture of a texture definition or of a drawing picture.
// Type id 1001603, PRC type 703. It holds an encoded image file (width and
// height 0), a raw bitmap with its width and height, or a UTF-8 text with
// its terminating zero. Decoding, encoding and resizing the pixels belong
// to the image codec, not to this class.
//
// Format codes: 0 unknown, 1 BMP, 2 PNG, 3 JPEG, 4 raw RGB, 5 raw RGBA,
// 6 raw grey, 7 raw grey and alpha, 9 text, 11 TIFF, 13 TGA, 18 PSD.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmTypeIdentity.h"

inline constexpr uint32_t kQmPictureUnknown = 0;
inline constexpr uint32_t kQmPictureBmp = 1;
inline constexpr uint32_t kQmPicturePng = 2;
inline constexpr uint32_t kQmPictureJpeg = 3;
inline constexpr uint32_t kQmPictureRgb = 4;
inline constexpr uint32_t kQmPictureRgba = 5;
inline constexpr uint32_t kQmPictureGrey = 6;
inline constexpr uint32_t kQmPictureGreyAlpha = 7;
inline constexpr uint32_t kQmPictureText = 9;
inline constexpr uint32_t kQmPictureTiff = 11;
inline constexpr uint32_t kQmPictureTga = 13;
inline constexpr uint32_t kQmPicturePsd = 18;

class QM_KERNEL_API QmPicture : public QmPRCBase {
  QM_IDENTITY(QmPicture)

 public:
  // Format 0, no byte, width and height 0.
  QmPicture() = default;
  QmPicture(const QmPicture&) = default;
  ~QmPicture() override;

  // Unless ignoreIdentity the same QmPRCBase part; then the same format,
  // width, height, byte count and bytes.
  bool IsEqual(const QmPicture& other, bool ignoreIdentity) const;
  // A new picture (count 0) with format, bytes, width and height; no
  // identity.
  QmPicture* CloneContent() const;
  // With content, a content-only copy (the caller's reference, count 0);
  // record gets this picture's identity with the file structure.
  void ExtractIdentity(const uint32_t fileStructureId[4], QmPicture** content,
                       QmPRCBaseWithFileStructure& record) const;

  uint32_t m_uiFormat = kQmPictureUnknown;
  QmTArray<unsigned char> m_aucData;
  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
};

// value + 2 for a PRC picture format 0 to 5, else 0. Returns 0.
QM_KERNEL_API int32_t PrcToPictureFormat(uint32_t value, uint32_t& out);
// code - 2 (meaningful for codes 2 to 7). Returns 0.
QM_KERNEL_API int32_t PictureFormatToPrc(uint32_t code, uint32_t& out);
// The bytes per pixel of a raw bitmap format (4 to 7); 0 for others.
QM_KERNEL_API uint32_t GetPictureBytesPerPixel(uint32_t format);

class QmString;

// A raw bitmap (formats 4 to 7) of width x height pixels into out,
// checked: 20 for another format, -1 when the bytes are fewer than the
// pixels need (also when that count does not fit in 32 bits); 0. Extra
// bytes are kept.
QM_KERNEL_API int32_t CreateBitmapPicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t width,
                                          uint32_t height, QmCstPtr<QmPicture>& out);
// A picture of the format with a copy of the bytes, width and height,
// unchecked. Returns 0.
QM_KERNEL_API int32_t CreatePicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t width,
                                    uint32_t height, QmCstPtr<QmPicture>& out);
// The text (format 9) as picture: its UTF-8 bytes and a terminating zero.
// 20 for another format; 0.
QM_KERNEL_API int32_t GetPictureText(const QmPicture& picture, QmString& out);
