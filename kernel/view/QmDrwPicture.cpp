/*
 * Makes drawing pictures that store only an index into the global session's picture table and
 * resolve it again at each access. The two factories that take image data first add it to the
 * table, then pass the new index to Create, which checks it before it allocates. Readers get no
 * error code for an index outside the table: they receive one shared empty picture instead.
 */
#include "view/QmDrwPicture.h"

#include "graphic/QmPicture.h"
#include "graphic/QmPictures.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"

QM_CHECK_IDENTITY(QmDrwPicture, QmDrwEntity);

namespace {

constexpr const char16_t* kSource = u"wire/drwentities/drwpicture";

// Looked up at each call rather than kept, and null while there is no session, so callers must
// test the result.
const QmPictures* stSessionPictures() {
  const QmStepSession* session = GetGlobalSession();
  return session != nullptr ? &session->m_oPictures : nullptr;
}

// The default index -1 fails the sign test before the cast to unsigned.
bool stIsInTable(int32_t index) {
  const QmPictures* pictures = stSessionPictures();
  return pictures != nullptr && index >= 0 && static_cast<uint32_t>(index) < pictures->GetCount();
}

}  // namespace

QmDrwPicture::~QmDrwPicture() = default;

uint32_t QmDrwPicture::Create(int32_t pictureIndex, const double size[2], const double position[2],
                              QmDrwPicture*& out) {
  out = nullptr;
  if (!stIsInTable(pictureIndex)) return 0xFFFFFFFFu;
  out = new QmDrwPicture;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  out->m_iPictureIndex = pictureIndex;
  // A null size or position is allowed and leaves the member at its default (0, 0).
  if (size != nullptr) {
    out->m_adSize[0] = size[0];
    out->m_adSize[1] = size[1];
  }
  if (position != nullptr) {
    out->m_adPosition[0] = position[0];
    out->m_adPosition[1] = position[1];
  }
  return 0;
}

uint32_t QmDrwPicture::CreateFromData(uint32_t format, const QmTArray<unsigned char>& data, const double size[2],
                                      QmDrwPicture*& out) {
  out = nullptr;
  if (GetPictureBytesPerPixel(format) != 0) return 20;
  uint32_t index = 0;
  const int32_t status = AddEncodedPicture(format, data, index);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return static_cast<uint32_t>(status);
  }
  const double origin[2] = {0.0, 0.0};
  return Create(static_cast<int32_t>(index), size, origin, out);
}

uint32_t QmDrwPicture::CreateFromPixels(uint32_t format, const QmTArray<unsigned char>& pixels, uint32_t width,
                                        uint32_t height, const double size[2], QmDrwPicture*& out) {
  out = nullptr;
  if (format != kQmPictureRgb && format != kQmPictureRgba) return 20;
  // Rows are counted without padding: 10 x 4 pixels at 3 bytes need 120 bytes, and a longer array
  // passes.
  const uint64_t needed = uint64_t{width} * height * GetPictureBytesPerPixel(format);
  if (needed > pixels.GetCount()) return 0xFFFFFFFFu;
  uint32_t index = 0;
  const int32_t status = AddBitmapPicture(format, pixels, width, height, index);
  if (status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return static_cast<uint32_t>(status);
  }
  const double origin[2] = {0.0, 0.0};
  return Create(static_cast<int32_t>(index), size, origin, out);
}

const QmPicture& QmDrwPicture::GetPictureConst() const {
  // Built once, at the first call. The extra reference keeps the count above zero when callers add
  // and release their own.
  static const QmPicture* const empty = [] {
    auto* picture = new QmPicture;
    picture->AddReference();  // kept for the whole process
    return picture;
  }();
  if (!stIsInTable(m_iPictureIndex)) return *empty;
  const QmPicture* picture = stSessionPictures()->GetAt(static_cast<uint32_t>(m_iPictureIndex));
  // An index within the table can still meet a null entry, which also gives the empty picture.
  return picture != nullptr ? *picture : *empty;
}

uint32_t QmDrwPicture::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const {
  box.SetEmpty();
  const double width = m_adSize[0], height = m_adSize[1];
  // Without a matrix the rectangle stays parallel to the axes, so two opposite corners span it. A
  // rotation needs all four: a 2 x 2 square turned by 45 degrees puts (0, 0) and (2, 2) on one
  // vertical line, and those two alone would give a box of no width.
  if (matrix == nullptr) {
    QmAddDrawingPoint(box, 0.0, 0.0, 0.0, nullptr);
    QmAddDrawingPoint(box, width, height, 0.0, nullptr);
    return 0;
  }
  QmAddDrawingPoint(box, 0.0, 0.0, 0.0, matrix);
  QmAddDrawingPoint(box, width, 0.0, 0.0, matrix);
  QmAddDrawingPoint(box, width, height, 0.0, matrix);
  QmAddDrawingPoint(box, 0.0, height, 0.0, matrix);
  return 0;
}
