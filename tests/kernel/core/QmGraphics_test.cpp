// The graphics block: defaults, copies, assignment and field-by-field
// equality, and the physics part.
#include <gtest/gtest.h>

#include <vector>

#include "base/QmString.h"
#include "core/QmAttributeStreamServices.h"
#include "core/QmGraphics.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// The 16-bit index fields use 65535 for "none", because 0 is a real index: the equality test below
// sets style 0 and expects a block that differs from the default.
TEST(QmGraphics, DefaultsMeanNoLayerNoStyleAndShown) {
  QmGraphics g;
  EXPECT_EQ(g.m_usLayer, 65535);
  EXPECT_EQ(g.m_usStyle, 65535);
  EXPECT_EQ(g.m_usBehaviour, 1);
  EXPECT_EQ(g.m_oPhysics.m_usMaterialIndex, 65535);
  EXPECT_EQ(g.m_oPhysics.m_usSecondValue, 0);
  // The absent name is a null pointer, not an empty text, and the comparison tells the two apart.
  EXPECT_EQ(g.GetName(), nullptr);
  EXPECT_EQ(g.m_uiCADIdentifier, 0u);
  EXPECT_EQ(g.m_uiCADPersistentIdentifier, 0u);
  EXPECT_EQ(g.m_uiPRCUniqueIdentifier, 0u);
}

// Each row changes one field of a fresh default block, so a failing row points at one field. A
// field that joins the comparison needs a row of its own here.
TEST(QmGraphics, EqualityComparesEveryField) {
  const QmGraphics base;
  EXPECT_TRUE(base == base);
  EXPECT_TRUE(base == QmGraphics());
  // Each change alone makes the blocks unequal.
  const struct {
    const char* what;
    // Lambdas without captures convert to plain function pointers, which keeps the rows simple
    // data.
    void (*change)(QmGraphics&);
  } cases[] = {
      {"layer", [](QmGraphics& g) { g.m_usLayer = 3; }},
      {"style", [](QmGraphics& g) { g.m_usStyle = 0; }},
      {"behaviour", [](QmGraphics& g) { g.m_usBehaviour |= kQmGraphicsActivePathMark; }},
      {"material", [](QmGraphics& g) { g.m_oPhysics.m_usMaterialIndex = 2; }},
      {"physics value", [](QmGraphics& g) { g.m_oPhysics.m_usSecondValue = 1; }},
      {"name", [](QmGraphics& g) { AssignWideText(g.m_pName, u"n"); }},
      {"empty name", [](QmGraphics& g) { AssignWideText(g.m_pName, u""); }},
      {"cad id", [](QmGraphics& g) { g.m_uiCADIdentifier = 1; }},
      {"persistent id", [](QmGraphics& g) { g.m_uiCADPersistentIdentifier = 1; }},
      {"unique id", [](QmGraphics& g) { g.m_uiPRCUniqueIdentifier = 1; }},
  };
  for (const auto& c : cases) {
    QmGraphics changed;
    c.change(changed);
    // The row's label goes into the failure message, since the line number is the same for the
    // whole table.
    EXPECT_FALSE(changed == base) << c.what;
    EXPECT_TRUE(changed != base) << c.what;
  }
}

TEST(QmGraphics, NamesDifferingInCaseAreUnequal) {
  // The two blocks differ in the case of the name and in nothing else, so the name alone decides
  // the result.
  QmGraphics a(0, QmString(u"Part"), 1, 2, 3);
  QmGraphics b(0, QmString(u"PART"), 1, 2, 3);
  EXPECT_NE(a, b);
  // The equal name is built a second time, so equality has to come from the text and not from a
  // shared buffer.
  QmGraphics c(0, QmString(u"Part"), 1, 2, 3);
  EXPECT_EQ(a, c);
}

TEST(QmGraphics, ConstructorKeepsNoEmptyName) {
  // The arguments are CAD identifier, name, layer, style and material index. The numbers 7, 1, 2
  // and 3 all differ, so two swapped arguments would show up below.
  QmGraphics fromNull(7, QmString(), 1, 2, 3);
  QmGraphics fromEmpty(7, QmString(u""), 1, 2, 3);
  EXPECT_EQ(fromNull.GetName(), nullptr);
  // The constructor turns an empty name into null. An empty text written straight into m_pName
  // stays empty and makes the block differ from an unnamed one.
  EXPECT_EQ(fromEmpty.GetName(), nullptr);
  EXPECT_EQ(fromEmpty.m_uiCADIdentifier, 7u);
  EXPECT_EQ(fromEmpty.m_usLayer, 1);
  EXPECT_EQ(fromEmpty.m_usStyle, 2);
  EXPECT_EQ(fromEmpty.m_oPhysics.m_usMaterialIndex, 3);
  EXPECT_EQ(fromEmpty.m_usBehaviour, 1);
}

