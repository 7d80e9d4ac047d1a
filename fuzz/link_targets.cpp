// The targets of linked items read from hostile bytes: the owner pass
// (index forms, the cross-file marker, flagged forms with keys) and one
// native linked item (with the next item of its chain named by index, the
// continuation of older streams and the inline chains of the oldest),
// against a target list of two entities, a linked item and a product
// relationship, and an external file whose read data holds an entity.
// Each must end with a status, never crash, hang or allocate what the data
// merely claims (a key's count).
//
// The first byte picks the reader (bit 0) and the stream version, the rest
// is the record's bit stream. Seeds: fuzz/seeds/link_targets.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzRecordInput.h"

#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "product/QmLinkedItem.h"
#include "product/QmProductRelationship.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/native/QmNativeLinkedItems.h"

namespace {

constexpr uint32_t kVersions[] = {3200, 4000, 5400, 6007, 6008, 6009, 6200, 6299};

// An owner of three linked items that can lose them.
class FuzzOwner : public QmStep {
 public:
  FuzzOwner() {
    for (int i = 0; i < 3; ++i) {
      QmCstPtr<QmLinkedItem> item(new QmLinkedItem);
      held.push_back(item);
      raw.push_back(item.Get());
    }
  }
  QmLinkedItem** GetLinkedItems(uint32_t& count) override {
    count = static_cast<uint32_t>(raw.size());
    return raw.empty() ? nullptr : raw.data();
  }
  uint32_t RemoveLinkedItemAt(uint32_t index) override {
    if (index >= raw.size()) return 0xFFFFFFFFu;
    held.erase(held.begin() + index);
    raw.erase(raw.begin() + index);
    return 0;
  }
  std::vector<QmCstPtr<QmLinkedItem>> held;
  std::vector<QmLinkedItem*> raw;
};

}  // namespace

QM_FUZZ_RECORD_TARGET_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzRecordReader record(data, size, kVersions);
  QmDeserializationHelper& readData = record.readData;
  QmCstPtr<QmStep> a(new QmStep);
  QmCstPtr<QmStep> b(new QmStep);
  readData.GetLinkReadTables().RegisterLinkTarget(a.Get());
  readData.GetLinkReadTables().RegisterLinkTarget(b.Get());
  QmCstPtr<QmLinkedItem> earlier(new QmLinkedItem);
  readData.GetLinkReadTables().RegisterLinkItem(earlier.Get());
  QmCstPtr<QmProductRelationship> through(new QmProductRelationship);
  readData.GetLinkReadTables().RegisterLinkTarget(through.Get());
  QmExternalFileTable& files = readData.GetExternalFileTable();
  files.AddEntry(nullptr, QmString(u"other.prc"));
  auto* other = new QmDeserializationHelper(record.input.version);
  other->GetLinkReadTables().RegisterLinkTarget(b.Get());
  files.SetHelpers(0, nullptr, other);
  if ((record.input.pick & 1) == 0) {
    QmCstPtr<FuzzOwner> owner(new FuzzOwner);
    readData.GetLinkReadTables().AddLinkOwner(owner.Get());
    readData.GetLinkReadTables().ResolveLinkTargets(record.reader);
  } else {
    QmCstPtr<QmLinkedItem> item;
    QmNativeLinkedItems::ReadLinkedItem(record.reader, item);
  }
  // The items an old-form chain gave the relationship may point back at
  // it: they go with the relationship, as its owner would let them go.
  through->m_aItems2.Clear();
  return 0;
}
