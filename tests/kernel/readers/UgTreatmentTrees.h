#pragma once
// Pieces of product trees as the Ug reader delivers them, for the tests of
// the Ug treatment: occurrences with a Ug record, bodies known by their
// persistent identifier, translations.
#include <cstdint>

#include "core/QmGraphics.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationFactories.h"

namespace ug_trees {

// The occurrence's own Ug record, new, with the component number and the
// unit.
inline QmProductInformationUgcorvel* UgRecord(QmProductOccurrence* o, uint32_t component = 0, double unit = 1.0) {
  auto* record = new QmProductInformationUgcorvel;
  record->m_uiValue = component;
  record->m_dScale = unit;
  o->SetProductInformation(record);
  return dynamic_cast<QmProductInformationUgcorvel*>(o->GetProductInformation());
}

inline QmRepresentationItem* Body(uint32_t id) {
  auto* body = new QmBrepModel;
  body->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = id;
  return body;
}

inline QmTransformation3d* Translation(double x, double y, double z) {
  QmMatrix matrix;
  matrix[12] = x;
  matrix[13] = y;
  matrix[14] = z;
  return CreateTransformationFromMatrix(matrix);
}

}  // namespace ug_trees
