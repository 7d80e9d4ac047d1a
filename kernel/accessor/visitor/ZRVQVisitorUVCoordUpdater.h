#pragma once
// ZRVQVisitorUVCoordUpdater: recomputes in place the texture coordinates of
// the 3D tessellation of every B-rep and poly-B-rep model whose faces are
// styled with a texture application, face record by face record, with the
// attributes that the sibling "CascadedAttribute" visitor of its container
// holds for the item. Optionally the item's tessellation is then replaced
// by its stored form. Each item is updated once per visitor.
//
// The face sort keys: a process-wide registry of one key per B-rep face
// (by address) with which the host orders, in the surfacic texture mode,
// the faces that share a persistent identifier. Not guarded: the host does
// not change keys while a walk runs.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;
class QmCascadedAttributes;
class QmFace;
class Qm3DTessData;
class QmRepresentationItem;

class QM_KERNEL_API ZRVQVisitorUVCoordUpdater : public ZRVQTreeVisitor {
 public:
  ZRVQVisitorUVCoordUpdater() : ZRVQVisitorUVCoordUpdater(nullptr, false) {}
  explicit ZRVQVisitorUVCoordUpdater(ZRVQVisitorContainer* parent, bool convertToStoredTess = false);
  ~ZRVQVisitorUVCoordUpdater() override;

  // 0 for an item that is not a B-rep or poly-B-rep model, one already
  // updated, or without a "CascadedAttribute" sibling; that visitor's
  // status when it holds no attributes; 200 (traced) for a model without
  // 3D tessellation. Otherwise the last failing face's status (the other
  // faces are still updated), else 0.
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;

  std::set<const QmRepresentationItem*> m_setVisitedItems;
  bool m_bConvertToStoredTess = false;
};

// Records the key of the face (a previous key is replaced).
QM_KERNEL_API void AddFaceSortKey(const QmFace* face, uint64_t key);
// The recorded key; a face without one is recorded with 0.
QM_KERNEL_API uint64_t GetFaceSortKey(const QmFace* face);
QM_KERNEL_API void ClearFaceSortKeys();

namespace qmtexture {

// The texture coordinates of the tessellation recomputed face record by
// face record (brep: the model's B-rep data, null for a poly-B-rep); the
// last failing face's status, else 0.
QM_KERNEL_API uint32_t UpdateTessDataUVCoords(Qm3DTessData& tessellation, QmBrepData* brep,
                                              QmCascadedAttributes& attributes);

// The face's persistent identifier: the text of its first additional data,
// between its first and second at sign ("No persistant ID" without data).
QM_KERNEL_API std::string GetFacePersistentId(const QmFace& face);

// The surfacic face order: the faces of each persistent identifier
// together, identifiers in bytewise order, each group by sort key.
QM_KERNEL_API std::vector<uint32_t> ComputeFaceOrder(const QmTArray<QmFace*>& faces);

}  // namespace qmtexture
