/*
 * Builds, measures and tessellates a tree of drawing blocks in which one sub-block may be shared
 * by several parents. Work that needs each block once goes through VisitEachBlockOnce; the box
 * walk and the markup collection carry matrices down instead, because a shared block can lie
 * elsewhere under each parent. ConvertTessellation turns the block's own entities into a markup
 * tessellation, and ReleaseEntityGeometry drops entity geometry while keeping copies of the
 * graphics under the same indexes. AddSubBlock refuses a block that would close a loop, which the
 * recursive markup collection relies on to end.
 */
#include "view/QmDrawingBlock.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/QmGraphics.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "markup/QmMarkup.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmDrawingTessHelper.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"
#include "view/QmDrawingTessellationServices.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwEntity.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"

QM_CHECK_IDENTITY(QmDrawingBlock, QmDrawingRepresentationItem);

namespace {

constexpr const char16_t* kSource = u"wire/drawingrepitems/drawingblock";

// Traces and returns the status in one step. The line is a parameter because __LINE__ written in
// here would name this function for every refusal.
uint32_t stRefuse(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The kinds whose geometry goes once the block was tessellated: curves,
// vertices, filled areas and 3D curves.
bool stIsReleasedKind(uint32_t type) {
  return type == 1000165u || type == 1000166u || type == 1000168u || type == 1000170u;
}

// The points a conversion reserves room for at most.
constexpr uint32_t kMaxReservedPoints = uint32_t{1} << 22;
// The behaviour bit of a markup tessellation computed from the block.
constexpr uint8_t kCalculatedTessellation = 0x02;

// One entity of the block into the conversion's tessellation: curves as
// polylines (3D curves in their plane), vertex sets as points, pictures
// by their index, filled areas as one pattern entity. 0 or the writer's
// failure; 20 for a kind the block does not draw.
int stTessellateEntity(DrawingTessellationContext& context, const QmDrwEntity& entity) {
  switch (entity.GetType()) {
    case 1000165u: {
      const auto& curve = static_cast<const QmDrwCurve&>(entity);
      return TessellateDrawingCurve(context, curve.GetCurve(), curve.GetInterval(), nullptr, false);
    }
    case 1000170u: {
      const auto& curve = static_cast<const QmDrwCurve3D&>(entity);
      const QmgSurface* plane = curve.GetPlane();
      // A 3D curve without a plane goes on with a null placement; it is not refused here.
      return TessellateDrawingCurve(context, curve.GetCurve(), curve.GetInterval(),
                                    plane != nullptr ? &plane->GetPlacement() : nullptr, true);
    }
    case 1000166u: {
      const auto& vertices = static_cast<const QmDrwVertices&>(entity);
      std::vector<QmgVector3d> points;
      points.reserve(vertices.GetVertexCount());
      for (uint32_t i = 0; i < vertices.GetVertexCount(); ++i) {
        QmgVector2d p;
        // A vertex that cannot be read is left out, so there may be fewer points than the vertex
        // count. The points are 2D and get z = 0.
        if (vertices.GetVertex(i, p) == 0) points.emplace_back(p.m_dX, p.m_dY, 0.0);
      }
      return TessellateDrawingVertices(context, points);
    }
    case 1000167u:
      return TessellateDrawingPicture(context,
                                      static_cast<uint32_t>(static_cast<const QmDrwPicture&>(entity).m_iPictureIndex));
    case 1000168u: {
      const auto& area = static_cast<const QmDrwFilledArea&>(entity);
      std::vector<DrawingBoundaryCurve> boundaries(area.GetBoundaryCount());
      // A null boundary keeps its slot, with a null curve and the default interval, so the
      // boundary indexes stay those of the area.
      for (uint32_t i = 0; i < area.GetBoundaryCount(); ++i) {
        boundaries[i].m_pCurve = area.GetBoundary(i);
        if (boundaries[i].m_pCurve != nullptr) boundaries[i].m_oInterval = boundaries[i].m_pCurve->GetInterval();
      }
      return TessellateDrawingFilledArea(context, boundaries, static_cast<uint32_t>(area.m_iPatternIndex),
                                         static_cast<uint32_t>(area.m_iKind), area.m_bFlag);
    }
    default:
      // This status makes ConvertTessellation fail for the whole block, so an entity kind that
      // blocks may hold needs a case above.
      return static_cast<int>(stRefuse(20, __LINE__));
  }
}

// Calls visit once for every block of the tree below root (root first),
// each block once however many blocks hold it: a tree of shared blocks
// costs its blocks, not its paths. Stops when visit answers false.
template <typename Block, typename Visit>
void VisitEachBlockOnce(Block& root, Visit visit) {
  // Blocks are marked when they are queued, not when they are visited, so a block held by two
  // parents cannot wait in the queue twice. With 20 levels that each hold the next one twice there
  // are over a million paths but 21 visits. The marks also end the walk on a loop.
  std::unordered_set<const QmDrawingBlock*> seen{&root};
  std::vector<Block*> pending{&root};
  while (!pending.empty()) {
    // The last queued block comes first, so sub-blocks are visited from the highest index down; a
    // visitor must not depend on child order.
    Block* block = pending.back();
    pending.pop_back();
    if (!visit(*block)) return;
    for (uint32_t i = 0; i < block->m_apSubBlocks.GetCount(); ++i) {
      Block* sub = block->m_apSubBlocks.GetAt(i);
      if (sub != nullptr && seen.insert(sub).second) pending.push_back(sub);
    }
  }
}

// Keeps a copy of the graphics of the block's entities added since its
// last release and releases the geometry among them.
void ReleaseOwnEntityGeometry(QmDrawingBlock& block) {
  // The entities before the kept count were released already; those added
  // since are released now.
  const uint32_t released = block.m_apKeptGraphics.GetCount();
  const uint32_t count = block.m_apEntities.GetCount();
  if (count > released) {
    block.m_apKeptGraphics.SetCapacity(count);
    // The new slots are filled with null first, so that slot i belongs to entity i even when that
    // entity is null or has no graphics. With 5 entities and 3 kept slots, slots 3 and 4 are added
    // and only entities 3 and 4 are handled below.
    for (uint32_t i = released; i < count; ++i) block.m_apKeptGraphics.Append(nullptr);
  }
  for (uint32_t i = released; i < count; ++i) {
    QmDrwEntity* entity = block.m_apEntities.GetAt(i);
    if (entity == nullptr) continue;
    // The copy is made before the reset below, since dropping the last reference destroys the
    // entity. The block owns the copy and deletes it in its destructor.
    if (const QmGraphics* graphics = entity->GetGraphics()) block.m_apKeptGraphics[i] = new QmGraphics(*graphics);
    // Only the reference is dropped; the array keeps its length, so later entities keep their
    // indexes. Other kinds, such as pictures, stay held.
    if (stIsReleasedKind(entity->GetType())) block.m_apEntities[i].Reset();
  }
}

// The box of a block tree. A sub-block is boxed once for each matrix it
// is met under (a block held twice by the same parent costs once); a tree
// whose sub-blocks are met under more distinct matrices than the bound,
// deeper than kQmMaxDrawingBlockDepth or holding itself gives 20.
class BlockBoxWalk {
 public:
  // Looks up the box for this block and parent matrix, and computes and stores it when it is new.
  // Only successful results are stored, and box is written on success only. The root is at depth
  // 1, so a block at depth kQmMaxDrawingBlockDepth is still boxed and one level deeper is refused.
  uint32_t Box(const QmDrawingBlock& block, const QmMatrix* parent, uint32_t depth, QmgBox& box) {
    Key key{&block, parent != nullptr, {}};
    if (parent != nullptr) parent->GetCoefficients(key.m_aMatrix.data());
    if (const auto found = m_mBoxes.find(key); found != m_mBoxes.end()) {
      box = found->second;
      return 0;
    }
    // The path insertion comes last in the condition, so it happens only when both bounds hold. It
    // fails when the block is already being computed further up, which means that the tree holds
    // itself.
    if (depth > kQmMaxDrawingBlockDepth || m_mBoxes.size() >= kMaxBoxedBlocks || !m_sOnPath.insert(&block).second)
      return stRefuse(20, __LINE__);
    const uint32_t status = Compute(block, parent, depth, box);
    // Taken off the path on failure as well, so that the set lists just the blocks still being
    // computed and a shared block met later is not taken for a loop.
    m_sOnPath.erase(&block);
    if (status != 0) return status;
    m_mBoxes.emplace(key, box);
    return 0;
  }

 private:
  static constexpr size_t kMaxBoxedBlocks = size_t{1} << 20;

  // One block under one parent matrix. The flag keeps a missing parent apart from a given matrix,
  // and the coefficients are zeroed without a parent so that such keys compare equal. Matrices
  // match only on equal coefficients: a tiny difference means a new computation, not a wrong box.
  struct Key {
    const QmDrawingBlock* m_pBlock;
    bool m_bMatrix;
    std::array<double, 16> m_aMatrix;
    bool operator==(const Key& o) const {
      return m_pBlock == o.m_pBlock && m_bMatrix == o.m_bMatrix && m_aMatrix == o.m_aMatrix;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<const void*>()(k.m_pBlock) ^ (k.m_bMatrix ? 0x9e3779b97f4a7c15ull : 0);
      for (double d : k.m_aMatrix) h = h * 1099511628211ull ^ std::hash<double>()(d);
      return h;
    }
  };

  // Unites the boxes of the block's entities and sub-blocks, all under the block's own combined
  // matrix. Null slots, as left by a geometry release, are skipped, so released entities no longer
  // add to the box. A block without any valid part gives the default box and status 0.
  uint32_t Compute(const QmDrawingBlock& block, const QmMatrix* parent, uint32_t depth, QmgBox& box) {
    QmgBox result;
    QmMatrix matrix;
    const QmMatrix* blockMatrix = block.GetBlockMatrix(parent, matrix) ? &matrix : nullptr;
    // Two valid boxes give their union; an empty result takes a valid box.
    auto unite = [&result](const QmgBox& part) {
      if (part.IsValid()) result.Extend(part);
    };
    for (uint32_t i = 0; i < block.m_apEntities.GetCount(); ++i) {
      const QmDrwEntity* entity = block.m_apEntities.GetAt(i);
      if (entity == nullptr) continue;
      QmgBox part;
      const uint32_t status = entity->ComputeBoundingBox(part, blockMatrix);
      if (status != 0) return stRefuse(status, __LINE__);
      unite(part);
    }
    for (uint32_t i = 0; i < block.m_apSubBlocks.GetCount(); ++i) {
      const QmDrawingBlock* sub = block.m_apSubBlocks.GetAt(i);
      if (sub == nullptr) continue;
      QmgBox part;
      const uint32_t status = Box(*sub, blockMatrix, depth + 1, part);
      if (status != 0) return stRefuse(status, __LINE__);
      unite(part);
    }
    box = result;
    return 0;
  }

  std::unordered_map<Key, QmgBox, KeyHash> m_mBoxes;
  std::unordered_set<const QmDrawingBlock*> m_sOnPath;
};

}  // namespace

// Shares the entities of the other block. Markups, sub-blocks, tessellation and kept graphics are
// not taken over, so the copy starts without them.
QmDrawingBlock::QmDrawingBlock(const QmDrawingBlock& other)
    : QmDrawingRepresentationItem(other), m_apEntities(other.m_apEntities) {}

QmDrawingBlock::~QmDrawingBlock() {
  // The kept graphics are plain pointers owned by this block, unlike the counted arrays below, so
  // they need an explicit delete; null slots are harmless.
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
  // Reached for a null entity slot: the copy kept at the release answers under the same index. A
  // live entity answers with its own graphics above, even when a kept copy exists.
  return index < m_apKeptGraphics.GetCount() ? m_apKeptGraphics[index] : nullptr;
}

bool QmDrawingBlock::IsEmpty() const {
  return m_apEntities.GetCount() == 0 && m_apMarkups.GetCount() == 0 && m_apSubBlocks.GetCount() == 0;
}

// The block's own graphics come first, then those of the entities still held, with null for one
// that has none. Null entity slots are skipped, so positions do not map to entity indexes.
uint32_t QmDrawingBlock::CollectGraphics(QmTArray<QmGraphics*>& graphics) const {
  graphics.SetCapacity(0);
  graphics.Append(GetGraphics());
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i)
    if (const QmDrwEntity* entity = m_apEntities.GetAt(i)) graphics.Append(entity->GetGraphics());
  return 0;
}

