/*
 * Moves a sweep: first the curves, then its own frame, then the item.
 */
#include "representation/QmSweep.h"

#include "qmkgeom/QmgTransformation.h"

QM_CHECK_IDENTITY(QmSweep, QmCsgPrimitive);

QmSweep::~QmSweep() = default;

void QmSweep::TransformByPlacement(const QmTransformation3d& t) {
  QmCurve& spine = RequiredCsgMember(m_pSpine.Get());
  QmCurve& profile = RequiredCsgMember(m_pProfile.Get());
  QmRepresentationItem& item = RequiredCsgMember(m_pItem.Get());
  PlaceRepresentationItem(spine, t);
  PlaceRepresentationItem(profile, t);
  // Copies are moved, so the stored placement stays whole until Init has accepted the new axes.
  QmgVector3d xAxis = m_oPlacement.m_xAxis;
  QmgVector3d yAxis = m_oPlacement.m_yAxis;
  QmgVector3d origin = m_oPlacement.m_origin;
  t.TransformVector(xAxis, false);
  t.TransformVector(yAxis, false);
  t.TransformVector(origin, true);
  QmgTransformation frame;
  frame.m_placement = m_oPlacement;
  // Init answers 0 on success; on another result the item below is still placed.
  if (frame.Init(origin, xAxis, yAxis, 0) == 0) m_oPlacement = frame.GetPlacement();
  PlaceRepresentationItem(item, t);
}
