// Unique node names of entities across file structures, and their
// resolution.
#include <gtest/gtest.h>

#include <string>

#include "core/QmCstPtr.h"
#include "model/QmFileStructure.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmPolyBrepModel.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/stream/QmNodeName.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSmallSerialization.h"

namespace {

// A QmString whose text pointer is null gives an empty string, so null and empty texts compare
// equal in this file.
std::u16string Text(const QmString& text) { return text.GetText() != nullptr ? text.GetText() : u""; }

// Entities of one file structure, registered with the write data and
// entered in the read data under the same identifiers.
struct Model {
  QmCstPtr<QmFileStructure> writeStructure{new QmFileStructure};
  QmCstPtr<QmFileStructure> readStructure{new QmFileStructure};
  QmPRCFileWriteData write;
  QmPRCFileReadData read;
  QmCstPtr<QmProductOccurrence> named{new QmProductOccurrence};
  QmCstPtr<QmProductOccurrence> unnamed{new QmProductOccurrence};
  QmCstPtr<QmProductOccurrence> other{new QmProductOccurrence};
  QmCstPtr<QmPolyBrepModel> item{new QmPolyBrepModel};
  // Left out of Entities(), so it is neither registered with the write data nor entered in the
  // read data. The failing cases depend on that; adding it to Entities() would make them lose
  // their point.
  QmCstPtr<QmPolyBrepModel> unregistered{new QmPolyBrepModel};

  Model() {
    // Both sides get this one identifier. It is part of each key text, so a name built from the
    // write data can only equal one built from the read data if the two agree here.
    const QmPRCIdentifier id(0x11, 0x2222, 0x333333, 0x44444444);
    write.GetFileStructureInfo().SetFileStructure(writeStructure.Get(), 0);
    write.GetFileStructureInfo().SetIdentifier(id);
    write.MakeNestedWriteData();
    read.GetFileStructureInfo().SetFileStructure(readStructure.Get(), 0);
    read.GetFileStructureInfo().SetIdentifier(id);
    read.MakeNestedReadData();
    // The one entity that gets a name here. The names expected for the others therefore start with
    // "node" instead of their own text.
    named->SetName(QmString(u"wheel"));
    // The order matters: RegisterEntity hands out the number, SetPRCUniqueId stores it on the
    // entity, and only then is the entity entered in the read data, so that both sides know it
    // under the same number.
    for (QmPRCAllBase* e : Entities()) {
      const uint32_t assigned = write.RegisterEntity(e);
      SetPRCUniqueId(e, assigned);
      read.EnterReadEntity(e);
    }
  }
  // Raw pointers without ownership; the QmCstPtr members of the Model keep the entities alive, so
  // the list must not outlive it.
  std::vector<QmPRCAllBase*> Entities() { return {named.Get(), unnamed.Get(), other.Get(), item.Get()}; }
};

// Builds the expected identifier text apart from QmNodeName, from a key of six words: the four
// words of the structure identifier, the entity's type and its unique id. For an entity of Model's
// structure the key begins 0x11, 0x2222, 0x333333, 0x44444444.
std::u16string IdText(QmPRCAllBase* entity, const QmPRCIdentifier& structure) {
  const uint32_t key[6] = {structure.m_auiWords[0], structure.m_auiWords[1], structure.m_auiWords[2],
                           structure.m_auiWords[3], entity->GetPRCType(), GetPRCUniqueId(entity, 0)};
  QmString text;
  // Text copies the characters into a std::u16string, so the result does not depend on the local
  // QmString.
  return Text(MakeIdentifierKeyText(key, text));
}

}  // namespace