uint32_t QmDrawingBlock::ComputeTessellation(QmGraphicParameters& parameters) {
  // The work is done by a function registered in the services table; without one the call gives
  // 0xFFFFFFFF.
  auto* compute = DrawingTessellationServices().computeBlockTessellation;
  return compute != nullptr ? compute(*this, parameters) : 0xFFFFFFFFu;
}

uint32_t QmDrawingBlock::Tessellate(uint32_t options, QmProductTessellation& job) {
  auto* tessellate = DrawingTessellationServices().tessellateBlock;
  return tessellate != nullptr ? tessellate(*this, options, job) : 0xFFFFFFFFu;
}

uint32_t QmDrawingBlock::ExtractParameters(QmExtractParameters& parameters) {
  if (parameters.m_pResults == nullptr) return kQmExtractWrongItem;
  // The former results are cleared and nothing is added: a block offers no parameters of its own.
  parameters.m_pResults->Clear();
  return 0;
}

QmRepresentationItem* QmDrawingBlock::Clone() const { return new QmDrawingBlock(*this); }

// The same copy as Clone: the entities stay shared here too.
QmRepresentationItem* QmDrawingBlock::DeepClone() const { return new QmDrawingBlock(*this); }

uint32_t QmDrawingBlock::SetTessellation(QmBaseTessData* tessellation) {
  // Null means removal without force, so it can be refused with 200 like any unforced removal.
  if (tessellation == nullptr) return RemoveTessellation(false);
  auto* markupTessellation = dynamic_cast<QmMarkupTessData*>(tessellation);
  if (markupTessellation == nullptr) return stRefuse(200, __LINE__);
  m_pTessellation = markupTessellation;
  return 0;
}

