// The B-rep model's face-level queries and its visit.
#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmRepresentationItemServices.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {
constexpr const char16_t* kSource = u"representation/qmbrepmodel";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// A face or loop index out of range, or an empty slot, raises the strong assert instead of
// returning a status, so callers can use the reference without a test.
QmLoop& LoopAt(const QmBrepData& body, uint32_t face, uint32_t loop) {
  const QmFace* f = face < body.CountFaces() ? body.GetFace(face, nullptr, nullptr) : nullptr;
  if (f == nullptr || loop >= f->GetNumberOfLoops()) ThrowStrongAssertFailed();
  QmLoop* l = f->GetLoops().m_pData[loop].Get();
  if (l == nullptr) ThrowStrongAssertFailed();
  return *l;
}
}  // namespace

uint32_t QmBrepModel::GetPureFaces(QmTArray<QmgSurface*>& surfaces) {
  // The wrappers are kept between calls and rebuilt only while the list is empty.
  if (m_aPureFaces.m_uiCount == 0) RebuildPureFaces(0xFFFFFFFFu);
  surfaces.m_uiCount = 0;
  for (uint32_t i = 0; i < m_aPureFaces.m_uiCount; ++i) {
    const QmNewPureFace* wrapper = m_aPureFaces.m_pData[i].Get();
    if (wrapper == nullptr) ThrowStrongAssertFailed();
    // One entry is appended per wrapper, so position i in the result belongs to wrapper i.
    surfaces.Append(wrapper->GetFaceSurface());
  }
  return 0;
}

uint32_t QmBrepModel::ExtractFaceModel(int32_t index, QmCstPtr<QmRepresentationItem>& out) {
  ReleaseCountedPtr(out);
  // An index of -1 passes this test and reaches GetPureFace as 0xFFFFFFFF after the cast.
  if (index < -1 || index > static_cast<int32_t>(GetNumberOfFaces())) return 0xFFFFFFFFu;
  QmCstPtr<QmNewPureFace> wrapper;
  GetPureFace(wrapper, static_cast<uint32_t>(index));
  if (!wrapper) return Traced(200, __LINE__);
  QmBrepModel* model = nullptr;
  if (wrapper->CreateFaceModel(model) != 0 || model == nullptr) return 0xFFFFFFFFu;
  model->SetCoordinateSystemPointer(GetCoordinateSystem());
  // Assigned last, so every failure above leaves out empty.
  out = model;
  return 0;
}

// Edges are compared by address, not by geometry. The first match in the order of loop A wins: if
// its co-edges 1 and 3 both have partners in loop B, inA is 1. Finding no shared edge also returns
// 0, so callers must test the indices for 0xFFFFFFFF rather than rely on the status.
uint32_t QmBrepModel::FindSharedEdgeCoEdges(uint32_t faceA, uint32_t loopA, uint32_t faceB, uint32_t loopB,
                                            uint32_t& inA, uint32_t& inB) {
  inA = inB = 0xFFFFFFFFu;
  if (!m_pBrepData) return Traced(200, __LINE__);
  const QmLoop& a = LoopAt(*m_pBrepData, faceA, loopA);
  const QmLoop& b = LoopAt(*m_pBrepData, faceB, loopB);
  for (uint32_t i = 0; i < a.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = a.GetCoEdge(i);
    const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
    // Without this skip, a co-edge lacking an edge would match another one lacking an edge, since
    // null equals null.
    if (edge == nullptr) continue;
    for (uint32_t k = 0; k < b.GetCoEdgeCount(); ++k) {
      const QmCoEdge* other = b.GetCoEdge(k);
      if (other != nullptr && other->GetEdge() == edge) {
        inA = i;
        inB = k;
        return 0;
      }
    }
  }
  return 0;
}

// The base item is visited first, then enter, the topology and leave. The first non-zero code ends
// the visit and is returned at once, so leave is not called after a failed enter or topology
// visit. Topology is visited only when visitBrepTopology is registered and agrees.
uint32_t QmBrepModel::Accept(ZRVQVisitor& visitor) {
  const HoldDuringCall hold(*this);
  if (const uint32_t code = QmRepresentationItem::Accept(visitor); code != 0) return code;
  QmRepresentationItemServices& services = RepresentationItemServices();
  if (services.enter != nullptr)
    if (const uint32_t code = services.enter(visitor, QmItemVisitKind::BrepModel, *this); code != 0) return code;
  if (m_pBrepData && services.visitBrepTopology != nullptr && services.visitBrepTopology(visitor))
    if (const uint32_t code = m_pBrepData->Accept(visitor); code != 0) return code;
  return services.leave != nullptr ? services.leave(visitor, QmItemVisitKind::BrepModel, *this) : 0;
}
