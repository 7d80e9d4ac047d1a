#include "serialization/compressedbrep/QmVJSerialization.h"

#include "core/QmTarget.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInputStream.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"

namespace {
// The largest edge or vertex table a body may ask for: an index read from
// damaged data cannot make the reader allocate without bound.
constexpr uint32_t kMaxTableSize = 1u << 20;

// Bits the stream may still hold, when its source tells (every record of
// an edge or vertex yet to come takes at least one); the most a table may
// hold otherwise.
uint64_t BitsLeft(const QmgDeserialization* owner) {
  const QmgInputStream* stream = owner != nullptr ? owner->GetStream() : nullptr;
  uint64_t rest = 0;
  if (stream == nullptr || stream->IsInflating() || stream->IsDataStream() || !stream->RemainingBytes(&rest))
    return kMaxTableSize;
  return (rest + 8) * 8;
}
}  // namespace

QmVJSerialization::~QmVJSerialization() = default;

void QmVJSerialization::ResetBody() {
  m_uiEdgesWritten = 0;
  m_uiVerticesWritten = 0;
  m_uiIndexWidth = 0;
  m_aFacesWithBaseData.clear();
}

QmVJDeserialization::~QmVJDeserialization() = default;

uint32_t QmVJDeserialization::GetStatus() const { return m_pOwner != nullptr ? m_pOwner->GetError() : 0; }

void QmVJDeserialization::SetStatus(uint32_t code) {
  if (m_pOwner != nullptr) m_pOwner->SetErrorOnce(code);
}

void QmVJDeserialization::ResetBody() {
  m_iMode = -1;
  m_uiIndexWidth = 0;
  m_uiVertexCountA = 0;
  m_uiEdgeCountB = 0;
  m_uiRunningEdge = 0;
  m_uiRunningVertex = 0;
  m_uiFirstSeriesEdge = 0;
  m_uiSecondSeriesEdge = 0;
  m_uiFirstSeriesVertex = 0;
  m_uiSecondSeriesVertex = 0;
  m_aEdges.clear();
  m_aEdgeCoEdges.clear();
  m_aVertices.clear();
  m_aVertexHasPoint.clear();
  m_pLastVertex = nullptr;
  m_oCoEdgeFaces.clear();
  m_oFaceOrientations.clear();
  m_aFacesWithBaseData.clear();
  m_aRecordsRead.clear();
}

uint32_t QmVJDeserialization::NextEdgeIndex(bool iso) const {
  if (m_uiAuthoringVersion < 5298) return m_uiRunningEdge;
  return iso ? m_uiFirstSeriesEdge : m_uiSecondSeriesEdge;
}

void QmVJDeserialization::AdvanceEdgeIndex(bool iso) {
  if (m_uiAuthoringVersion < 5298)
    ++m_uiRunningEdge;
  else if (iso)
    ++m_uiFirstSeriesEdge;
  else
    ++m_uiSecondSeriesEdge;
}

bool QmVJDeserialization::ReserveEdge(uint32_t index) {
  if (index >= kMaxTableSize) return false;
  if (index >= m_aEdges.size()) {
    if (index - m_aEdges.size() >= BitsLeft(m_pOwner)) return false;
    m_aEdges.resize(index + 1);
    m_aEdgeCoEdges.resize(index + 1, nullptr);
  }
  return true;
}

bool QmVJDeserialization::ReserveVertex(uint32_t index) {
  if (index >= kMaxTableSize) return false;
  if (index >= m_aVertices.size()) {
    if (index - m_aVertices.size() >= BitsLeft(m_pOwner)) return false;
    m_aVertices.resize(index + 1);
    m_aVertexHasPoint.resize(index + 1, 0);
  }
  return true;
}
