/*
 * Gives a flat mesh one index per corner, resolves its display styles and makes a placed copy. The
 * functions share only the mesh handed to them and the session's line-style table, through which
 * cascaded line styles become 16-bit indexes. The item step writes the index of the whole mesh and
 * returns attributes that can serve as the father for the face step. The face step may overwrite
 * that index, so it belongs after the item step.
 */
#include "util/QmMeshUtilities.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyles.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmMesh.h"
#include "topology/QmFace.h"
#include "transformation/QmTransformation3d.h"

uint16_t SessionStyleIndex(const QmCategory1LineStyle& style) {
  QmCategory1LineStyles* table = SessionGraphicsTables().lineStyles;
  return table != nullptr ? table->AddLineStyle(style) : QmMesh::kNoStyle;
}

namespace {

// The sum is made in 64 bits because a position near the 32-bit limit would wrap: 4294967295 + 3
// would become 2 and pass. With 9 values, position 6 fits (9 <= 9) and 7 does not.
bool TripleFits(uint32_t position, std::size_t size) {
  return static_cast<uint64_t>(position) + 3 <= size;
}

}  // namespace

uint32_t ComputeMeshUniqueVertices(QmMesh& mesh) {
  uint64_t triangles = 0;
  for (uint32_t count : mesh.m_aFaces) triangles += count;
  const uint64_t corners = triangles * 3;
  if (corners > mesh.m_aTriangles.size() || corners > mesh.m_aTriangleNormals.size()) return kQmMeshInconsistent;
  // All corners are checked before anything is built, so the copying loop below can index without
  // tests and a failure leaves the mesh as it was.
  for (uint64_t k = 0; k < corners; ++k) {
    if (!TripleFits(mesh.m_aTriangles[k], mesh.m_aPoints.size()) ||
        !TripleFits(mesh.m_aTriangleNormals[k], mesh.m_aNormals.size()))
      return kQmMeshInconsistent;
  }

  std::vector<double> points;
  std::vector<double> normals;
  std::vector<uint32_t> vertices;
  vertices.reserve(corners);
  std::unordered_map<uint64_t, uint32_t> numbers(8);
  numbers.max_load_factor(1.0f);
  for (uint64_t k = 0; k < corners; ++k) {
    const uint32_t p = mesh.m_aTriangles[k];
    const uint32_t n = mesh.m_aTriangleNormals[k];
    // The key joins array positions, not coordinates: equal points stored at two positions stay
    // two vertices.
    const uint64_t key = (static_cast<uint64_t>(p) << 32) | n;
    const auto candidate = static_cast<uint32_t>(points.size() / 3);
    // The candidate number counts only if the pair is new; otherwise the emplace returns the
    // earlier number. Pairs A, B, A give vertices 0, 1, 0, and points grows twice.
    const auto [it, inserted] = numbers.emplace(key, candidate);
    if (inserted) {
      points.insert(points.end(), mesh.m_aPoints.begin() + p, mesh.m_aPoints.begin() + p + 3);
      normals.insert(normals.end(), mesh.m_aNormals.begin() + n, mesh.m_aNormals.begin() + n + 3);
    }
    vertices.push_back(it->second);
  }
  // From here m_aTriangles counts vertices, not doubles: vertex 2 starts at m_aPoints[6]. A second
  // call would misread these numbers as positions.
  mesh.m_aPoints.swap(points);
  mesh.m_aNormals.swap(normals);
  mesh.m_aTriangles.swap(vertices);
  return 0;
}

QmMeshItemStyle ComputeMeshItemStyle(const QmRepresentationItem* item, QmMesh& mesh, QmCascadedAttributes* father) {
  QmMeshItemStyle result;
  if (item == nullptr) {
    result.status = kQmMeshMissingEntity;
    return result;
  }
  if (father != nullptr) result.attributes.ComputeFromFather(item, *father, true, false);
  mesh.m_usStyle = SessionStyleIndex(result.attributes.m_oLineStyle);
  return result;
}

