#pragma once
// TessellationToolInput: what every tessellation tool reads of one item
// before its own work: the B-rep or poly-B-rep model, its stored 3D
// tessellation and, for a B-rep model whose face count equals its number
// of face tessellations, face number i for face tessellation i.
//
// The tessellation is checked once here so that the tools can walk it
// unguarded: every point index of every triangle lies inside the
// coordinates and names a finite point; otherwise the item has no usable
// tessellation (200).
#include <cstdint>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmBrepModel;
class QmFace;
class QmPolyBrepModel;
class QmRepresentationItem;
struct QmExtractedItem;

namespace QmKernelTools::Metric::Tessellation {

struct QM_KERNEL_API TessellationToolInput {
  QmRepresentationItem* m_pItem = nullptr;
  QmBrepModel* m_pBrepModel = nullptr;      // for a B-rep model
  QmPolyBrepModel* m_pPolyBrepModel = nullptr;  // for a poly-B-rep model
  Qm3DTessData* m_pTessData = nullptr;       // null: the item is skipped
  std::vector<QmFace*> m_aFaces;            // empty: no face known

  // The face matched with the face tessellation, or null.
  QmFace* GetFace(uint32_t faceTessellation) const {
    return faceTessellation < m_aFaces.size() ? m_aFaces[faceTessellation] : nullptr;
  }
};

// Fills the input of the item: 200 (traced under the source) for no item
// or an item of the two model kinds without a usable 3D tessellation; 0
// with no tessellation for an item of another kind (skipped); 0 with the
// tessellation otherwise. With matchFaces, the faces of a B-rep model's
// body are collected; a failing collection is returned (traced) unless
// collectionFailureIgnored, which leaves no face known.
QM_KERNEL_API uint32_t ReadTessellationToolInput(const QmExtractedItem& item, bool matchFaces,
                                                 bool collectionFailureIgnored, const char16_t* source,
                                                 TessellationToolInput& out);

// The class name of the surface of the face (through its face interface),
// or the empty string for no face, no surface or a surface without name.
QM_KERNEL_API std::string GetFaceSurfaceKey(const QmFace* face);

}  // namespace QmKernelTools::Metric::Tessellation
