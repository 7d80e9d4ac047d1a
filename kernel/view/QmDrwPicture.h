#pragma once
// QmDrwPicture: a picture of a drawing: an index in the session's picture
// table, a size and a position. Type id 1000167, PRC type 1312.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrwEntity.h"

class QmPicture;

class QM_KERNEL_API QmDrwPicture : public QmDrwEntity {
  QM_IDENTITY(QmDrwPicture)

 public:
  // Index -1; size and position (0, 0).
  QmDrwPicture() = default;
  QmDrwPicture(const QmDrwPicture&) = default;
  ~QmDrwPicture() override;

  // An entity (count 0) with the three values into out. -1 (out null) when
  // the index is not within the session's picture table; 200 when
  // allocation fails.
  static uint32_t Create(int32_t pictureIndex, const double size[2], const double position[2], QmDrwPicture*& out);
  // The encoded data (any format but the raw bitmaps 4 to 7, which give
  // 20) become a new picture of the session's table; the entity refers to
  // it with the size, at position (0, 0). The table's status when the
  // picture cannot be added (traced).
  static uint32_t CreateFromData(uint32_t format, const QmTArray<unsigned char>& data, const double size[2],
                                 QmDrwPicture*& out);
  // Raw pixels of format 4 (3 bytes per pixel) or 5 (4 bytes), else 20;
  // -1 when width x height pixels need more bytes than given. Otherwise as
  // CreateFromData.
  static uint32_t CreateFromPixels(uint32_t format, const QmTArray<unsigned char>& pixels, uint32_t width,
                                   uint32_t height, const double size[2], QmDrwPicture*& out);

  // The session picture of the index, or a static empty picture when the
  // index is not within the table.
  const QmPicture& GetPictureConst() const;

  // The rectangle (0, 0)-(width, height): its four corners through the
  // matrix, or without one its two extreme corners. The position is not
  // used. 0.
  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const override;

  int32_t m_iPictureIndex = -1;
  double m_adSize[2] = {0.0, 0.0};
  double m_adPosition[2] = {0.0, 0.0};
};
