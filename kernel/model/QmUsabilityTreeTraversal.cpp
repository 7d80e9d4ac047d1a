#include "model/QmUsabilityTreeTraversal.h"

#include <algorithm>
#include <vector>

#include "base/QmTArray.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "topology/QmBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "transformation/QmTransformation3d.h"

namespace zrvq::usability::model {

namespace {

constexpr const char16_t* kSource = u"model/usabilitytraversal";
constexpr uint32_t kNoMemory = 0xFFFFFFFFu;

constexpr uint32_t kTypeFace = 1000009;
constexpr uint32_t kTypeCoEdge = 1000007;
constexpr uint32_t kKindSet = 1000067;
constexpr uint32_t kKindBrepModel = 1000065;
constexpr uint32_t kKindPlane = 1000055;
constexpr double kPlacementTolerance = 1e-12;

// The accumulated world transformation at a point of the walk (null: the
// identity) and the placement made from it (made once, shared by the
// records below that keep the same transformation).
struct Frame {
  QmCstPtr<QmTransformation3d> m_pWorld;
  QmCstPtr<QmCoordinateSystem> m_pPlacement;
};

class Walk {
 public:
  Walk(Tree& tree, TreeLevel level) : m_oTree(tree), m_iLevel(level) {}

  // Occurrences and their items are recorded only at and below the tree's
  // root (the model's default occurrence); the walk goes down from the
  // model's roots so that the placements above the root count.
  uint32_t VisitOccurrence(QmProductOccurrence& occurrence, const Frame& father, QmCascadedAttributes& fatherState,
                           bool insideRoot) {
    for (QmProductOccurrence* above : m_aChain) {
      if (above == &occurrence) return 0;  // a son that leads back up: not entered again
    }
    insideRoot = insideRoot || &occurrence == m_oTree.GetRoot();
    Frame frame;
    QmExclusivePtr<QmTransformation3d>* location = occurrence.FindLocation();
    if (uint32_t status = Combine(father, location == nullptr ? nullptr : location->Get(), frame)) return status;
    QmCascadedAttributes state;
    state.ComputeFromFather(&occurrence, fatherState, true, false);
    if (insideRoot) m_oTree.RecordOccurrence(&occurrence, Record(occurrence, state, frame));

    m_aChain.push_back(&occurrence);
    uint32_t status = 0;
    QmCstPtr<QmPartDefinition>* part = occurrence.FindPartDefinition();
    if (insideRoot && part != nullptr && part->Get() != nullptr) {
      QmPartDefinition* definition = part->Get();
      QmCascadedAttributes partState;
      partState.ComputeFromFather(definition, state, true, false);
      const Path path{&occurrence};
      const QmCountedPtrArray<QmRepresentationItem>& items = definition->m_aRepresentationItems;
      for (uint32_t i = 0; i < items.GetCount() && status == 0; ++i) {
        if (QmRepresentationItem* item = items.GetAt(i)) status = VisitItem(path, *item, frame, partState);
      }
    }
    QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetEffectiveSons();
    for (uint32_t i = 0; i < sons.GetCount() && status == 0; ++i) {
      if (QmProductOccurrence* son = sons.GetAt(i)) status = VisitOccurrence(*son, frame, state, insideRoot);
    }
    m_aChain.pop_back();
    return status;
  }

 private:
  uint32_t VisitItem(const Path& path, QmRepresentationItem& item, const Frame& father,
                     QmCascadedAttributes& fatherState) {
    // A set met again inside itself: not entered again.
    if (std::find(path.begin(), path.end(), &item) != path.end()) return 0;
    Frame frame;
    if (const QmCoordinateSystem* cs = item.GetCoordinateSystem()) {
      QmCstPtr<QmTransformation3d> local(cs->GetGlobalTransformation());
      if (!local) return Fail(__LINE__);
      if (uint32_t status = Combine(father, local.Get(), frame)) return status;
    } else {
      frame = father;
    }
    QmCascadedAttributes state;
    state.ComputeFromFather(&item, fatherState, true, false);
    m_oTree.RecordItem(path, &item, Record(item, state, frame));

    Path inner = path;
    inner.push_back(&item);
    uint32_t status = 0;
    if (item.IsKindOf(kKindSet)) {
      const QmCountedPtrArray<QmRepresentationItem>& items = static_cast<QmSet&>(item).m_aItems;
      for (uint32_t i = 0; i < items.GetCount() && status == 0; ++i) {
        if (QmRepresentationItem* sub = items.GetAt(i)) status = VisitItem(inner, *sub, frame, state);
      }
    } else if (item.IsKindOf(kKindBrepModel) && m_iLevel.m_iValue > 0 && !item.IsKindOf(kKindPlane)) {
      status = VisitFaces(inner, static_cast<QmBrepModel&>(item), frame, state);
    }
    return status;
  }