TEST(NodeName, NamesOnTheWriteSide) {
  Model m;
  const QmPRCIdentifier id = m.write.GetFileStructureInfo().GetIdentifier();
  const std::u16string named = IdText(m.named.Get(), id), unnamed = IdText(m.unnamed.Get(), id),
                       other = IdText(m.other.Get(), id), item = IdText(m.item.Get(), id);
  struct Case {
    QmPRCAllBase* entity;
    QmPRCAllBase* second;
    bool separator;
    std::u16string expected;
  };
  // The expected pattern is the entity's name or "node", a dot, the entity's identifier text and
  // then the second entity's, with "-" between the two when the separator is asked for. For wheel
  // and other with the separator that is "wheel." + named + "-" + other.
  const Case cases[] = {
      {m.named.Get(), nullptr, false, u"wheel." + named},
      {m.item.Get(), nullptr, false, u"node." + item},
      // An unnamed occurrence repeats its identifier text, unless a named
      // second entity follows.
      {m.unnamed.Get(), nullptr, false, u"node." + unnamed + unnamed},
      {m.unnamed.Get(), m.other.Get(), true, u"node." + unnamed + unnamed + u"-" + other},
      {m.unnamed.Get(), m.named.Get(), false, u"node." + unnamed + named},
      {m.named.Get(), m.other.Get(), true, u"wheel." + named + u"-" + other},
  };
  for (const Case& c : cases) {
    QmString out;
    ASSERT_EQ(QmNodeName::Build(c.entity, c.second, m.write, out, c.separator), 0);
    EXPECT_EQ(Text(out), c.expected);
  }
  // The text set here must survive the three failing calls below: an unregistered first entity, an
  // unregistered second one and a null entity each return -1 and leave the output as it was.
  QmString out(u"kept");
  EXPECT_EQ(QmNodeName::Build(m.unregistered.Get(), nullptr, m.write, out, false), -1);
  EXPECT_EQ(QmNodeName::Build(m.named.Get(), m.unregistered.Get(), m.write, out, false), -1);
  EXPECT_EQ(QmNodeName::Build(nullptr, nullptr, m.write, out, false), -1);
  EXPECT_EQ(Text(out), u"kept");
}

TEST(NodeName, NamesRoundTripThroughTheReadData) {
  Model m;
  struct Case {
    QmPRCAllBase* entity;
    QmProductOccurrence* second;
  };
  // The unnamed occurrence without a second entity is the delicate case: its name holds its own
  // identifier text twice, yet Resolve has to give back a null second entity and not the
  // occurrence itself. The item, which is no product occurrence, appears only as a first entity.
  const Case cases[] = {
      {m.named.Get(), nullptr},       {m.item.Get(), nullptr},         {m.unnamed.Get(), nullptr},
      {m.unnamed.Get(), m.other.Get()}, {m.unnamed.Get(), m.named.Get()}, {m.item.Get(), m.unnamed.Get()},
  };
  for (const Case& c : cases) {
    // The pointer difference is the index of the case in the array, which a failure message then
    // shows.
    SCOPED_TRACE(&c - cases);
    QmString name;
    ASSERT_EQ(QmNodeName::BuildFromReadData(c.entity, c.second, m.read, name), 0);
    // The write side with the same identifiers gives the same name.
    QmString written;
    ASSERT_EQ(QmNodeName::Build(c.entity, c.second, m.write, written, false), 0);
    EXPECT_EQ(Text(written), Text(name));
    QmPRCAllBase* entity = nullptr;
    QmProductOccurrence* second = nullptr;
    // Resolve returns 0 on success and hands out the registered objects themselves, so the checks
    // below compare addresses and not contents.
    ASSERT_EQ(QmNodeName::Resolve(entity, second, m.read, name), 0);
    EXPECT_EQ(entity, c.entity);
    EXPECT_EQ(second, c.second);
    // With the separator of the write side as well.
    ASSERT_EQ(QmNodeName::Build(c.entity, c.second, m.write, written, true), 0);
    ASSERT_EQ(QmNodeName::Resolve(entity, second, m.read, written), 0);
    EXPECT_EQ(entity, c.entity);
    EXPECT_EQ(second, c.second);
  }
  QmString name;
  // As on the write side, an entity that was never entered makes the call return -1, whether it
  // comes first or second.
  EXPECT_EQ(QmNodeName::BuildFromReadData(m.unregistered.Get(), nullptr, m.read, name), -1);
  EXPECT_EQ(QmNodeName::BuildFromReadData(m.named.Get(), m.unregistered.Get(), m.read, name), -1);
}

