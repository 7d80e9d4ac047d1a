// The tree of a PRC file structure: the order of its occurrence list (each
// occurrence after its prototype, sons and external data), the compression
// parameters of its part definitions (unit and largest accumulated scale)
// that the bodies of a part are registered with, the feature-based
// entities that parts of older kernels carry in their sets, and the
// product tessellation of the parts once a file structure is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ProductTessellationDouble.h"
#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "core/QmGraphics.h"
#include "feature/QmFeatureBasedEntity.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductTessellationServices.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "representation/QmSetExtraData.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCTreeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "topology/QmBrepData.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

QmCartesianTransformation3d* Placement(double scale, double x = 0.0) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, 0.0, 0.0);
  return new QmCartesianTransformation3d(placement, false, scale);
}

QmProductInformationGeneric* InformationInUnit(double unit) {
  auto* information = new QmProductInformationGeneric;
  information->SetUnit(unit);
  return information;
}

QmCstPtr<QmProductOccurrence> NewOccurrence(const char16_t* name) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  o->SetNameW(name);
  return o;
}

// Every occurrence of the list after its prototype, external data and
// sons when the list holds them.
void ExpectLinkedBeforeUsers(const QmPRCTreeRecords& tree) {
  for (std::size_t i = 0; i < tree.m_aOccurrences.size(); ++i) {
    const QmProductOccurrence* o = tree.m_aOccurrences[i].Get();
    SCOPED_TRACE(prctest::Utf8(o->GetName()));
    std::vector<const QmProductOccurrence*> linked{o->GetPrototype(), o->GetExternalData()};
    for (uint32_t s = 0; s < o->GetChildren().GetCount(); ++s) linked.push_back(o->GetChildren().GetAt(s));
    for (const QmProductOccurrence* l : linked) {
      if (l == nullptr) continue;
      const int32_t at = tree.FindOccurrence(l);
      ASSERT_GE(at, 0);
      EXPECT_LT(static_cast<std::size_t>(at), i);
    }
  }
}

std::vector<std::string> Names(const QmPRCTreeRecords& tree) {
  std::vector<std::string> names;
  for (const auto& o : tree.m_aOccurrences) names.push_back(prctest::Utf8(o->GetName()));
  return names;
}

}  // namespace

// Root R (scale 2) with sons S1 (scale 2.5) and S2 using part P, and S3
// whose prototype Q (scale 3, in inches, part Q-part) is also a root of the
// tree; X is the external data of S2.
TEST(PrcTreeRecords, SonsPrototypesAndExternalDataComeBeforeTheirUsers) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition), prototypePart(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> r = NewOccurrence(u"R"), s1 = NewOccurrence(u"S1"), s2 = NewOccurrence(u"S2"),
                                s3 = NewOccurrence(u"S3"), q = NewOccurrence(u"Q"), x = NewOccurrence(u"X");
  r->SetLocation(Placement(2.0));
  s1->SetLocation(Placement(2.5));
  s1->SetPartDefinition(part.Get());
  s2->SetPartDefinition(part.Get());
  s2->SetExternalData(x.Get());
  q->SetLocation(Placement(3.0));
  q->SetProductInformation(InformationInUnit(25.4));
  q->SetPartDefinition(prototypePart.Get());
  s3->SetPrototype(q.Get());
  r->AddChild(s1.Get());
  r->AddChild(s2.Get());
  r->AddChild(s3.Get());

  QmPRCTreeRecords tree;
  std::vector<uint32_t> roots;
  const QmCstPtr<QmProductOccurrence> list[] = {r, q};
  tree.Collect(list, 2, roots);
  EXPECT_EQ(Names(tree), (std::vector<std::string>{"S1", "X", "S2", "Q", "S3", "R"}));
  ExpectLinkedBeforeUsers(tree);
  EXPECT_EQ(roots, (std::vector<uint32_t>{5, 3})) << "the root met first as a prototype keeps that place";

  ASSERT_EQ(tree.m_aParts.size(), 2u);
  ASSERT_EQ(tree.m_aPartCompression.size(), 2u);
  const QmCompressionParameters* p = tree.FindPartCompression(part.Get());
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->m_dScale, 5.0) << "the larger of 2 x 2.5 and 2";
  EXPECT_DOUBLE_EQ(p->m_dUnit, 1.0);
  EXPECT_DOUBLE_EQ(p->m_dCurrentScale, 1.0);
  const QmCompressionParameters* pq = tree.FindPartCompression(prototypePart.Get());
  ASSERT_NE(pq, nullptr);
  EXPECT_DOUBLE_EQ(pq->m_dScale, 6.0) << "under R (2) as S3's prototype (3); alone as a root it is 3";
  EXPECT_DOUBLE_EQ(pq->m_dUnit, 25.4);
  EXPECT_EQ(tree.FindPartCompression(nullptr), nullptr);

  s3->SetPrototype(nullptr);
  s2->SetExternalData(nullptr);
}

