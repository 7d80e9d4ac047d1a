/*
 * Stamps the face records of a tessellation with session line-style indices. Attributes cascade in
 * two steps, father to item and then item to face, and StyleOf turns the outcome into the index a
 * record stores. Callers can reach the step through the RepresentationItemServices table, whose
 * entry is set during static initialisation.
 */
#include "util/QmTessellationStyles.h"

#include "base/QmTArray.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmCategory1LineStyle.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "util/QmMeshUtilities.h"

namespace {

// The colour test comes first, so a style without one is never looked up in the session's table.
uint16_t StyleOf(const QmCascadedAttributes& attributes) {
  if (attributes.m_oLineStyle.m_uiColourOrMaterial == kQmNoColourOrMaterial) return QmFaceTessData::kNoStyle;
  return SessionStyleIndex(attributes.m_oLineStyle);
}

// Registers the tessellation styles step when the library loads.
const bool g_bTessellationStylesRegistered =
    (RepresentationItemServices().applyTessellationStyles = &ApplyTessellationStyles, true);

}  // namespace

uint32_t ApplyTessellationStyles(QmRepresentationItem& item, QmBaseTessData& tessellation,
                                 const QmCascadedAttributes* father, uint32_t /*flags*/) {
  // The cascade reads the father's state without changing it; a copy lets
  // a const father through.
  QmCascadedAttributes fatherState;
  if (father != nullptr) fatherState = *father;
  QmCascadedAttributes itemAttributes;
  itemAttributes.ComputeFromFather(&item, fatherState, true, false);

  QmTArray<QmFace*> faces;
  if (item.IsKindOf(qm::ident::QmBrepModel::id)) {
    if (const QmBrepData* body = static_cast<QmBrepModel&>(item).GetBrepData()) body->GetFaces(faces, nullptr);
  }
  uint32_t count = 0;
  QmFaceTessData* records = tessellation.GetFaceTessDataArray(count);
  if (records == nullptr) return 0;
  const uint16_t itemStyle = StyleOf(itemAttributes);
  for (uint32_t i = 0; i < count; ++i) {
    // Records and faces pair by position: with 8 records and 6 faces, records 6 and 7 take the
    // item's style.
    const QmFace* face = i < faces.GetCount() ? faces[i] : nullptr;
    if (face == nullptr) {
      records[i].m_usStyle = itemStyle;
      continue;
    }
    // Made anew for each face from the item's attributes, so nothing carries over from the face
    // before.
    QmCascadedAttributes faceAttributes;
    faceAttributes.ComputeFromFather(face, itemAttributes, false, false);
    records[i].m_usStyle = StyleOf(faceAttributes);
  }
  return 0;
}
