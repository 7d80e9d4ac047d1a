#include "tools/boolean/TessellatedSolid.h"

#include <map>

#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/BooleanTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/TriangleTree.h"
#include "tools/map/TessEdgeMap.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";

// Solid numbers name debug output; entries stay for the process.
struct SolidRegistry {
  std::map<const Solid*, uint64_t> m_mNumbers;
  uint64_t m_ullCounter = 0;
};

SolidRegistry& Registry() {
  static SolidRegistry registry;
  return registry;
}

}  // namespace

bool BoxesAreDisjoint(const QmgBox& a, const QmgBox& b) {
  const double* amin = &a.m_min.m_dX;
  const double* amax = &a.m_max.m_dX;
  const double* bmin = &b.m_min.m_dX;
  const double* bmax = &b.m_max.m_dX;
  for (int k = 0; k < 3; ++k)
    if (amin[k] > amax[k] || bmin[k] > bmax[k] || amin[k] > bmax[k] || bmin[k] > amax[k]) return true;
  return false;
}

Solid::Solid(const Qm3DTessData* source, const QmMatrix* placement, bool closed)
    : m_pSourceTessellation(source), m_pPool(new QmPoolOfPointsFastFind), m_bIsSolid(closed ? 1 : 0) {
  if (source != nullptr) {
    const QmTArray<float>& xyz = const_cast<Qm3DTessData*>(source)->GetCoordinatesForWrite();
    QmTArray<float>& own = m_pPool->GetOwnCoordinates();
    own.SetCapacity(xyz.GetCount());
    for (uint32_t i = 0; i < xyz.GetCount(); ++i) own.Append(xyz[i]);
  }
  if (placement != nullptr && !placement->IsIdentity()) {
    m_pMatrix = placement;
    m_pPool->Transform(placement);
  }
  m_uiNbPoints = m_pPool->GetNumberOfPoints();
  m_pPool->RebuildIndex();
}

Solid::~Solid() {
  for (Face* face : m_aFaces) delete face;
  delete m_pEdgeMap;
  delete m_pTriangleTree;
}

int32_t Solid::Create(const Qm3DTessData* source, const QmMatrix* placement, Map::FaceEdgeIndex* index,
                      bool closed, QmCstPtr<Solid>& out, int32_t /*lineNumber*/, uint32_t /*constructionMode*/) {
  out = nullptr;
  if (source == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmCstPtr<Solid> solid(new Solid(source, placement, closed));
  const uint32_t count = source->GetNumberOfFaces();
  solid->m_aFaces.reserve(count);
  // Every face record becomes a triangle face.
  for (uint32_t i = 0; i < count; ++i) {
    FaceTriangle* face = nullptr;
    if (const int32_t status = FaceTriangle::CreateFromTessellation(*solid, source, i, face); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
    face->m_iIndex = static_cast<int32_t>(solid->m_aFaces.size());
    solid->m_aFaces.push_back(face);
  }
  if (solid->m_aFaces.size() < count) return TraceBoolean(-1, kUnit, __LINE__);
  solid->m_pSourceIndex = index;
  solid->m_pEdgeMap = new Map::TessEdgeMap;
  uint32_t wireCounter = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (const int32_t status = solid->m_pEdgeMap->AddFaceWires(*source, i, &wireCounter, nullptr, nullptr);
        status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = solid->MergeCoincidentPoints(1e-30); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = solid->BuildTriangleTree(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  SolidRegistry& registry = Registry();
  registry.m_mNumbers[solid.Get()] = ++registry.m_ullCounter;
  out = solid;
  return 0;
}

uint64_t Solid::GetNumber() const {
  const SolidRegistry& registry = Registry();
  const auto found = registry.m_mNumbers.find(this);
  return found == registry.m_mNumbers.end() ? ~uint64_t{0} : found->second;
}

bool Solid::HaveSameFaceKind(const Solid& a, const Solid& b) {
  if (a.m_aFaces.empty() || b.m_aFaces.empty()) return true;
  return a.IsPolygonal() == b.IsPolygonal();
}

void Solid::GetPoint(uint32_t offset, QmgVector3d& point) const {
  const float* p = m_pPool->GetPointData(offset);
  point = QmgVector3d(p[0], p[1], p[2]);
}

uint32_t Solid::FindOrAddPoint(const QmgVector3d& point, double tolerance) {
  uint32_t offset = 0;
  if (m_pPool->FindPoint(point, tolerance, offset)) return offset;
  return m_pPool->AddPoint(point);
}

int32_t Solid::MergeCoincidentPoints(double tolerance) {
  const uint32_t count = m_pPool->GetNumberOfPoints();
  QmCstPtr<QmPoolOfPointsFastFind> merged(new QmPoolOfPointsFastFind);
  merged->GetOwnCoordinates().SetCapacity(3 * count);
  merged->RebuildIndex();
  std::vector<uint32_t> newOffset(count);
  for (uint32_t i = 0; i < count; ++i) {
    QmgVector3d p;
    GetPoint(3 * i, p);
    uint32_t found = 0;
    newOffset[i] = merged->FindPoint(p, tolerance, found) ? found : merged->AddPoint(p);
  }
  if (merged->GetNumberOfPoints() >= count) return 0;
  m_pPool = merged;
  for (Face* face : m_aFaces)
    if (const int32_t status = face->RenumberPoints(newOffset); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  m_uiNbPoints = m_pPool->GetNumberOfPoints();
  if (m_pEdgeMap != nullptr) {
    QmTArray<uint32_t> numbers;
    numbers.SetCapacity(count);
    for (uint32_t i = 0; i < count; ++i) numbers.Append(newOffset[i] / 3);
    if (const int32_t status = m_pEdgeMap->Renumber(numbers); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  }
  return 0;
}

int32_t Solid::BuildTriangleTree() {
  delete m_pTriangleTree;
  m_pTriangleTree = new TriangleTree;
  if (const int32_t status = m_pTriangleTree->Initialize(*this); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

int32_t Solid::BuildResultTessellation(QmCstPtr<Qm3DTessData>& out) {
  out = nullptr;
  QmCstPtr<Qm3DTessData> result(new Qm3DTessData);
  std::vector<uint32_t> pointMap(m_pPool->GetNumberOfPoints(), 0xFFFFFFFFu);
  Map::TessEdgeMap edgeMap;
  std::vector<uint32_t> chainIds;
  std::vector<QmFaceTessData> records;
  for (Face* face : m_aFaces) {
    const int32_t status = face->WriteToTessellation(*result, records, pointMap, edgeMap, chainIds);
    if (status != 0 && status != 7) return TraceBoolean(status, kUnit, __LINE__);
  }
  if (records.empty()) return 0;
  QmFaceTessData* target = result->SetNumberOfFaces(static_cast<uint32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) target[i] = records[i];
  result->m_ucMustRecalculateNormals = 1;
  out = result;
  return 0;
}

void Solid::Transform(const QmMatrix& matrix) {
  m_pPool->Transform(&matrix);
  for (Face* face : m_aFaces) face->Transform(matrix);
}

}  // namespace QmKernelTools::Boolean::Tessellated
