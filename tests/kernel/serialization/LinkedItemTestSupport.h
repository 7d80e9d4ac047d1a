#pragma once
// Entities the linked-item tests aim at, and their names as plain text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/QmGraphics.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "product/QmLinkedItemData.h"
#include "representation/QmPoint.h"

namespace linktest {

// A point at the origin with a name and a graphics block holding the CAD
// identifier, so that each target can be told apart after a read.
inline QmPoint* NamedPoint(const char16_t* name, uint32_t cadIdentifier) {
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  coordinates[0] = coordinates[1] = coordinates[2] = 0.0;
  auto* point = new QmPoint(coordinates);
  point->SetNameW(name);
  point->GetOrCreateGraphics()->m_uiCADIdentifier = cadIdentifier;
  return point;
}

// The entity's name as ASCII text: "none" without an entity, unnamed for
// an entity without a name.
inline std::string AsciiName(const QmPRCAllBase* entity, const char* unnamed = "") {
  if (entity == nullptr) return "none";
  std::string out;
  for (const char16_t* c = entity->GetName(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out.empty() ? unnamed : out;
}

// A new linked item of the kind aimed at the target, with data of that
// name when one is given.
template <class Item>
Item* NewLinkedItem(QmPRCAllBase* target, const char16_t* dataName = nullptr) {
  auto* item = new Item;
  item->SetTarget(target);
  if (dataName != nullptr) {
    QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
    data->SetNameW(dataName);
    item->SetData(data.Get());
  }
  return item;
}

}  // namespace linktest
