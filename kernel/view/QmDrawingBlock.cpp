#include "view/QmDrawingBlock.h"

#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"
#include "view/QmDrawingTessellationServices.h"
#include "view/QmDrwEntity.h"

QM_CHECK_IDENTITY(QmDrawingBlock, QmDrawingRepresentationItem);

namespace {

constexpr const char16_t* kSource = u"wire/drawingrepitems/drawingblock";

uint32_t stRefuse(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The kinds whose geometry goes once the block was tessellated: curves,
// vertices, filled areas and 3D curves.
bool stIsReleasedKind(uint32_t type) {
  return type == 1000165u || type == 1000166u || type == 1000168u || type == 1000170u;
}

}  // namespace

QmDrawingBlock::QmDrawingBlock(const QmDrawingBlock& other)
    : QmDrawingRepresentationItem(other), m_apEntities(other.m_apEntities) {}

QmDrawingBlock::~QmDrawingBlock() {
  for (uint32_t i = 0; i < m_apKeptGraphics.GetCount(); ++i) delete m_apKeptGraphics[i];
  m_apKeptGraphics.SetCapacity(0);
  m_pTessellation.Reset();
  m_apSubBlocks.Clear();
  m_apMarkups.Clear();
  m_apEntities.Clear();
}

uint32_t QmDrawingBlock::Create(QmDrawingBlock*& out) {
  out = new QmDrawingBlock;  // the pool gives null on failure
  if (out == nullptr) return stRefuse(200, __LINE__);
  return 0;
}

uint32_t QmDrawingBlock::AddEntity(QmDrwEntity* entity) {
  if (entity == nullptr) return stRefuse(200, __LINE__);
  m_apEntities.Append(entity);
  return 0;
}

uint32_t QmDrawingBlock::AddMarkup(QmMarkup* markup) {
  if (markup == nullptr) return stRefuse(200, __LINE__);
  m_apMarkups.Append(markup);
  return 0;
}

uint32_t QmDrawingBlock::AddSubBlock(QmDrawingBlock* block) {
  if (block == nullptr) return stRefuse(200, __LINE__);
  // A block that holds this one (or is it) would make every walk endless.
  if (block->Holds(this)) return stRefuse(20, __LINE__);
  m_apSubBlocks.Append(block);
  return 0;
}

QmDrwEntity* QmDrawingBlock::GetEntity(uint32_t index) const {
  return index < m_apEntities.GetCount() ? m_apEntities.GetAt(index) : nullptr;
}

QmMarkup* QmDrawingBlock::GetMarkup(uint32_t index) const {
  return index < m_apMarkups.GetCount() ? m_apMarkups.GetAt(index) : nullptr;
}

QmDrawingBlock* QmDrawingBlock::GetSubBlock(uint32_t index) const {
  return index < m_apSubBlocks.GetCount() ? m_apSubBlocks.GetAt(index) : nullptr;
}

QmGraphics* QmDrawingBlock::GetEntityGraphics(uint32_t index) const {
  if (index >= m_apEntities.GetCount()) return nullptr;
  if (const QmDrwEntity* entity = m_apEntities.GetAt(index)) return entity->GetGraphics();
  return index < m_apKeptGraphics.GetCount() ? m_apKeptGraphics[index] : nullptr;
}

bool QmDrawingBlock::IsEmpty() const {
  return m_apEntities.GetCount() == 0 && m_apMarkups.GetCount() == 0 && m_apSubBlocks.GetCount() == 0;
}

uint32_t QmDrawingBlock::CollectGraphics(QmTArray<QmGraphics*>& graphics) const {
  graphics.SetCapacity(0);
  graphics.Append(GetGraphics());
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i)
    if (const QmDrwEntity* entity = m_apEntities.GetAt(i)) graphics.Append(entity->GetGraphics());
  return 0;
}

uint32_t QmDrawingBlock::ComputeTessellation(QmGraphicParameters& parameters) {
  auto* compute = DrawingTessellationServices().computeBlockTessellation;
  return compute != nullptr ? compute(*this, parameters) : 0xFFFFFFFFu;
}

uint32_t QmDrawingBlock::Tessellate(uint32_t options, QmProductTessellation& job) {
  auto* tessellate = DrawingTessellationServices().tessellateBlock;
  return tessellate != nullptr ? tessellate(*this, options, job) : 0xFFFFFFFFu;
}

QmRepresentationItem* QmDrawingBlock::Clone() const { return new QmDrawingBlock(*this); }

QmRepresentationItem* QmDrawingBlock::DeepClone() const { return new QmDrawingBlock(*this); }

uint32_t QmDrawingBlock::SetTessellation(QmBaseTessData* tessellation) {
  if (tessellation == nullptr) return RemoveTessellation(false);
  auto* markupTessellation = dynamic_cast<QmMarkupTessData*>(tessellation);
  if (markupTessellation == nullptr) return stRefuse(200, __LINE__);
  m_pTessellation = markupTessellation;
  return 0;
}

uint32_t QmDrawingBlock::RemoveTessellation(bool force) {
  if (!m_pTessellation) return 0;
  if (!force && GetStoredTessellation() == nullptr) return stRefuse(200, __LINE__);
  m_pTessellation.Reset();
  return 0;
}

QmBaseTessData* QmDrawingBlock::GetTessellation() const { return m_pTessellation.Get(); }

