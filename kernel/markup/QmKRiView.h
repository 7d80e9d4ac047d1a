#pragma once
// QmKRiView: a view of markup drawing items, placed by an axis placement,
// with the colour and the corners of the dashed frame drawn around the
// entities it shows. It answers with QmKRiMarkup's identity.
#include <array>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiMarkup.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QmRepresentationItem;

class QM_KERNEL_API QmKRiView : public QmKRiMarkup {
 public:
  // The identity placement, a green frame.
  QmKRiView() = default;
  QmKRiView(const QmKRiView&) = default;
  // Destroys the placement, then the QmKRiMarkup part.
  ~QmKRiView() override;

  void SetPlacement(const QmgVector3d& origin, const QmgVector3d& xAxis, const QmgVector3d& yAxis);
  void SetFrameColor(const Colour& colour) { m_aFrameColor = colour; }
  // The frame around the boxes of the entities (those whose box fails are
  // left out) in the view plane, with a margin of a tenth of the box
  // diagonal, drawn dashed in the frame colour.
  void BuildViewFrame(QmMarkupTessData& tess, const std::vector<QmRepresentationItem*>& items,
                      QmMarkupDrawingState& state);

  QmgAxis2Placement m_oAxis;
  Colour m_aFrameColor = {0, 255, 0};
  // Top left, top right, bottom right, bottom left, in the view plane.
  double m_adFrameCorners[4][3] = {};
};