  // Faces in connex, shell and face order (the order of the body's face
  // list); a face's indices are its connex, its shell in the connex and its
  // place in the shell; a co-edge adds its loop's place in the face.
  uint32_t VisitFaces(const Path& path, QmBrepModel& model, const Frame& frame, QmCascadedAttributes& modelState) {
    QmBrepData* data = model.GetBrepData();
    if (data == nullptr) return 0;
    QmBodyReadingAccess access(*data);
    const QmArrayBase<QmCstPtr<QmConnex>>& connexes = data->GetConnexArray();
    for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
      const QmConnex* connex = connexes.m_pData[c].Get();
      if (connex == nullptr) continue;
      for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
        const QmShell* shell = connex->GetShell(s);
        if (shell == nullptr) continue;
        for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
          if (QmFace* face = shell->GetFace(f)) VisitFace(path, *face, {c, s, f}, frame, modelState);
        }
      }
    }
    return 0;
  }

  void VisitFace(const Path& path, QmFace& face, const std::vector<uint32_t>& indices, const Frame& frame,
                 QmCascadedAttributes& modelState) {
    QmCascadedAttributes state;
    state.ComputeFromFather(&face, modelState, true, false);
    m_oTree.RecordTopology(path, &face, Record(face, state, frame), TopologyRecord{kTypeFace, indices});
    if (m_iLevel.m_iValue <= 1) return;
    Path inner = path;
    inner.push_back(&face);
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr) continue;
      std::vector<uint32_t> coEdgeIndices = indices;
      coEdgeIndices.push_back(l);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        QmCoEdge* coEdge = loop->GetCoEdge(k);
        if (coEdge == nullptr) continue;
        QmCascadedAttributes coEdgeState;
        coEdgeState.ComputeFromFather(coEdge, state, true, false);
        m_oTree.RecordTopology(inner, coEdge, Record(*coEdge, coEdgeState, frame),
                               TopologyRecord{kTypeCoEdge, coEdgeIndices});
      }
    }
  }

  // frame := father's world x local (local applies first); the father's
  // frame itself when there is no local transformation.
  uint32_t Combine(const Frame& father, const QmTransformation3d* local, Frame& frame) {
    if (local == nullptr) {
      frame = father;
      return 0;
    }
    QmCstPtr<QmTransformation3d> world(father.m_pWorld ? father.m_pWorld->Compose(*local) : local->Clone());
    if (!world) return Fail(__LINE__);
    frame.m_pWorld = world;
    frame.m_pPlacement = nullptr;
    QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem());
    placement->SetTransformation(world.Get());
    if (QmCoordinateSystem::IsEqual(placement.Get(), &m_oIdentity, kPlacementTolerance)) return 0;
    // Equal placements are one coordinate system: the session's shared
    // entity when there is a session, else the tree's own.
    if (QmStepSession* session = GetGlobalSession()) {
      const int32_t index = session->FindOrAddSharedEntity(placement.Get(), kPlacementTolerance);
      if (index >= 0) placement = session->GetSharedEntity(index);
    }
    frame.m_pPlacement = placement;
    return 0;
  }

  // An entity has attributes of its own when it carries graphics or when
  // what came down to it differs from the default state.
  PathRecord Record(const QmStep& entity, const QmCascadedAttributes& state, const Frame& frame) {
    PathRecord record;
    if (entity.GetGraphics() != nullptr || state != m_oDefaultState) {
      // Entity names take no part in the shared style records.
      QmCascadedAttributes style(state);
      style.m_sName = QmString();
      record.m_oRecordIndex = m_oTree.AddCascadedAttributes(style);
    }
    record.m_pCoordinateSystem = frame.m_pPlacement;
    return record;
  }

  static uint32_t Fail(int32_t line) {
    QmKGeomTraceError(kNoMemory, kSource, line, 0);
    return kNoMemory;
  }

  Tree& m_oTree;
  TreeLevel m_iLevel;
  QmCascadedAttributes m_oDefaultState;
  const QmCoordinateSystem m_oIdentity;
  std::vector<QmProductOccurrence*> m_aChain;
};

}  // namespace

uint32_t TraverseModelIntoTree(QmModelFile& model, Tree& tree, TreeLevel level) {
  QmCstPtr<QmProductOccurrence> root;
  model.GetDefaultOccurrence(root);
  tree.SetRoot(root.Get());
  if (!root) return 0;
  Walk walk(tree, level);
  QmCascadedAttributes top;
  const Frame none;
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* occurrence = roots.GetAt(i);
    // An occurrence with a parent is reached from above.
    if (occurrence == nullptr || occurrence->GetParent() != nullptr) continue;
    if (uint32_t status = walk.VisitOccurrence(*occurrence, none, top, false)) return status;
  }
  // A root whose ancestors are not among the model's roots: walked from
  // itself.
  if (tree.m_mapOccurrenceNodes.count(root.Get()) == 0) return walk.VisitOccurrence(*root, none, top, true);
  return 0;
}

UsabilityTreeServices& GetUsabilityTreeServices() {
  static UsabilityTreeServices services;
  return services;
}

}  // namespace zrvq::usability::model
