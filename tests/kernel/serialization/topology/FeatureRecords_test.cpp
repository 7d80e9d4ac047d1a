// Feature trees in their native records: a feature-based entity holding
// every feature, atom and parameter kind written and read back at the
// versions where the records change; shared features come back as one
// object; older streams turn links into linked items; bad input gives a
// status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "core/QmCountedArrays.h"
#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureAtomDouble.h"
#include "feature/QmFeatureAtomEnum.h"
#include "feature/QmFeatureAtomInt.h"
#include "feature/QmFeatureAtomString.h"
#include "feature/QmFeatureBasic.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureCurve.h"
#include "feature/QmFeatureGroup.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeatureTypeServices.h"
#include "QmSampleBodies.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBrepData.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "representation/QmSphere.h"
#include "serialization/topology/QmFeatureBasedEntityRecord.h"
#include "serialization/topology/QmFeatureRecords.h"
#include "serialization/topology/QmFeatureSerializationContext.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDrawingBlock.h"

namespace id = qm::ident;

namespace {

using gfxtest::Written;

class FeatureRecordTest : public gfxtest::SessionTest {};

// Written bits read back at version 6300 within the feature context of an
// owner of their own.
struct OwnedContextReader {
  explicit OwnedContextReader(const Written& written) : in(written, readData), scope(in.reader, &context) {
    context.m_pOwner = &owner;
  }
  QmDeserializationHelper readData{6300};
  gfxtest::Reader in;
  QmDeserialization& reader = in.reader;
  QmFeatureBasedEntity owner;
  QmFeatureSerializationContext context;
  QmFeatureSerializationContextScope scope;
};

struct Versions {
  uint32_t version;
  uint32_t kernelVersion;
};

std::string Utf8(const QmString& text) {
  std::string out;
  for (const char16_t* p = text; p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
  return out;
}

// What the records keep of a feature at the given versions, as text.
std::string Describe(const QmStep* entity, const Versions& at, int depth = 0);

std::string DescribeParameter(const QmFeatureParameter* p, const Versions& at, int depth) {
  std::ostringstream out;
  if (p == nullptr) return "null";
  switch (p->GetType()) {
    case 1000253: out << "single(" << Describe(static_cast<const QmFeatureParameterSingle*>(p)->m_pEntity.Get(), at, depth) << ")"; break;
    case 1000254: {
      out << "array(";
      const auto& a = static_cast<const QmFeatureParameterArray*>(p)->m_apEntities;
      for (uint32_t i = 0; i < a.GetCount(); ++i) out << Describe(a.GetAt(i), at, depth) << ";";
      out << ")";
      break;
    }
    default: {
      const auto* c = static_cast<const QmFeatureParameterCopy*>(p);
      out << "copy(" << (c->m_pTransformation.Get() != nullptr ? "placed " : "") << DescribeParameter(c->m_pCopiedParameter.Get(), at, depth) << ")";
    }
  }
  return out.str();
}

template <class T>
std::string DescribeValues(const std::optional<std::vector<T>>& values) {
  if (!values.has_value()) return "";
  std::ostringstream out;
  out << " values[";
  for (const T& v : *values) out << v << ",";
  out << "]";
  return out.str();
}

std::string Describe(const QmStep* entity, const Versions& at, int depth) {
  if (entity == nullptr) return "-";
  if (depth > 8) return "...";
  std::ostringstream out;
  const auto& f = static_cast<const QmFeature&>(*entity);
  const uint32_t type = f.GetType();
  out << type;
  const bool coded = type == 1000276 || type == 1000277 || type == 1000279;
  if (coded && at.kernelVersion >= 17139) out << " code " << f.m_uiFeatureTypeCode;
  out << " flags " << int(at.version >= 4015 ? f.m_ucOperandFlags : (f.m_ucOperandFlags & 1));
  out << " '" << Utf8(f.GetName()) << "' names";
  for (const QmString& n : f.m_aNames) out << " " << Utf8(n);
  if (f.m_bHasTypeDefinition) out << " def " << f.m_iTypeDefinitionId;
  if (f.GetPrimitive() != nullptr) out << " primitive " << f.GetPrimitive()->GetType();
  if (type == 1000276 || type == 1000279) {
    const auto& a = static_cast<const QmFeatureAtomInt&>(f);
    out << " = " << a.m_iValue << (at.kernelVersion >= 17139 ? DescribeValues(a.m_aiValues) : "");
  } else if (type == 1000277) {
    const auto& a = static_cast<const QmFeatureAtomDouble&>(f);
    out << " = " << a.m_dValue << (at.kernelVersion >= 17139 ? DescribeValues(a.m_adValues) : "");
  } else if (type == 1000278) {
    const auto& a = static_cast<const QmFeatureAtomString&>(f);
    out << " = " << Utf8(a.m_sValue);
    if (at.kernelVersion >= 17139 && a.m_asValues.m_pData != nullptr) {
      out << " values[";
      for (uint32_t i = 0; i < a.m_asValues.m_uiCount; ++i) out << Utf8(a.m_asValues.m_pData[i]) << ",";
      out << "]";
    }
  }
  out << " {";
  for (const auto& p : f.m_apParameters) out << DescribeParameter(p.Get(), at, depth + 1) << " ";
  out << "}";
  return out.str();
}

// The representative tree: every parameter kind, every atom kind, a group
// with names, a type definition and a primitive, a curve reference, a
// feature held twice, absent array entries, value arrays absent, empty and
// filled, a copy of a parameter with its transformation.
struct Tree {
  QmCstPtr<QmFeatureBasedEntity> entity;
  QmFeatureAtomInt* shared = nullptr;
  QmFeatureGroup* group = nullptr;
};

Tree MakeTree() {
  Tree t;
  t.entity = new QmFeatureBasedEntity;
  t.entity->SetName(QmString(u"tree"));
  auto* point = new QmPoint;
  point->SetName(QmString(u"anchor"));
  t.entity->m_apItems.emplace_back(point);

  t.shared = new QmFeatureAtomInt;
  t.shared->SetName(QmString(u"count"));
  t.shared->m_iValue = 7;
  t.shared->m_uiFeatureTypeCode = 11;
  t.shared->m_aiValues = std::vector<int32_t>{1, -2};

  t.group = new QmFeatureGroup;
  t.group->SetName(QmString(u"hole"));
  t.group->m_ucOperandFlags = 3;
  t.group->m_aNames = {QmString(u"h1"), QmString(u"h2")};
  t.group->m_bHasTypeDefinition = true;
  t.group->m_iTypeDefinitionId = 42;
  auto* sphere = new QmSphere;
  sphere->m_dRadius = 2.5;
  t.group->SetPrimitive(sphere);
  auto* inner = new QmFeatureParameterSingle;
  inner->m_pEntity = t.shared;
  t.group->AddParameter(inner);

  auto* depth = new QmFeatureAtomDouble;
  depth->m_dValue = 2.5;
  depth->m_uiFeatureTypeCode = 12;
  depth->m_adValues = std::vector<double>();
  auto* label = new QmFeatureAtomString;
  label->m_sValue = QmString(u"depth");
  label->m_asValues.m_pData = NewStringBlock(2);
  label->m_asValues.m_uiCapacity = 2;
  label->m_asValues.m_pData[0] = QmString(u"a");
  label->m_asValues.m_pData[1] = QmString(u"b");
  label->m_asValues.m_uiCount = 2;
  auto* mode = new QmFeatureAtomEnum;
  mode->m_iValue = 3;
  mode->m_uiFeatureTypeCode = 13;

  auto* single = new QmFeatureParameterSingle;
  single->m_pEntity = t.group;
  t.entity->AddParameter(single);
  auto* array = new QmFeatureParameterArray;
  array->m_apEntities.Append(t.shared);
  array->m_apEntities.Append(static_cast<QmStep*>(nullptr));
  array->m_apEntities.Append(depth);
  array->m_apEntities.Append(label);
  array->m_apEntities.Append(mode);
  t.entity->AddParameter(array);

  auto* curve = new QmFeatureCurve;
  curve->SetName(QmString(u"edge"));
  auto* copied = new QmFeatureParameterSingle;
  copied->m_pEntity = curve;
  auto* copy = new QmFeatureParameterCopy;
  copy->m_pTransformation = new QmCartesianTransformation3d;
  copy->m_pCopiedParameter = copied;
  t.entity->AddParameter(copy);
  return t;
}

Written WriteEntity(QmFeatureBasedEntity& entity, const Versions& at) {
  QmSerializationHelper writeData(at.version);
  writeData.GetOptions().m_uiKernelVersion = at.kernelVersion;
  return gfxtest::Write(writeData, [&](QmSerialization& w) {
    EXPECT_EQ(QmNativeEntityFactory::Prepare(entity, w), 1u);
    EXPECT_EQ(QmNativeEntityFactory::Write(entity, w), 1u);
    EXPECT_EQ(w.GetFeatureContext(), nullptr) << "the writer's context is taken down";
  });
}

// Type id 1000202, then the entity's content into out.
int ReadEntity(QmDeserialization& r, QmCstPtr<QmFeatureBasedEntity>& out) {
  uint32_t id = 0;
  if (!r.ReadTypeId(&id) || id != 1000202) return 0;
  out = new QmFeatureBasedEntity;
  const int result = QmNativeEntityFactory::ReadContent(*out, r);
  EXPECT_EQ(r.GetFeatureContext(), nullptr) << "the reader's context is put back";
  return result;
}

// A type id, then the feature record of that type into out.
int ReadFeature(QmDeserialization& r, QmCstPtr<QmStep>& out) {
  uint32_t id = 0;
  if (!r.ReadTypeId(&id)) return 0;
  return QmFeatureRecords::ReadFeatureRecord(id, r, out);
}

std::string DescribeEntity(const QmFeatureBasedEntity& e, const Versions& at) {
  std::ostringstream out;
  out << "'" << Utf8(e.GetName()) << "' items " << e.m_apItems.size() << " params";
  for (const auto& p : e.m_apParameters) out << " " << DescribeParameter(p.Get(), at, 0);
  return out.str();
}

const Versions kVersionCases[] = {
    {6300, 23306},  // current
    {6300, 17312}, {6300, 17311}, {6300, 17299}, {6300, 17298}, {6300, 17286}, {6300, 17285},
    {6300, 17139}, {6300, 17138},
    {5077, 5077},  {5076, 5076}, {4015, 4015}, {4014, 4014}, {3101, 3101}, {3100, 3100},
    {3051, 3051},  {3050, 3050},
};

TEST_F(FeatureRecordTest, RepresentativeTreeComesBackAtEveryVersion) {
  for (const Versions& at : kVersionCases) {
    SCOPED_TRACE(testing::Message() << "version " << at.version << " kernel " << at.kernelVersion);
    Tree tree = MakeTree();
    const Written written = WriteEntity(*tree.entity, at);
    QmDeserializationHelper readData(at.version);
    readData.GetOptions().m_uiKernelVersion = at.kernelVersion;
    QmCstPtr<QmFeatureBasedEntity> in;
    ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
    EXPECT_EQ(DescribeEntity(*in, at), DescribeEntity(*tree.entity, at));
    if (getenv("DUMP")) printf("%s\n", DescribeEntity(*in, at).c_str());
    ASSERT_EQ(in->m_apParameters.size(), 3u);
    ASSERT_EQ(in->m_apItems.size(), 1u);
    EXPECT_EQ(Utf8(in->m_apItems[0]->GetName()), "anchor");

    // The atom that the group and the array both hold.
    const auto* single = static_cast<const QmFeatureParameterSingle*>(in->m_apParameters[0].Get());
    const auto* group = static_cast<const QmFeature*>(single->m_pEntity.Get());
    ASSERT_EQ(group->m_apParameters.size(), 1u);
    const auto* inner = static_cast<const QmFeatureParameterSingle*>(group->m_apParameters[0].Get());
    const auto* array = static_cast<const QmFeatureParameterArray*>(in->m_apParameters[1].Get());
    EXPECT_EQ(inner->m_pEntity.Get() == array->m_apEntities.GetAt(0), at.version >= 3051)
        << "one object from 3051, written twice before";
    const auto* count = static_cast<const QmFeatureAtomInt*>(array->m_apEntities.GetAt(0));
    EXPECT_EQ(count->m_aiValues.has_value(), at.kernelVersion >= 17139);
    EXPECT_EQ(count->m_uiFeatureTypeCode, at.kernelVersion >= 17139 ? 11u : 0u);
    ASSERT_NE(group->GetPrimitive(), nullptr);
    EXPECT_EQ(static_cast<const QmSphere*>(group->GetPrimitive())->m_dRadius, 2.5);
    if (at.kernelVersion >= 17139) {
      const auto* depth = static_cast<const QmFeatureAtomDouble*>(array->m_apEntities.GetAt(2));
      ASSERT_TRUE(depth->m_adValues.has_value()) << "an empty value list is not an absent one";
      EXPECT_TRUE(depth->m_adValues->empty());
    }
  }
}

TEST_F(FeatureRecordTest, TypedFeaturesKeepTheirTypeCodeAndContent) {
  // A typed feature whose code names no class the library makes reads as a
  // plain typed feature with its code and content; below kernel version
  // 17139 (no type code) it cannot be made and gives stream error 2.
  for (uint32_t kernelVersion : {17139u, 17138u}) {
    SCOPED_TRACE(kernelVersion);
    QmCstPtr<zrvq::feature::Basic> written(new zrvq::feature::Basic(77));
    written->SetNameW(u"pocket");
    written->m_aNames.push_back(QmString(u"depth"));
    QmSerializationHelper writeData(6300);
    writeData.GetOptions().m_uiKernelVersion = kernelVersion;
    const Written bytes = gfxtest::Write(
        writeData,
        [&](QmSerialization& w) {
          if (kernelVersion >= 17139) {
            EXPECT_EQ(QmNativeEntityFactory::Write(*written, w), 1u);
          } else {
            w.WriteTypeId(1000359);
            w.WriteTypeId(77);
          }
        },
        false);
    QmDeserializationHelper readData(6300);
    readData.GetOptions().m_uiKernelVersion = kernelVersion;
    gfxtest::Reader held(bytes, readData);
    QmCstPtr<QmStep> out;
    uint32_t id = 0;
    ASSERT_TRUE(held.reader.ReadTypeId(&id));
    if (kernelVersion < 17139) {
      EXPECT_EQ(QmFeatureRecords::ReadFeatureRecord(id, held.reader, out), 0);
      EXPECT_EQ(held.reader.GetError(), kQmgStreamNoMemory);
      continue;
    }
    EXPECT_EQ(id, 1000359u);
    ASSERT_NE(QmFeatureRecords::ReadFeatureRecord(id, held.reader, out), 0);
    ASSERT_NE(out.Get(), nullptr);
    EXPECT_EQ(out->GetType(), 1000359u);
    EXPECT_TRUE(out->IsKindOf(qm::ident::TypeOf<qm::ident::QmFeature>()));
    const auto* read = static_cast<const QmFeature*>(out.Get());
    EXPECT_EQ(read->m_uiFeatureTypeCode, 77u);
    EXPECT_EQ(Utf8(read->GetName()), "pocket");
    ASSERT_EQ(read->m_aNames.size(), 1u);
    EXPECT_EQ(Utf8(read->m_aNames[0]), "depth");
  }
}

// Below 4015 a feature names its links through the entity's legacy tables;
// read back, link B becomes a secondary linked item on the first-list
// item, and link A empties the linked items.
TEST_F(FeatureRecordTest, OlderLinksBecomeLinkedItems) {
  const Versions at{4014, 4014};
  Tree tree = MakeTree();
  QmRepresentationItem* anchor = tree.entity->m_apItems[0].Get();
  auto* link = new QmFeatureLinkedItem;
  link->SetTarget(anchor);
  tree.group->AddSecondaryLinkedItem(link);
  auto* primary = new QmFeatureLinkedItem;
  primary->SetTarget(anchor);
  tree.group->AddLinkedItem(primary);
  const Written written = WriteEntity(*tree.entity, at);
  QmDeserializationHelper readData(at.version);
  QmCstPtr<QmFeatureBasedEntity> in;
  ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
  const auto* group = static_cast<const QmFeature*>(
      static_cast<const QmFeatureParameterSingle*>(in->m_apParameters[0].Get())->m_pEntity.Get());
  EXPECT_TRUE(group->m_apLinkedItems.empty());
  ASSERT_EQ(group->m_apSecondaryLinkedItems.size(), 1u);
  const QmPRCAllBase* target = group->m_apSecondaryLinkedItems[0]->GetTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Utf8(target->GetName()), "anchor");
  bool inFirstList = false;
  for (const auto& item : in->m_apItems) inFirstList = inFirstList || item.Get() == target;
  EXPECT_TRUE(inFirstList) << "the linked item names an item of the first list";
}

// From kernel version 17139 linked items are records of their own: one
// naming a feature carries that feature (here a feature of the tree, so a
// shared reference), the reference's value from 17299, a kind from 17312.
// A linked item written on its own, outside any feature-based entity, has
// no table to name a drawing block in: it writes the kind and no index.
TEST_F(FeatureRecordTest, ALinkedItemWrittenWithoutAContextNamesNoTablePosition) {
  QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
  QmFeatureLinkedItem item;
  item.SetTarget(block.Get());
  QmSerializationHelper writeData(6300);
  writeData.GetOptions().m_uiKernelVersion = QmFeatureRecords::kLinkKindKernelVersion;
  const Written written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    ASSERT_EQ(w.GetFeatureContext(), nullptr);
    EXPECT_EQ(QmFeatureRecords::WriteLinkedItem(item, w), 1u);
  });
  QmDeserializationHelper readData(6300);
  readData.GetOptions().m_uiKernelVersion = QmFeatureRecords::kLinkKindKernelVersion;
  QmFeatureLinkedItem back;
  EXPECT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) {
    return static_cast<int>(QmFeatureRecords::ReadLinkedItem(back, r));
  }), 0);
  EXPECT_EQ(back.GetTarget(), nullptr) << "no table gives the block back";
}

