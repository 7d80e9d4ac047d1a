#pragma once
// What the model-tool examples share: B-rep models over the sample bodies
// (QmKernel::QmSampleModels), meshed when a tool works on triangles, and
// the volume and area of an exported mesh.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "QmSampleBodies.h"
#include "base/QmStatusText.h"
#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessMeshDescription.h"
#include "topology/QmBrepData.h"

namespace example {

// [model]
// A B-rep model over a new body (reference count 0, as the sample
// functions make them): the model takes the body. Null when either is
// missing.
inline QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
  QmBrepModel* created = nullptr;
  if (body == nullptr || QmBrepModel::Create(body, 0, created) != 0) return QmCstPtr<QmBrepModel>();
  return QmCstPtr<QmBrepModel>(created);
}

// The same model meshed into its own tessellation, the one the tools that
// work on triangles read (chord height in the body's units; 0: the box
// diagonal divided by 600). A mesh short of the request
// (kQmTessRequestUnmet) is kept and will do.
inline QmCstPtr<QmBrepModel> MeshedModelOf(QmBrepData* body, double chord = 0.0, double angle = 20.0) {
  QmCstPtr<QmBrepModel> model = ModelOf(body);
  if (model.Get() == nullptr) return model;
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = chord;
  request.m_oParameters.m_dAngle = angle;  // degrees
  const uint32_t status = model->TessellateBody(request, nullptr);
  if (status != 0 && status != kQmTessRequestUnmet) {
    std::fprintf(stderr, "not meshed: %s\n", QmStatusText(static_cast<int32_t>(status)));
    return QmCstPtr<QmBrepModel>();
  }
  return model;
}
// [model]

// [mesh-volume]
// The volume a closed mesh encloses (divergence theorem, each triangle
// with the origin) and its area. False when the mesh cannot be exported.
inline bool MeshVolumeAndArea(Qm3DTessData& mesh, double& volume, double& area) {
  QmTessMeshDescription flat;
  if (mesh.ExportMesh(flat, nullptr) != 0) return false;
  volume = area = 0.0;
  const auto& c = flat.m_aCoordinates;
  const auto& index = flat.m_aPointIndexes;  // offsets into c: point n at 3 n
  for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
    const float* a = &c[index[t]];
    const float* b = &c[index[t + 1]];
    const float* d = &c[index[t + 2]];
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(d[0]) - a[0], double(d[1]) - a[1], double(d[2]) - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    volume += (a[0] * n[0] + a[1] * n[1] + a[2] * n[2]) / 6.0;
  }
  return true;
}
// [mesh-volume]

}  // namespace example