TEST(QmGraphics, CopyAndAssignmentTakeEverythingWithOwnName) {
  QmGraphics source(5, QmString(u"name"), 4, 6, 8);
  // 0x2003 keeps the default bit 1 and adds others, so a copy that fell back to the default
  // behaviour would be noticed.
  source.m_usBehaviour = 0x2003;
  source.m_oPhysics.m_usSecondValue = 9;
  source.m_uiCADPersistentIdentifier = 11;
  source.m_uiPRCUniqueIdentifier = 12;

  QmGraphics copy(source);
  EXPECT_EQ(copy, source);
  // This compares addresses: the texts are equal, but each block has its own buffer, which it
  // releases itself.
  EXPECT_NE(copy.GetName(), source.GetName());

  // The target already holds a name and other numbers, so the assignment has to replace values and
  // not just fill in defaults.
  QmGraphics assigned(1, QmString(u"old"), 0, 0, 0);
  assigned = source;
  EXPECT_EQ(assigned, source);
  EXPECT_NE(assigned.GetName(), source.GetName());
  EXPECT_TRUE(WideTextEqual(assigned.GetName(), u"name"));

  // A null name is assigned as null; self-assignment changes nothing.
  QmGraphics unnamed;
  assigned = unnamed;
  EXPECT_EQ(assigned.GetName(), nullptr);
  assigned = assigned;
  EXPECT_EQ(assigned, unnamed);
}

TEST(QmGraphics, HeapBlocksAreReleasedWithTheirNames) {
  auto* block = new QmGraphics(0, QmString(u"heap"), 1, 1, 1);
  auto* copy = new QmGraphics(*block);
  // The original goes first. If the copy had borrowed its name, the next line would read released
  // memory.
  delete block;
  EXPECT_TRUE(WideTextEqual(copy->GetName(), u"heap"));
  delete copy;
}

TEST(QmPhysics, StreamSlotsWaitForTheirBodies) {
  // The serialization registers the bodies when the library loads: the
  // slots are checked here without them, and the table restored after.
  const QmAttributeStreamServices registered = AttributeStreamServices();
  // The table is shared by the whole process, and the saved one is a copy by value, so clearing
  // these slots leaves the saved pointers intact.
  AttributeStreamServices().physicsSerialize = nullptr;
  AttributeStreamServices().physicsDeserialize = nullptr;
  AttributeStreamServices().physicsSerializeSchema = nullptr;
  QmPhysics physics;
  EXPECT_EQ(physics.GetPRCType(), 802u);
  QmSerialization writer;
  // Without a body, writing reports 22, while reading returns false, sets an error on the reader
  // and leaves the object's fields as they were.
  EXPECT_EQ(physics.Serialize(writer), 22u);
  const uint8_t bytes[1] = {0};
  QmDeserialization reader(bytes, 1, false);
  EXPECT_FALSE(physics.Deserialize(reader));
  EXPECT_NE(reader.GetError(), 0u);
  EXPECT_EQ(physics.m_usMaterialIndex, 65535);
  physics.SerializeSchema(nullptr);  // nothing registered: nothing happens

  // The next test writes through the registered body, so it depends on this restore when both run
  // in one process.
  AttributeStreamServices() = registered;
}

// The registered body writes the record of a version that carries it (its
// full round trip with the file's material table is the serialization's).
TEST(QmPhysics, TheRegisteredBodyWritesTheRecord) {
  constexpr uint32_t kPhysicsRecordVersion = 15083;
  QmPhysics physics;
  physics.m_usMaterialIndex = 7;
  physics.m_usSecondValue = 3;
  std::vector<uint8_t> bytes;
  {
    // The inner block ends the writer and both stream layers before the bytes are read back.
    QmgMemoryOutputStream memory(bytes);
    QmgDataOutputStream layer(&memory, 1000000, true);
    QmSerialization writer(&layer);
    writer.SetVersion(kPhysicsRecordVersion);
    EXPECT_EQ(physics.Serialize(writer), 1u);
    ASSERT_TRUE(writer.Flush());
  }
  EXPECT_FALSE(bytes.empty());
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  // The reader is given the same version as the writer, so that both sides agree on the record's
  // layout.
  reader.SetVersion(kPhysicsRecordVersion);
  uint32_t second = 0;
  ASSERT_TRUE(reader.ReadUnsignedInteger(&second));
  // The second value comes first in the record: the first integer read back is 3, not the material
  // index 7.
  EXPECT_EQ(second, 3u);
}

}  // namespace