TEST_F(FeatureRecordTest, LinkedItemsOnFeaturesKeepTheirTarget) {
  for (uint32_t kernelVersion : {17139u, 17298u, 17299u, 17311u, 17312u, 23306u}) {
    SCOPED_TRACE(kernelVersion);
    const Versions at{6300, kernelVersion};
    Tree tree = MakeTree();
    auto* link = new QmFeatureLinkedItem;
    link->SetTarget(tree.shared);
    link->SetFlags(0x55);
    tree.group->AddLinkedItem(link);
    tree.group->AddSecondaryLinkedItem(new QmFeatureLinkedItem);  // no entity
    const Written written = WriteEntity(*tree.entity, at);
    QmDeserializationHelper readData(at.version);
    readData.GetOptions().m_uiKernelVersion = kernelVersion;
    QmCstPtr<QmFeatureBasedEntity> in;
    ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
    const auto* group = static_cast<const QmFeature*>(
        static_cast<const QmFeatureParameterSingle*>(in->m_apParameters[0].Get())->m_pEntity.Get());
    ASSERT_EQ(group->m_apLinkedItems.size(), 1u);
    ASSERT_EQ(group->m_apSecondaryLinkedItems.size(), 1u);
    EXPECT_EQ(group->m_apSecondaryLinkedItems[0]->GetTarget(), nullptr);
    const auto* inner = static_cast<const QmFeatureParameterSingle*>(group->m_apParameters[0].Get());
    EXPECT_EQ(group->m_apLinkedItems[0]->GetTarget(), inner->m_pEntity.Get()) << "the tree's own atom";
    EXPECT_EQ(group->m_apLinkedItems[0]->GetFlags(), kernelVersion >= 17299 ? 0x55u : 0u);
  }
}

