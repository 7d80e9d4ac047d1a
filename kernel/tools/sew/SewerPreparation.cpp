// The preparation of a sewing call: the input models that need no sewing
// go straight to the result, the others are copied into working bodies
// that the passes may change freely.
#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tools/sew/OrientSewnShells.h"
#include "tools/sew/Sewer.h"
#include "tools/sew/SewingShared.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmMakeScale.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmCoEdgeMerge.h"
#include "topology/tools/QmEdgeSplit.h"
#include "topology/tools/QmLoopBackCoEdges.h"
#include "topology/tools/QmMakeMissingEdgeCurves.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTopoChangeRecord.h"
#include "topology/tools/QmVertexRebuild.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmTransformation3d.h"

namespace QmKernelTools::Sewing {

namespace {

// Every co-edge of the body is paired, with a co-edge of the body; as for
// the shells' closed flag, a point loop (a pole, an apex) bounds nothing
// and has no partner to find.
bool stIsClosedBody(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  if (coEdges.GetCount() == 0) return false;
  std::unordered_set<const QmCoEdge*> own;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) own.insert(coEdges.GetAt(i));
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* c = coEdges.GetAt(i);
    if (c->GetLoop() != nullptr && c->GetLoop()->IsVertexLoop()) continue;
    if (!SewHasNeighbour(*c) || own.count(c->GetNextNeighbour()) == 0) return false;
  }
  return true;
}

// One face holding one loop of exactly two co-edges: it is sewn like an
// open body even when its two co-edges are paired.
bool stIsSingleTwoCoEdgeLoop(const QmBrepData& body) {
  if (body.CountFaces() != 1) return false;
  const QmFace* face = body.GetFace(0, nullptr, nullptr);
  if (face == nullptr || face->GetNumberOfLoops() != 1) return false;
  const QmLoop* loop = face->GetLoop(0);
  return loop != nullptr && loop->GetCoEdgeCount() == 2;
}

bool stEveryFaceHasALoop(const QmBrepData& body) {
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    const QmFace* face = body.GetFace(i, nullptr, nullptr);
    if (face == nullptr || face->GetNumberOfLoops() == 0) return false;
  }
  return true;
}

// The model's placement applied to the copy.
uint32_t stPlace(const QmBrepModel& model, QmBrepData& copy) {
  const QmCoordinateSystem* system = model.GetCoordinateSystem();
  if (system == nullptr) return 0;
  QmCstPtr<QmTransformation3d> global(system->GetGlobalTransformation());
  if (!global) return QmToolTrace(kQmToolMissing, kSewUnit, __LINE__);
  QmCstPtr<QmCartesianTransformation3d> cartesian;
  global->GetCartesianTransformation(cartesian);
  if (!cartesian) return QmToolTrace(kQmToolMissing, kSewUnit, __LINE__);
  double scale = 1.0;
  cartesian->GetUniformScale(scale);
  QmgAxis2Placement placement = cartesian->GetPlacement();
  placement.m_scale = QmgVector3d(1.0, 1.0, 1.0);
  if (placement.IsIdentity() && scale == 1.0) return 0;
  if (const uint32_t r = TransformBrepData(copy, placement, scale, true); r != 0)
    return QmToolTrace(r, kSewUnit, __LINE__);
  return 0;
}

// A face made by a pinch split that holds nothing but a point: one loop of
// one co-edge whose edge closes on its vertex without any closed curve, on
// a surface periodic in neither direction.
bool stIsPointFace(const QmFace& face) {
  if (face.GetNumberOfLoops() != 1) return false;
  const QmLoop* loop = face.GetLoop(0);
  if (loop == nullptr || loop->GetCoEdgeCount() != 1) return false;
  const QmCoEdge* coEdge = loop->GetCoEdge(0);
  const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
  if (edge == nullptr || edge->GetStartVertex() != edge->GetEndVertex()) return false;
  const QmgCurve* uv = coEdge->GetUVCurve();
  const QmgCurve* curve = edge->GetCurve();
  if (uv == nullptr && curve == nullptr) return false;
  if ((uv != nullptr && uv->IsClosed()) || (curve != nullptr && curve->IsClosed())) return false;
  const QmgSurface* surface = face.GetSurface();
  return surface != nullptr && !surface->IsPeriodic();
}