uint32_t ComputeMeshFaceStyles(const QmTArray<QmFace*>& faces, QmMesh& mesh, QmCascadedAttributes* itemAttributes) {
  const uint32_t count = faces.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    const QmFace* face = faces[i];
    if (face == nullptr) return kQmMeshMissingEntity;
    uint16_t style = QmMesh::kNoStyle;
    if (itemAttributes != nullptr) {
      // Fresh for each face, so nothing cascaded for one face reaches the next.
      QmCascadedAttributes attributes;
      attributes.ComputeFromFather(face, *itemAttributes, false, false);
      if (attributes.m_oLineStyle.m_uiColourOrMaterial != kQmNoColourOrMaterial)
        style = SessionStyleIndex(attributes.m_oLineStyle);
    } else {
      const QmGraphics* graphics = face->GetGraphics();
      if (graphics == nullptr) continue;
      style = graphics->m_usStyle;
    }
    if (style == QmMesh::kNoStyle) continue;
    // Created at the first styled face, with the faces already passed marked as unstyled: if face
    // 2 of 4 is the first, entries 0, 1 and 3 start at 65535.
    if (mesh.m_aFaceStyles.empty()) mesh.m_aFaceStyles.assign(count, QmMesh::kNoStyle);
    mesh.m_aFaceStyles[i] = style;
  }
  if (mesh.m_aFaceStyles.empty()) return 0;
  const uint16_t first = mesh.m_aFaceStyles.front();
  // An unstyled face counts as a differing value: {5, 5, 5} collapses to style 5, while {5, 5,
  // 65535} stays per face.
  bool allEqual = true;
  for (uint16_t s : mesh.m_aFaceStyles) allEqual = allEqual && s == first;
  if (allEqual) {
    mesh.m_aFaceStyles.clear();
    mesh.m_usStyle = first;
  } else {
    mesh.m_usStyle = QmMesh::kNoStyle;
  }
  return 0;
}

uint32_t CopyAndTransformMesh(const QmMesh& source, QmMesh& destination, const QmCoordinateSystem* placement) {
  destination = source;
  if (placement == nullptr) return kQmMeshNotTransformed;
  QmCstPtr<QmTransformation3d> global(placement->GetGlobalTransformation());
  if (!global) return kQmMeshNotTransformed;
  if (destination.m_aPoints.size() % 3 != 0 || destination.m_aNormals.size() % 3 != 0) return kQmMeshNotTransformed;
  for (std::size_t i = 0; i < destination.m_aPoints.size(); i += 3) {
    QmgVector3d p(destination.m_aPoints[i], destination.m_aPoints[i + 1], destination.m_aPoints[i + 2]);
    global->TransformVector(p, true);
    destination.m_aPoints[i] = p.m_dX;
    destination.m_aPoints[i + 1] = p.m_dY;
    destination.m_aPoints[i + 2] = p.m_dZ;
  }
  // Normals go through the inverse transpose of the placement's linear part
  // (its cofactor matrix, turned by the sign of its determinant), so that
  // they stay perpendicular to their triangles under a non-uniform scale,
  // and keep unit length. A singular placement turns them as vectors.
  double a[3][3];
  // The images of the unit axes are the columns of the linear part, so a[r][c] is component r of
  // transformed axis c.
  for (int c = 0; c < 3; ++c) {
    QmgVector3d axis(c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0);
    global->TransformVector(axis, false);
    a[0][c] = axis.m_dX, a[1][c] = axis.m_dY, a[2][c] = axis.m_dZ;
  }
  double cofactor[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Cyclic indexes build the cofactor's sign in, so no alternating factor is needed: r = 0, c
      // = 1 gives a[1][2] * a[2][0] - a[1][0] * a[2][2].
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      cofactor[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
    }
  const double determinant = a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
  const bool invertible = determinant != 0.0 && std::isfinite(determinant);
  // The cofactor matrix is the determinant times the inverse transpose. Normalising removes the
  // magnitude but not the sign, which a mirror makes negative: for diag(-1, 1, 1) the cofactors
  // are diag(1, -1, -1), and the turn restores diag(-1, 1, 1).
  const double turn = determinant < 0.0 ? -1.0 : 1.0;
  for (std::size_t i = 0; i < destination.m_aNormals.size(); i += 3) {
    QmgVector3d n(destination.m_aNormals[i], destination.m_aNormals[i + 1], destination.m_aNormals[i + 2]);
    if (invertible) {
      const double v[3] = {n.m_dX, n.m_dY, n.m_dZ};
      double w[3];
      for (int r = 0; r < 3; ++r) w[r] = turn * (cofactor[r][0] * v[0] + cofactor[r][1] * v[1] + cofactor[r][2] * v[2]);
      n = QmgVector3d(w[0], w[1], w[2]);
    } else {
      global->TransformVector(n, false);
    }
    const double length = std::sqrt(n.m_dX * n.m_dX + n.m_dY * n.m_dY + n.m_dZ * n.m_dZ);
    // A zero normal stays zero instead of becoming NaN through the division.
    if (length > 0.0 && std::isfinite(length)) {
      n.m_dX /= length;
      n.m_dY /= length;
      n.m_dZ /= length;
    }
    destination.m_aNormals[i] = n.m_dX;
    destination.m_aNormals[i + 1] = n.m_dY;
    destination.m_aNormals[i + 2] = n.m_dZ;
  }
  return 0;
}