// Below kernel version 17139 a linked item names a representation item
// through the older entries, by position in the enclosing set's items or
// as a record of its own; a B-rep model stands for a reference on its
// body's topology with the entry's indices.
TEST_F(FeatureRecordTest, OlderEntriesNameItemsAndBrepTopology) {
  const Versions at{6300, 17138};
  Tree tree = MakeTree();
  auto* link = new QmFeatureLinkedItem;
  link->SetTarget(tree.entity->m_apItems[0].Get());
  tree.group->AddLinkedItem(link);
  const Written written = WriteEntity(*tree.entity, at);
  QmDeserializationHelper readData(at.version);
  readData.GetOptions().m_uiKernelVersion = at.kernelVersion;
  QmCstPtr<QmFeatureBasedEntity> in;
  ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
  const auto* group = static_cast<const QmFeature*>(
      static_cast<const QmFeatureParameterSingle*>(in->m_apParameters[0].Get())->m_pEntity.Get());
  ASSERT_EQ(group->m_apLinkedItems.size(), 1u);
  const QmPRCAllBase* point = group->m_apLinkedItems[0]->GetTarget();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(Utf8(point->GetName()), "anchor");

  // A feature whose one linked item is a topology entry on the model that
  // the enclosing set holds at position 0.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmBrepModel* model = nullptr;
  ASSERT_EQ(QmBrepModel::Create(cube.Get(), 0, model), 0u);
  QmCstPtr<QmSet> set(new QmSet);
  set->m_aItems.Append(model);
  QmSerializationHelper writeData(at.version);
  writeData.GetOptions().m_uiKernelVersion = at.kernelVersion;
  const Written entry = gfxtest::Write(writeData, [](QmSerialization& w) {
    QmFeature plain;
    w.WriteBoolean(false);  // not a shared reference
    QmNativeBaseContent::WriteStep(plain, w);
    w.WriteCharacter(1);
    w.WriteInteger(0);  // names
    w.WriteInteger(0);  // its index
    w.WriteInteger(0);  // parameters
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(1);  // one linked item
    w.WriteBoolean(true);       // a topology entry
    w.WriteUnsignedInteger(2);
    w.WriteUnsignedInteger(4);
    w.WriteUnsignedInteger(5);
    w.WriteInteger(0);          // the set's first item
    w.WriteUnsignedInteger(0);  // no secondary linked item
  });
  QmDeserializationHelper entryData(at.version);
  entryData.GetOptions().m_uiKernelVersion = at.kernelVersion;
  QmCstPtr<QmStep> feature;
  ASSERT_NE(gfxtest::Read(entry, entryData,
                          [&](QmDeserialization& r) {
                            QmFeatureBasedEntity owner;
                            QmFeatureSerializationContext context;
                            context.m_pOwner = &owner;
                            context.m_pEnclosingSet = set.Get();
                            QmFeatureSerializationContextScope scope(r, &context);
                            return QmFeatureRecords::ReadFeatureRecord(1000251, r, feature);
                          }),
            0);
  const auto& read = static_cast<const QmFeature&>(*feature);
  ASSERT_EQ(read.m_apLinkedItems.size(), 1u);
  const QmPRCAllBase* topology = read.m_apLinkedItems[0]->GetTarget();
  ASSERT_NE(topology, nullptr);
  ASSERT_TRUE(topology->IsKindOf(1000077));
  const auto* reference = static_cast<const QmReferenceOnTopoItem*>(topology);
  EXPECT_EQ(reference->m_pBody.Get(), model->GetBrepData());
  ASSERT_EQ(reference->m_aIndexes.GetCount(), 2u);
  EXPECT_EQ(reference->m_aIndexes[0], 4u);
  EXPECT_EQ(reference->m_aIndexes[1], 5u);
}