// A prototype chain that comes back to itself and a son list that names
// an ancestor end with each occurrence listed once.
TEST(PrcTreeRecords, CyclesEndWithEachOccurrenceOnce) {
  QmCstPtr<QmProductOccurrence> a = NewOccurrence(u"A"), b = NewOccurrence(u"B");
  a->SetPrototype(b.Get());
  b->SetPrototype(a.Get());
  QmPRCTreeRecords tree;
  std::vector<uint32_t> roots;
  tree.Collect(&a, 1, roots);
  EXPECT_EQ(Names(tree), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(roots, (std::vector<uint32_t>{1}));
  a->SetPrototype(nullptr);
  b->SetPrototype(nullptr);
}

// The prototype (P) and external-data (E) links of the records of one
// section, by position + 1: those that lead back to where they start are
// refused before any link is made; chains that end are linked.
TEST(PrcTreeRecords, LinksThatCloseARingAreRefused) {
  struct Link {
    uint32_t from;
    char kind;
    uint32_t to;
  };
  const struct {
    const char* name;
    std::vector<Link> links;
    int resolved;
  } cases[] = {
      {"two prototypes", {{0, 'P', 2}, {1, 'P', 1}}, 0},
      {"three prototypes", {{0, 'P', 2}, {1, 'P', 3}, {2, 'P', 1}}, 0},
      {"two external data", {{0, 'E', 2}, {1, 'E', 1}}, 0},
      {"prototype then external data", {{0, 'P', 2}, {1, 'E', 3}, {2, 'P', 1}}, 0},
      {"through the external data of an occurrence with a prototype", {{0, 'P', 4}, {0, 'E', 2}, {1, 'P', 1}}, 0},
      {"itself", {{2, 'E', 3}}, 0},
      {"a chain that ends", {{0, 'P', 2}, {1, 'P', 3}, {2, 'E', 4}}, 1},
      {"two users of one prototype", {{0, 'P', 3}, {1, 'P', 3}, {2, 'E', 4}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmPRCTreeRecords tree;
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
      tree.m_aOccurrences.push_back(NewOccurrence(name));
      QmPRCOccurrenceRecord record;
      record.m_pOccurrence = tree.m_aOccurrences.back();
      tree.m_aRecords.push_back(record);
    }
    for (const Link& link : c.links)
      (link.kind == 'P' ? tree.m_aRecords[link.from].m_uiPrototype : tree.m_aRecords[link.from].m_uiExternalData) =
          link.to;
    EXPECT_EQ(tree.Resolve(), c.resolved);
    for (const Link& link : c.links) {
      const QmProductOccurrence* o = tree.m_aOccurrences[link.from].Get();
      const QmProductOccurrence* target = link.kind == 'P' ? o->GetPrototype() : o->GetExternalData();
      EXPECT_EQ(target, c.resolved != 0 ? tree.m_aOccurrences[link.to - 1].Get() : nullptr) << link.from;
    }
    for (const auto& o : tree.m_aOccurrences) {
      o->SetPrototype(nullptr);
      o->SetExternalData(nullptr);
    }
  }
}

// Hostile sections: a ring of 100 000 prototypes is found in one pass
// over the links (and refused); a son count that the data cannot hold
// fails at the data's end.
TEST(PrcTreeRecords, HostileSectionsEndWithAStatus) {
  constexpr uint32_t kRing = 100000;
  QmPRCTreeRecords tree;
  for (uint32_t i = 0; i < kRing; ++i) {
    tree.m_aOccurrences.push_back(QmCstPtr<QmProductOccurrence>(new QmProductOccurrence));
    QmPRCOccurrenceRecord record;
    record.m_pOccurrence = tree.m_aOccurrences.back();
    record.m_uiPrototype = (i + 1) % kRing + 1;
    tree.m_aRecords.push_back(record);
  }
  EXPECT_EQ(tree.Resolve(), 0);
  EXPECT_EQ(tree.m_aOccurrences[0]->GetPrototype(), nullptr);

  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.WriteUnsignedInteger(0);           // no part
    w.WriteUnsignedInteger(0);           // no prototype
    w.WriteUnsignedInteger(0);           // no external data
    w.WriteUnsignedInteger(0xFFFFFFu);   // sons claimed
    w.WriteUnsignedInteger(1);           // one son given
    w.Flush();
  }
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  QmPRCTreeRecords read;
  EXPECT_EQ(read.ReadRecord(*o, r), 0);
  EXPECT_NE(r.GetError(), 0u);
  EXPECT_TRUE(read.m_aRecords.empty());
}

// While a part's parameters are current, the write data and its
// user-data sub-context hand them out and the current scale changes the
// part's; below 6300 the data's own are used whatever is current.
TEST(PrcTreeRecords, CurrentPartCompressionParameters) {
  QmCompressionParameters part;
  part.m_dUnit = 25.4;
  part.m_dScale = 5.0;
  for (uint32_t version : {6200u, 7094u}) {
    SCOPED_TRACE(version);
    QmSerializationHelper data(version);
    QmSerializationHelper* nested = data.MakeNestedWriteData();
    {
      const QmPartCompressionScope scope(&data, &part);
      const bool fromPart = version >= 6300;
      EXPECT_DOUBLE_EQ(data.GetCompressionParameters().m_dUnit, fromPart ? 25.4 : 1.0);
      EXPECT_DOUBLE_EQ(nested->GetCompressionParameters().m_dScale, fromPart ? 5.0 : 1.0);
      data.SetCurrentScale(2.0);
      EXPECT_DOUBLE_EQ(part.m_dCurrentScale, fromPart ? 2.0 : 1.0);
      data.SetCurrentScale(1.0);
    }
    EXPECT_EQ(data.GetCurrentPartCompressionParameters(), nullptr);
    EXPECT_EQ(nested->GetCurrentPartCompressionParameters(), nullptr);
    EXPECT_DOUBLE_EQ(data.GetCompressionParameters().m_dUnit, 1.0);
    EXPECT_DOUBLE_EQ(data.GetCurrentScale(), 1.0);
  }
  const QmPartCompressionScope none(nullptr, &part);
}

namespace {

class PrcTreeFileTest : public prctest::StartedKernelTest {
 protected:
  int32_t Write(QmModelFile& model, QmSerializationHelper& data, std::vector<uint8_t>& bytes) {
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    const int32_t status = QmWriteModelFilePRC(model, writerData);
    bytes = writerData.m_aBytes;
    return status;
  }
  // With parameters, the kernel's user data blocks are parsed.
  int32_t Read(const std::vector<uint8_t>& bytes, QmModelFile& model, QmReadPrcParameters* parameters = nullptr) {
    m_oScratch.WriteFile("tree.prc", std::string(bytes.begin(), bytes.end()));
    QmInfoLoadFile info;
    if (parameters != nullptr) parameters->m_aucPrcOptions[0] = 1;
    info.m_pReadParameters = parameters;
    Utf8ToQmString(m_oScratch.File("tree.prc").c_str(), info.m_oFileName);
    return PrcLoad(info, model);
  }
  ScratchDirectory m_oScratch{"prctree"};
};

QmBrepData* BodyOf(const QmPartDefinition& part) {
  for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
    if (item->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) return static_cast<QmBrepModel*>(item)->GetBrepData();
  }
  return nullptr;
}

// The scale that the body was registered with in the written data (0 when
// it was not registered).
double RegisteredBodyScale(QmSerializationHelper& top, const QmBody* body) {
  for (uint32_t i = 0; i < top.GetFileStructureCount(); ++i) {
    QmContextSerializationHelper& helper = top.GetFileStructureWriteData(i)->GetContextHelper();
    uint32_t context = 0, index = 0;
    helper.FindBody(body, context, index);
    if (context == 0 || index == 0) continue;
    return helper.GetRecord(context - 1)->GetBodyScale(index);
  }
  return 0.0;
}

}  // namespace

