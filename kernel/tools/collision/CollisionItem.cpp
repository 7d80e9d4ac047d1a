/*
 * Turns a brep or poly-brep model and its placement into a clash-check item: a triangle tree over
 * the whole model, built at once, and finer trees for single faces, built on request. Create
 * checks the model's type and runs Initialize, which tessellates a model that has brep data, takes
 * the existing mesh of the others, and builds the placed tree. GetTessellation and GetFaceTree
 * then refine to a given accuracy where brep data exists and fall back on the current mesh where
 * it does not. The item keeps its trees and its finest mesh, so later calls reuse them.
 */
#include "tools/collision/CollisionItem.h"

#include <cmath>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Collision {

namespace {

constexpr const char16_t* kSource = u"tools/collision/collision_item";

// Traces the status with the caller's line and hands it back, so a failing step can report and
// return in one statement.
uint32_t stFail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

uint32_t stBrepModelType() { return ::qm::ident::TypeOf<QmBrepModel::QmIdentityTag>(); }
uint32_t stPolyBrepModelType() { return ::qm::ident::TypeOf<QmPolyBrepModel::QmIdentityTag>(); }
uint32_t st3DTessType() { return ::qm::ident::TypeOf<Qm3DTessData::QmIdentityTag>(); }

// The request of the clash check's tessellations: the defaults with the
// given changes and flag bits added.
QmTessellationRequest stRequest(double divisor, double angle, double chordHeight, uint32_t flags) {
  // A divisor, angle or chord height of zero or less leaves the default in place, and the flags
  // are added to the default bits rather than replacing them.
  QmTessellationRequest request;
  if (divisor > 0.0) request.m_oParameters.m_dDivisor = divisor;
  if (angle > 0.0) request.m_oParameters.m_dAngle = angle;
  if (chordHeight > 0.0) request.m_oParameters.m_dChordHeight = chordHeight;
  request.m_oParameters.m_uiFlags |= flags;
  request.m_ucFirstFlag = 1;
  return request;
}

Qm3DTessData* stAs3D(QmBaseTessData* tessellation) {
  return tessellation != nullptr && tessellation->IsKindOf(st3DTessType()) ? static_cast<Qm3DTessData*>(tessellation)
                                                                           : nullptr;
}

// Whether every value is a number within the float range: one pass in
// lanes (a value is finite where its exponent bits are not all set),
// without the branch per value of a test one at a time.
bool stAllFinite(const float* values, size_t count) {
  // The vector loop takes eight floats a round and leaves the rest to the scalar loop: with 19
  // values, two rounds cover 0 to 15 and the tail tests 16 to 18. An empty array counts as finite.
  size_t i = 0;
  bool finite = true;
#if defined(__x86_64__)
  const __m128i exponent = _mm_set1_epi32(0x7F800000);
  __m128i beyond0 = _mm_setzero_si128(), beyond1 = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i + 4));
    // A lane turns to all ones when its exponent bits are all set, which holds for infinities and
    // NaNs alike. The OR keeps that mark through the later rounds, so one test after the loop is
    // enough.
    beyond0 = _mm_or_si128(beyond0, _mm_cmpeq_epi32(_mm_and_si128(a, exponent), exponent));
    beyond1 = _mm_or_si128(beyond1, _mm_cmpeq_epi32(_mm_and_si128(b, exponent), exponent));
  }
  finite = _mm_movemask_epi8(_mm_or_si128(beyond0, beyond1)) == 0;
#endif
  for (; i < count; ++i) finite &= std::isfinite(values[i]);
  return finite;
}

}  // namespace

QmItem::QmItem(const QmCstPtr<QmRepresentationItem>& item, const std::shared_ptr<QmMatrix>& placement)
    : m_pItem(item), m_pPlacement(placement) {}

// The item owns its trees, so pointers handed out by GetFaceTree end with it. Slots of faces never
// asked for are null, which delete accepts.
QmItem::~QmItem() {
  delete m_pTree;
  for (SpacePartition::FaceTriangleTree* tree : m_aFaceTrees) delete tree;
}