// A linked item on a topology reference writes the reference whole as its
// target, then the index count and the indices after the first: read back,
// the item's target holds every index, whatever reference it held before.
TEST_F(FeatureRecordTest, TopologyLinksCarryTheirIndicesAfterTheFirst) {
  struct Case {
    std::vector<uint32_t> written;
    std::vector<uint32_t> held;
  };
  const Case cases[] = {
      {{4}, {9}},
      {{4, 5, 6}, {9}},
      {{4, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.size());
    QmCstPtr<QmReferenceOnTopoItem> source(new QmReferenceOnTopoItem);
    for (uint32_t v : c.written) source->m_aIndexes.Append(v);
    QmFeatureLinkedItem item;
    item.SetTarget(source.Get());
    QmSerializationHelper writeData(23306);
    const Written written = gfxtest::Write(writeData, [&](QmSerialization& w) {
      EXPECT_EQ(QmFeatureRecords::WriteLinkedItem(item, w), 1u);
    });
    QmCstPtr<QmReferenceOnTopoItem> target(new QmReferenceOnTopoItem);
    for (uint32_t v : c.held) target->m_aIndexes.Append(v);
    QmFeatureLinkedItem in;
    in.SetTarget(target.Get());
    QmDeserializationHelper readData(23306);
    ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return QmFeatureRecords::ReadLinkedItem(in, r); }),
              0);
    auto* back = dynamic_cast<QmReferenceOnTopoItem*>(in.GetTarget());
    ASSERT_NE(back, nullptr);
    std::vector<uint32_t> got;
    for (uint32_t i = 0; i < back->m_aIndexes.GetCount(); ++i) got.push_back(back->m_aIndexes[i]);
    EXPECT_EQ(got, c.written);
  }
}

