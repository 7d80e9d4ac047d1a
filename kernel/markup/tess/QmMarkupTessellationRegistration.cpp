// The markup tessellation as the markup model, views and the bounding-box
// visitor reach it, registered when the library loads.
#include <cstdint>

#include "markup/QmMarkup.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKRiView.h"
#include "markup/QmMarkupBoxServices.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupTessellationServices.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "qmfontmgr/QmFontMgr.h"
#include "qmkgeom/QmgCountedObject.h"

namespace {

constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
// The option bit of drawings made only to be measured.
constexpr uint8_t kMeasureOnly = 0x10u;

// A markup handed by reference, held counted for the call: one that no
// counted holder owns yet (count 0) is given a reference of its own for
// the call and left as it was, never deleted.
class BorrowedMarkup {
 public:
  explicit BorrowedMarkup(QmMarkup& markup) : m_pMarkup(&markup) {
    if (markup.GetReferenceCount() == 0) {
      markup.AddReference();
      m_bOwnReference = markup.GetReferenceCount() == 1;
    }
    m_pHeld = &markup;
  }
  ~BorrowedMarkup() {
    m_pHeld.Reset();
    if (m_bOwnReference) m_pMarkup->m_uiCount.fetch_sub(1, std::memory_order_acq_rel);
  }
  BorrowedMarkup(const BorrowedMarkup&) = delete;
  BorrowedMarkup& operator=(const BorrowedMarkup&) = delete;
  QmCstPtr<QmMarkup>& Get() { return m_pHeld; }

 private:
  QmMarkup* m_pMarkup;
  bool m_bOwnReference = false;
  QmCstPtr<QmMarkup> m_pHeld;
};

uint32_t Status(int32_t status) { return status == 0 ? 0u : static_cast<uint32_t>(status); }

// secondPass: the drawing the markup carries stays as it is; its text
// item is made again.
uint32_t Tessellate(QmMarkup& markup, const QmMarkupTessParam& parameters, QmCstPtr<QmMarkupTessData>& slot,
                    bool secondPass) {
  BorrowedMarkup held(markup);
  if (secondPass) {
    QmCstPtr<QmKRiLink> item;
    return Status(RetessellateMarkup(held.Get(), parameters, slot, item));
  }
  return Status(TessellateMarkup(held.Get(), parameters, slot));
}

uint32_t TessellateForGraphics(QmMarkup& markup, const QmGraphicParameters&, QmCstPtr<QmMarkupTessData>& out,
                               bool& keepGraphics) {
  keepGraphics = true;
  out.Reset();
  BorrowedMarkup held(markup);
  const QmMarkupTessParam parameters;
  const int32_t status = TessellateMarkup(held.Get(), parameters, out);
  if (status != 0) out.Reset();
  return Status(status);
}

uint32_t TessellationBox(QmMarkup& markup, bool withUnit, double unitFactor, QmgBox& box) {
  if (!FontLibLoadFonts()) return kNotAvailable;
  if (!markup.m_pTessellation) {
    QmMarkupTessParam parameters;
    parameters.m_ucFlags |= kMeasureOnly;
    if (withUnit && unitFactor > 1e-12) {
      parameters.m_dUnitFactor = unitFactor;
      parameters.m_bUnitFactorSet = true;
      parameters.m_dScale = 2.0 / unitFactor;
      parameters.m_bScaleSet = true;
    }
    BorrowedMarkup held(markup);
    if (TessellateMarkup(held.Get(), parameters, markup.m_pTessellation) != 0) return kNotAvailable;
  }
  if (!markup.m_pTessellation || markup.m_pTessellation->ComputeBoundingBox(box) != 0) return kNotAvailable;
  return box.IsValid() ? 0u : kNotAvailable;
}

uint32_t TessellateView(const QmgAxis2Placement* plane, const QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                        const QmMarkupTessParam& parameters, QmCstPtr<QmMarkupTessData>& slot) {
  QmCstPtr<QmKRiView> view(new QmKRiView);
  if (plane != nullptr) view->SetPlacement(plane->m_origin, plane->m_xAxis, plane->m_yAxis);
  return Status(TessellateMarkupViewItem(view, markups, parameters, slot));
}

const bool g_registered = [] {
  QmMarkupTessellationServices& services = MarkupTessellationServices();
  services.tessellate = &Tessellate;
  services.tessellateForGraphics = &TessellateForGraphics;
  services.tessellateView = &TessellateView;
  MarkupBoxServices().tessellationBox = &TessellationBox;
  return true;
}();

}  // namespace
