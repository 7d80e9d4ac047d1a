#pragma once
// Conversions of a picture's bytes between encoded image files and raw
// pixels, and the pixel operations on the alpha channel that make new
// pictures.
//
// The working pixel form is format 5: 4 bytes per pixel (red, green, blue,
// alpha), row after row. A picture of format 5 gives its own bytes (they
// must cover width x height x 4); the other raw layouts, 4 (red, green,
// blue), 6 (grey) and 7 (grey, alpha), are widened to it (their bytes must
// cover width x height x 3, 1 or 2; a missing alpha is 255); any other
// format is decoded (JPEG, PNG, BMP, GIF, PSD, TGA, HDR, PNM). Results are encoded as BMP (1), PNG (2),
// JPEG (3) or copied as raw pixels (5).
//
// Decoding refuses a picture whose header announces more than
// kQmPictureMaxPixels pixels, or more than kQmPictureMaxPixelsPerByte
// pixels per byte of the file, before any pixel memory is allocated; raw
// pixels beyond the bound are refused too.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "graphic/QmPicture.h"

// The largest picture (width x height) that is decoded or encoded: 2^28
// pixels, 1 GiB of raw pixels (16384 x 16384).
inline constexpr uint64_t kQmPictureMaxPixels = uint64_t{1} << 28;
// The most pixels an image file may announce per byte of the file: 16384,
// well above what the densest encodings reach (1-bit deflated PNG about
// 8300, GIF and JPEG a few thousand at most).
inline constexpr uint64_t kQmPictureMaxPixelsPerByte = 16384;
// The quality given to the JPEG encoder (1 to 100).
inline constexpr int kQmPictureJpegQuality = 90;

// The picture's pixels in the target format (1, 2, 3 or 5) into bytes,
// with their width and height. Width and height are 0 first; -5 for
// another target, for bytes that do not decode (or too large a picture,
// or raw pixels that do not cover their size) and for an encoder failure;
// 0. A null picture ends in ThrowStrongAssertFailed.
QM_KERNEL_API int32_t ConvertPictureToBytes(const QmCstPtr<QmPicture>& picture, QmTArray<unsigned char>& bytes,
                                            uint32_t targetFormat, uint32_t& width, uint32_t& height);
// The same as a new picture of the target format (CreatePicture) into out,
// which it replaces; the status of the conversion (out unchanged on
// failure).
QM_KERNEL_API int32_t ConvertPicture(const QmCstPtr<QmPicture>& picture, QmCstPtr<QmPicture>& out, uint32_t& width,
                                     uint32_t& height, uint32_t targetFormat);

// The pixel operations: a new picture (reference count 0, the caller takes
// it over) of the target format, null on any failure. The source picture
// is never changed.
//
// Every alpha 255.
QM_KERNEL_API QmPicture* MakePictureOpaque(const QmCstPtr<QmPicture>& picture, uint32_t targetFormat);
// Every alpha a becomes 255 - a.
QM_KERNEL_API QmPicture* InvertPictureAlpha(const QmCstPtr<QmPicture>& picture, uint32_t targetFormat);
// Every alpha 255, then alpha 0 for the pixels whose colour is one of the
// keys (0x00BBGGRR: red in bits 0 to 7, green 8 to 15, blue 16 to 23);
// with invert, every alpha a then becomes 255 - a.
QM_KERNEL_API QmPicture* SetPictureColorKeysTransparent(const QmCstPtr<QmPicture>& picture, const uint32_t* keys,
                                                        uint32_t keyCount, uint32_t targetFormat, bool invert);
// Every alpha becomes the grey value of the mask's pixel at the same place
// (0.587 green + 0.299 red + 0.114 blue, truncated; below 1 gives 0), the
// mask resized to the picture's size when it differs; with invert, every
// alpha a then becomes 255 - a.
QM_KERNEL_API QmPicture* SetPictureAlphaFromMask(const QmCstPtr<QmPicture>& picture, const QmCstPtr<QmPicture>& mask,
                                                 uint32_t targetFormat, bool invert);