// A feature linked to itself is written once (the link is a shared
// reference) and the pre-pass ends; read back, a feature that names itself
// would hold itself and is refused.
TEST_F(FeatureRecordTest, AFeatureLinkedToItselfIsWrittenOnceAndRefusedOnRead) {
  const Versions at{6300, 23306};
  Tree tree = MakeTree();
  auto* link = new QmFeatureLinkedItem;
  link->SetTarget(tree.group);
  tree.group->AddLinkedItem(link);
  const Written written = WriteEntity(*tree.entity, at);
  QmDeserializationHelper readData(at.version);
  gfxtest::Reader held(written, readData);
  QmCstPtr<QmFeatureBasedEntity> in;
  EXPECT_EQ(ReadEntity(held.reader, in), 0);
  EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
  tree.group->m_apLinkedItems.clear();  // the cycle goes before the tree
}

TEST_F(FeatureRecordTest, BadRecordsGiveAStatus) {
  // Parameter records of other classes, a shared reference to a feature
  // never read, counts past the stream.
  struct Case {
    const char* name;
    std::function<void(QmSerialization&)> write;
  };
  const Case cases[] = {
      {"no parameter", [](QmSerialization& w) { w.WriteTypeId(0); }},
      {"the base parameter", [](QmSerialization& w) { w.WriteTypeId(1000252); }},
      {"a feature instead of a parameter", [](QmSerialization& w) { w.WriteTypeId(1000251); }},
      {"a feature holding itself",
       [](QmSerialization& w) {
         QmFeature plain;
         w.WriteTypeId(1000253);
         w.WriteBoolean(true);
         w.WriteTypeId(1000251);
         w.WriteBoolean(false);
         QmNativeBaseContent::WriteStep(plain, w);
         w.WriteCharacter(1);
         w.WriteInteger(0);  // names
         w.WriteInteger(0);  // its index
         w.WriteInteger(1);  // one parameter: a shared reference to itself
         w.WriteTypeId(1000253);
         w.WriteBoolean(true);
         w.WriteTypeId(1000251);
         w.WriteBoolean(true);
         w.WriteInteger(0);
         w.WriteBoolean(false);  // primitive
         w.WriteBoolean(false);  // type definition
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(0);
       }},
      {"a huge array", [](QmSerialization& w) {
         w.WriteTypeId(1000254);
         w.WriteUnsignedInteger(0xFFFFFFF0u);
       }},
      {"a copy naming a parameter past the table", [](QmSerialization& w) {
         w.WriteTypeId(1000255);
         w.WriteBoolean(false);
         w.WriteBoolean(true);
         w.WriteBoolean(false);
         w.WriteInteger(3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmSerializationHelper writeData(6300);
    const Written written = gfxtest::Write(writeData, c.write, false);
    OwnedContextReader held(written);
    QmCstPtr<QmFeatureParameter> out;
    EXPECT_EQ(QmFeatureRecords::ReadFeatureParameter(held.reader, out), 0);
    EXPECT_NE(held.reader.GetError(), 0u);
  }

  // A shared reference naming no feature read so far gives a parameter
  // without entity.
  {
    QmSerializationHelper writeData(6300);
    const Written written = gfxtest::Write(
        writeData,
        [](QmSerialization& w) {
          w.WriteTypeId(1000253);
          w.WriteBoolean(true);
          w.WriteTypeId(1000251);
          w.WriteBoolean(true);
          w.WriteInteger(5);
        },
        false);
    OwnedContextReader held(written);
    QmCstPtr<QmFeatureParameter> out;
    ASSERT_EQ(QmFeatureRecords::ReadFeatureParameter(held.reader, out), 1);
    auto* single = dynamic_cast<QmFeatureParameterSingle*>(out.Get());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->m_pEntity.Get(), nullptr);
  }

  // Copies of copies nested far beyond any real tree are refused before
  // the stack runs out.
  {
    QmSerializationHelper writeData(6300);
    const Written written = gfxtest::Write(
        writeData,
        [](QmSerialization& w) {
          for (int i = 0; i < 200000; ++i) {
            w.WriteTypeId(1000255);
            w.WriteBoolean(false);  // no transformation
            w.WriteBoolean(true);   // a copied parameter
            w.WriteBoolean(true);   // written here
          }
        },
        false);
    OwnedContextReader held(written);
    QmCstPtr<QmFeatureParameter> out;
    EXPECT_EQ(QmFeatureRecords::ReadFeatureParameter(held.reader, out), 0);
    EXPECT_EQ(held.reader.GetError(), kQmgStreamCorrupt);
  }

  // Every truncation of a whole entity fails.
  const Versions at{6300, 23306};
  Tree tree = MakeTree();
  const Written written = WriteEntity(*tree.entity, at);
  EXPECT_EQ(gfxtest::AcceptedPrefixes(written, at.version,
                                      [&](QmDeserialization& r) {
                                        r.GetFileReadData()->GetOptions().m_uiKernelVersion = at.kernelVersion;
                                        QmCstPtr<QmFeatureBasedEntity> in;
                                        return ReadEntity(r, in);
                                      }),
            0);
}

// Written standalone (no feature-based entity), a feature uses the unshared
// layout: the features of its parameters follow as operand records and
// read back as single parameters.
// Older streams may hold the primitive as a plain native record instead of
// an operand record: a representation item becomes the item of a CSG
// primitive (a copy of it), an operand the primitive itself.
TEST_F(FeatureRecordTest, OlderPrimitiveRecordsOfItemsBecomeCsgPrimitives) {
  QmPoint point(static_cast<double*>(std::malloc(3 * sizeof(double))));
  point.m_pCoordinates[0] = 1.5;
  point.m_pCoordinates[1] = -2.0;
  point.m_pCoordinates[2] = 0.25;
  QmSphere sphere;
  sphere.m_dRadius = 3.5;
  for (const uint32_t v : {5077u, 4015u, 3100u}) {
    for (QmStep* entity : {static_cast<QmStep*>(&point), static_cast<QmStep*>(&sphere)}) {
      SCOPED_TRACE(std::to_string(v) + (entity == &point ? " point" : " sphere"));
      QmSerializationHelper writeData(v);
      writeData.GetOptions().m_uiKernelVersion = v;
      const Written written = gfxtest::Write(writeData, [&](QmSerialization& w) {
        // A plain feature in the layout outside a feature-based entity.
        QmFeature plain;
        w.WriteTypeId(1000251);
        QmNativeBaseContent::WriteStep(plain, w);
        w.WriteCharacter(1);
        if (v < QmFeatureRecords::kLinkedItemsVersion) {
          w.WriteUnsignedInteger(0);
          w.WriteBoolean(false);
          if (v < QmFeatureRecords::kSecondTransformationVersion) w.WriteBoolean(false);
        }
        w.WriteInteger(0);      // names
        w.WriteBoolean(false);  // secondary link
        w.WriteInteger(0);      // sub-features
        w.WriteBoolean(true);   // a primitive ...
        w.WriteBit(false);      // ... as a plain record
        EXPECT_EQ(QmNativeEntityFactory::Write(*entity, w), 1u);
        w.WriteBoolean(false);  // type definition
        w.WriteBoolean(false);  // link
      });
      QmDeserializationHelper readData(v);
      readData.GetOptions().m_uiKernelVersion = v;
      QmCstPtr<QmStep> in;
      ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadFeature(r, in); }), 0);
      ASSERT_TRUE(in);
      const QmBooleanOperand* primitive = static_cast<QmFeature&>(*in).GetPrimitive();
      ASSERT_NE(primitive, nullptr) << "the primitive is kept";
      if (entity == &sphere) {
        ASSERT_TRUE(primitive->IsKindOf(id::TypeOf<id::QmSphere>()));
        EXPECT_EQ(static_cast<const QmSphere*>(primitive)->m_dRadius, 3.5);
        continue;
      }
      ASSERT_TRUE(primitive->IsKindOf(id::TypeOf<id::QmCsgPrimitive>()));
      const QmRepresentationItem* item = static_cast<const QmCsgPrimitive*>(primitive)->GetItem();
      ASSERT_NE(item, nullptr);
      ASSERT_TRUE(item->IsKindOf(id::TypeOf<id::QmPoint>()));
      const double* xyz = static_cast<const QmPoint*>(item)->m_pCoordinates;
      ASSERT_NE(xyz, nullptr);
      EXPECT_EQ(xyz[0], 1.5);
      EXPECT_EQ(xyz[1], -2.0);
      EXPECT_EQ(xyz[2], 0.25);
    }
  }
}

