/*
 * Turns single triangles of a tessellated entity into library B-reps of one face. The triangles
 * come either from a stored face with its tessellation or from poly B-rep data, whose triangles
 * are listed on first need into two member arrays. GetTriangles hands out pointers into those
 * arrays, while GetGxBrep builds a kernel model of one triangle, converts its face and optionally
 * transforms the result. Exceptions inside both calls end as -1.
 */
#include "zrlibwrapper/QmPolyFaceMap.h"

#include "geomlib/topology/GxBrep.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmPolyBrepData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "zrlibwrapper/QmBuildFaceGxBrep.h"
#include "zrlibwrapper/TransformGxBrep.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/polyfacemap";

// The status goes to the trace only; callers of the map see just -1.
int32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return -1;
}

}  // namespace

QmPolyFaceMap::QmPolyFaceMap(QmPolyBrepData* data, int64_t entity) : m_pPolyData(data), m_llEntityIndex(entity) {}

QmPolyFaceMap::QmPolyFaceMap(QmStoredSTessData* tessellation, QmStoredFaceTessData* face, int64_t index)
    : m_pStoredFace(face), m_pStoredTessellation(tessellation), m_llEntityIndex(index) {}

QmPolyFaceMap::~QmPolyFaceMap() = default;

int32_t QmPolyFaceMap::ListTriangles() {
  // The filled arrays themselves mark the listing as done, so an entity without triangles is asked
  // for again on each call. Without poly data this succeeds with both arrays empty.
  if (m_pPolyData == nullptr || m_aTriangles.GetCount() != 0 || m_aTrianglesNoNormal.GetCount() != 0) return 0;
  // Checked before the cast below, which would otherwise cut a 64-bit index down to another
  // entity's number.
  if (m_llEntityIndex < 0 || m_llEntityIndex > INT32_MAX) return Fail(200, __LINE__);
  if (const uint32_t status =
          m_pPolyData->GetEntityTriangles(static_cast<int32_t>(m_llEntityIndex), m_aTriangles, m_aTrianglesNoNormal);
      status != 0)
    return Fail(status, __LINE__);
  return 0;
}

int32_t QmPolyFaceMap::GetTriangles(const QmObjectArray<QmPolyBrepTriangle>*& withNormals,
                                    const QmObjectArray<QmPolyBrepTriangleNoNormal>*& withoutNormals) {
  withNormals = nullptr;
  withoutNormals = nullptr;
  try {
    if (ListTriangles() != 0) return -1;
  } catch (...) {
    return Fail(305, __LINE__);
  }
  // Triangles with normals take precedence here, in TriangleCorners and in GetGxBrep's count, so
  // an index means the same triangle in all three. With none listed, both outputs stay null and
  // the result is still 0.
  if (m_aTriangles.GetCount() != 0)
    withNormals = &m_aTriangles;
  else if (m_aTrianglesNoNormal.GetCount() != 0)
    withoutNormals = &m_aTrianglesNoNormal;
  return 0;
}

// Needs poly data and an index within the list in use; GetGxBrep checks both before calling.
bool QmPolyFaceMap::TriangleCorners(uint32_t index, QmgVector3d corners[3]) const {
  const QmPoolOfPoints* pool = m_pPolyData->GetPoolOfPoints();
  const QmTArray<float>* coordinates = pool != nullptr ? pool->GetCoordinates() : nullptr;
  if (coordinates == nullptr) return false;
  for (uint32_t k = 0; k < 3; ++k) {
    const int32_t at = m_aTriangles.GetCount() != 0 ? m_aTriangles[index].m_aVertices[k].m_iFirst
                                                    : m_aTrianglesNoNormal[index].m_aiPoints[k];
    // The value is an offset into the flat float array, not a point number: 6 reads floats 6, 7
    // and 8 and needs at least 9 of them. The sum is formed in 64 bits so that it cannot overflow.
    if (at < 0 || static_cast<uint64_t>(at) + 3 > coordinates->GetCount()) return false;
    const float* p = coordinates->GetData() + at;
    corners[k] = QmgVector3d(p[0], p[1], p[2]);
  }
  return true;
}

int32_t QmPolyFaceMap::GetGxBrep(uint32_t index, const QmCartesianTransformation3d* transformation, GxBrep*& out) {
  out = nullptr;
  try {
    QmCstPtr<QmBrepModel> model;
    // The stored face is preferred when both its pointers are set; the listed triangles are then
    // not touched.
    if (m_pStoredTessellation != nullptr && m_pStoredFace != nullptr) {
      if (m_pStoredFace->CreateBrepModelOfTriangle(*m_pStoredTessellation, index, model) != 0 || !model)
        return Fail(200, __LINE__);
    } else {
      if (m_pPolyData == nullptr || ListTriangles() != 0) return Fail(200, __LINE__);
      const uint32_t count =
          m_aTriangles.GetCount() != 0 ? m_aTriangles.GetCount() : m_aTrianglesNoNormal.GetCount();
      QmgVector3d corners[3];
      // The index test must stay first, as TriangleCorners reads the arrays without one.
      if (index >= count || !TriangleCorners(index, corners)) return Fail(200, __LINE__);
      if (CreateTriangleBrepModel(corners[0], corners[1], corners[2], nullptr, model) != 0 || !model)
        return Fail(200, __LINE__);
    }
    // The triangle's boundary runs round its plane's normal: its loop is
    // the outer one. The plane needs no conversion; the face is translated
    // as it stands.
    QmBrepData* body = model->GetBrepData();
    uint8_t orientation = 0;
    QmFace* face = body != nullptr ? body->GetFacePointer(0, &orientation, nullptr) : nullptr;
    if (face == nullptr || face->GetNumberOfLoops() != 1) return Fail(200, __LINE__);
    if (face->GetLoop(0)->GetOrientation() == 2) face->GetLoop(0)->SetOrientation(1);
    GxBrep* brep = nullptr;
    if (BuildFaceGxBrep(*model, 0, false, QmCopyAndConvertOptions(), brep) != 0 || brep == nullptr) {
      delete brep;
      return Fail(200, __LINE__);
    }
    if (transformation != nullptr && TransformGxBrep(brep, *transformation) != 0) {
      delete brep;
      return Fail(0xFFFFFFFFu, __LINE__);
    }
    // Set only after the last step, so out is null on every failure; the B-rep is the caller's
    // from here.
    out = brep;
    return 0;
  } catch (...) {
    return Fail(305, __LINE__);
  }
}
