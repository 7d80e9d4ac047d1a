/*
 * Turns model items into a projection manager that is ready to answer queries. Create checks its
 * arguments, gets one tessellation per item and a shared tolerance, passes both to Initialize, and
 * hands the manager out only once CheckIsReady answers 0. Initialize first numbers the faces of
 * all items in one sequence, then merges the meshes, shifting each item's vertex, texture and face
 * numbers by what was merged before it. The search trees come last, because they read the finished
 * coordinates. Failures leave by early returns with a nonzero status, so Create never gives out a
 * half-filled manager.
 */
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <exception>

#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/projectpointcloud/FaceTessEdgeTree.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "tools/projectpointcloud/TessEdgeSegmentMap.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/tools/QmTopoSplitIndexMap.h"

QM_CHECK_IDENTITY(QmProjectPointCloudManager, QmgCountedObjectWithType);

using QmKernelTools::ProjectPointCloud::FaceResultList;
using QmKernelTools::ProjectPointCloud::FaceTessEdgeTree;
using QmKernelTools::ProjectPointCloud::TessEdgeSegmentMap;

namespace {

constexpr const char16_t* kSource = u"tools/projectpointcloud/qmprojectpointcloudmanager";
constexpr uint32_t kTypeBrepModel = 1000065;
constexpr uint32_t kTypePolyBrepModel = 1000066;
// Tessellation flags of the projection's meshes: flag 0x8 always, the
// iterative method on the first attempt, the parameters as texture
// coordinates in exact mode.
constexpr uint32_t kFlagAlways = 0x8;
constexpr uint32_t kFlagIterative = 0x80;
constexpr uint32_t kFlagParametersAsTexture = 0x100;
// The face kinds that carry texture coordinates.
constexpr uint16_t kTexturedKinds = 0xEE00;
// The complement of kTexturedKinds within 16 bits (0x11FF + 0xEE00 = 0xFFFF): a bit in this mask
// marks a face that holds a kind without texture coordinates.
constexpr uint16_t kUsedKinds = 0x11FF;

// Takes a status and the source line and gives the status back, so an error can be traced inside
// its own return statement.
constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

bool StopRequested() { return IsProgressStopRequested(&g_PrintFunctions); }

Qm3DTessData* TessellationOf(const QmRepresentationItem& item) {
  return dynamic_cast<Qm3DTessData*>(item.GetTessellation());
}

// An empty body counts as no body, so such an item is treated like a plain mesh.
QmBrepData* BrepOf(QmRepresentationItem& item) {
  if (item.GetType() != kTypeBrepModel) return nullptr;
  QmBrepData* body = static_cast<QmBrepModel&>(item).GetBrepData();
  return body != nullptr && !body->IsBodyEmpty() ? body : nullptr;
}

// Every face record holds only textured kinds and the tessellation has
// texture coordinates.
bool HasParameterTextures(const Qm3DTessData& t) {
  if (t.GetNumberOfTextureCoordinates() == 0) return false;
  // One missing record or one untextured kind rejects the whole mesh. A record with no kind at all
  // passes only if it has no triangles, since it then has no corner that needs parameters.
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = t.GetFaceTessData(f);
    if (face == nullptr || (face->m_usUsedEntitiesFlag & kUsedKinds) != 0) return false;
    if ((face->m_usUsedEntitiesFlag & kTexturedKinds) == 0 && face->GetTriangleCount() != 0) return false;
  }
  return true;
}

// One tessellation attempt: 0, -1 when refused or for a failed face, 200
// without a tessellation back, 301 for an exception.
uint32_t TessellateOnce(QmRepresentationItem& item, uint32_t flags, double& chordHeight) {
  QmTessellationRequest request;
  request.m_oParameters.m_dDivisor = 5000.0;
  request.m_oParameters.m_dAngle = 30.0;
  // Or-ed in, so the flags a new request starts with stay set.
  request.m_oParameters.m_uiFlags |= flags;
  try {
    // Any refusal is reduced to -1; the status of the conversion itself is not passed on.
    const uint32_t status = item.ConvertTessellation(request);
    if (status != 0) return Traced(0xFFFFFFFFu, __LINE__);
  } catch (...) {
    return Traced(301, __LINE__);
  }
  Qm3DTessData* t = TessellationOf(item);
  if (t == nullptr) return Traced(200, __LINE__);
  // A single failed face refuses the whole attempt, which lets the caller try again with other
  // flags. Null records are not counted as failures.
  for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f) {
    const QmFaceTessData* face = t->GetFaceTessData(f);
    if (face != nullptr && face->IsFailed()) return Traced(0xFFFFFFFFu, __LINE__);
  }
  // Read back only after the conversion, and written only on success: a failed attempt leaves the
  // caller's value as it was.
  chordHeight = request.m_oParameters.m_dChordHeight;
  return 0;
}