// SetPrimitiveFromEntity: null removes the primitive; an operand is copied;
// an entity that is neither an operand nor an item changes nothing.
TEST_F(FeatureRecordTest, PrimitiveFromEntityCopiesOperandsAndItems) {
  QmFeature feature;
  QmSphere sphere;
  sphere.m_dRadius = 1.25;
  EXPECT_EQ(feature.SetPrimitiveFromEntity(&sphere), 1u);
  ASSERT_NE(feature.GetPrimitive(), nullptr);
  EXPECT_NE(feature.GetPrimitive(), &sphere) << "a copy";
  EXPECT_EQ(static_cast<const QmSphere*>(feature.GetPrimitive())->m_dRadius, 1.25);
  QmFeatureBasedEntity other;
  EXPECT_EQ(feature.SetPrimitiveFromEntity(&other), 0u);
  EXPECT_NE(feature.GetPrimitive(), nullptr) << "unchanged";
  EXPECT_EQ(feature.SetPrimitiveFromEntity(nullptr), 1u);
  EXPECT_EQ(feature.GetPrimitive(), nullptr);
}

TEST_F(FeatureRecordTest, FeaturesOutsideAnEntityUseTheUnsharedLayout) {
  Tree tree = MakeTree();
  QmSerializationHelper writeData(23306);
  const Written written = gfxtest::Write(writeData, [&](QmSerialization& w) {
    EXPECT_EQ(QmNativeEntityFactory::Write(*tree.group, w), 1u);
  });
  QmDeserializationHelper readData(23306);
  QmCstPtr<QmStep> in;
  ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadFeature(r, in); }), 0);
  const Versions at{23306, 23306};
  EXPECT_EQ(Describe(in.Get(), at), Describe(tree.group, at));
}

