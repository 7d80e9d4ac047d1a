#pragma once
// Our side of a mesh comparison: the models meshed by one method of the
// B-rep tessellation at a linear deflection and angle, and the largest
// deviation of the meshes, measured as the peers measure theirs (the
// mesh benchmark and the real-parts benchmark share them).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace meshfigures {

struct OurMesh {
  uint32_t status = 0;
  uint64_t triangles = 0;
};

// Each model meshed again by the method (0 standard, 1 iterative, 2
// quadtree); the first failing status is kept.
inline OurMesh Tessellate(const std::vector<QmCstPtr<QmBrepModel>>& models, uint32_t method, double deflection,
                          double angleDegrees) {
  OurMesh out;
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = deflection;
  p.m_oParameters.m_dAngle = angleDegrees;
  p.m_uiMethod = method;
  for (const QmCstPtr<QmBrepModel>& model : models) {
    const uint32_t status = TessellateBrepModelItem(*model, p);
    if (status != 0 && out.status == 0) out.status = status;
    if (const auto* t = static_cast<const Qm3DTessData*>(model->GetTessellation())) out.triangles += t->GetNumberOfTriangles();
  }
  return out;
}

// The largest distance of a triangle centre or edge midpoint to the surface
// of its face, by the kernel's deviation measure (face records in the order
// of the body's faces; the nearest of all faces' surfaces when the counts
// differ, as the peers measure); -1 for a record that cannot be measured.
inline double LargestDeviation(const std::vector<QmCstPtr<QmBrepModel>>& models) {
  double largest = 0.0;
  for (const QmCstPtr<QmBrepModel>& model : models) {
    const auto* t = static_cast<const Qm3DTessData*>(model->GetTessellation());
    if (t == nullptr || model->GetBrepData() == nullptr) continue;
    QmTArray<QmFace*> faces;
    model->GetBrepData()->GetFaces(faces, nullptr);
    const bool matched = faces.GetCount() == t->GetNumberOfFaces();
    for (uint32_t r = 0; r < t->GetNumberOfFaces(); ++r) {
      double face = matched ? 0.0 : 1e300;
      for (uint32_t f = matched ? r : 0; f < (matched ? r + 1 : faces.GetCount()); ++f) {
        if (faces[f]->GetSurface() == nullptr) continue;
        QmTessDeviation deviation;
        if (QmMeasureTessDeviation(*t, r, *faces[f]->GetSurface(), model->GetScale(), deviation) != 0 ||
            deviation.m_uiBadTriangles != 0)
          return -1.0;
        face = matched ? deviation.m_dLargest : std::min(face, deviation.m_dLargest);
      }
      if (face != 1e300) largest = std::max(largest, face);
    }
  }
  return largest;
}

}  // namespace meshfigures