uint32_t QmDrawingBlock::RemoveTessellation(bool force) {
  if (!m_pTessellation) return 0;
  // Without force the tessellation stays, with status 200, when GetStoredTessellation gives null.
  // Having nothing to remove counts as success, tested above.
  if (!force && GetStoredTessellation() == nullptr) return stRefuse(200, __LINE__);
  m_pTessellation.Reset();
  return 0;
}

QmBaseTessData* QmDrawingBlock::GetTessellation() const { return m_pTessellation.Get(); }

uint32_t QmDrawingBlock::ConvertTessellation(QmTessellationRequest& request) {
  // An existing tessellation is kept as it is, whatever the request asks; it must be removed first
  // to be computed anew.
  if (m_pTessellation) return 0;
  DrawingTessellationContext context;
  bool derived = false;
  const int prepared = PrepareDrawingTessellationParameters(
      request.m_oParameters, context.m_oRequest, derived, [this](QmgBox& box) {
        return static_cast<int>(ComputeBoundingBox(box, 0));
      });
  if (prepared != 0) return stRefuse(static_cast<uint32_t>(prepared), __LINE__);
  // The estimate only reserves room; past the bound the coordinates grow
  // as the points come.
  const uint32_t points = std::min(GetTessellationPointCount(context.m_oRequest), kMaxReservedPoints);
  if (CreateDrawingMarkupTessData(context, points) != 0) return stRefuse(0xFFFFFFFFu, __LINE__);
  // Only the block's own entities are written, while the point estimate above counts the whole
  // tree and may therefore reserve more than is used.
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i) {
    const QmDrwEntity* entity = m_apEntities.GetAt(i);
    if (entity == nullptr) continue;
    // A failed entity fails the block; what was written goes with the
    // context.
    if (stTessellateEntity(context, *entity) != 0) return stRefuse(0xFFFFFFFFu, __LINE__);
  }
  QmMarkupTessData& tessellation = *context.m_pTessellation;
  tessellation.ShrinkCoordinates();
  // Set before the tessellation is stored, and added with an or so that the other behaviour bits
  // stay.
  tessellation.m_ucBehaviour |= kCalculatedTessellation;
  return SetTessellation(&tessellation) == 0 ? 0 : stRefuse(0xFFFFFFFFu, __LINE__);
}

