/*
 * Gives a curve item whose curve is a poly-line a wire tessellation, either from its stored form
 * or directly from the curve's points. ConvertTessellation tries the stored form first and uses
 * GetPolyLinePoints only when there is none. It reports 0 on every path, so a caller has to look
 * at GetTessellation to learn whether anything was made.
 */
#include "representation/QmOldPolyLine.h"

#include "extract/QmExtractParameters.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DWireTessData.h"

QM_CHECK_IDENTITY(QmOldPolyLine, QmCurve);

QmOldPolyLine::~QmOldPolyLine() = default;

void QmOldPolyLine::GetPolyLinePoints(QmgArray<QmgVector3d>& points) const {
  // Emptied before the type check, so a missing curve or one of another type yields no points
  // instead of old ones.
  points.SetSize(0);
  const QmgCurve* curve = GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypePolyline) return;
  QmKGeomGetPolyLinePoints(curve, nullptr, &points);
}

uint32_t QmOldPolyLine::ConvertTessellation(QmTessellationRequest& request) {
  if (GetTessellation() != nullptr) return 0;
  QmRepresentationItemServices& services = RepresentationItemServices();
  if (m_pStoredTessellation) {
    QmBaseTessData* computed = nullptr;
    // A failure here ends the call; the curve's points are not used as a fallback while a stored
    // form exists.
    if (services.createBaseTessData == nullptr ||
        services.createBaseTessData(*m_pStoredTessellation, request.m_oParameters, computed) != 0 ||
        computed == nullptr)
      return 0;
    // Keeps the uncounted result alive while SetTessellation takes it over.
    QmCstPtr<QmBaseTessData> held(computed);
    SetTessellation(computed);
    return 0;
  }
  QmgArray<QmgVector3d> points;
  GetPolyLinePoints(points);
  if (points.Count() == 0 || services.coordinatesForWrite == nullptr) return 0;
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  QmTArray<float>* coordinates = services.coordinatesForWrite(*wire);
  if (coordinates == nullptr) return 0;
  // Coordinates are written flat as x, y, z and narrowed to float: 3 points give 9 values.
  for (uint32_t i = 0; i < points.Count(); ++i) {
    coordinates->Append(static_cast<float>(points[i].m_dX));
    coordinates->Append(static_cast<float>(points[i].m_dY));
    coordinates->Append(static_cast<float>(points[i].m_dZ));
  }
  SetTessellation(wire.Get());
  return 0;
}

uint32_t QmOldPolyLine::ExtractParameters(QmExtractParameters& parameters) {
  if (parameters.m_iLevel == 2) {
    // The result list may be absent; when given it is cleared, so level 2 leaves no earlier
    // results in it.
    if (parameters.m_pResults != nullptr) parameters.m_pResults->Clear();
    return 0;
  }
  return QmCurve::ExtractParameters(parameters);
}
