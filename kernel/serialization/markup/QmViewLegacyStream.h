#pragma once
// QmViewLegacyStream: the native form of views in streams below version
// 6300, where a view names its markups by their positions in the markup
// list of the entity that owns it (a product definition, a part definition
// or a product occurrence: its CollectMarkups; any other owner has an
// empty list). After the type id 1000079:
//   the view's native base content (QmNativeBaseContent::WriteStep)
//   Boolean true (an owner is present)
//   below 4191  Integer number of the view's markups, then each one's
//               position in the owner's list
//   from 4191   Integer number of annotations, all view sets; per set
//               Integer number of its markups and each one's position
//   UnsignedInteger tail value, Bit flag C, Bit flag D
//   the plane in the older surface record (QmKGeomSerializeOlderSurface)
// Reading rebuilds the annotations from the owner's markups: below 4191
// one annotation item per markup; from 4191 per entry the owner's view set
// in no view that shows exactly the markups at its positions (the owner's
// record reads its annotation entities first), else a new view set of
// items holding them, attached to the view.
// The plane read must be a plane.
//
// What the form has no place for is refused with stream error 1: scene
// display parameters, linked items, display filters, an annotation that
// is not a view set (from 4191), a markup outside the owner's list. A view
// without plane is written with the plane on the identity placement. The
// flags A and B do not travel; a view read keeps its defaults for them.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

class QmStep;
class QmView;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmViewLegacyStream {
 public:
  static constexpr uint32_t kTypeId = 1000079;
  static constexpr uint32_t kViewSetVersion = 4191;

  // The content after the type id; 1, or 0 with the stream error set
  // (also from 6300, which has no such form).
  static uint32_t Serialize(QmView& view, QmStep* owner, QmSerialization& writer);
  static int Deserialize(QmView& view, QmStep* owner, QmDeserialization& reader);

  // The owner's views: UnsignedInteger count, then per view the type id
  // and its content. Reading appends the views read to views.
  static uint32_t WriteViews(const QmCountedPtrArray<QmView>& views, QmStep& owner, QmSerialization& writer);
  static int ReadViews(QmCountedPtrArray<QmView>& views, QmStep& owner, QmDeserialization& reader);
  // The views' base pre-pass.
  static void PrepareViews(const QmCountedPtrArray<QmView>& views, QmSerialization& writer);
};