TEST_F(FeatureRecordTest, ASharedChainIsPreparedWrittenAndReadOnceForEachFeature) {
  // 41 features, each holding the next one twice: 2^40 paths.
  std::vector<QmCstPtr<QmFeature>> chain;
  for (int i = 0; i < 41; ++i) chain.emplace_back(new QmFeature);
  for (int i = 0; i + 1 < 41; ++i) {
    QmFeature* const next[2] = {chain[i + 1].Get(), chain[i + 1].Get()};
    chain[i]->AddParameter(new QmFeatureParameterArray(next, 2, 0));
  }
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  auto* root = new QmFeatureParameterSingle;
  root->m_pEntity = chain[0].Get();
  entity->AddParameter(root);
  const Versions at{6300, 23306};
  const Written written = WriteEntity(*entity, at);
  QmDeserializationHelper readData(at.version);
  readData.GetOptions().m_uiKernelVersion = at.kernelVersion;
  QmCstPtr<QmFeatureBasedEntity> in;
  ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
  ASSERT_EQ(in->GetRootFeatures().size(), 1u);
  QmFeature* f = in->GetRootFeatures()[0];
  for (int level = 0; level + 1 < 41; ++level) {
    const std::vector<QmFeature*> children = f->GetChildFeatures();
    ASSERT_EQ(children.size(), 2u) << level;
    ASSERT_EQ(children[0], children[1]) << "one object, level " << level;
    f = children[0];
  }
  EXPECT_TRUE(f->GetChildFeatures().empty());
  QmExtractedItems out;
  QmFeatureExtractParameters request;
  request.m_pResults = &out;
  EXPECT_EQ(in->GetRootFeatures()[0]->ExtractParameters(request), 0u);
  EXPECT_EQ(in->CheckEntityItemLinks(), 0u);

  // Without numbering each path writes the features again: the write
  // fails instead of doubling the record at each level.
  QmSerializationHelper writeData(3050);
  writeData.GetOptions().m_uiKernelVersion = 3050;
  for (const int top : {38, 0}) {
    uint32_t wrote = 9;
    gfxtest::Write(writeData, [&](QmSerialization& w) { wrote = QmFeatureRecords::WriteFeature(*chain[top], w); },
                   top == 38);
    EXPECT_EQ(wrote, top == 38 ? 1u : 0u) << "from level " << top;
  }
}