// Neighbouring co-edge pairs inside the face's loops go to the loop pinch
// tool; the faces it creates join the list.
uint32_t stResolveLoopPairs(QmBrepData& body, QmFace& face, double tolerance, std::list<QmCstPtr<QmFace>>& faces) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    RemoveLoopBackCoEdges(loop);
    std::set<QmCoEdge*> pending;
    std::vector<QmCstPtr<QmCoEdge>> queue;
    for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
      QmCoEdge* c = loop->GetCoEdge(i);
      if (c == nullptr || !SewHasNeighbour(*c)) continue;
      QmCoEdge* p = c->GetNextNeighbour();
      if (p->GetLoop() != loop) continue;
      if (pending.insert(c).second) queue.emplace_back(c);
      if (pending.insert(p).second) queue.emplace_back(p);
    }
    for (const QmCstPtr<QmCoEdge>& c : queue) {
      if (pending.count(c.Get()) == 0 || c->GetLoop() == nullptr || !SewHasNeighbour(*c)) continue;
      QmCstPtr<QmCoEdge> p(c->GetNextNeighbour());
      pending.erase(c.Get());
      pending.erase(p.Get());
      QmTopoChangeRecord record;
      QmBrepDataTools::SplitLoopAtCoEdgePair(c, &body, p, &body, {tolerance, 5}, &record);
      std::vector<QmTopoChangeRecord*> walk{&record};
      // The record tree is finite: its walk visits each record once.
      for (size_t w = 0; w < walk.size(); ++w) {
        for (const QmCstPtr<QmTopoItem>& item : walk[w]->m_aCreated) {
          auto* created = dynamic_cast<QmFace*>(item.Get());
          if (created == nullptr) continue;
          if (stIsPointFace(*created)) {
            body.RemoveTopoItem(created, true);
            faces.remove(QmCstPtr<QmFace>(created));
          } else {
            faces.emplace_back(created);
          }
        }
        for (QmTopoChangeRecord& child : walk[w]->m_aChildren) walk.push_back(&child);
      }
    }
  }
  return 0;
}

// The face's graphics as the model and its body hand them down: every face
// gets a block, filled with its cascaded attributes; a face without a name
// takes the model's.
void stCascadeGraphics(const QmBrepModel& model, QmCascadedAttributes& bodyState, QmFace& face) {
  QmCascadedAttributes faceState;
  faceState.ComputeFromFather(&face, bodyState, false, false);
  QmGraphics* block = face.GetOrCreateGraphics();
  const QmGraphics* own = model.GetGraphics();
  if (block->GetName() == nullptr && own != nullptr && own->GetName() != nullptr)
    AssignWideText(block->m_pName, own->GetName());
  faceState.FillGraphics(*block);
}

// The vertices at the ends of the body's edges.
std::set<QmVertex*> stVertices(QmBrepData& body) {
  std::set<QmVertex*> out;
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges.GetAt(i)->GetEdge();
    if (edge == nullptr) continue;
    for (QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex != nullptr) out.insert(vertex);
  }
  return out;
}

}  // namespace

uint32_t Sewer::PrepareBody(QmBrepModel& model, QmBrepData*& out) {
  out = nullptr;
  QmBrepData* source = model.GetBrepData();
  if (source == nullptr) return QmToolTrace(kQmToolMissing, kSewUnit, __LINE__);
  QmCstPtr<QmBrepData> copy;
  if (const uint32_t r = CopyBrepData(*source, copy); r != 0 || !copy) return QmToolTrace(r != 0 ? r : kQmToolMissing, kSewUnit, __LINE__);
  if (const uint32_t r = stPlace(model, *copy); r != 0) return r;

  QmCascadedAttributes root;
  QmCascadedAttributes modelState;
  modelState.ComputeFromFather(&model, root, false, false);
  QmCascadedAttributes bodyState;
  bodyState.ComputeFromFather(source, modelState, false, false);

  std::list<QmCstPtr<QmFace>> faces;
  bool bounded = false;
  for (uint32_t i = 0; i < copy->CountFaces(); ++i) {
    QmFace* face = copy->GetFacePointer(i, nullptr, nullptr);
    if (face == nullptr) continue;
    faces.emplace_back(face);
    // A face without loops (an untrimmed patch) is bounded by its
    // surface's domain; the sides get their curves in space, which the
    // comparisons of the merge pass and the tolerances read.
    if (face->GetNumberOfLoops() == 0 && face->ComputeOuterLoop(true, nullptr) == 0 && face->GetNumberOfLoops() != 0) {
      bounded = true;
      if (const uint32_t r = QmKernelTools::MakeMissingEdgeCurves(*face); r != 0)
        return QmToolTrace(r, kSewUnit, __LINE__);
    }
  }
  // The sides of those outer loops end at no vertex: the vertices are
  // found again for the whole body, so that the sides meet where their
  // ends do.
  if (bounded) {
    copy->ClearEdgeCoEdgeMap();
    if (const uint32_t r = QmBrepDataTools::RecomputeVertices(copy.Get(), 1); r != 0)
      return QmToolTrace(r, kSewUnit, __LINE__);
  }
  const double tolerance = std::max(m_pOptions->m_dFinalTolerance, source->GetTolerance());
  while (!faces.empty()) {
    QmCstPtr<QmFace> face = faces.front();
    faces.pop_front();
    stCascadeGraphics(model, bodyState, *face);
    if (const uint32_t r = stResolveLoopPairs(*copy, *face, tolerance, faces); r != 0) return r;
  }

  const std::set<QmVertex*> uncut = stVertices(*copy);
  std::vector<std::pair<QmCstPtr<QmCoEdge>, QmgCountedPtr<QmgCurve>>> uvCurves;
  {
    QmCountedPtrArray<QmCoEdge> coEdges;
    copy->GetCoEdges(coEdges, nullptr);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
      if (QmCoEdge* coEdge = coEdges.GetAt(i); !SewHasNeighbour(*coEdge) && coEdge->GetUVCurve() != nullptr)
        uvCurves.emplace_back(coEdge, QmgCountedPtr<QmgCurve>(coEdge->GetUVCurve()));
  }
  if (const uint32_t r = SplitBrepCoEdges(copy.Get(), FindBSplineBreakParameters, true, false, false); r != 0)
    return QmToolTrace(r, kSewUnit, __LINE__);
  if (const uint32_t r = SplitBrepEdges(copy.Get(), FindBSplineBreakParameters, true, false); r != 0)
    return QmToolTrace(r, kSewUnit, __LINE__);
  copy->ClearEdgeCoEdgeMap();
  if (const uint32_t r = QmBrepDataTools::ReplaceMultipleVertices(copy.Get(), nullptr); r != 0)
    return QmToolTrace(r, kSewUnit, __LINE__);
  for (QmVertex* vertex : stVertices(*copy))
    if (uncut.count(vertex) == 0) m_oBreakCuts.m_aVertices.emplace_back(vertex);
  // The co-edges the cuts gave a piece of their curve.
  for (auto& [coEdge, curve] : uvCurves)
    if (coEdge->GetUVCurve() != curve.Get()) m_oBreakCuts.m_oUVCurves[coEdge.Get()] = {coEdge, curve};
  out = QmHandOut(copy);
  return 0;
}

