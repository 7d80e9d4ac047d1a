/*
 * Gathers points lying on a surface into one array and passes that array to the sampled-points
 * operation. The points come in two passes, first from the tessellation of a temporary one-face
 * model, then from a parameter grid, and the count left by the first pass sets the density of the
 * second. Failure to build or tessellate the model is therefore no error; it shows up as a low
 * count and a denser grid. Exceptions thrown while collecting become traced status codes, and the
 * operation is not run in that case.
 */
#include "tools/sampling/SampleSurfacePoints.h"

#include <cmath>
#include <new>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomSampledPointsOperation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kSource = u"tools/sampling/samplesurfacepoints";
// A tessellation finer than the default one (divisor 600).
constexpr double kDivisor = 2000.0;
// Below this many tessellation points the grid is 10 x 10, else 7 x 7.
constexpr uint32_t kFewPoints = 50;

// Hands the status back after tracing it, so that a caller can trace and return in one statement
// with its own line number.
uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The one-face model of the face (on a copy of it, so that the caller's
// face keeps its body), or of the whole surface (a clone of it); null when
// none can be made.
QmCstPtr<QmBrepModel> MakeModel(const QmgSurface& surface, const QmFace* face) {
  // A failure at any step of this branch falls through to the whole surface, so the tessellation
  // points may then lie outside the trimmed face.
  if (face != nullptr) {
    QmFace* copy = nullptr;
    if (face->CopyFace(copy) == 0 && copy != nullptr) {
      QmCstPtr<QmFace> held(copy);
      QmBrepData* body = nullptr;
      if (CreateBrepDataFromFace(copy, 1, nullptr, 0, body) == 0 && body != nullptr) {
        QmCstPtr<QmBrepData> heldBody(body);
        QmBrepModel* model = nullptr;
        if (QmBrepModel::Create(body, kQmLegacyTrimmedSurface, model) == 0 && model != nullptr)
          return QmCstPtr<QmBrepModel>(model);
      }
    }
  }
  QmgCountedPtr<QmgSurface> clone;
  if (surface.Clone(&clone) != 0 || !clone) return {};
  QmBrepModel* model = nullptr;
  if (CreateBrepModelFromSurface(*clone, model) != 0 || model == nullptr) return {};
  return QmCstPtr<QmBrepModel>(model);
}

// Appends each point the tessellation's faces use, once, in the order the
// faces and their triangles and strips hold them.
void AppendTessellationPoints(QmBrepModel& model, QmgArray<QmgVector3d>& samples) {
  QmGraphicParameters parameters;
  parameters.m_dDivisor = kDivisor;
  const uint32_t status = model.ComputeTessellation(parameters);
  // An unmet request still goes on to the faces, whose points are taken as they are; any other
  // nonzero status adds nothing.
  if (status != 0 && status != kQmTessRequestUnmet) return;
  const QmArrayOfTessData* faces = parameters.GetFaceTessellations();
  if (faces == nullptr) return;
  std::vector<uint8_t> visited;
  const QmPoolOfPoints* visitedPool = nullptr;
  for (uint32_t f = 0; f < faces->GetCount(); ++f) {
    const QmTessData* record = faces->GetAt(f);
    if (record == nullptr || !record->IsKindOf(qm::ident::QmSolidFaceTessData::id)) continue;
    const auto& face = static_cast<const QmSolidFaceTessData&>(*record);
    const QmPoolOfPoints* pool = face.GetPoolOfPoints();
    if (pool == nullptr || pool->GetCoordinates() == nullptr) continue;
    const QmTArray<float>& coordinates = *pool->GetCoordinates();
    const uint32_t count = coordinates.GetCount() / 3;
    // The faces of a body share one pool; another pool has its own marks.
    if (pool != visitedPool) visited.assign(count, 0), visitedPool = pool;
    if (visited.size() < count) visited.resize(count, 0);
    if (samples.m_uiCapacity < count) samples.Reserve(count);
    const auto visit = [&](const QmFaceVertex& v) {
      // m_uiPoint indexes the coordinate array, not the points: 12 means point 4, read from
      // coordinates 12, 13 and 14. With 12 coordinates count is 4, so that point is refused.
      const uint32_t point = v.m_uiPoint / 3;
      if (point >= count || visited[point] != 0) return;
      visited[point] = 1;
      samples.Append(QmgVector3d(coordinates[3 * point], coordinates[3 * point + 1], coordinates[3 * point + 2]));
    };
    for (uint32_t t = 0; t < face.m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : face.m_aTriangles[t].m_aVertices) visit(v);
    // Strips are walked as a flat list, since the points matter here and not the triangles they
    // form; the marks are shared with the loop above.
    for (uint32_t k = 0; k < face.m_aStripVertices.GetCount(); ++k) visit(face.m_aStripVertices[k]);
  }
}

}  // namespace

uint32_t CollectSurfaceSamples(const QmgSurface& surface, const QmgDomain* domain, const QmFace* face,
                               QmgArray<QmgVector3d>& samples) {
  // The array must start empty, because its count is later read as the number of tessellation
  // points.
  samples.m_uiCount = 0;
  try {
    // The face's own parameter range wins over the given domain; an empty range leaves the domain
    // chosen here.
    QmgDomain d = domain != nullptr ? *domain : surface.GetDomain();
    if (face != nullptr) {
      QmgDomain range;
      if (!face->GetUVDomain(range).IsEmpty()) d = range;
    }
    if (QmCstPtr<QmBrepModel> model = MakeModel(surface, face)) AppendTessellationPoints(*model, samples);
    // Read before any grid point is added: 49 points give 10, 50 give 7. Either way n - 1 is
    // nonzero for the division below.
    const uint32_t n = samples.m_uiCount < kFewPoints ? 10 : 7;
    samples.Reserve(samples.m_uiCount + n * n);
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = 0; j < n; ++j) {
        // Both ends are included: with n = 7 and a range of 2 to 8, i = 0, 3 and 6 give 2, 5 and
        // 8. The grid fills the parameter rectangle and is not tested against the face's trimming.
        const double s = static_cast<double>(i) / (n - 1), t = static_cast<double>(j) / (n - 1);
        const QmgVector2d uv((1.0 - s) * d.m_min.m_dX + s * d.m_max.m_dX, (1.0 - t) * d.m_min.m_dY + t * d.m_max.m_dY);
        QmgVector3d p(0.0, 0.0, 0.0);
        if (surface.Evaluate(uv, &p) == 0) samples.Append(p);
      }
    return 0;
  } catch (const std::bad_alloc&) {
    // Points gathered before the exception are dropped, so a failing status comes with an empty
    // array.
    samples.m_uiCount = 0;
    return Fail(305, __LINE__);
  } catch (...) {
    samples.m_uiCount = 0;
    return Fail(301, __LINE__);
  }
}

uint32_t SampleSurfacePoints(const QmgSurface& surface, double tolerance, QmgArray<QmgVector3d>* points, QmgBox* box,
                             const QmgDomain* domain, const QmFace* face) {
  QmgArray<QmgVector3d> samples;
  if (const uint32_t status = CollectSurfaceSamples(surface, domain, face, samples); status != 0) return status;
  const uint32_t status = QmKGeomSampledPointsOperation(samples.Data(), samples.Count(), tolerance, points, box);
  samples.Clear();
  return status;
}

}  // namespace QmKernelTools