uint32_t QmDrawingBlock::ReleaseEntityGeometry() {
  // The entities before the kept count were released already; those added
  // since are released now.
  const uint32_t released = m_apKeptGraphics.GetCount();
  const uint32_t count = m_apEntities.GetCount();
  if (count > released) {
    m_apKeptGraphics.SetCapacity(count);
    for (uint32_t i = released; i < count; ++i) m_apKeptGraphics.Append(nullptr);
  }
  for (uint32_t i = released; i < count; ++i) {
    QmDrwEntity* entity = m_apEntities.GetAt(i);
    if (entity == nullptr) continue;
    if (const QmGraphics* graphics = entity->GetGraphics()) m_apKeptGraphics[i] = new QmGraphics(*graphics);
    if (stIsReleasedKind(entity->GetType())) m_apEntities[i].Reset();
  }
  uint32_t status = 0;
  for (uint32_t i = 0; i < m_apSubBlocks.GetCount(); ++i) {
    QmDrawingBlock* block = m_apSubBlocks.GetAt(i);
    if (block == nullptr) continue;
    const uint32_t result = block->ReleaseEntityGeometry();
    if (result != 0) status = result;
  }
  return status;
}

bool QmDrawingBlock::HasNoGeometry() const {
  // An entity past the kept graphics was added after the last release and
  // still holds its geometry.
  if (m_apEntities.GetCount() > m_apKeptGraphics.GetCount()) return false;
  for (uint32_t i = 0; i < m_apSubBlocks.GetCount(); ++i) {
    const QmDrawingBlock* block = m_apSubBlocks.GetAt(i);
    if (block != nullptr && !block->HasNoGeometry()) return false;
  }
  return true;
}

bool QmDrawingBlock::GetBlockMatrix(const QmMatrix* parent, QmMatrix& out) const {
  const QmCoordinateSystem* placement = GetCoordinateSystem();
  if (placement == nullptr) {
    if (parent == nullptr) return false;
    out = *parent;
    return true;
  }
  QmMatrix own;
  placement->GetGlobalMatrix(own);
  out = parent != nullptr ? *parent * own : own;
  return true;
}

uint32_t QmDrawingBlock::ComputeBoundingBoxWithMatrix(const QmMatrix* parent, QmgBox& box) const {
  QmgBox result;
  QmMatrix matrix;
  const QmMatrix* blockMatrix = GetBlockMatrix(parent, matrix) ? &matrix : nullptr;
  // Two valid boxes give their union; an empty result takes a valid box.
  auto unite = [&result](const QmgBox& part) {
    if (part.IsValid()) result.Extend(part);
  };
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i) {
    const QmDrwEntity* entity = m_apEntities.GetAt(i);
    if (entity == nullptr) continue;
    QmgBox part;
    const uint32_t status = entity->ComputeBoundingBox(part, blockMatrix);
    if (status != 0) return stRefuse(status, __LINE__);
    unite(part);
  }
  for (uint32_t i = 0; i < m_apSubBlocks.GetCount(); ++i) {
    const QmDrawingBlock* block = m_apSubBlocks.GetAt(i);
    if (block == nullptr) continue;
    QmgBox part;
    const uint32_t status = block->ComputeBoundingBoxWithMatrix(blockMatrix, part);
    if (status != 0) return stRefuse(status, __LINE__);
    unite(part);
  }
  box = result;
  return 0;
}

uint32_t QmDrawingBlock::ComputeBoundingBox(QmgBox& box, int32_t) {
  const uint32_t status = ComputeBoundingBoxWithMatrix(nullptr, box);
  if (status != 0) return stRefuse(status, __LINE__);
  return 0;
}

uint32_t QmDrawingBlock::CollectMarkups(const QmMatrix* parent, QmTArray<QmMarkup*>& markups,
                                        QmTArray<QmMatrix*>& matrices) const {
  markups.SetCapacity(0);
  matrices.SetCapacity(0);
  QmMatrix matrix;
  const QmMatrix* blockMatrix = GetBlockMatrix(parent, matrix) ? &matrix : nullptr;
  for (uint32_t i = 0; i < m_apMarkups.GetCount(); ++i) {
    QmMarkup* markup = m_apMarkups.GetAt(i);
    if (markup == nullptr) continue;
    markups.Append(markup);
    matrices.Append(blockMatrix != nullptr ? new QmMatrix(*blockMatrix) : nullptr);
  }
  for (uint32_t i = 0; i < m_apSubBlocks.GetCount(); ++i) {
    const QmDrawingBlock* block = m_apSubBlocks.GetAt(i);
    if (block == nullptr) continue;
    QmTArray<QmMarkup*> subMarkups;
    QmTArray<QmMatrix*> subMatrices;
    block->CollectMarkups(blockMatrix, subMarkups, subMatrices);
    for (uint32_t k = 0; k < subMarkups.GetCount(); ++k) {
      markups.Append(subMarkups[k]);
      matrices.Append(subMatrices[k]);
    }
  }
  return 0;
}

uint32_t QmDrawingBlock::GetTessellationPointCount(const QmGraphicParameters& parameters) const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i)
    if (const QmDrwEntity* entity = m_apEntities.GetAt(i)) count += entity->GetTessellationPointCount(parameters);
  for (uint32_t i = 0; i < m_apSubBlocks.GetCount(); ++i)
    if (const QmDrawingBlock* block = m_apSubBlocks.GetAt(i)) count += block->GetTessellationPointCount(parameters);
  return count;
}

bool QmDrawingBlock::Holds(const QmDrawingBlock* block) const {
  if (block == this) return true;
  for (uint32_t i = 0; i < m_apSubBlocks.GetCount(); ++i) {
    const QmDrawingBlock* sub = m_apSubBlocks.GetAt(i);
    if (sub != nullptr && sub->Holds(block)) return true;
  }
  return false;
}
