#include "tools/boolean/TessellatedSolid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "base/TEnvDumpDirectory.h"
#include "base/TEnvSwitch.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/BooleanStatistics.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/FacePolygonDump.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/PolygonRecordTriangulation.h"
#include "tools/boolean/TriangleTree.h"
#include "tools/map/TessEdgeMap.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";
// The most entries a result array is reserved for at once.
constexpr uint64_t kMostReservedEntries = uint64_t{1} << 28;

const TEnvSwitch kOnlyTriangleSwitch("NQJW_BOOLEAN_OPERATION_ONLY_TRIANGLE");

// Solid numbers name debug output: unique in the process, an entry per
// living solid, guarded so that booleans on several threads may number
// their solids at once.
struct SolidRegistry {
  std::mutex m_mutex;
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

Solid::Solid(const Qm3DTessData* source, const QmMatrix* placement, bool closed, bool indexed)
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
  if (indexed) m_pPool->RebuildIndex();
}

Solid::~Solid() {
  {
    SolidRegistry& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.m_mutex);
    registry.m_mNumbers.erase(this);
  }
  for (Face* face : m_aFaces) delete face;
  delete m_pEdgeMap;
  delete m_pTriangleTree;
}

int32_t Solid::Create(const Qm3DTessData* source, const QmMatrix* placement, Map::FaceEdgeIndex* index,
                      bool closed, QmCstPtr<Solid>& out, int32_t lineNumber, uint32_t constructionMode) {
  out = nullptr;
  if (source == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  // Triangle faces search no point before the merge below, which builds
  // the index: only polygon faces need it from the start.
  const bool polygons = constructionMode == 0 && !kOnlyTriangleSwitch.IsSet();
  QmCstPtr<Solid> solid(new Solid(source, placement, closed, polygons));
  const uint32_t count = source->GetNumberOfFaces();
  solid->m_aFaces.reserve(count);
  std::vector<FaceCreationRecord> tried;
  if (polygons) {
    // Polygon faces, as long as the records are planar: a record that is
    // not, after one that was, ends the pass.
    for (uint32_t i = 0; i < count; ++i) {
      FacePolygon* face = nullptr;
      double planeCheck[2] = {0.0, 0.0};
      const int32_t status = FacePolygon::Create(solid.Get(), source, i, face, planeCheck);
      tried.push_back({status, planeCheck[0], planeCheck[1]});
      if (status != 0) {
        if (!solid->m_aFaces.empty()) break;
        continue;
      }
      const auto position = static_cast<uint32_t>(solid->m_aFaces.size());
      face->m_iIndex = static_cast<int32_t>(position);
      solid->m_mapFaceNormals[position] = face->m_sPlaneNormal;
      solid->m_aFaces.push_back(face);
    }
  }
  WriteFaceCreationLog(PolygonDumpSwitch(), lineNumber, constructionMode, static_cast<uint32_t>(solid->m_aFaces.size()), count, tried);
  if (!solid->m_aFaces.empty()) {
    if (solid->m_aFaces.size() < count) {
      solid->m_mapFaceNormals.clear();
      while (!solid->m_aFaces.empty()) {
        delete solid->m_aFaces.back();
        solid->m_aFaces.pop_back();
      }
    }
  }
  // Otherwise every face record becomes a triangle face.
  const bool triangles = solid->m_aFaces.empty();
  for (uint32_t i = 0; triangles && i < count; ++i) {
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
  {
    SolidRegistry& registry = Registry();
    const std::lock_guard<std::mutex> lock(registry.m_mutex);
    registry.m_mNumbers[solid.Get()] = ++registry.m_ullCounter;
  }
  out = solid;
  return 0;
}

const TEnvSwitch& Solid::GetOnlyTriangleSwitch() { return kOnlyTriangleSwitch; }

const TEnvDumpDirectory& Solid::GetPolygonDumpSwitch() { return PolygonDumpSwitch(); }

void Solid::DumpPolygonFaces(const char* label, const Solid* a, const Solid* b) {
  if (!IsDumpEnabled()) return;
  for (const Solid* s : {a, b})
    if (s != nullptr)
      for (const Face* face : s->m_aFaces)
        if (const auto* polygon = dynamic_cast<const FacePolygon*>(face))
          DumpFacePolygon(std::string(), *polygon, label, false, nullptr);
}

bool Solid::IsPolygonal() const {
  return !m_aFaces.empty() && dynamic_cast<const FacePolygon*>(m_aFaces.front()) != nullptr;
}

int32_t Solid::GetFaceNormal(uint32_t position, QmgVector3d& normal) const {
  const auto found = m_mapFaceNormals.find(position);
  if (found == m_mapFaceNormals.end()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
  normal = found->second;
  return 0;
}

uint64_t Solid::GetNumber() const {
  SolidRegistry& registry = Registry();
  const std::lock_guard<std::mutex> lock(registry.m_mutex);
  const auto found = registry.m_mNumbers.find(this);
  return found == registry.m_mNumbers.end() ? ~uint64_t{0} : found->second;
}

bool Solid::HaveSameFaceKind(const Solid& a, const Solid& b) {
  if (a.m_aFaces.empty() || b.m_aFaces.empty()) return true;
  return a.IsPolygonal() == b.IsPolygonal();
}

uint32_t Solid::FindOrAddPoint(const QmgVector3d& point, double tolerance) {
  uint32_t offset = 0;
  if (m_pPool->FindPoint(point, tolerance, offset)) return offset;
  return m_pPool->AddPoint(point);
}

uint32_t Solid::AppendPoint(const QmgVector3d& point) {
  QmTArray<float>& xyz = m_pPool->GetOwnCoordinates();
  const uint32_t offset = xyz.GetCount();
  xyz.Append(static_cast<float>(point.m_dX));
  xyz.Append(static_cast<float>(point.m_dY));
  xyz.Append(static_cast<float>(point.m_dZ));
  return offset;
}

void Solid::ReservePoints(uint32_t more) {
  if (m_pPool.Get() == nullptr) return;
  QmTArray<float>& xyz = m_pPool->GetOwnCoordinates();
  const uint64_t floats = uint64_t{xyz.GetCount()} + 3 * uint64_t{more};
  if (floats > xyz.GetCapacity() && floats <= kMostReservedEntries) xyz.SetCapacity(static_cast<uint32_t>(floats));
}

namespace {

// The cells of the point merge by their key, each with the first and last
// kept point of its list: open addressing in one block of at least twice
// as many entries as there can be cells.
class CellTable {
 public:
  struct Entry {
    uint64_t m_ullKey = 0;
    uint32_t m_uiFirst = 0xFFFFFFFFu;
    uint32_t m_uiLast = 0xFFFFFFFFu;
  };
  explicit CellTable(uint32_t cells) {
    size_t size = 16;
    int bits = 4;
    for (; size < 2 * static_cast<size_t>(cells); size *= 2) ++bits;
    m_aEntries.resize(size);
    m_uiMask = size - 1;
    m_iShift = 64 - bits;
  }
  const Entry* Find(uint64_t key) const {
    for (size_t at = Slot(key);; at = (at + 1) & m_uiMask) {
      const Entry& entry = m_aEntries[at];
      if (entry.m_uiFirst == 0xFFFFFFFFu) return nullptr;
      if (entry.m_ullKey == key) return &entry;
    }
  }
  void Prefetch(uint64_t key) const { __builtin_prefetch(&m_aEntries[Slot(key)]); }
  // The cell of the key, made with the point as its only entry when new.
  Entry& FindOrAdd(uint64_t key, uint32_t point) {
    for (size_t at = Slot(key);; at = (at + 1) & m_uiMask) {
      Entry& entry = m_aEntries[at];
      if (entry.m_uiFirst == 0xFFFFFFFFu) {
        entry = {key, point, point};
        return entry;
      }
      if (entry.m_ullKey == key) return entry;
    }
  }

 private:
  // The high bits of the key's product with a large odd number.
  size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_iShift); }
  std::vector<Entry> m_aEntries;
  size_t m_uiMask = 0;
  int m_iShift = 60;
};

}  // namespace

int32_t Solid::MergeCoincidentPoints(double tolerance) {
  if (m_pTriangleTree != nullptr) m_pTriangleTree->MarkPointsMoved();
  const uint32_t count = m_pPool->GetNumberOfPoints();
  // The pool's floats, read in place.
  const float* const floats = count != 0 ? m_pPool->GetPointData(0) : nullptr;
  auto pointAt = [floats](uint32_t i, QmgVector3d& p) {
    const float* f = floats + 3 * size_t{i};
    p = QmgVector3d(f[0], f[1], f[2]);
  };
  // A point joins an earlier kept point within the tolerance, or is kept.
  // With a tolerance below every step between two different coordinates
  // of the points (each zero or at least 1e-20 across, so that two
  // different ones lie 5e-28 apart or more), only points of the same
  // coordinates join: each joins the first of its coordinates, found by
  // them instead of by the grid below.
  bool exactOnly = tolerance <= 1e-30;
  for (uint32_t i = 0; i < 3 * count && exactOnly; ++i)
    exactOnly = floats[i] == 0.0f || (std::fabs(floats[i]) >= 1e-20f && std::isfinite(floats[i]));
  QmgBox box;
  for (uint32_t i = 0; i < (exactOnly ? 0 : count); ++i) {
    QmgVector3d p;
    pointAt(i, p);
    box.Extend(p);
  }
  const double extent = box.IsValid() ? std::sqrt((box.m_max - box.m_min).SquaredLength()) : 0.0;
  // The merge answers as on a grid of cells no smaller than the tolerance,
  // each point looking through the 27 cells around its own (those within
  // reach) in order and, within a cell, through its kept points in order.
  // The search runs on cells eight times as large, of which at most 8 and
  // mostly one or two are within the tolerance of a point; where several
  // kept points are near, the one the finer grid meets first is taken.
  const double cell = std::max({tolerance, extent * 1e-9, 1e-300});
  const double coarse = 8.0 * cell;
  auto key = [](const int64_t base[3], int dx, int dy, int dz) {
    return (static_cast<uint64_t>(base[0] + dx) * 73856093u) ^ (static_cast<uint64_t>(base[1] + dy) * 19349663u) ^
           (static_cast<uint64_t>(base[2] + dz) * 83492791u);
  };
  auto fineCell = [&](const QmgVector3d& p, int64_t out[3]) {
    out[0] = static_cast<int64_t>(std::floor((p.m_dX - box.m_min.m_dX) / cell));
    out[1] = static_cast<int64_t>(std::floor((p.m_dY - box.m_min.m_dY) / cell));
    out[2] = static_cast<int64_t>(std::floor((p.m_dZ - box.m_min.m_dZ) / cell));
  };
  // The kept points of a cell as a list in the order they were kept: its
  // first and last entry by cell, the next entry by kept point.
  CellTable cells(count);
  std::vector<uint32_t> nextInCell;
  nextInCell.reserve(count);
  std::vector<uint32_t> newOffset(count);
  std::vector<QmgVector3d> kept;
  std::vector<uint32_t> firstOf;
  kept.reserve(count);
  // The table is read in no order the cache can guess: the cell of the
  // point this far ahead is asked for early.
  constexpr uint32_t kAhead = 16;
  auto ownKey = [&](uint32_t i) {
    QmgVector3d p;
    pointAt(i, p);
    const int64_t base[3] = {static_cast<int64_t>(std::floor((p.m_dX - box.m_min.m_dX) / coarse)),
                             static_cast<int64_t>(std::floor((p.m_dY - box.m_min.m_dY) / coarse)),
                             static_cast<int64_t>(std::floor((p.m_dZ - box.m_min.m_dZ) / coarse))};
    return key(base, 0, 0, 0);
  };
  auto keep = [&](uint32_t i, const QmgVector3d& p, uint64_t cellKey) {
    const auto k = static_cast<uint32_t>(kept.size());
    kept.push_back(p);
    firstOf.push_back(i);
    nextInCell.push_back(0xFFFFFFFFu);
    CellTable::Entry& at = cells.FindOrAdd(cellKey, k);
    if (at.m_uiLast != k) {
      nextInCell[at.m_uiLast] = k;
      at.m_uiLast = k;
    }
    return k;
  };
  // The exact merge's cells: one per coordinates (both zeros alike).
  auto exactKey = [floats](uint32_t i) {
    uint64_t key = 0xCBF29CE484222325ull;
    for (int a = 0; a < 3; ++a) {
      const float c = floats[3 * size_t{i} + a];
      key = (key ^ std::bit_cast<uint32_t>(c == 0.0f ? 0.0f : c)) * 0x100000001B3ull;
    }
    return key;
  };
  for (uint32_t i = 0; i < (exactOnly ? count : 0); ++i) {
    QmgVector3d p;
    pointAt(i, p);
    const uint64_t cellKey = exactKey(i);
    uint32_t found = 0xFFFFFFFFu;
    if (const CellTable::Entry* at = cells.Find(cellKey); at != nullptr)
      for (uint32_t k = at->m_uiFirst; k != 0xFFFFFFFFu && found == 0xFFFFFFFFu; k = nextInCell[k])
        if (kept[k].m_dX == p.m_dX && kept[k].m_dY == p.m_dY && kept[k].m_dZ == p.m_dZ) found = k;
    newOffset[i] = 3 * (found != 0xFFFFFFFFu ? found : keep(i, p, cellKey));
  }
  const double tolerance2 = tolerance * tolerance;
  for (uint32_t i = 0; i < (exactOnly ? 0 : count); ++i) {
    if (i + kAhead < count) cells.Prefetch(ownKey(i + kAhead));
    QmgVector3d p;
    pointAt(i, p);
    uint32_t found = 0xFFFFFFFFu;
    // A cell beside the point's own is searched only when the point lies
    // within the tolerance of their common side (with a margin for the
    // rounding of the cell position).
    int low[3], high[3];
    int64_t base[3];
    const double position[3] = {(p.m_dX - box.m_min.m_dX) / coarse, (p.m_dY - box.m_min.m_dY) / coarse,
                                (p.m_dZ - box.m_min.m_dZ) / coarse};
    const double reach = tolerance / coarse + 1e-6;
    for (int a = 0; a < 3; ++a) {
      const double floor = std::floor(position[a]);
      base[a] = static_cast<int64_t>(floor);
      const double fraction = position[a] - floor;
      low[a] = fraction <= reach ? -1 : 0;
      high[a] = 1.0 - fraction <= reach ? 1 : 0;
    }
    // The fine cell of the point and the neighbours it searches there,
    // once a kept point is near.
    int64_t own[3] = {0, 0, 0};
    int fineLow[3] = {0, 0, 0}, fineHigh[3] = {0, 0, 0};
    bool fineKnown = false;
    auto knowFine = [&]() {
      fineKnown = true;
      fineCell(p, own);
      const double finePosition[3] = {(p.m_dX - box.m_min.m_dX) / cell, (p.m_dY - box.m_min.m_dY) / cell,
                                      (p.m_dZ - box.m_min.m_dZ) / cell};
      const double fineReach = tolerance / cell + 1e-6;
      for (int a = 0; a < 3; ++a) {
        const double fraction = finePosition[a] - std::floor(finePosition[a]);
        fineLow[a] = fraction <= fineReach ? -1 : 0;
        fineHigh[a] = 1.0 - fraction <= fineReach ? 1 : 0;
      }
    };
    // The rank of a near kept point in the order of the fine search: its
    // cell's place among the 27, then its own place in the kept order.
    uint64_t bestRank = ~uint64_t{0};
    for (int dx = low[0]; dx <= high[0]; ++dx)
      for (int dy = low[1]; dy <= high[1]; ++dy)
        for (int dz = low[2]; dz <= high[2]; ++dz) {
          const CellTable::Entry* at = cells.Find(key(base, dx, dy, dz));
          if (at == nullptr) continue;
          for (uint32_t k = at->m_uiFirst; k != 0xFFFFFFFFu; k = nextInCell[k]) {
            if ((kept[k] - p).SquaredLength() > tolerance2) continue;
            if (!fineKnown) knowFine();
            int64_t other[3];
            fineCell(kept[k], other);
            uint64_t rank = 0;
            bool searched = true;
            for (int a = 0; a < 3; ++a) {
              const int64_t step = other[a] - own[a];
              searched &= step >= fineLow[a] && step <= fineHigh[a];
              rank = 3 * rank + static_cast<uint64_t>(step + 1);
            }
            if (!searched) continue;
            rank = (rank << 32) | k;
            if (rank < bestRank) {
              bestRank = rank;
              found = k;
            }
          }
        }
    if (found == 0xFFFFFFFFu) found = keep(i, p, key(base, 0, 0, 0));
    newOffset[i] = 3 * found;
  }
  // The search index is made when a search first needs it: after the
  // merge that ends an operation, none may.
  if (kept.size() >= count) {
    m_pPool->DeferIndex();
    return 0;
  }
  QmCstPtr<QmPoolOfPointsFastFind> merged(new QmPoolOfPointsFastFind);
  QmTArray<float>& xyz = merged->GetOwnCoordinates();
  xyz.SetCapacity(3 * static_cast<uint32_t>(kept.size()));
  for (uint32_t k = 0; k < kept.size(); ++k) {
    // The first occurrence's floats, unchanged.
    const float* f = m_pPool->GetPointData(3 * firstOf[k]);
    xyz.Append(f[0]);
    xyz.Append(f[1]);
    xyz.Append(f[2]);
  }
  merged->DeferIndex();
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
  // A face writes one record at most.
  records.reserve(m_aFaces.size());
  // The coordinates and the triangle entries are reserved once for what
  // the faces can write (each pool point once, four entries a triangle of
  // a triangle face) rather than regrown a tenth at a time, and trimmed to
  // what was written.
  uint64_t triangles = 0;
  for (const Face* face : m_aFaces)
    if (const auto* t = dynamic_cast<const FaceTriangle*>(face)) triangles += t->m_aTriangles.size();
  QmTArray<float>& coordinates = result->GetCoordinatesForWrite();
  if (const uint64_t floats = 3 * uint64_t{m_pPool->GetNumberOfPoints()}; floats <= kMostReservedEntries)
    coordinates.SetCapacity(static_cast<uint32_t>(floats));
  if (4 * triangles <= kMostReservedEntries)
    result->m_aTriangulatedIndexes.SetCapacity(static_cast<uint32_t>(4 * triangles));
  for (Face* face : m_aFaces) {
    const int32_t status = face->WriteToTessellation(*result, records, pointMap, edgeMap, chainIds);
    if (status != 0 && status != 7) return TraceBoolean(status, kUnit, __LINE__);
  }
  if (records.empty()) return 0;
  if (!kOnlyTriangleSwitch.IsSet() && IsPolygonal())
    if (const int32_t status = TriangulatePolygonRecords(*result, records); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  QmTArray<float>& written = result->GetCoordinatesForWrite();
  written.SetCapacity(written.GetCount());
  result->m_aTriangulatedIndexes.SetCapacity(result->m_aTriangulatedIndexes.GetCount());
  result->m_aWireIndexes.SetCapacity(result->m_aWireIndexes.GetCount());
  QmFaceTessData* target = result->SetNumberOfFaces(static_cast<uint32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) target[i] = records[i];
  result->m_ucMustRecalculateNormals = 1;
  out = result;
  return 0;
}

void Solid::Transform(const QmMatrix& matrix) {
  m_pPool->Transform(&matrix);
  if (m_pTriangleTree != nullptr) m_pTriangleTree->MarkPointsMoved();
  for (Face* face : m_aFaces) {
    face->Transform(matrix);
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) triangles->m_aCandidateBoxes.clear();
  }
}

}  // namespace QmKernelTools::Boolean::Tessellated
