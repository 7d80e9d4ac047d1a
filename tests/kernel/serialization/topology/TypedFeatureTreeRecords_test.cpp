// A typed feature tree with every kind of definition in the records of a
// feature-based entity: built, walked, cloned, written and read back as the
// same typed classes with the same codes and content; typed records whose
// code names no class, or a class of another record, read as plain
// records with their code; a tree that leads back to itself or nests too
// deep is not written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureChamferFillet.h"
#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureHole.h"
#include "feature/QmFeaturePattern.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureSketchTransform.h"
#include "feature/QmFeatureTypeCode.h"
#include "feature/QmFeatureValues.h"
#include "qmos/Text.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/topology/QmFeatureRecords.h"
#include "transformation/QmMatrix.h"

namespace zf = zrvq::feature;

namespace {

using gfxtest::Written;

// The writing and the reading helpers are given this same pair, so a difference after a round trip
// can't come from mismatched versions.
constexpr uint32_t kVersion = 6300, kKernelVersion = 23306;

// A string without text prints as <null>, which keeps it apart from an empty string when two
// descriptions are compared.
std::string Text(const QmString& s) { return s.GetText() != nullptr ? qmos::Utf16ToUtf8(s.GetText()) : "<null>"; }

// What the records keep of a typed tree, as text. String atoms carry no
// code in their record, so their code is left out.
std::string Describe(const QmFeature* f, int depth = 0) {
  // A null child still prints a mark, so a missing entry changes the text instead of vanishing
  // from it.
  if (f == nullptr) return "-";
  // Ends the recursion on a tree that contains itself. Anything nested below depth 64 shows as
  // "..." and takes no part in a comparison.
  if (depth > 64) return "...";
  std::ostringstream out;
  // Value atoms are named by the kind their code gives (a unit read back is
  // a double of the unit kind, as the factory makes it).
  QmString name;
  // For families 10 to 12 the name is never asked for and stays as constructed, so a built atom
  // and the one read back print the same text even when their classes differ.
  const uint32_t family = zf::FamilyOf(f->m_uiFeatureTypeCode);
  if (family < 10 || family > 12) f->GetTypeName(name);
  out << f->GetType() << ":" << (f->GetType() == 1000278 ? "" : Text(name));
  // The space before the code closes the name, which lets a search for ":Hole " match that whole
  // name only. The stream goes back to decimal because the values further down share it: left in
  // hex, an integer 16 would print as 10.
  if (f->GetType() != 1000278) out << std::hex << " " << f->m_uiFeatureTypeCode << std::dec;
  if (f->GetName() != nullptr) out << " '" << qmos::Utf16ToUtf8(f->GetName()) << "'";
  if (const auto* i = dynamic_cast<const QmFeatureAtomInt*>(f)) {
    out << " =" << i->m_iValue;
    // The list is optional and may be null. A value 9 with the list 4, 5 prints as " =9,4,5", and
    // without a list as " =9".
    if (i->m_aiValues) for (int32_t v : *i->m_aiValues) out << "," << v;
  }
  if (const auto* d = dynamic_cast<const QmFeatureAtomDouble*>(f)) {
    // Doubles print with the stream's default of six significant digits, so 1 and 1.0000001 give
    // the same text.
    out << " =" << d->m_dValue;
    if (d->m_adValues) for (double v : *d->m_adValues) out << "," << v;
  }
  if (const auto* s = dynamic_cast<const QmFeatureAtomString*>(f)) {
    out << " =" << Text(s->m_sValue);
    for (uint32_t k = 0; k < s->m_asValues.m_uiCount; ++k) out << "," << Text(s->m_asValues.m_pData[k]);
  }
  if (const auto* p = dynamic_cast<const QmPrimitiveWithFeatureType*>(f->GetGeometry())) out << " type " << p->m_iFeatureType;
  // A link shows its control flags and, by a plus sign, that it has an entity. Which entity it is
  // stays out of the text, so a link to a different target reads the same.
  for (const auto& item : f->m_apLinkedItems) {
    uint32_t flags = 0;
    item->GetControlFlags(flags);
    out << " link" << flags << (item->GetEntity() != nullptr ? "+" : "");
  }
  // Each parameter prints as its value and its children in brackets, in stored order, so a changed
  // order of parameters or children counts as a difference.
  for (const auto& p : f->m_apParameters) {
    out << " [" << p->m_uiValue << ":";
    for (QmFeature* child : p->GetFeatures()) out << " " << Describe(child, depth + 1);
    out << "]";
  }
  return out.str();
}

std::string Describe(const QmFeatureBasedEntity& e) {
  std::string out;
  for (QmFeature* f : e.GetRootFeatures()) out += Describe(f) + "\n";
  return out;
}

// Hands back a bare pointer to a new parameter that refers to the child. Callers pass it straight
// to AddParameter of the entity.
QmFeatureParameterSingle* Single(QmFeature* child) {
  auto* p = new QmFeatureParameterSingle;
  p->m_pEntity = child;
  return p;
}

// One root node per kind of feature definition.
QmCstPtr<QmFeatureBasedEntity> MakeEveryKind() {
  using namespace zf;
  const double p[3] = {1, 2, 3}, v[3] = {0, 0, 1}, w[3] = {1, 0, 0};
  QmMatrix placement;
  placement[12] = 5.0;
  RectangularParameters bore;
  bore.m_dDiameter = 6.0;
  bore.m_sHoleFit = QmString(u"H7");
  std::vector<QmFeature*> nodes;
  // This node and the next are the two holes that the search for type 20 has to find, both in the
  // built tree and in the one read back.
  nodes.push_back(feature_definition::Hole::CreateNode(
      feature_definition::Hole::Create(2, p, v, definition::Depth::CreateBlind(value::Depth::Create(10.0, 1.0), false),
                                       definition::HoleShape::CreateCBoreSunk(bore, 2.0, 9.0, 90.0, true, 1.0, 1.0)),
      0));
  nodes.push_back(feature_definition::Hole::CreateNode(
      feature_definition::Hole::CreateByElement(
          p, v, {definition::ElementDefinition::Create(nullptr, definition::HoleShape::CreateTapered(bore, 3.0, 3, 1.0, 1.0), nullptr)}),
      1));
  // Kept in a variable because the same feature is used three times: as a root of its own, in the
  // mirror's reference master and in the member node near the end. The records thus have to cope
  // with a shared feature.
  QmFeature* target = root::Node::Create(12, 0);
  nodes.push_back(target);
  nodes.push_back(feature_definition::Pattern::CreateNode(
      feature_definition::Pattern::CreateMatrix(v, 3, data::ExtentionAndStep::Create(10.0, 2.0), 1.0, w, 2, nullptr, -1.0), 0));
  // Built through CreateContainer and not CreateNode, as the list of expected kinds also asks for
  // a Container.
  nodes.push_back(feature_definition::Pattern::CreateContainer(
      feature_definition::Pattern::CreateMultiplePolygonal(p, v, 6, 60.0, 4, nullptr, 1.0, 1.0, 2, nullptr, -1.0), 0));
  nodes.push_back(feature_definition::Pattern::CreateNode(feature_definition::Pattern::CreateSpiral(
      2, true, value::Length::Create(1.0, -1.0), nullptr, v, 5, nullptr, -1.0), 0));
  nodes.push_back(feature_definition::Chamfer::CreateNode(feature_definition::Chamfer::CreateLengthAngle(45.0, 1.5, nullptr), true, 0));
  nodes.push_back(feature_definition::Fillet::CreateNode(
      feature_definition::Fillet::CreateEdge(definition::FilletLength::CreateCurvatureAsymmetric(1, 2, 3, 4)), 0));
  nodes.push_back(feature_definition::Extrude::CreatePocketNode(
      feature_definition::Extrude::Create(definition::Sketch::Create(definition::Position::Create(placement, 1.0), nullptr), w,
                                          definition::Depth::CreateThruAll(true), nullptr, nullptr),
      0));
  nodes.push_back(feature_definition::Revolve::CreateNode(
      feature_definition::Revolve::Create(nullptr, definition::Axis::Create(p, v, -1.0, nullptr),
                                          definition::RevolveAngle::CreateVariable(value::Angle::Create(90.0, -1.0), false),
                                          nullptr),
      0));
  // The eleventh node pushed, so root index 10, where the round-trip test looks for the mirror. A
  // node inserted above this one shifts that index.
  nodes.push_back(feature_definition::Mirror::CreateNode(
      feature_definition::Mirror::Create(definition::ReferenceMaster::CreateFeatures({target}),
                                         definition::Reference::Create(QmString(u"plane")), 0),
      0));
  // The cast gives the null argument a pointer type, so the call resolves to the form taking a
  // definition::Reference, which the mirror above uses as well.
  nodes.push_back(feature_definition::Symmetry::CreateNode(feature_definition::Symmetry::Create(nullptr, static_cast<definition::Reference*>(nullptr), 0), 0));
  nodes.push_back(feature_definition::Rotate::CreateNode(feature_definition::Rotate::Create(nullptr, p, v, 30.0, 0), 0));
  nodes.push_back(feature_definition::Translate::CreateNode(feature_definition::Translate::Create(nullptr, definition::Direction::Create(w), 0), 0));
  nodes.push_back(feature_definition::Thread::CreateNode(
      feature_definition::Thread::Create(definition::Thread::Create(6.0, 1.0, nullptr, nullptr), definition::Depth::CreateThreadPitchCount(8, false)), 0));
  nodes.push_back(feature_definition::Cosmetic::CreateNode(feature_definition::Cosmetic::Create(nullptr), 0));
  nodes.push_back(feature_definition::Sketch::CreateNode(nullptr, 0));
  QmFeature* grouped[] = {definition::Shaft::Create(5.0, 2.0, v, p), definition::Undercut::Create(1, 2, 3),
                          feature_definition::Package::Create()};
  // The count is written by hand and has to follow the length of the array above.
  nodes.push_back(root::Node::Create(feature_definition::Group::Create(grouped, 3), 0));
  nodes.push_back(root::Node::CreateMember(target));
  nodes.push_back(root::Node::CreateInstance(feature_definition::Pattern::CreateGeneral(), 0));
  QmFeature* options = root::Node::Create(0);
  AddChild(options, zf::data::SValue::CreateOption(QmString(u"visible"), true));
  nodes.push_back(options);
  // Holds a node inside another node, a nesting the roots alone would not cover.
  QmFeature* package = root::NodePackage::Create(33, 0);
  AddChild(package, root::Node::Create(21, 0));
  nodes.push_back(package);

  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  // Every node becomes a root through a parameter of its own, in the order of the pushes. The
  // shared name makes the description cover names too; the node inside the package is not in this
  // list and gets none here.
  for (QmFeature* node : nodes) {
    node->SetNameW(u"node");
    entity->AddParameter(Single(node));
  }
  return entity;
}

// Runs Prepare and then Write on the same writer, in that order. Their answers are copied out only
// for the pointers given. Asking for Write's answer also turns the last argument of gfxtest::Write
// to false, the value the test of looping trees passes where the write has to fail.
Written WriteEntity(QmFeatureBasedEntity& entity, uint32_t* prepared = nullptr, uint32_t* wrote = nullptr) {
  QmSerializationHelper writeData(kVersion);
  writeData.GetOptions().m_uiKernelVersion = kKernelVersion;
  return gfxtest::Write(
      writeData,
      [&](QmSerialization& w) {
        const uint32_t a = QmNativeEntityFactory::Prepare(entity, w);
        const uint32_t b = QmNativeEntityFactory::Write(entity, w);
        if (prepared != nullptr) *prepared = a;
        if (wrote != nullptr) *wrote = b;
      },
      wrote == nullptr);
}

// The type id is consumed here because ReadContent starts behind it. With a missing or different
// id the answer is 0 and out stays as it was. Once the id matches, out holds a new entity even if
// its content then fails to read, so callers have to check the answer and not the pointer.
int ReadEntity(QmDeserialization& r, QmCstPtr<QmFeatureBasedEntity>& out) {
  uint32_t id = 0;
  if (!r.ReadTypeId(&id) || id != 1000202) return 0;
  out = new QmFeatureBasedEntity;
  return QmNativeEntityFactory::ReadContent(*out, r);
}

class TypedFeatureTreeRecordTest : public gfxtest::SessionTest {};

TEST_F(TypedFeatureTreeRecordTest, ATreeOfEveryDefinitionKindComesBackAsTheSameTypedTree) {
  QmCstPtr<QmFeatureBasedEntity> entity = MakeEveryKind();
  const std::string built = Describe(*entity);
  // Equal texts say nothing about a kind that was never built, so each kind is first looked for in
  // the text of the built tree.
  for (const char* kind : {"Hole", "Pattern", "Chamfer", "Fillet", "Extrude", "Revolve", "Mirror", "Symmetry", "Rotate",
                           "Translate", "Thread", "Cosmetic", "Sketch", "Group", "Shaft", "Undercut", "Package",
                           "ElementDefinition", "TaperedDefinition", "SunkDefinition", "CBoreDefinition", "Tolerance",
                           "DirectionSpacing", "PolygonalSpacing", "SpiralSpacing", "RadialSpacing", "ReferenceMaster",
                           "NodePackage", "Container", "FilletLength", "RevolveAngle", "DepthFrom"})
    EXPECT_NE(built.find(std::string(":") + kind + " "), std::string::npos) << kind;

  // Walked and cloned.
  QmCountedPtrArray<QmFeature> holes;
  EXPECT_EQ(entity->FindFeaturesByType(20, holes), 0u);
  EXPECT_EQ(holes.GetCount(), 2u);
  QmCstPtr<QmFeatureBasedEntity> clone(entity->DeepClone());
  ASSERT_NE(clone.Get(), nullptr);
  // The description contains no addresses, so a deep copy made of other objects still has to give
  // the same text.
  EXPECT_EQ(Describe(*clone), built);

  const Written written = WriteEntity(*entity);
  QmDeserializationHelper readData(kVersion);
  readData.GetOptions().m_uiKernelVersion = kKernelVersion;
  QmCstPtr<QmFeatureBasedEntity> in;
  // Asserted, not just expected: a failed read can leave the entity null, and the lines below
  // dereference it.
  ASSERT_NE(gfxtest::Read(written, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
  EXPECT_EQ(Describe(*in), built);
  QmCountedPtrArray<QmFeature> holesRead;
  in->FindFeaturesByType(20, holesRead);
  EXPECT_EQ(holesRead.GetCount(), 2u);
  // The text shows names and codes; these casts check that the reader also created the C++ classes
  // of the typed tree.
  const auto* mirror = dynamic_cast<const zf::root::Node*>(in->GetRootFeatures().at(10));
  ASSERT_NE(mirror, nullptr);
  ASSERT_EQ(mirror->GetFeatureDefinitions().size(), 1u);
  EXPECT_NE(dynamic_cast<zf::feature_definition::Mirror*>(mirror->GetFeatureDefinitions()[0]), nullptr);
}

TEST_F(TypedFeatureTreeRecordTest, CodesWithoutAClassOfTheirRecordReadAsPlainRecords) {
  // readType is the record type expected after reading, and typedClass tells whether the object
  // read has a type name. The last case has a class for its code and is the counterpart to the
  // four that read as plain records.
  const struct {
    QmFeature* written;
    uint32_t readType;
    bool typedClass;
  } cases[] = {
      {new zf::Basic(0x800010), 1000359, false},  // a family without that type
      {new zf::Basic(0xB00040), 1000359, false},  // a typed record with a double atom's code
      {new zf::Basic(0xFFF00010), 1000359, false},
      {[] {
         auto* atom = new QmFeatureAtomInt;
         // The record type decides the class here, not the code: the atom has to come back as type
         // 1000276 with code 0x700040 and value 9.
         atom->m_uiFeatureTypeCode = 0x700040;  // an integer record with a node's code
         atom->m_iValue = 9;
         return static_cast<QmFeature*>(atom);
       }(),
       1000276, false},
      {new zf::definition::Direction(3), 1000359, true},
  };
  for (const auto& c : cases) {
    // The table holds bare pointers, and each feature is taken into a counted pointer when its
    // turn comes.
    QmCstPtr<QmFeature> written(c.written);
    SCOPED_TRACE(testing::Message() << std::hex << written->m_uiFeatureTypeCode);
    QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
    entity->AddParameter(Single(written.Get()));
    const Written bytes = WriteEntity(*entity);
    QmDeserializationHelper readData(kVersion);
    readData.GetOptions().m_uiKernelVersion = kKernelVersion;
    QmCstPtr<QmFeatureBasedEntity> in;
    ASSERT_NE(gfxtest::Read(bytes, readData, [&](QmDeserialization& r) { return ReadEntity(r, in); }), 0);
    const QmFeature* read = in->GetRootFeatures().at(0);
    EXPECT_EQ(read->GetType(), c.readType);
    EXPECT_EQ(read->m_uiFeatureTypeCode, written->m_uiFeatureTypeCode) << "the code is kept";
    QmString name;
    read->GetTypeName(name);
    // A plain record gives an empty type name, so the name tells whether a typed class was chosen.
    EXPECT_EQ(!name.IsEmpty(), c.typedClass);
    EXPECT_EQ(Describe(read), Describe(written.Get()));
  }
}

TEST_F(TypedFeatureTreeRecordTest, ATreeThatLoopsOrNestsTooDeepIsNotWritten) {
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "deep");
    QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
    QmCstPtr<QmFeature> top(zf::root::Node::Create(0));
    QmFeature* last = top.Get();
    // Three steps give four nodes, which the link back to the top closes into a ring. Otherwise
    // 300 steps give a chain of 301 nodes without any loop, so only its depth can stop the write.
    for (int i = 0; i < (loop ? 3 : 300); ++i) {
      QmFeature* next = zf::root::Node::Create(0);
      zf::root::Node::AddContent(last, next);
      last = next;
    }
    if (loop) {
      // Content arrays have no numbering of their own in a standalone
      // record: without a shared context the loop would never end.
      zf::root::Node::AddContent(last, top.Get());
    }
    entity->AddParameter(Single(top.Get()));
    QmSerializationHelper writeData(kVersion);
    writeData.GetOptions().m_uiKernelVersion = kKernelVersion;
    // Starts at 1 so that the 0 expected below can only come from WriteFeature itself.
    uint32_t wrote = 1;
    gfxtest::Write(writeData, [&](QmSerialization& w) { wrote = QmFeatureRecords::WriteFeature(*top, w); }, false);
    EXPECT_EQ(wrote, 0u);
    // The ring of counted pointers would keep its own nodes alive. Dropping the last node's
    // parameters opens it, and the nodes are released with top and the entity.
    if (loop) last->m_apParameters.clear();
  }
}

}  // namespace