uint32_t QmItem::Create(const QmCstPtr<QmRepresentationItem>& item, const std::shared_ptr<QmMatrix>& placement,
                        QmCstPtr<QmItem>& out) {
  out = nullptr;
  // The type must match exactly, so a derived type is refused here even though IsKindOf would
  // accept it. Initialize relies on this check when it casts whatever is not a poly-brep to
  // QmBrepModel.
  if (!item || (item->GetType() != stBrepModelType() && item->GetType() != stPolyBrepModelType()))
    return stFail(20, __LINE__);
  QmCstPtr<QmItem> made(new QmItem(item, placement));
  // The output is set only after Initialize succeeds; on failure it stays null and the half-made
  // item is released.
  if (const uint32_t r = made->Initialize(); r != 0) return stFail(r, __LINE__);
  out = made;
  return 0;
}

bool QmItem::HasBrepData() const {
  const auto* brep = m_pItem && m_pItem->IsKindOf(stBrepModelType()) ? static_cast<const QmBrepModel*>(m_pItem.Get())
                                                                      : nullptr;
  return brep != nullptr && brep->GetBrepData() != nullptr;
}

uint32_t QmItem::Initialize() {
  if (m_pItem->IsKindOf(stPolyBrepModelType())) {
    m_bSolid = static_cast<const QmPolyBrepModel*>(m_pItem.Get())->IsSolid();
  } else {
    auto* brep = static_cast<QmBrepModel*>(m_pItem.Get());
    m_bTessellationOnly = brep->HasNoGeometry();
    m_bSolid = brep->IsSolid();
    // With brep data the model's own tessellation is replaced, which everyone sharing the model
    // will see. Without it, the mesh already there is used as it stands.
    if (brep->GetBrepData() != nullptr) {
      brep->RemoveTessellation(true);
      QmTessellationRequest request = stRequest(2000.0, 40.0, 0.0, 13);
      if (brep->ConvertTessellation(request) != 0) return stFail(-1u, __LINE__);
      // GetTessellation compares requested accuracies with this value to decide whether the first
      // mesh is fine enough.
      m_dChordHeight = request.m_oParameters.m_dChordHeight;
    }
  }
  QmBaseTessData* tessellation = m_pItem->GetTessellation();
  if (tessellation == nullptr) return stFail(200, __LINE__);
  Qm3DTessData* mesh = stAs3D(tessellation);
  if (mesh == nullptr) {
    // A mesh of another kind is traced as 200 but returned as -1, unlike a missing mesh, which
    // returns 200.
    stFail(200, __LINE__);
    return -1u;
  }
  m_uiFaceCount = mesh->GetNumberOfFaces();
  auto* tree = new SpacePartition::FaceTriangleTree;
  if (tree->Initialize(*mesh, m_pPlacement.get()) != 0) {
    delete tree;
    return stFail(-1u, __LINE__);
  }
  // A point that is not a number, or placed beyond the float range, would
  // read as a pair that meets nothing.
  if (!stAllFinite(tree->m_aCoordinates.data(), tree->m_aCoordinates.size())) {
    delete tree;
    return stFail(200, __LINE__);
  }
  // The old tree goes only once the new one has passed each check, so a failed run leaves the
  // previous tree in place.
  delete m_pTree;
  m_pTree = tree;
  return 0;
}

Qm3DTessData* QmItem::GetCurrentTessellation() const { return stAs3D(m_pItem->GetTessellation()); }

