#pragma once
// QmDrawingBlock: the representation item that carries 2D drawing content:
// drawing entities, markups and nested blocks (each counted), placed by the
// item's placement; the graphics kept for its entities once their geometry
// was released; its markup tessellation. Type id 1000163, PRC type 1307.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmDrawingRepresentationItem.h"
#include "view/QmDrwEntity.h"

class QmDrwEntity;
class QmGraphicParameters;
class QmGraphics;
class QmMatrix;
class QmMarkup;
class QmMarkupTessData;

// Block trees come from files: walks that follow them go at most this many
// levels deep.
inline constexpr uint32_t kQmMaxDrawingBlockDepth = 256;

class QM_KERNEL_API QmDrawingBlock : public QmDrawingRepresentationItem {
  QM_IDENTITY(QmDrawingBlock)

 public:
  // No entity, markup, sub-block, kept graphics or tessellation.
  QmDrawingBlock() = default;
  // The representation-item part; every entity shared. No markup,
  // sub-block, kept graphics or tessellation.
  QmDrawingBlock(const QmDrawingBlock& other);
  QmDrawingBlock& operator=(const QmDrawingBlock&) = delete;
  // Deletes the kept graphics; releases tessellation, sub-blocks, markups
  // and entities.
  ~QmDrawingBlock() override;

  // A default block (count 0) into out. 0; 200 when allocation fails.
  static uint32_t Create(QmDrawingBlock*& out);

  // Append (counted). 0; 200 for null; AddSubBlock gives 20 for this block
  // or a block that holds it.
  uint32_t AddEntity(QmDrwEntity* entity);
  uint32_t AddMarkup(QmMarkup* markup);
  uint32_t AddSubBlock(QmDrawingBlock* block);
  // The entry, or null past the count.
  QmDrwEntity* GetEntity(uint32_t index) const;
  QmMarkup* GetMarkup(uint32_t index) const;
  QmDrawingBlock* GetSubBlock(uint32_t index) const;
  uint32_t GetEntityCount() const { return m_apEntities.GetCount(); }
  uint32_t GetMarkupCount() const { return m_apMarkups.GetCount(); }
  uint32_t GetSubBlockCount() const { return m_apSubBlocks.GetCount(); }

  // Null past the entity count; the entity's own graphics while it is
  // held; otherwise the kept copy of that index, or null.
  QmGraphics* GetEntityGraphics(uint32_t index) const;
  // True when the block has no entity, markup or sub-block.
  bool IsEmpty() const;
  // graphics is cleared, then receives the block's own graphics (perhaps
  // null) and that of every entity present, in order. 0.
  uint32_t CollectGraphics(QmTArray<QmGraphics*>& graphics) const;

  // The block matrix: the parent matrix times the global matrix of the
  // placement, either alone when the other is missing. False (out left)
  // when there is neither.
  bool GetBlockMatrix(const QmMatrix* parent, QmMatrix& out) const;
  // The union of the boxes of the entities and, recursively, of the
  // sub-blocks, under the block matrix; the empty box for none. A failure
  // of an entity or sub-block is traced and returned. A sub-block met
  // again under the same matrix is boxed once; a tree deeper than
  // kQmMaxDrawingBlockDepth, holding itself, or whose blocks are met under
  // more than 2^20 distinct matrices gives 20 (traced).
  uint32_t ComputeBoundingBoxWithMatrix(const QmMatrix* parent, QmgBox& box) const;
  // ComputeBoundingBoxWithMatrix without a parent matrix.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  // Both arrays are cleared, then receive each markup of the block and its
  // sub-blocks (in order, sub-blocks after the block's own) with a new
  // copy of its block matrix, or null without one. The caller owns the
  // matrices. 0.
  uint32_t CollectMarkups(const QmMatrix* parent, QmTArray<QmMarkup*>& markups, QmTArray<QmMatrix*>& matrices) const;
  // The sum of the entities' point counts over the block and its
  // sub-blocks, each block counted once (a shared sub-block is tessellated
  // once); at most 0xFFFFFFFF.
  uint32_t GetTessellationPointCount(const QmGraphicParameters& parameters) const;

  // The block tree as its stored 2D wire tessellation, and the block
  // tessellated for a job, through the standard tessellator
  // (view/QmDrawingTessellationServices.h); 0xFFFFFFFF until it is there.
  uint32_t ComputeTessellation(QmGraphicParameters& parameters) override;
  uint32_t Tessellate(uint32_t options, QmProductTessellation& job) override;

  // A block gives no construction geometry: the result array is emptied
  // and the answer is 0 (200 without result array).
  uint32_t ExtractParameters(QmExtractParameters& parameters) override;

  // Copies by the copy constructor (count 0).
  QmRepresentationItem* Clone() const override;
  QmRepresentationItem* DeepClone() const override;

  // The block's PRC form is the markup tessellation it holds: 0 when it
  // holds one (kept unchanged). Otherwise the block's own entities are
  // drawn into a new one (markups and sub-blocks are not), with the
  // request prepared for drawings: its result array emptied, half its
  // angle (at least 10 degrees), ten times its divisor (at most 10000) and,
  // without a chord height, one from the block's box. The tessellation is
  // marked calculated and kept. 0; the preparation's failure; 0xFFFFFFFF
  // (-1) when an entity cannot be drawn, nothing kept.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // A markup tessellation replaces the kept one (counted); null removes it
  // as an unforced RemoveTessellation; another kind is refused with 200.
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  // 0 when there is none; 200 unforced while the item has no stored
  // tessellation; otherwise the tessellation is released.
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override;

  // Keeps a copy of the graphics of each entity not released yet (those
  // at or past the kept count), then releases the curves, 3D curves,
  // vertices and filled areas among them (their places left null);
  // pictures and other kinds stay. A second call releases only what was
  // added since. The same in every sub-block (each once). 0.
  uint32_t ReleaseEntityGeometry();
  // False when the block has an entity added since its last release (or
  // entities and no release yet), or a sub-block answers false; true
  // otherwise.
  bool HasNoGeometry() const override;

  // Whether the block is this one or lies below it.
  bool Holds(const QmDrawingBlock* block) const;

  QmCountedPtrArray<QmDrwEntity> m_apEntities;
  QmCountedPtrArray<QmMarkup> m_apMarkups;
  QmCountedPtrArray<QmDrawingBlock> m_apSubBlocks;
  QmTArray<QmGraphics*> m_apKeptGraphics;  // owned, one per entity once filled
  QmCstPtr<QmMarkupTessData> m_pTessellation;
};