uint32_t QmDrawingBlock::ReleaseEntityGeometry() {
  VisitEachBlockOnce(*this, [](QmDrawingBlock& block) {
    ReleaseOwnEntityGeometry(block);
    return true;
  });
  return 0;
}

bool QmDrawingBlock::HasNoGeometry() const {
  // An entity past the kept graphics was added after the last release and
  // still holds its geometry.
  bool none = true;
  VisitEachBlockOnce(*this, [&](const QmDrawingBlock& block) {
    // Compares counts, not slots: a release leaves as many kept slots as entities. With 5 entities
    // and 3 kept slots the block still has geometry, and the walk stops there.
    none = block.m_apEntities.GetCount() <= block.m_apKeptGraphics.GetCount();
    return none;
  });
  return none;
}

// Combines the parent matrix with the block's placement. False means that neither exists and out
// is untouched; callers then pass a null matrix on, which stands for no transformation.
bool QmDrawingBlock::GetBlockMatrix(const QmMatrix* parent, QmMatrix& out) const {
  const QmCoordinateSystem* placement = GetCoordinateSystem();
  if (placement == nullptr) {
    if (parent == nullptr) return false;
    out = *parent;
    return true;
  }
  QmMatrix own;
  placement->GetGlobalMatrix(own);
  // The parent stands on the left; the order matters, as a matrix product does not commute.
  out = parent != nullptr ? *parent * own : own;
  return true;
}