TEST_F(FeatureRecordTest, LinksToTheEntitysItemAndLinkedEntityComeBackOnThem) {
  for (uint32_t kernelVersion : {QmFeatureRecords::kLinkKindKernelVersion, 23306u}) {
    SCOPED_TRACE(kernelVersion);
    QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
    QmCstPtr<QmPoint> item(new QmPoint), linked(new QmPoint);
    item->SetName(QmString(u"item"));
    linked->SetName(QmString(u"linked"));
    entity->AddRepresentationItem(item.Get());
    entity->AddLinkedEntity(linked.Get());
    QmCstPtr<QmFeature> root(new QmFeature);
    root->AddEntityItemLink(new QmFeatureLinkedItem(item.Get(), nullptr));
    root->AddLinkedItem(new QmFeatureLinkedItem(linked.Get(), nullptr));
    auto* single = new QmFeatureParameterSingle;
    single->m_pEntity = root.Get();
    entity->AddParameter(single);
    const Versions at{6300, kernelVersion};
    const Written written = WriteEntity(*entity, at);
    QmDeserializationHelper readData(at.version);
    readData.GetOptions().m_uiKernelVersion = at.kernelVersion;
    QmCstPtr<QmFeatureBasedEntity> in;
    ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
    ASSERT_EQ(in->m_apItems.size(), 1u);
    ASSERT_EQ(in->m_apSecondItems.size(), 1u);
    EXPECT_EQ(Utf8(in->m_apItems[0]->GetName()), "item");
    EXPECT_EQ(Utf8(in->m_apSecondItems[0]->GetName()), "linked");
    const QmFeature* back = in->GetRootFeatures().at(0);
    EXPECT_EQ(back->GetEntityItemLinkEntity(0), in->m_apItems[0].Get());
    EXPECT_EQ(back->GetLinkedEntity(0), in->m_apSecondItems[0].Get());
    EXPECT_EQ(in->CheckEntityItemLinks(), 0u);
  }
}

}  // namespace
