/*
 * Accumulates one box over a walk: an entity that passes the kind and visibility tests gets a box
 * in its own frame, which is then placed by the current transformation and merged into m_sBox. The
 * colour and transformation visitors are looked up by name in the same container. The colour
 * visitor must be added before this one, because the container forwards enters in the order of
 * addition and the item's state has to be pushed already. The box keeps growing from walk to walk
 * until ResetBox is called.
 */
#include "accessor/visitor/ZRVQVisitorComputeBox.h"

#include "accessor/visitor/QmTransformedItemBox.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCascadedAttributes.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupBoxServices.h"
#include "product/QmFilter.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyWire.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

constexpr uint32_t kKindCurve = 1000052;
constexpr uint32_t kKindPlane = 1000055;
constexpr uint32_t kKindBrepModel = 1000065;
constexpr uint32_t kKindPolyBrepModel = 1000066;

// Every complete triple of the tessellation's coordinates.
uint32_t TessellationBox(QmBaseTessData& tessellation, QmgBox& box) {
  // Missing coordinates are a refusal, while an empty array gives 0 with an empty box, so callers
  // have to test the box as well as the status.
  if (tessellation.GetCoordinatesHolder() == nullptr) return kQmVisitRefused;
  const QmTArray<float>& coordinates = tessellation.GetCoordinates();
  box.SetEmpty();
  // An incomplete last triple is left out: with 8 floats the loop runs for i = 0 and 3, and the
  // last two values are ignored. Writing the bound as i + 2 also keeps an empty array from
  // underflowing.
  for (uint32_t i = 0; i + 2 < coordinates.GetCount(); i += 3)
    AddPointToBox(box, QmgVector3d(coordinates[i], coordinates[i + 1], coordinates[i + 2]), true);
  return 0;
}

// The item's box in its own frame: its PRC tessellation, else its stored
// tessellation, else its own computation.
uint32_t OwnBox(QmRepresentationItem& item, QmgBox& box) {
  // The first source present decides: if its box fails, the status is returned and the later
  // sources are not tried. Only a stored tessellation without a registered box service falls
  // through to the item's own computation.
  if (QmBaseTessData* tessellation = item.GetTessellation()) return TessellationBox(*tessellation, box);
  if (QmAnyTessData* stored = item.GetStoredTessellation()) {
    if (auto* storedBox = RepresentationItemServices().storedBox; storedBox != nullptr) return storedBox(*stored, box);
  }
  return item.ComputeBoundingBox(box, 1);
}

}  // namespace

void AddPointToBox(QmgBox& box, const QmgVector3d& point, bool extend) {
  // Restarting on an invalid box lets a loop begin with an empty box and pass extend as true for
  // every point, the first included.
  if (!extend || !box.IsValid()) {
    box.m_min = point;
    box.m_max = point;
    return;
  }
  box.Extend(point);
}

ZRVQVisitorComputeBox::ZRVQVisitorComputeBox() = default;

ZRVQVisitorComputeBox::ZRVQVisitorComputeBox(ZRVQVisitorContainer* parent, bool withPolyBrep)
    : ZRVQTreeVisitor(parent), m_bWithPolyBrep(withPolyBrep) {}

ZRVQVisitorComputeBox::~ZRVQVisitorComputeBox() { m_pCurrentOccurrence = nullptr; }

uint32_t ZRVQVisitorComputeBox::ResetBox() {
  m_sBox.SetEmpty();
  return 0;
}

uint32_t ZRVQVisitorComputeBox::EnterView(QmCstPtr<QmView>) { return 0; }

uint32_t ZRVQVisitorComputeBox::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  // Kept for EnterAnnotationItem, which takes the unit from the product information.
  m_pCurrentOccurrence = handle;
  return 0;
}