uint32_t QmDrawingBlock::ComputeBoundingBoxWithMatrix(const QmMatrix* parent, QmgBox& box) const {
  // The walk object, with its stored boxes, lives for this one call, so changes to the tree
  // between calls cannot meet an outdated box.
  return BlockBoxWalk().Box(*this, parent, 1, box);
}

uint32_t QmDrawingBlock::ComputeBoundingBox(QmgBox& box, int32_t) {
  const uint32_t status = ComputeBoundingBoxWithMatrix(nullptr, box);
  if (status != 0) return stRefuse(status, __LINE__);
  return 0;
}

// Fills two arrays of equal length, where matrices[i] places markups[i] and is null when no matrix
// applies. Each matrix is a new object that passes to the caller. A block reached by two paths
// gives its markups twice, once for each placement.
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
    // Separate arrays are needed because the call below empties the ones it is given. The matrix
    // pointers then move to the outer array without being copied.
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
  // Summed in 64 bits so that a large total is capped instead of wrapping: 0xFFFFFFF0 + 0x20 would
  // wrap to 0x10 in 32 bits, but gives 0xFFFFFFFF here. The walk stops once the cap is reached,
  // and a shared block counts once.
  uint64_t count = 0;
  VisitEachBlockOnce(*this, [&](const QmDrawingBlock& block) {
    for (uint32_t i = 0; i < block.m_apEntities.GetCount(); ++i)
      if (const QmDrwEntity* entity = block.m_apEntities.GetAt(i)) count += entity->GetTessellationPointCount(parameters);
    return count < 0xFFFFFFFFull;
  });
  return count < 0xFFFFFFFFull ? static_cast<uint32_t>(count) : 0xFFFFFFFFu;
}

// True for the block itself as well as for any block below it, compared by address.
bool QmDrawingBlock::Holds(const QmDrawingBlock* block) const {
  bool found = false;
  VisitEachBlockOnce(*this, [&](const QmDrawingBlock& b) {
    found = &b == block;
    return !found;
  });
  return found;
}