// The sample bench with the lid scaled by 5 and the column pair by 2, the
// columns' part met first under an occurrence in inches: compressed, each
// body is registered with its part's unit times its largest scale and is
// coded with the tolerance divided by them; the file reads back with every
// body.
TEST_F(PrcTreeFileTest, CompressedBodiesTakeTheirPartsUnitAndLargestScale) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  ASSERT_TRUE(sample.m_bHasBodies);
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmBrepData* block = BodyOf(*sample.m_pBlockPart);
  QmBrepData* column = BodyOf(*sample.m_pColumnPart);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(column, nullptr);

  struct Case {
    const char* name;
    double lid, pair, columnUnit;
    double block, column;
  };
  const Case cases[] = {
      {"plain", 1.0, 1.0, 1.0, 1.0, 1.0},
      {"scaled", 5.0, 2.0, 1.0, 5.0, 2.0},
      {"scaled, columns in inches", 5.0, 2.0, 25.4, 5.0, 50.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sample.m_pLid->SetLocation(Placement(c.lid, 3.0));
    sample.m_pColumnPair->SetLocation(Placement(c.pair, 3.0));
    sample.m_pColumnA->SetProductInformation(InformationInUnit(c.columnUnit));
    QmSerializationHelper data;
    data.GetOptions().SetBrepCompressed(true);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(model, data, bytes), 0);
    EXPECT_DOUBLE_EQ(RegisteredBodyScale(data, block), c.block);
    EXPECT_DOUBLE_EQ(RegisteredBodyScale(data, column), c.column);

    QmModelFile read;
    ASSERT_EQ(Read(bytes, read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    ASSERT_EQ(root.GetChildren().GetCount(), 3u);
    const QmPartDefinition* lidPart = root.GetChildren().GetAt(2)->GetPartDefinition();
    ASSERT_NE(lidPart, nullptr);
    const QmBrepData* readBlock = BodyOf(*lidPart);
    ASSERT_NE(readBlock, nullptr);
    EXPECT_EQ(readBlock->CountFaces(), block->CountFaces());
    // The coder's grid: the writer's tolerance (0.1 mm) in the body's own
    // units, as a multiple of the body's tolerance.
    EXPECT_NEAR(readBlock->GetTolerance(), 0.1 / c.block, block->GetTolerance());
    const QmProductOccurrence& readPair = *root.GetChildren().GetAt(1);
    ASSERT_EQ(readPair.GetChildren().GetCount(), 2u);
    const QmPartDefinition* columnPart = readPair.GetChildren().GetAt(0)->GetPartDefinition();
    ASSERT_NE(columnPart, nullptr);
    const QmBrepData* readColumn = BodyOf(*columnPart);
    ASSERT_NE(readColumn, nullptr);
    EXPECT_NEAR(readColumn->GetTolerance(), 0.1 / c.column, column->GetTolerance());
  }
}

// Below kernel version 18229 a part's sets with feature data stand for
// feature-based entities: every occurrence of the part receives one per
// such set; from 18229 the occurrences carry their own and sets give none.
TEST_F(PrcTreeFileTest, OlderKernelsFeatureSetsBecomeOccurrenceFeatureEntities) {
  for (uint32_t kernelVersion : {18000u, 18229u}) {
    SCOPED_TRACE(kernelVersion);
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmCstPtr<QmSet> features(new QmSet), plain(new QmSet);
    features->SetNameW(u"features");
    features->m_pExtraData = new QmSetExtraData;
    sample.m_pColumnPart->AddRepresentationItem(features.Get());
    sample.m_pColumnPart->AddRepresentationItem(plain.Get());
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmSerializationHelper data;
    data.GetOptions().m_uiKernelVersion = kernelVersion;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Write(model, data, bytes), 0);

    QmModelFile read;
    QmReadPrcParameters parameters;
    ASSERT_EQ(Read(bytes, read, &parameters), 0);
    const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    const QmProductOccurrence& pair = *root.GetChildren().GetAt(1);
    ASSERT_EQ(pair.GetChildren().GetCount(), 2u);
    const auto& a = pair.GetChildren().GetAt(0)->GetFeatureBasedEntities();
    const auto& b = pair.GetChildren().GetAt(1)->GetFeatureBasedEntities();
    EXPECT_EQ(root.GetChildren().GetAt(0)->GetFeatureBasedEntities().GetCount(), 0u) << "the block has no sets";
    if (kernelVersion >= 18229) {
      EXPECT_EQ(a.GetCount(), 0u);
      EXPECT_EQ(b.GetCount(), 0u);
      continue;
    }
    ASSERT_EQ(a.GetCount(), 1u) << "the set with feature data only";
    ASSERT_EQ(b.GetCount(), 1u);
    EXPECT_EQ(a.GetAt(0), b.GetAt(0)) << "both columns share the part's entity";
    ASSERT_NE(a.GetAt(0)->GetGraphics(), nullptr);
    EXPECT_EQ(prctest::Utf8(a.GetAt(0)->GetName()), "features") << "a copy of the set's graphics";
  }
}

namespace {

using tesstest::PartsOf;
using TessellatorDouble = tesstest::ProductTessellationDouble;

}  // namespace

// Once a file structure is read, each of its part definitions gets its
// product tessellation as the read parameters ask; without them nothing
// is asked of the tessellator for parts read without one.
TEST_F(PrcTreeFileTest, ReadPartsGetTheirProductTessellation) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmSerializationHelper data;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(Write(model, data, bytes), 0);
  for (bool withParameters : {false, true}) {
    SCOPED_TRACE(withParameters ? "read parameters" : "none");
    TessellatorDouble tessellator;
    QmReadPrcParameters parameters;
    QmModelFile read;
    ASSERT_EQ(Read(bytes, read, withParameters ? &parameters : nullptr), 0);
    const std::vector<QmPartDefinition*> parts = PartsOf(read);
    ASSERT_EQ(parts.size(), 2u);
    std::vector<QmPartDefinition*> created = tessellator.created;
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, withParameters ? parts : std::vector<QmPartDefinition*>{}) << "each part once";
    for (const QmReadParameters* p : tessellator.parameters) EXPECT_EQ(p, static_cast<const QmReadParameters*>(&parameters));
    EXPECT_TRUE(tessellator.computed.empty());
  }
}
