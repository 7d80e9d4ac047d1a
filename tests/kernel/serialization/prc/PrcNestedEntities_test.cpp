// Entities nested in each other as deep as a damaged file says: the
// readers of references and of the tree's lists accept only what may stand
// there, so a chain of 100 000 levels ends with a read failure at its
// first level instead of a call per level (a stack overflow before).
#include <gtest/gtest.h>

#include <functional>

#include "../GraphicsStreamSupport.h"
#include "core/QmCstPtr.h"
#include "product/QmPartDefinition.h"
#include "product/QmStepEntityReference.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

constexpr uint32_t kVersion = 8137;
constexpr int kLevels = 100000;

class PrcNestedEntitiesTest : public gfxtest::SessionTest {};

TEST_F(PrcNestedEntitiesTest, AChainOfEntitiesInEachOtherEndsWithAReadFailure) {
  const struct {
    const char* what;
    uint32_t code;
    // One level after its code: the content up to where the next level's
    // code stands.
    std::function<void(QmSerialization&)> level;
  } cases[] = {
      {"a reference whose target is a reference", 203,
       [](QmSerialization& w) {
         QmStepEntityReference reference;
         QmPRCBaseContent::WriteStep(reference, w);
         w.WriteUnsignedInteger(0);  // no placement
         w.WriteBit(true);           // a target, given by its code
       }},
      {"a part whose first markup list holds a part", 311,
       [](QmSerialization& w) {
         QmPartDefinition part;
         QmPRCBaseContent::WriteStep(part, w);
         for (int k = 0; k < 6; ++k) w.WriteDouble(0.0);  // box
         w.WriteUnsignedInteger(0);                        // items
         w.WriteUnsignedInteger(1);                        // linked items
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmSerializationHelper writeData(kVersion);
    const gfxtest::Written written = gfxtest::Write(
        writeData,
        [&](QmSerialization& w) {
          w.WriteUnsignedInteger(c.code);
          for (int i = 0; i < kLevels; ++i) {
            c.level(w);
            w.WriteUnsignedInteger(c.code);
          }
        },
        false);
    QmDeserializationHelper readData(kVersion);
    gfxtest::Reader held(written, readData);
    QmCstPtr<QmPRCAllBase> entity;
    EXPECT_EQ(QmPRCEntityFactory::ReadWithCode(held.reader, 0, entity), 0);
    EXPECT_TRUE(held.reader.HasError());
    EXPECT_EQ(entity.Get(), nullptr);
  }
}

}  // namespace