uint32_t Sewer::PrepareData() {
  m_aWorkingBodies.Clear();
  std::multimap<double, QmBrepData*> byScale;
  std::set<double> scales;
  // Five ticks of the host's progress, one step per input.
  std::optional<TProgress> range;
  SewOpenRange(range, m_pProgress, 5, static_cast<int32_t>(m_aInputModels.GetCount()));
  for (uint32_t i = 0; i < m_aInputModels.GetCount(); ++i) {
    if (range) range->Increment(1);
    QmBrepModel* model = m_aInputModels[i];
    if (model == nullptr) return QmToolTrace(kQmToolMissing, kSewUnit, __LINE__);
    QmBrepData* body = model->GetBrepData();
    if (model->IsSolid() || (body != nullptr && body->GetNumberOfConnexes() == 0) ||
        model->HasPointerAttributeKind2013()) {
      m_aResultModels.Append(model);
      continue;
    }
    if (body != nullptr && stIsClosedBody(*body) && !stIsSingleTwoCoEdgeLoop(*body) && stEveryFaceHasALoop(*body)) {
      QmToolDebugEvent("SEW_BREP_SET_TO_SOLID");
      model->m_uiLegacyTypeId = kSewLegacySolid;
      if (const uint32_t r = OrientBrepModel(*model); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
      m_aResultModels.Append(model);
      continue;
    }
    QmBrepData* prepared = nullptr;
    const uint32_t r = PrepareBody(*model, prepared);
    if (r != 0 && r != kQmToolBadArgument) return QmToolTrace(r, kSewUnit, __LINE__);
    if (prepared == nullptr) continue;
    m_aWorkingBodies.Append(prepared);
    m_oBodyToModel[prepared] = model;
    const double scale = prepared->GetTopoContext()->GetScale();
    scales.insert(scale);
    byScale.emplace(scale, prepared);
  }
  if (scales.size() == 1) {
    m_dScale = *scales.begin();
  } else if (!scales.empty()) {
    m_dScale = std::max(1.0, *scales.rbegin());
    // A body keeps its size in model units (geometry times scale) when it
    // takes the common scale.
    for (const auto& [scale, body] : byScale) {
      if (scale == m_dScale) continue;
      if (const uint32_t r = ScaleBrepData(*body, scale / m_dScale); r != 0) return QmToolTrace(r, kSewUnit, __LINE__);
      body->GetTopoContext()->m_dScale = m_dScale;
    }
  }
  // One topology context for all working bodies.
  for (uint32_t i = 0; i < m_aWorkingBodies.GetCount(); ++i) {
    QmTopoContext* context = m_aWorkingBodies.GetAt(i)->GetTopoContext();
    if (i == 0) {
      m_pContext = context;
    } else if (context != m_pContext.Get()) {
      if (const int32_t r = QmTopoContext::MergeInto(*m_pContext, *context); r != 0)
        return QmToolTrace(static_cast<uint32_t>(r), kSewUnit, __LINE__);
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Sewing
