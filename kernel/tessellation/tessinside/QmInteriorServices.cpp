// Fills the entries that the interior meshing provides, when the library
// loads: in the client body's table the iso-line counts, the interior
// points of a face tessellation and its display iso lines; in the
// compression preparation's table the parameter points of a one-face
// model's tessellation.
#include "representation/QmBrepModel.h"
#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessinside/QmFaceInteriorMeshing.h"
#include "tessellation/tessinside/QmFaceIsoLines.h"
#include "topology/QmBrepData.h"
#include "topology/QmClientBrepDataServices.h"

namespace {

using StripeSets = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;

void AppendStripeSetUVs(const StripeSets& sets, QmTArray<QmgVector2d>& points) {
  for (uint32_t i = 0; i < sets.m_uiCount; ++i) {
    if (!sets.m_pData[i]) continue;
    const QmArrayOfStripes& set = *sets.m_pData[i];
    for (uint32_t s = 0; s < set.GetCount(); ++s) {
      const QmTArray<double>& uv = set.GetStripe(s).m_aParameters;
      for (uint32_t k = 0; k + 1 < uv.GetCount(); k += 2) points.Append(QmgVector2d(uv[k], uv[k + 1]));
    }
  }
}

// The model's tessellation with the parameters (its interior too when they
// ask for it); the UV values of every loop and interior point of every
// face are appended. 0 when every face was tessellated.
uint32_t FaceParameterPoints(QmBrepModel& model, QmGraphicParameters& parameters, QmTArray<QmgVector2d>& points) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return 200;
  QmCstPtr<QmArrayOfTessData> result(new QmArrayOfTessData);
  const uint32_t failed = ComputeBrepTessellation(*body, parameters, *result);
  for (uint32_t f = 0; f < result->GetCount(); ++f) {
    QmTessData* record = result->GetAt(f);
    if (record == nullptr || !record->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>())) continue;
    const auto& face = static_cast<const QmSolidFaceTessData&>(*record);
    AppendStripeSetUVs(face.m_aLoops, points);
    AppendStripeSetUVs(face.m_aInnerWires, points);
  }
  return failed == 0 ? 0 : 0xFFFFFFFFu;
}

void RegisterInteriorServices() {
  QmClientBrepDataServices& s = ClientBrepDataServices();
  s.setInteriorTessellationOptions = [](uint8_t constantV, uint8_t constantU) { SetIsoLineCounts(constantV, constantU); };
  s.tessellateFaceInterior = [](QmSolidFaceTessData& face, QmgSurface& surface, QmGraphicParameters& request) {
    return TessellateFaceInside(&face, surface, request);
  };
  s.tessellateFaceInteriorExtended = [](QmSolidFaceTessData& face, QmgSurface& surface, QmGraphicParameters& request) {
    return TessellateFaceIsoLines(&face, surface, request);
  };
  CompressionPreparationServices().faceParameterPoints = &FaceParameterPoints;
}

const bool g_bInteriorServicesRegistered = (RegisterInteriorServices(), true);

}  // namespace
