// Registers the 3D PDF output with the PDF export of the PRC serialization
// when the library loads. The export's PDF parameters are the model's
// bounding box: six doubles, the minimum corner then the maximum corner
// (null: a box reduced to the origin).
#include "base/QmString.h"
#include "pdf/QmPdfOutputServices.h"
#include "pdf/QmWrite3DPdfFile.h"

namespace {

int32_t WritePrcAsPdf(const uint8_t* bytes, uint32_t count, const void* parameters, const QmString& path) {
  static constexpr double kOrigin[6] = {0, 0, 0, 0, 0, 0};
  const double* box = parameters != nullptr ? static_cast<const double*>(parameters) : kOrigin;
  const char16_t* text = path.GetText();
  if (text == nullptr || *text == 0) return -1;
  return Write3DPdfFile(bytes, count, box, text) ? 0 : -1;
}

const bool g_bRegistered = [] {
  PdfOutputServices().writePdf = &WritePrcAsPdf;
  return true;
}();

}  // namespace
