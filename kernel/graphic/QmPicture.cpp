/*
 * Compares, copies and builds pictures, treating the bytes as opaque except for text.
 * CreateBitmapPicture checks that raw pixels cover the given size, then leaves the building to
 * CreatePicture, which checks nothing. The functions that can fail trace the error and return
 * before they touch out.
 */
#include "graphic/QmPicture.h"

#include <cstring>
#include <string>

#include "base/QmString.h"
#include "graphic/QmFileStructureIdentities.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmPicture, QmPRCBase);

QmPicture::~QmPicture() = default;

bool QmPicture::IsEqual(const QmPicture& other, bool ignoreIdentity) const {
  if (!ignoreIdentity && !QmPRCBase::operator==(other)) return false;
  if (m_uiFormat != other.m_uiFormat || m_uiWidth != other.m_uiWidth || m_uiHeight != other.m_uiHeight) return false;
  const uint32_t n = m_aucData.GetCount();
  if (n != other.m_aucData.GetCount()) return false;
  // The count is tested first so that memcmp is not handed the data pointer of an empty array.
  return n == 0 || std::memcmp(m_aucData.GetData(), other.m_aucData.GetData(), n) == 0;
}

QmPicture* QmPicture::CloneContent() const {
  auto* copy = new QmPicture();
  copy->m_uiFormat = m_uiFormat;
  copy->m_aucData = m_aucData;
  copy->m_uiWidth = m_uiWidth;
  copy->m_uiHeight = m_uiHeight;
  return copy;
}

void QmPicture::ExtractIdentity(const uint32_t fileStructureId[4], QmPicture** content,
                                QmPRCBaseWithFileStructure& record) const {
  // A null content asks for the identity alone and saves copying the bytes.
  if (content != nullptr) *content = CloneContent();
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
}

int32_t PrcToPictureFormat(uint32_t value, uint32_t& out) {
  // PRC 0 becomes 2 (PNG) and 5 becomes 7 (raw grey and alpha); 6 gives unknown.
  out = value <= 5 ? value + 2 : kQmPictureUnknown;
  return 0;
}

int32_t PictureFormatToPrc(uint32_t code, uint32_t& out) {
  // Code 7 gives 5. The subtraction is unsigned, so code 1 wraps to 0xFFFFFFFF.
  out = code - 2;
  return 0;
}

uint32_t GetPictureBytesPerPixel(uint32_t format) {
  switch (format) {
    case kQmPictureRgb: return 3;
    case kQmPictureRgba: return 4;
    case kQmPictureGrey: return 1;
    case kQmPictureGreyAlpha: return 2;
    default: return 0;
  }
}

int32_t CreatePicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t width, uint32_t height,
                      QmCstPtr<QmPicture>& out) {
  QmCstPtr<QmPicture> picture(new QmPicture());
  picture->m_uiFormat = format;
  picture->m_aucData = bytes;
  picture->m_uiWidth = width;
  picture->m_uiHeight = height;
  out = picture;
  return 0;
}

int32_t CreateBitmapPicture(uint32_t format, const QmTArray<unsigned char>& bytes, uint32_t width, uint32_t height,
                            QmCstPtr<QmPicture>& out) {
  const uint32_t perPixel = GetPictureBytesPerPixel(format);
  if (perPixel == 0) {
    QmKGeomTraceError(20, u"graphic/picture", __LINE__, 0);
    return 20;
  }
  // Computed in 64 bits: 65536 x 65536 RGBA pixels need 17179869184 bytes, which would wrap to 0
  // in 32 bits and pass the size test.
  const uint64_t needed = uint64_t{width} * height * perPixel;
  if (needed > 0xFFFFFFFFu || needed > bytes.GetCount()) {
    QmKGeomTraceError(200, u"graphic/picture", __LINE__, 0);
    return -1;
  }
  return CreatePicture(format, bytes, width, height, out);
}

int32_t GetPictureText(const QmPicture& picture, QmString& out) {
  if (picture.m_uiFormat != kQmPictureText) {
    QmKGeomTraceError(200, u"graphic/picture", __LINE__, 0);
    return 20;
  }
  // The bytes up to the first zero (or all of them when none ends them).
  const uint32_t n = picture.m_aucData.GetCount();
  std::string text;
  if (n != 0) {
    const char* bytes = reinterpret_cast<const char*>(picture.m_aucData.GetData());
    // strnlen keeps the scan within the n bytes when no zero ends them; the string then supplies
    // the terminator for c_str.
    text.assign(bytes, strnlen(bytes, n));
  }
  Utf8ToQmString(text.c_str(), out);
  return 0;
}
