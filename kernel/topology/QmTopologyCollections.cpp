// The context-wide collections of topology items: flat, numbered lists of
// the distinct co-edges, edges, vertices, faces and loops of one body or of
// all bodies of a topology context, with the position where each item was
// first met.
//
// Walk order: the bodies of the context's list (or those the filter
// selects), within a body its connexes, shells, faces, loops and co-edges in
// stored order. Null entries are skipped at every level; listed items that
// are not B-rep bodies are skipped. An item gets the next number the first
// time it is met and keeps it; the result arrays hold item n at index n.
#include <set>
#include <unordered_map>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

constexpr const char16_t* kSource = u"topology/topocontext";

// Where a co-edge was met: the running face index, the loop's index in its
// face and the co-edge's index in its loop.
struct WalkPosition {
  uint32_t face = 0;
  uint32_t loop = 0;
  uint32_t coEdge = 0;
};

QmBrepData* AsBrepData(QmBody* body) {
  if (body == nullptr || !body->IsKindOf(1000012)) return nullptr;
  return static_cast<QmBrepData*>(body);
}

// Calls visit(face, faceIndex) for every face of the body, faceBase being
// the running face index across the shells walked so far.
template <class FaceVisitor>
void WalkFacesOfBody(QmBrepData& body, uint32_t& faceBase, FaceVisitor&& visit) {
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr) continue;
      const uint32_t faceCount = shell->m_aFaces.m_uiCount;
      for (uint32_t f = 0; f < faceCount; ++f) {
        QmFace* face = shell->m_aFaces.m_pData[f].Get();
        if (face != nullptr) visit(*face, faceBase + f);
      }
      faceBase += faceCount;
    }
  }
}

// The bodies a collection walks: the context's list, or the entries of it
// that are the filter body.
template <class BodyVisitor>
void WalkBodies(const QmTopoContext& context, const QmBrepData* filter, BodyVisitor&& visit) {
  for (int32_t b = 0; b < context.GetNumberOfBodies(); ++b) {
    QmBody* listed = context.GetBody(b);
    if (filter != nullptr && listed != filter) continue;
    QmBrepData* body = AsBrepData(listed);
    if (body != nullptr) visit(*body);
  }
}

// Calls visit(coEdge, position) for every co-edge in walk order.
template <class CoEdgeVisitor>
void WalkCoEdges(const QmTopoContext& context, const QmBrepData* filter, CoEdgeVisitor&& visit) {
  uint32_t faceBase = 0;
  WalkBodies(context, filter, [&](QmBrepData& body) {
    WalkFacesOfBody(body, faceBase, [&](QmFace& face, uint32_t faceIndex) {
      for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
        QmLoop* loop = face.m_aLoops.m_pData[l].Get();
        if (loop == nullptr) continue;
        for (uint32_t k = 0; k < loop->m_aCoEdges.m_uiCount; ++k) {
          QmCoEdge* coEdge = loop->m_aCoEdges.m_pData[k].Get();
          if (coEdge != nullptr) visit(*coEdge, WalkPosition{faceIndex, l, k});
        }
      }
    });
  });
}

// Numbers distinct items in order of first meeting.
template <class T>
class Numbering {
 public:
  // The item's number; isNew tells whether it was met for the first time.
  uint32_t Number(T* item, bool& isNew) {
    auto [it, inserted] = m_numbers.emplace(item, static_cast<uint32_t>(m_items.size()));
    isNew = inserted;
    if (inserted) m_items.push_back(item);
    return it->second;
  }
  const std::vector<T*>& Items() const { return m_items; }

 private:
  std::unordered_map<const T*, uint32_t> m_numbers;
  std::vector<T*> m_items;
};

// The output array emptied, then sized to the items and filled by number.
template <class T>
void FillCounted(QmArrayBase<QmCstPtr<T>>& out, const std::vector<T*>& items) {
  ResetCountedPtrArray(out, 0);
  ReserveCountedPtrArray(out, static_cast<uint32_t>(items.size()));
  for (uint32_t i = 0; i < items.size(); ++i) out.m_pData[i] = items[i];
}

