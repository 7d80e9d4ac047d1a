// The clash benchmark's real parts: occt-misc's sample parts read by Open
// CASCADE, built into the kernel's B-rep as the real-parts benchmark builds
// them and meshed by our mesher to a thousandth of the part's diagonal; the
// mesh handed to both sides is that one, as one triangle list. Built only
// where Open CASCADE's development packages are installed.
#include <cmath>
#include <string>

#include "../../realparts/RealPartBody.h"
#include "../../realparts/occt/OcctPartReader.h"
#include "../CollisionMeshes.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessDataIterator.h"

namespace collisionbench {

namespace {

// Appends the triangles of the tessellation, over its points; a triangle
// with no area (which the peer's exact tests refuse) is left out of both
// sides' mesh.
bool AppendTriangles(Qm3DTessData& tessellation, BenchMesh& mesh, std::string& why) {
  const QmTArray<float>& xyz = tessellation.GetCoordinatesForWrite();
  const uint32_t coordinates = xyz.GetCount();
  mesh.points.reserve(coordinates / 3);
  for (uint32_t i = 0; i + 2 < coordinates; i += 3) mesh.points.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = tessellation.GetFaceTessData(f);
    if (face == nullptr) continue;
    QmTessDataIteratorTriangleNormal it(*face, tessellation, 0xFFFF, 0);
    std::vector<uint32_t> textures(3 * static_cast<size_t>(it.m_aIndexes.GetCount()) + 3);
    uint32_t v[6];
    while (it.GetNextTriangle(v, textures.data()) == 0) {
      std::array<uint32_t, 3> t{};
      for (int k = 0; k < 3; ++k) {
        if (v[2 * k] % 3 != 0 || uint64_t{v[2 * k]} + 3 > coordinates) {
          why = "our mesh names a point past its points";
          return false;
        }
        t[k] = v[2 * k] / 3;
      }
      const auto& p0 = mesh.points[t[0]];
      const auto& p1 = mesh.points[t[1]];
      const auto& p2 = mesh.points[t[2]];
      const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      const double l1 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
      const double l2 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
      if (!(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] > 1e-20 * l1 * l2)) continue;
      mesh.triangles.push_back(t);
    }
  }
  if (mesh.triangles.empty()) {
    why = "our mesh has no triangles";
    return false;
  }
  return true;
}

}  // namespace

bool RealPartMesh(const std::string& name, BenchMesh& mesh, std::string& why) {
  mesh = BenchMesh();
  if (StartKernel(0, nullptr) != 0) {
    why = "the kernel did not start";
    return false;
  }
  realparts::Part part;
  if (!realparts::ReadPart(name, part, why)) return false;
  QmBrepData* body = realparts::BuildBody(part, why);
  if (body == nullptr) return false;
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  QmTessellationRequest request;
  request.m_oParameters.m_dChordHeight = 1e-3 * realparts::PartDiagonal(part);
  const uint32_t status = model->TessellateBody(request, nullptr);
  if (status != 0 && status != kQmTessRequestUnmet) {
    why = "our mesh failed (" + std::to_string(status) + ")";
    return false;
  }
  QmBaseTessData* tessellation = model->GetTessellation();
  if (tessellation == nullptr || !tessellation->IsKindOf(::qm::ident::TypeOf<Qm3DTessData::QmIdentityTag>())) {
    why = "our mesh is no 3D tessellation";
    return false;
  }
  return AppendTriangles(*static_cast<Qm3DTessData*>(tessellation), mesh, why);
}

}  // namespace collisionbench