TEST(NodeName, NamesThatDoNotResolve) {
  Model m;
  const QmPRCIdentifier id = m.read.GetFileStructureInfo().GetIdentifier();
  const std::u16string named = IdText(m.named.Get(), id), item = IdText(m.item.Get(), id);
  const QmPRCIdentifier elsewhere(9, 9, 9, 9);
  // Each text breaks one part of the pattern: no dot, nothing after the dot, digits that are not
  // hexadecimal, a separator with no second identifier, one digit too many, two digits too few, a
  // structure identifier the read data does not hold, and an entity that was never entered.
  const std::u16string cases[] = {
      u"",
      u"wheel",
      u"wheel.",
      u"wheel.zz",
      u"wheel." + named + u"-",
      u"wheel." + named + u"1",
      u"wheel." + named.substr(0, named.size() - 2),
      u"wheel." + IdText(m.named.Get(), elsewhere),
      u"wheel." + IdText(m.unregistered.Get(), id),
      // A second part must name a product occurrence.
      u"wheel." + named + item,
      u"wheel." + named + u"-" + item,
  };
  for (const std::u16string& c : cases) {
    SCOPED_TRACE(c.size());
    // Both outputs start out non-null, so the null checks below prove that a failing Resolve
    // clears them and does not merely leave them alone.
    QmPRCAllBase* entity = m.item.Get();
    QmProductOccurrence* second = m.other.Get();
    EXPECT_EQ(QmNodeName::Resolve(entity, second, m.read, QmString(c.c_str())), -1);
    EXPECT_EQ(entity, nullptr);
    EXPECT_EQ(second, nullptr);
  }
  // Upper-case digits name the same entity.
  std::u16string upper = named;
  // Only the letters a to f are changed; the digits 0 to 9 have no case.
  for (char16_t& ch : upper)
    if (ch >= u'a' && ch <= u'f') ch = static_cast<char16_t>(ch - u'a' + u'A');
  QmPRCAllBase* entity = nullptr;
  QmProductOccurrence* second = nullptr;
  // The entity is named wheel, yet "a.b." in front of its identifier resolves to it. The text
  // before the identifier is not matched against the entity's name, and it may contain a dot
  // itself.
  EXPECT_EQ(QmNodeName::Resolve(entity, second, m.read, QmString((u"a.b." + upper).c_str())), 0);
  EXPECT_EQ(entity, m.named.Get());
}

// An entity of another file structure of the file is named with that
// structure's identifier and found there again.
TEST(NodeName, EntityOfAnotherFileStructure) {
  Model m;
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  const QmPRCIdentifier id(5, 6, 7, 8);
  QmDeserializationHelper* child = m.read.MakeFileStructureReadData();
  child->GetFileStructureInfo().SetFileStructure(structure.Get(), 0);
  child->GetFileStructureInfo().SetIdentifier(id);
  // Names are built and resolved through m.read, so the identifier of the other structure goes
  // into that object's table as well as onto the child.
  m.read.GetIdentifierTable().Insert(id, 0);
  child->MakeNestedReadData();
  QmCstPtr<QmProductOccurrence> far(new QmProductOccurrence);
  far->SetName(QmString(u"far"));
  // No write data registers this entity, so its unique id is set by hand, again before it is
  // entered.
  SetPRCUniqueId(far.Get(), 3);
  ASSERT_EQ(child->EnterReadEntity(far.Get()), 1);

  QmString name;
  // Each identifier text carries the structure of its own entity: the item's part starts from
  // Model's identifier, the part of far from 5, 6, 7, 8.
  ASSERT_EQ(QmNodeName::BuildFromReadData(m.item.Get(), far.Get(), m.read, name), 0);
  EXPECT_EQ(Text(name), u"node." + IdText(m.item.Get(), m.read.GetFileStructureInfo().GetIdentifier()) +
                            IdText(far.Get(), id));
  QmPRCAllBase* entity = nullptr;
  QmProductOccurrence* second = nullptr;
  ASSERT_EQ(QmNodeName::Resolve(entity, second, m.read, name), 0);
  EXPECT_EQ(entity, m.item.Get());
  EXPECT_EQ(second, far.Get());
  // The same entity in first place: it has a name, so its identifier text appears once and is not
  // repeated.
  ASSERT_EQ(QmNodeName::BuildFromReadData(far.Get(), nullptr, m.read, name), 0);
  EXPECT_EQ(Text(name), u"far." + IdText(far.Get(), id));
  ASSERT_EQ(QmNodeName::Resolve(entity, second, m.read, name), 0);
  EXPECT_EQ(entity, far.Get());
}