void AppendRecord(QmTopoIndexRecords* records, std::initializer_list<uint32_t> fields) {
  if (records == nullptr) return;
  QmTArray<uint32_t> record;
  for (uint32_t field : fields) record.Append(field);
  records->push_back(record);
}

void OpenEditing(QmTopoContext& context) {
  context.LoadFromDisk();
  context.SetModified(true);
}

// The edge numbering shared by CollectEdges and CollectEdgePointers.
void NumberEdges(const QmTopoContext& context, const QmBrepData* filter, Numbering<QmEdge>& numbering,
                 QmTopoIndexRecords* records) {
  WalkCoEdges(context, filter, [&](QmCoEdge& coEdge, const WalkPosition& at) {
    QmCstPtr<QmEdge> edge(coEdge.GetEdge());  // held while it is numbered
    if (!edge) return;
    bool isNew = false;
    const uint32_t number = numbering.Number(edge.Get(), isNew);
    if (isNew) AppendRecord(records, {at.face, at.loop, at.coEdge, number});
  });
}

}  // namespace

uint32_t QmTopoContext::GetCoEdgesOfEdge(const QmEdge* edge, QmArrayBase<QmCstPtr<QmCoEdge>>& out) {
  OpenEditing(*this);
  Numbering<QmCoEdge> numbering;
  WalkCoEdges(*this, nullptr, [&](QmCoEdge& coEdge, const WalkPosition&) {
    bool isNew = false;
    if (coEdge.GetEdge() == edge) numbering.Number(&coEdge, isNew);
  });
  FillCounted(out, numbering.Items());
  return 0;
}

uint32_t QmTopoContext::CollectCoEdges(QmArrayBase<QmCstPtr<QmCoEdge>>& out, const QmBrepData* body,
                                       QmTopoIndexRecords* records) {
  OpenEditing(*this);
  Numbering<QmCoEdge> numbering;
  WalkCoEdges(*this, body, [&](QmCoEdge& coEdge, const WalkPosition& at) {
    bool isNew = false;
    numbering.Number(&coEdge, isNew);
    if (isNew) AppendRecord(records, {at.face, at.loop, at.coEdge});
  });
  FillCounted(out, numbering.Items());
  return 0;
}

uint32_t QmTopoContext::CollectEdges(QmArrayBase<QmCstPtr<QmEdge>>& out, const QmBrepData* body,
                                     QmTopoIndexRecords* records) {
  OpenEditing(*this);
  Numbering<QmEdge> numbering;
  NumberEdges(*this, body, numbering, records);
  FillCounted(out, numbering.Items());
  return 0;
}

uint32_t QmTopoContext::CollectEdgePointers(QmTArray<QmEdge*>& out, const QmBrepData* body,
                                            QmTopoIndexRecords* records) const {
  Numbering<QmEdge> numbering;
  NumberEdges(*this, body, numbering, records);
  const std::vector<QmEdge*>& items = numbering.Items();
  const uint32_t n = static_cast<uint32_t>(items.size());
  // Grown to exactly the needed count, the old entries kept.
  if (out.GetCapacity() < n) out.SetCapacity(n);
  out.m_uiCount = n;
  for (uint32_t i = 0; i < n; ++i) out.m_pData[i] = items[i];
  return 0;
}

uint32_t QmTopoContext::CollectVertices(QmArrayBase<QmCstPtr<QmVertex>>& out, const QmBrepData* body,
                                        QmTopoIndexRecords* records) {
  OpenEditing(*this);
  Numbering<QmVertex> numbering;
  WalkCoEdges(*this, body, [&](QmCoEdge& coEdge, const WalkPosition& at) {
    // Edge order, not co-edge order: the start vertex first.
    QmCstPtr<QmVertex> ends[2];
    coEdge.GetEdgeStartVertex(ends[0]);
    coEdge.GetEdgeEndVertex(ends[1]);
    for (uint32_t end = 0; end < 2; ++end) {
      if (!ends[end]) continue;
      bool isNew = false;
      numbering.Number(ends[end].Get(), isNew);
      if (isNew) AppendRecord(records, {at.face, at.loop, at.coEdge, end});
    }
  });
  FillCounted(out, numbering.Items());
  return 0;
}