Qm3DTessData* QmItem::GetTessellation(double accuracy) {
  // The negated comparison also sends a NaN accuracy to the current mesh.
  if (!HasBrepData() || !(accuracy < m_dChordHeight)) return GetCurrentTessellation();
  // A kept mesh serves any request no finer than its own: one made at 0.01 answers 0.05, while
  // 0.005 makes a new one.
  if (accuracy >= m_dFineChordHeight) return m_pFineTessellation.Get();
  auto* brep = static_cast<QmBrepModel*>(m_pItem.Get());
  brep->RemoveTessellation(true);
  QmTessellationRequest request = stRequest(0.0, 0.0, accuracy, 21);
  if (brep->ConvertTessellation(request) != 0) return nullptr;
  Qm3DTessData* fine = GetCurrentTessellation();
  if (fine == nullptr) return nullptr;
  // Mesh and chord height change together and only after success, so the comparison above always
  // describes the mesh held here.
  m_pFineTessellation = fine;
  m_dFineChordHeight = accuracy;
  return fine;
}

uint32_t QmItem::GetFaceTree(uint32_t face, double accuracy, SpacePartition::FaceTriangleTree*& out) {
  out = nullptr;
  // The lookup is by face alone: accuracy counts only when a face's tree is first built, and later
  // calls get that same tree whatever they ask for. The caller must not delete it.
  if (face < m_aFaceTrees.size() && m_aFaceTrees[face] != nullptr) {
    out = m_aFaceTrees[face];
    return 0;
  }
  // One slot more than the face count: 6 faces give 7 slots, so indexes 0 to 6 pass and 7 returns
  // 200.
  if (m_aFaceTrees.empty()) m_aFaceTrees.assign(m_uiFaceCount + 1, nullptr);
  if (face >= m_aFaceTrees.size()) return stFail(200, __LINE__);
  Qm3DTessData* mesh = nullptr;
  // Declared outside the branch because the mesh pointer belongs to this model, which must live
  // until the tree is built.
  QmCstPtr<QmRepresentationItem> faceModel;
  uint32_t onlyFace = SpacePartition::FaceTriangleTree::kEveryFace;
  if (HasBrepData()) {
    auto* brep = static_cast<QmBrepModel*>(m_pItem.Get());
    // An extraction that reports success but yields no model is returned as -1, so the caller
    // cannot take it for a 0.
    if (const uint32_t r = brep->ExtractFaceModel(static_cast<int32_t>(face), faceModel); r != 0 || !faceModel)
      return stFail(r != 0 ? r : -1u, __LINE__);
    QmTessellationRequest request = stRequest(0.0, 0.0, accuracy, 21);
    if (faceModel->ConvertTessellation(request) != 0) return stFail(-1u, __LINE__);
    if (faceModel->GetTessellation() == nullptr) return stFail(200, __LINE__);
    mesh = stAs3D(faceModel->GetTessellation());
  } else {
    if (m_pItem->GetTessellation() == nullptr) return stFail(200, __LINE__);
    mesh = GetCurrentTessellation();
    // The current mesh covers the whole model, so the tree is limited to this face; the extracted
    // face model needs no such limit.
    onlyFace = face;
  }
  if (mesh == nullptr) {
    stFail(200, __LINE__);
    return -1u;
  }
  auto* tree = new SpacePartition::FaceTriangleTree;
  if (tree->Initialize(*mesh, m_pPlacement.get(), onlyFace) != 0) {
    delete tree;
    return stFail(-1u, __LINE__);
  }
  m_aFaceTrees[face] = tree;
  out = tree;
  return 0;
}

bool QmItem::IsSameAs(const QmItem& other) const {
  // Models are compared by identity, so two separate models with equal geometry count as
  // different.
  if (m_pItem.Get() != other.m_pItem.Get()) return false;
  const QmMatrix* a = m_pPlacement.get();
  const QmMatrix* b = other.m_pPlacement.get();
  if (a == nullptr && b == nullptr) return true;
  // A missing placement stands for the identity, so an unplaced item equals one placed by an
  // identity matrix.
  if (a == nullptr) return b->IsIdentity();
  if (b == nullptr) return a->IsIdentity();
  return a->IsEqualWithin(*b, 1e-12);
}

}  // namespace QmKernelTools::Collision