uint32_t ZRVQVisitorComputeBox::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  if (!handle) return 0;
  QmRepresentationItem& item = *handle;
  namespace id = qm::ident;
  // Every kind of geometry has its box: bodies, curves, points and point
  // sets, and poly wires by their tessellation.
  const bool selected = (m_bWithPolyBrep && item.IsKindOf(kKindPolyBrepModel)) || item.IsKindOf(kKindBrepModel) ||
                        item.IsKindOf(kKindCurve) || item.IsKindOf(id::TypeOf<id::QmPointSet>()) ||
                        item.IsKindOf(id::TypeOf<id::QmPoint>()) || item.IsKindOf(id::TypeOf<id::QmPolyWire>());
  if (!selected) return 0;
  if (m_pParent != nullptr) {
    // Without a colour visitor in the container there is no visibility or layer test, and a
    // selected item counts as shown.
    if (const auto* colours = m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute")) {
      QmCascadedAttributes attributes;
      if (const uint32_t status = colours->GetCurrentAttributes(attributes); status != 0) return status;
      if (!attributes.m_bShow) return 0;
      const auto* view = dynamic_cast<const QmView*>(m_pParent->GetRootPointer());
      // Layers are filtered only when the walk's root is a view with exactly one display filter;
      // with none, or with two or more, the layer is not looked at.
      if (view != nullptr && view->m_aDisplayFilters.GetCount() == 1) {
        const QmFilter* filter = view->m_aDisplayFilters.GetAt(0);
        if (filter != nullptr && !filter->IsLayerAccepted(attributes.m_usLayer, true)) return 0;
      }
    }
  }
  if (item.IsKindOf(kKindPlane)) return 0;  // unbounded
  // An item whose geometry gives no box (no body, an empty point set, a
  // failed computation) adds nothing: the walk goes on to the items after
  // it, whose boxes would otherwise be lost.
  QmgBox box;
  // The own box is computed even if the tighter one is used below, as it decides whether the item
  // has any extent to add.
  if (OwnBox(item, box) != 0 || !box.IsValid()) return 0;
  // Under a rotation the box of the transformed points is tighter than
  // that of the transformed corners, where the item's kind gives them.
  const auto* transformation =
      m_pParent != nullptr ? m_pParent->FindVisitorAs<ZRVQVisitorTransfo>("Transformation") : nullptr;
  QmMatrix matrix;
  QmgBox placed;
  // When one of these conditions fails, AddTransformedBox takes over: it merges the box unchanged
  // under the identity, places the eight corners otherwise, and reports a missing transformation
  // visitor.
  if (transformation != nullptr && transformation->GetCurrentTransformation(matrix) == 0 && !matrix.IsIdentity() &&
      ComputeTransformedItemBox(item, matrix, placed)) {
    m_sBox.Extend(placed);
    return 0;
  }
  return AddTransformedBox(box);
}

uint32_t ZRVQVisitorComputeBox::EnterAnnotationItem(QmCstPtr<QmAnnotationItem> handle) {
  const auto* colours =
      m_pParent != nullptr ? m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute") : nullptr;
  // Unlike a representation item, an annotation item cannot do without the colour visitor: its
  // absence is a refusal.
  if (colours == nullptr) return kQmVisitRefused;
  QmCascadedAttributes attributes;
  if (const uint32_t status = colours->GetCurrentAttributes(attributes); status != 0) return status;
  if (!attributes.m_bShow || !handle) return 0;
  QmMarkup* markup = handle->GetMarkup();
  if (markup == nullptr) ThrowStrongAssertFailed();
  // These values go to the box service as they are when there is no current occurrence or it has
  // no product information, so the service can tell a missing unit from a real unit of 1.0.
  bool withUnit = false;
  double unit = 1.0;
  if (m_pCurrentOccurrence) {
    const QmExclusivePtr<QmProductInformation>* information = m_pCurrentOccurrence->FindProductInformation();
    if (information != nullptr && information->Get() != nullptr) {
      withUnit = true;
      unit = information->Get()->GetUnit();
    }
  }
  QmgBox box;
  // A markup that carries its drawing keeps it: the box is the drawing's.
  if (const QmMarkupTessData* drawing = markup->m_pTessellation.Get()) {
    if (drawing->ComputeBoundingBox(box) != 0) return kQmVisitRefused;
    return AddTransformedBox(box);
  }
  // The service is a registered function pointer and may be absent; it is needed only for a markup
  // without a drawing.
  auto* tessellationBox = MarkupBoxServices().tessellationBox;
  if (tessellationBox == nullptr) return kQmVisitRefused;
  if (const uint32_t status = tessellationBox(*markup, withUnit, unit, box); status != 0) return status;
  return AddTransformedBox(box);
}

uint32_t ZRVQVisitorComputeBox::AddTransformedBox(QmgBox box) {
  const auto* transformation =
      m_pParent != nullptr ? m_pParent->FindVisitorAs<ZRVQVisitorTransfo>("Transformation") : nullptr;
  if (transformation == nullptr) return kQmVisitRefused;
  QmMatrix matrix;
  if (const uint32_t status = transformation->GetCurrentTransformation(matrix); status != 0) return status;
  if (matrix.IsIdentity()) {
    if (box.IsValid()) {
      // The first valid box is copied, so nothing of the empty initial box enters the result.
      if (m_sBox.IsValid())
        m_sBox.Extend(box);
      else
        m_sBox = box;
    } else if (!m_sBox.IsValid()) {
      m_sBox.SetEmpty();
    }
    // An empty box is refused only while nothing has been gathered; once m_sBox is valid, it is
    // accepted and changes nothing.
    return m_sBox.IsValid() ? 0 : kQmVisitRefused;
  }
  if (!box.IsValid()) return 0;
  // Bits 0, 1 and 2 of the corner number choose maximum or minimum for X, Y and Z: corner 5
  // (binary 101) is max X, min Y, max Z.
  for (int corner = 0; corner < 8; ++corner) {
    const QmgVector3d p((corner & 1) ? box.m_max.m_dX : box.m_min.m_dX, (corner & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                        (corner & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
    QmgVector3d placed;
    matrix.TransformPoint(p, placed);
    // The placed corners are boxed again along the global axes. A unit cube at the origin turned
    // by 45 degrees about Z spans about -0.707 to 0.707 in X and 0 to 1.414 in Y, twice its own
    // footprint.
    AddPointToBox(m_sBox, placed, true);
  }
  return 0;
}