uint32_t QmTopoContext::CollectFaces(QmArrayBase<QmCstPtr<QmFace>>& out, const QmBrepData* body, bool include) {
  OpenEditing(*this);
  Numbering<QmFace> numbering;
  uint32_t faceBase = 0;
  for (int32_t b = 0; b < GetNumberOfBodies(); ++b) {
    QmBody* listed = GetBody(b);
    if (body != nullptr && (listed == body) != include) continue;
    QmBrepData* brep = AsBrepData(listed);
    if (brep == nullptr) continue;
    WalkFacesOfBody(*brep, faceBase, [&](QmFace& face, uint32_t) {
      bool isNew = false;
      numbering.Number(&face, isNew);
    });
  }
  FillCounted(out, numbering.Items());
  return 0;
}

uint32_t QmTopoContext::CollectLoops(QmArrayBase<QmCstPtr<QmLoop>>& out, const QmBrepData* body) {
  OpenEditing(*this);
  Numbering<QmLoop> numbering;
  uint32_t faceBase = 0;
  WalkBodies(*this, body, [&](QmBrepData& brep) {
    WalkFacesOfBody(brep, faceBase, [&](QmFace& face, uint32_t) {
      for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
        QmLoop* loop = face.m_aLoops.m_pData[l].Get();
        bool isNew = false;
        if (loop != nullptr) numbering.Number(loop, isNew);
      }
    });
  });
  FillCounted(out, numbering.Items());
  return 0;
}

uint32_t QmTopoContext::BuildFaceIndexMap(QmArrayBase<QmCstPtr<QmFace>>& out, bool byBody,
                                          const QmTArray<QmBrepData*>* bodies) {
  OpenEditing(*this);
  // The given bodies must belong to this context.
  if (bodies != nullptr) {
    bool belong = true;
    const uint32_t n = bodies->GetCount();
    if (n == 1 && GetNumberOfBodies() == 1) {
      belong = GetBody(0) == (*bodies)[0];
    } else if (n == 1) {
      belong = HasBody((*bodies)[0]);
    } else {
      std::set<const QmBody*> listed;
      for (int32_t b = 0; b < GetNumberOfBodies(); ++b) listed.insert(GetBody(b));
      for (uint32_t i = 0; i < n && belong; ++i) belong = listed.count((*bodies)[i]) != 0;
    }
    if (!belong) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 20;
    }
  }
  std::vector<QmBrepData*> walked;
  if (bodies != nullptr) {
    for (uint32_t i = 0; i < bodies->GetCount(); ++i)
      if (QmBrepData* brep = AsBrepData((*bodies)[i])) walked.push_back(brep);
  } else {
    for (int32_t b = 0; b < GetNumberOfBodies(); ++b)
      if (QmBrepData* brep = AsBrepData(GetBody(b))) walked.push_back(brep);
  }
  if (!byBody) {
    Numbering<QmFace> numbering;
    uint32_t faceBase = 0;
    for (QmBrepData* brep : walked)
      WalkFacesOfBody(*brep, faceBase, [&](QmFace& face, uint32_t) {
        bool isNew = false;
        numbering.Number(&face, isNew);
      });
    FillCounted(out, numbering.Items());
    return 0;
  }
  // By body: each body starts at the number of faces counted before it;
  // faces are not de-duplicated.
  std::vector<uint32_t> starts;
  uint32_t count = 0;
  for (QmBrepData* brep : walked) {
    starts.push_back(count);
    count += brep->CountFaces();
  }
  ResetCountedPtrArray(out, 0);
  ReserveCountedPtrArray(out, count);
  for (size_t i = 0; i < walked.size(); ++i) {
    QmCountedPtrArray<QmFace> faces;
    walked[i]->GetCountedFaces(faces, nullptr);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      if (starts[i] + f >= count) ThrowStrongAssertFailed();
      out.m_pData[starts[i] + f] = faces.GetAt(f);
    }
  }
  return 0;
}