// One tessellation per working item (null for an item that contributes
// nothing) and the projection tolerance.
uint32_t PrepareTessellations(const std::vector<QmRepresentationItem*>& items, const std::vector<QmMatrix>& placements,
                              bool exact, TProgress* progress, std::vector<Qm3DTessData*>& out, double& tolerance) {
  double largest = 0.001;
  out.assign(items.size(), nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    QmRepresentationItem* item = items[i];
    if (item == nullptr) return Traced(200, __LINE__);
    // In exact mode a B-rep item is meshed anew even when it already has a mesh, so that the mesh
    // is requested with kFlagParametersAsTexture. This replaces the tessellation on the caller's
    // own item.
    const bool retessellate = TessellationOf(*item) == nullptr || (exact && BrepOf(*item) != nullptr);
    if (retessellate) {
      item->RemoveTessellation(true);
      double scale = 1.0;
      if (!placements.empty()) {
        double m[16];
        placements[i].GetCoefficients(m);
        // Root of the summed squares of the 3x3 part; k = 3, 7, 11 and the translation are left
        // out. No direction is stretched by more than this value, so it is a cautious factor for
        // the chord height. A pure rotation gives sqrt(3), about 1.732, not 1.
        double sum = 0.0;
        for (int k = 0; k < 12; ++k)
          if (k % 4 != 3) sum += m[k] * m[k];
        scale = std::sqrt(sum);
      }
      const uint32_t flags = kFlagAlways | (exact ? kFlagParametersAsTexture : 0u);
      double chord = 0.0;
      // If the iterative attempt fails, its remains are removed and the item is meshed once more
      // without that flag. Only the status of the second attempt reaches the caller.
      if (TessellateOnce(*item, flags | kFlagIterative, chord) != 0) {
        item->RemoveTessellation(true);
        if (const uint32_t status = TessellateOnce(*item, flags, chord); status != 0) return status;
      }
      // Only items meshed here raise the value; an item that kept its mesh adds nothing, as its
      // chord height is not known here.
      largest = std::max(largest, chord * scale);
    }
    Qm3DTessData* t = TessellationOf(*item);
    // A B-rep mesh without surface parameters gets them from its faces'
    // surfaces at initialisation; a mesh without B-rep needs none.
    if (t != nullptr && exact && !HasParameterTextures(*t) && t->m_aTriangulatedIndexes.GetCount() == 0)
      return Traced(0xFFFFFFFFu, __LINE__);
    out[i] = t;
    if (progress != nullptr && progress->Increment(1)) return Traced(300, __LINE__);
    if (StopRequested()) return Traced(300, __LINE__);
  }
  // Ten percent of margin on the largest chord height. With 0.001 as the floor the result is at
  // least 0.0011; a chord of 0.01 under a pure rotation gives 0.01 * 1.732 * 1.1, about 0.019.
  tolerance = largest * 1.1;
  return 0;
}

}  // namespace

QmProjectPointCloudManager::QmProjectPointCloudManager() = default;

QmProjectPointCloudManager::~QmProjectPointCloudManager() = default;

