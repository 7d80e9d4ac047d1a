#pragma once
// The tessellation of 2D drawings into stored 2D wire tessellations: one
// per drawing block (a tree of wire records mirroring the block tree, a
// sub-block met again becoming a reference to its record) and one per clip
// frame (the polyline of its curve), and the walks over a drawing's sheets
// and views that a part's tessellation makes.
//
// Block trees and nested views come from files: a block tree deeper than
// kQmMaxDrawingBlockDepth or holding itself, and views nested deeper than
// kQmMaxDrawingViewDepth or holding themselves, give 20 (traced 200)
// instead of being followed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "view/QmDrawingBlock.h"

class QmDrawing;
class QmDrawingSheet;
class QmDrawingView;
class QmDrwClipFrame;
class QmDrwEntity;
class QmGraphicParameters;
class QmProductTessellation;
class QmStoredW2DTessData;
struct QmWireTessContext;

inline constexpr uint32_t kQmMaxDrawingViewDepth = 256;

// The result tessellation released, the result array emptied with its
// bounding sphere. 200 (traced) when there is no result array.
QM_KERNEL_API uint32_t ResetTessOutput(QmGraphicParameters& parameters);

// The block tree as one stored 2D wire tessellation that replaces the
// block's stored one (an empty block gets an empty one). The request is
// worked on a copy: box divisor times 10 (at most 10000), angle halved (at
// least 10 degrees), a chord height 0 derived from the block's box when
// that is not empty; the caller's parameters get the reference box back.
// The block's own placement is not written, those of sub-blocks are. 0;
// -1 when the box cannot be computed or a sub-block or entity fails (the
// block keeps its stored tessellation); 20 for a block tree too deep; the
// status of the final pass.
QM_KERNEL_API uint32_t ComputeDrawingBlockTessellation(QmDrawingBlock& block, QmGraphicParameters& parameters);
// The block tessellated for a job: a block with a PRC tessellation keeps it
// unless forced; a block without stored tessellation, or forced, computes
// it (or converts for the PRC form); a stored one is added to the job's
// results (or converted for the PRC form). At the job's mode 2 or more the
// block's drawing geometry is released afterwards. 0 or a status.
QM_KERNEL_API uint32_t TessellateDrawingBlock(QmDrawingBlock& block, uint32_t options, QmProductTessellation& job);
// A sub-block into a child record of parent (or a reference to the record
// it has already), with its placement's matrix first. 0; 200 for null; the
// status of the first failing sub-block or entity.
QM_KERNEL_API uint32_t TessellateSubBlock(const QmDrawingBlock* block, QmWireTessContext& context,
                                          QmStoredW2DTessData& tessellation, int32_t parent, uint32_t depth = 1);
// One entity's codes (and floats) in the parent record, by its exact kind:
// curves and 3D curves as polylines, vertices as a point list, pictures as
// object references, filled areas as fill records; other kinds add nothing.
// 0; 200 for a curve without geometry, a 3D curve without plane, a count
// past the code's value bits or non-finite coordinates; the writers' status.
QM_KERNEL_API uint32_t TessellateDrawingEntity(const QmDrwEntity* entity, QmWireTessContext& context,
                                               QmStoredW2DTessData& tessellation, int32_t parent);

// The clip frame's curve as the one polyline of its stored 2D wire
// tessellation (a frame without curve gets an empty one). A chord height 0
// is derived from the curve's box and the box divisor. 0 or a status.
QM_KERNEL_API uint32_t TessellateClipFrame(QmDrwClipFrame& frame, QmGraphicParameters& parameters);
// A stored tessellation, unless forced, goes to the job's results;
// otherwise the frame is tessellated with a copy of the job's request and,
// at mode 2 or more, its curve released. 0 or a status.
QM_KERNEL_API uint32_t TessellateClipFrameForRequest(QmDrwClipFrame& frame, bool force, QmProductTessellation& request);

// The walks: every block, item, view and clip frame is tried whatever the
// others gave; the result is the last non-zero status, 0 when all passed.
QM_KERNEL_API uint32_t TessellateDrawing(QmDrawing& drawing, bool force, QmProductTessellation& request);
QM_KERNEL_API uint32_t TessellateDrawingSheet(QmDrawingSheet& sheet, bool force, QmProductTessellation& request);
QM_KERNEL_API uint32_t TessellateDrawingView(QmDrawingView& view, bool force, QmProductTessellation& request);

// The pictures of the block tree (those of the sub-blocks first, a shared
// sub-block once, as its record is written once) given to
// the tessellation when it has none yet; then its default record is checked
// against the block tree (each sub-block code against the sub-block of the
// same rank, each picture reference against the pictures). 0 when the
// counts agree already or the check passes; -1 (traced 200) when the
// tessellation holds other pictures; 200 for a record that does not match;
// 20 for a block tree too deep.
QM_KERNEL_API uint32_t AttachBlockPictures(const QmDrawingBlock& block, QmStoredW2DTessData& tessellation);
