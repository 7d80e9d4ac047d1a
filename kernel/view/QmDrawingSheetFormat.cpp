/*
 * Makes sheet formats, checking the size before allocating so that a refused size leaves nothing
 * to release.
 */
#include "view/QmDrawingSheetFormat.h"

#include <utility>

#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmDrawingSheetFormat, QmMemoryManageableObject);

namespace {

constexpr const char16_t* kSource = u"wire/drawingsheetformat";

}  // namespace

QmDrawingSheetFormat::~QmDrawingSheetFormat() = default;

uint32_t QmDrawingSheetFormat::Create(const QmString& name, bool portrait, double width, double height,
                                      QmDrawingSheetFormat*& out) {
  out = nullptr;
  // Written so that NaN sizes are refused too.
  if (!(width > 0.0) || !(height > 0.0)) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 20;
  }
  out = new QmDrawingSheetFormat;  // the pool gives null on failure
  if (out == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  out->m_sName = name;
  // Only portrait reorders the sizes: 420 x 297 becomes 297 x 420. Without it the sizes stay as
  // given, so 297 x 420 is not turned to landscape.
  if (portrait && width > height) std::swap(width, height);
  out->m_dWidth = width;
  out->m_dHeight = height;
  return 0;
}