uint32_t QmProjectPointCloudManager::Create(const std::vector<QmRepresentationItem*>& items,
                                            const std::vector<QmMatrix>& placements, bool exact, TProgress* parent,
                                            std::unique_ptr<QmProjectPointCloudManager>& holder) {
  if (items.empty() || (!placements.empty() && placements.size() != items.size())) {
    Traced(200, __LINE__);
    return 20;
  }
  // Null items pass this check on purpose of order only: PrepareTessellations answers them later
  // with 200.
  for (QmRepresentationItem* item : items)
    if (item != nullptr && item->GetType() != kTypeBrepModel && item->GetType() != kTypePolyBrepModel) {
      Traced(200, __LINE__);
      return 20;
    }
  std::unique_ptr<TProgress> progress;
  // Declared after the progress they divide, so on an early return they are destroyed before their
  // parent.
  std::unique_ptr<TProgress> tessRange, initRange;
  if (parent != nullptr) {
    progress = std::make_unique<TProgress>(parent, 100, 0);
    progress->SetRange(100);
  }
  QmCstPtr<QmTopoSplitIndexMap> splitMap(new QmTopoSplitIndexMap);

  // Exact mode needs faces with UV curves; a body lacking them would have
  // to be converted first, which the kernel cannot do yet: it is answered
  // with the status of a body without UV curves.
  if (StopRequested()) return Traced(300, __LINE__);
  std::vector<QmBrepData*> breps(items.size(), nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == nullptr) continue;
    breps[i] = BrepOf(*items[i]);
    if (exact && breps[i] != nullptr && !breps[i]->HasAllUVCurves(true)) return Traced(3, __LINE__);
  }
  // The shares add up to the full range of 100: 30 for the checks, 30 for tessellating and 40 for
  // Initialize.
  if (progress != nullptr) {
    progress->Increment(30);
    tessRange = std::make_unique<TProgress>(progress.get(), 30, 0);
    tessRange->SetRange(static_cast<int32_t>(items.size()));
  }
  std::vector<Qm3DTessData*> tessellations;
  double tolerance = 0.001;
  if (const uint32_t status = PrepareTessellations(items, placements, exact, tessRange.get(), tessellations, tolerance);
      status != 0)
    return status;
  tessRange.reset();
  // Without the bodies Initialize computes no surface parameters and stores null faces, so the
  // manager works from the meshes alone.
  if (!exact) breps.assign(items.size(), nullptr);

  auto manager = std::make_unique<QmProjectPointCloudManager>();
  if (progress != nullptr) initRange = std::make_unique<TProgress>(progress.get(), 40, 0);
  manager->SetProgress(initRange.get());
  const uint32_t status = manager->Initialize(static_cast<uint32_t>(items.size()), breps.data(), tessellations.data(),
                                              placements.empty() ? nullptr : placements.data(), &tolerance,
                                              splitMap.Get());
  if (status != 0) return status;
  if (const uint32_t ready = manager->CheckIsReady(); ready != 0) return ready;
  if (!exact) manager->m_bTessellationOnly = 1;
  // The range belongs to this call and ends with it; the manager outlives it and must not keep the
  // pointer.
  manager->SetProgress(nullptr);
  holder = std::move(manager);
  return 0;
}

// Every array passed in must have count entries. The tables are appended to and never cleared, so
// a manager is initialised once. A failure on the way leaves them partly filled with
// m_bInitialised still 0, which CheckIsReady reports.
uint32_t QmProjectPointCloudManager::Initialize(uint32_t count, QmBrepData* const* breps,
                                                Qm3DTessData* const* tessellations, const QmMatrix* placements,
                                                const double* tolerance, QmTopoSplitIndexMap* splitMap) {
  if (breps == nullptr || tessellations == nullptr) return Traced(200, __LINE__);
  if (m_pProgress != nullptr) m_pProgress->SetRange(100);
  for (uint32_t i = 0; i < count; ++i) {
    if (breps[i] == nullptr) continue;
    breps[i]->ShrinkGeometry(1, 1);
    // These references hold the bodies while m_aFaces keeps plain pointers to their faces. Null
    // entries are skipped, so an index here is not an item index.
    m_aBreps.emplace_back(breps[i]);
  }
  if (m_pProgress != nullptr && m_pProgress->Increment(25)) return Traced(300, __LINE__);
  if (StopRequested()) return Traced(300, __LINE__);
  if (tolerance != nullptr) m_dTolerance = *tolerance;
  m_pSplitMap = splitMap;
  // Without placements the placement, inverse and scale lists stay empty, so readers must test for
  // that before indexing by item.
  if (placements != nullptr) {
    m_aPlacements.assign(placements, placements + count);
    m_aInversePlacements.assign(count, QmMatrix());
    for (uint32_t i = 0; i < count; ++i) {
      m_aInversePlacements[i].SetInverse(placements[i]);
      // The determinant is a volume factor and its cube root the matching length factor: scaling
      // by 2 has determinant 8 and gives 2. A placement that flattens the item has determinant 0
      // and gets 1.
      const double det = placements[i].GetDeterminant();
      // A mirroring placement keeps the size of its mirror image.
      m_aItemScales.Append(det == 0.0 ? 1.0 : std::cbrt(std::fabs(det)));
    }
  }

  // Face tables, in item order and the item's face order.
  std::vector<uint32_t> firstFace(count + 1, 0);
  // Item i owns the global faces from firstFace[i] up to, but not including, firstFace[i + 1].
  // Items with 4, 0 and 2 faces give 0, 4, 4, 6; an item without tessellation has an empty range.
  for (uint32_t i = 0; i < count; ++i) {
    firstFace[i] = m_aFaceItems.GetCount();
    Qm3DTessData* t = tessellations[i];
    if (t == nullptr) continue;
    QmTArray<QmFace*> faces;
    QmTArray<uint8_t> orientations;
    if (breps[i] != nullptr) {
      if (const uint32_t status = breps[i]->GetFaces(faces, &orientations); status != 0) return Traced(status, __LINE__);
      // Body faces and mesh records are paired by index alone, so differing counts would attach
      // triangles to the wrong faces. A body that lists no faces falls back to the mesh's records.
      if (faces.GetCount() != 0 && faces.GetCount() != t->GetNumberOfFaces()) return Traced(0xFFFFFFFFu, __LINE__);
    }
    const uint32_t n = faces.GetCount() != 0 ? faces.GetCount() : t->GetNumberOfFaces();
    for (uint32_t f = 0; f < n; ++f) {
      m_aFaceItems.Append(static_cast<int>(i));
      m_aFaceLocalFaces.Append(static_cast<int>(f));
      m_aFaces.Append(faces.GetCount() != 0 ? faces[f] : nullptr);
      m_aFaceOrientations.Append(faces.GetCount() != 0 && f < orientations.GetCount() ? static_cast<char>(orientations[f] != 0)
                                                                                      : char{1});
    }
  }
  firstFace[count] = m_aFaceItems.GetCount();
  m_aFaceResults.assign(m_aFaceItems.GetCount(), FaceResultList());
  for (uint32_t i = 0; i < count; ++i)
    if (breps[i] != nullptr && tessellations[i] != nullptr)
      for (uint32_t f = firstFace[i]; f < firstFace[i + 1]; ++f) m_aFaceResults[f].m_dBodyScale = breps[i]->GetScale();

  // Summed in 64 bits so that the test below sees the true total; the merged offsets are stored in
  // 32 bits.
  uint64_t floats = 0, uvFloats = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (tessellations[i] != nullptr) {
      floats += tessellations[i]->GetNumberOfCoordinates();
      uvFloats += tessellations[i]->GetNumberOfTextureCoordinates();
    }
  if (floats >= 0xFFFFFFFFu || uvFloats >= 0xFFFFFFFFu) return Traced(0xFFFFFFFFu, __LINE__);
  m_aCoordinates.SetCapacity(static_cast<uint32_t>(floats));
  m_aUVCoordinates.SetCapacity(static_cast<uint32_t>(uvFloats));
  m_pSegmentMap = std::make_unique<TessEdgeSegmentMap>(static_cast<uint32_t>(floats) + 1);

  for (uint32_t i = 0; i < count; ++i) {
    Qm3DTessData* t = tessellations[i];
    if (t == nullptr) continue;
    // Both offsets are taken before this item appends anything, so they equal the floats merged
    // from earlier items. Adding them turns the mesh's own offsets into merged ones.
    const uint32_t pointOffset = m_aCoordinates.GetCount();
    const uint32_t uvOffset = m_aUVCoordinates.GetCount();
    const QmTArray<float>& coordinates = t->GetCoordinatesForWrite();
    const uint32_t pointFloats = coordinates.GetCount();
    const uint32_t textureFloats = t->GetNumberOfTextureCoordinates();
    const QmTArray<unsigned int>& wireIndexes = t->m_aWireIndexes;
    const bool computeUVs = breps[i] != nullptr && !HasParameterTextures(*t);
    // Mesh coordinates are divided by this before they are projected onto the face's surface; a
    // scale of zero or less is replaced by 1 to keep the division valid.
    const double bodyScale = breps[i] != nullptr && breps[i]->GetScale() > 0.0 ? breps[i]->GetScale() : 1.0;
    std::vector<float> cornerUVs;
    for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f) {
      const QmFaceTessData* record = t->GetFaceTessData(f);
      const uint32_t global = firstFace[i] + f;
      const QmgSurface* faceSurface =
          computeUVs && m_aFaces[global] != nullptr ? m_aFaces[global]->GetSurface() : nullptr;
      // Made even for a null record, because the position in m_aFaceWireTrees must equal the
      // global face number.
      auto tree = std::make_unique<FaceTessEdgeTree>();
      if (record != nullptr) {
        QmTessDataIteratorTriangleNormal it(*record, *t, 0xFFFF, 0);
        const uint32_t sets = it.m_aIndexes.GetCount();
        // Holds one entry per texture set for each of the three corners; the extra 3 keep the
        // buffer from being empty when there are no sets. Entries start as the marker for no
        // texture.
        std::vector<uint32_t> textures(3 * static_cast<size_t>(sets) + 3, 0xFFFFFFFFu);
        uint32_t v[6];
        while (it.GetNextTriangle(v, textures.data()) == 0) {
          for (int k = 0; k < 3; ++k) {
            // Offsets count floats and a vertex needs three. Comparing first keeps the unsigned
            // subtraction from wrapping: with 9 floats, offset 6 passes, 7 leaves only 2 and
            // fails.
            if (v[2 * k] > pointFloats || pointFloats - v[2 * k] < 3) return Traced(0xFFFFFFFFu, __LINE__);
            m_aTriangles.Append(v[2 * k] + pointOffset);
          }
          if (faceSurface != nullptr) {
            // The corners' parameters on the face's surface, one pair per
            // corner appended behind the mesh's own texture coordinates.
            for (int k = 0; k < 3; ++k) {
              const QmgVector3d p(coordinates[v[2 * k]] / bodyScale, coordinates[v[2 * k] + 1] / bodyScale,
                                  coordinates[v[2 * k] + 2] / bodyScale);
              QmgSurfacePointResult r;
              // A corner that cannot be projected takes the parameters of a fresh result, not
              // whatever the failed call left, so the corner count stays right.
              if (faceSurface->ProjectPointGlobal(p, nullptr, &r) != 0) r = QmgSurfacePointResult();
              // The size is read before the pair is pushed, so it is the pair's own offset. With
              // uvOffset 100, 20 texture floats and 6 floats already collected, the corner gets
              // 126.
              m_aUVTriangles.Append(static_cast<unsigned int>(cornerUVs.size()) + uvOffset + textureFloats);
              cornerUVs.push_back(static_cast<float>(r.m_dU));
              cornerUVs.push_back(static_cast<float>(r.m_dV));
            }
          } else {
            for (int k = 0; k < 3; ++k) {
              // Entries are grouped by corner, so k * sets is corner k's first set; the other sets
              // are not used.
              const uint32_t uv = sets != 0 ? textures[static_cast<size_t>(k) * sets] : 0xFFFFFFFFu;
              m_aUVTriangles.Append(uv != 0xFFFFFFFFu && uv < textureFloats ? uv + uvOffset : 0xFFFFFFFFu);
            }
          }
          // One entry per triangle beside three in m_aTriangles and three in m_aUVTriangles:
          // triangle t has its corners at 3t to 3t + 2 in both. Each path above must append
          // exactly three.
          m_aTriangleFaces.Append(global);
        }
        QmTessDataIteratorWire wires(*record, *t);
        uint32_t wire[5];
        while (record->m_aSizesWire.GetCount() != 0 && wires.GetNextWire(wire) == 0) {
          // Widened to 64 bits so that first + n cannot wrap. A run of n points gives n - 1
          // segments, so a run of 0 or 1 points adds none.
          const uint64_t first = wire[1], n = wire[2];
          if (first + n > wireIndexes.GetCount()) return Traced(0xFFFFFFFFu, __LINE__);
          for (uint64_t k = first + 1; k < first + n; ++k)
            m_pSegmentMap->AddSegment(wireIndexes[static_cast<uint32_t>(k - 1)] + pointOffset,
                                      wireIndexes[static_cast<uint32_t>(k)] + pointOffset, global, wire[0]);
        }
        if (const int32_t r = tree->AddFaceWires(*t, f, pointOffset); r != 0) return Traced(0xFFFFFFFFu, __LINE__);
      }
      m_aFaceWireTrees.push_back(std::move(tree));
    }
    // Faces of the body beyond the tessellation's records get empty trees.
    for (uint32_t f = firstFace[i] + t->GetNumberOfFaces(); f < firstFace[i + 1]; ++f)
      m_aFaceWireTrees.push_back(std::make_unique<FaceTessEdgeTree>());
    double m[16];
    if (placements != nullptr) placements[i].GetCoefficients(m);
    for (uint32_t k = 0; k + 2 < pointFloats; k += 3) {
      double x = coordinates[k], y = coordinates[k + 1], z = coordinates[k + 2];
      if (placements != nullptr) {
        // The matrix is stored by columns with the translation in m[12] to m[14]. The step comes
        // after the triangle loop, which needs the item's untransformed coordinates for its
        // surface projections.
        const double px = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double py = m[1] * x + m[5] * y + m[9] * z + m[13];
        const double pz = m[2] * x + m[6] * y + m[10] * z + m[14];
        x = px, y = py, z = pz;
      }
      m_aCoordinates.Append(static_cast<float>(x));
      m_aCoordinates.Append(static_cast<float>(y));
      m_aCoordinates.Append(static_cast<float>(z));
    }
    if (textureFloats != 0) {
      const QmTArray<float>& uv = t->GetTextureCoordinatesForWrite();
      for (uint32_t k = 0; k < uv.GetCount(); ++k) m_aUVCoordinates.Append(uv[k]);
    }
    // Must follow the mesh's own texture coordinates, since the corner offsets computed above
    // already include textureFloats.
    for (const float w : cornerUVs) m_aUVCoordinates.Append(w);
    if (m_pProgress != nullptr && m_pProgress->Increment(count == 0 ? 0 : 25 / static_cast<int32_t>(count)))
      return Traced(300, __LINE__);
    if (StopRequested()) return Traced(300, __LINE__);
  }

  std::unique_ptr<TProgress> treeRange;
  if (m_pProgress != nullptr) treeRange = std::make_unique<TProgress>(m_pProgress, 50, 0);
  // The coordinates and triangles must not change after this, as the tree is built from them. A
  // result of -1 becomes 0xFFFFFFFF in the cast.
  if (const int32_t r = m_oTriangleTree.Build(treeRange.get(), m_aCoordinates, m_aTriangles); r != 0)
    return Traced(static_cast<uint32_t>(r), __LINE__);
  treeRange.reset();
  // The wires were collected while their item's coordinates were not yet merged, so these trees
  // can be built only now.
  for (auto& tree : m_aFaceWireTrees)
    if (const int32_t r = tree->Build(m_aCoordinates); r != 0) return Traced(static_cast<uint32_t>(r), __LINE__);
  // Set last, so that CheckIsReady refuses a manager whose initialisation stopped at any earlier
  // step.
  m_bInitialised = 1;
  return 0;
}

uint32_t QmProjectPointCloudManager::CheckIsReady() const {
  if (m_bInitialised == 0) return Traced(0xFFFFFFFFu, __LINE__);
  // Nothing to project onto is answered with 3, apart from the -1 of a manager that was never
  // initialised; the trace carries 200 instead.
  if (m_aTriangles.GetCount() == 0 || m_aCoordinates.GetCount() == 0) {
    Traced(200, __LINE__);
    return 3;
  }
  if (!m_oTriangleTree.HasValidBox()) return Traced(0xFFFFFFFFu, __LINE__);
  return 0;
}
