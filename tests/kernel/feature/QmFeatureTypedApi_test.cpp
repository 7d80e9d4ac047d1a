// The typed feature API: codes and the factory, the filing of children by
// family, the enumeration names, the data atoms and their names, and the
// shapes the creators of values, definitions and feature definitions give
// (placeholders and incomplete marks included).
#include <gtest/gtest.h>

#include <string>

#include "feature/QmFeatureChamferFillet.h"
#include "feature/QmFeatureDataAtoms.h"
#include "feature/QmFeatureDefinitions.h"
#include "feature/QmFeatureEnumNames.h"
#include "feature/QmFeatureHole.h"
#include "feature/QmFeaturePattern.h"
#include "feature/QmFeatureRootNodes.h"
#include "feature/QmFeatureSketchTransform.h"
#include "feature/QmFeatureTypeServices.h"
#include "feature/QmFeatureValues.h"
#include "feature/QmFeatureCsys.h"
#include "feature/QmFeatureDirection.h"
#include "product/QmKernelStart.h"
#include "qmos/Text.h"
#include "representation/QmPoint.h"
#include "representation/QmPrimitiveWithFeatureType.h"
#include "transformation/QmMatrix.h"

namespace zf = zrvq::feature;

namespace {

// Reads the type name as UTF-8 so that it can be compared with plain literals. A null text is
// turned into "", which is what the factory table expects for codes that get no class of their
// own.
std::string Name(const QmFeature& node) {
  QmString out;
  node.GetTypeName(out);
  return out.GetText() != nullptr ? qmos::Utf16ToUtf8(out.GetText()) : "";
}

// The codes of the children under a kind, in order.
std::vector<uint32_t> Codes(const QmFeature* node, int32_t kind) {
  std::vector<uint32_t> out;
  // Children hang below the parameter of their kind, so this is a walk of two levels: parameters
  // whose value equals the kind, then their features. Several parameters of one kind would be
  // joined in order, and grandchildren are not visited. An absent kind gives an empty list.
  for (const QmCstPtr<QmFeatureParameter>& p : node->m_apParameters)
    if (p->m_uiValue == static_cast<uint32_t>(kind))
      for (QmFeature* f : p->GetFeatures()) out.push_back(f->m_uiFeatureTypeCode);
  return out;
}

// Googletest builds a new fixture for each test, so each body runs between the construction and
// the destruction of its own kernel starter.
class TypedApiTest : public testing::Test {
 protected:
  QmKernelStarter kernel;
};

// The last hex digit of a code is an index that the factory may drop: 0x700042 comes back as
// 0x700040, while the data atom 0xB00043 keeps its 3. A code without a class gives a plain feature
// with code 0 and an empty name, not null, so callers can't detect an unknown code by a null
// check.
TEST_F(TypedApiTest, TheFactoryMakesTheClassOfEveryCode) {
  const struct {
    uint32_t code;
    uint32_t madeCode;
    uint32_t typeId;
    const char* name;
  } cases[] = {
      {0x700042, 0x700040, 1000359, "Direction"},   {0x100030, 0x100030, 1000359, "NodePackage"},
      {0x700020, 0x700020, 1000359, "DepthFrom"},   {0x500080, 0x500080, 1000359, "Chamfer"},
      {0x9000B0, 0x9000B0, 1000359, "InstanceInformation"},
      {0xD00020, 0xD00020, 1000359, "Shaft"},       {0x300010, 0x300010, 1000279, "CADType"},
      {0xB00043, 0xB00043, 1000277, "DEPTH"},       {0xA00020, 0xA00020, 1000276, "BOOLEAN"},
      {0xB00020, 0xB00020, 1000277, "UNIT"},        {0xC00000, 0xC00000, 1000278, "SValue"},
      {0x800010, 0, 1000359, ""},                   {0x400020, 0, 1000359, ""},
      {0x500000, 0, 1000359, ""},                   {0x200010, 0, 1000359, ""},
      {0xE00010, 0, 1000359, ""},                   {0, 0, 1000359, ""},
  };
  for (const auto& c : cases) {
    // Adds the code in hex to the failure text, since the checks below are the same for each row.
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    QmCstPtr<QmFeature> made(zf::CreateFromTypeCode(c.code));
    // Fatal on purpose: the next checks dereference the pointer.
    ASSERT_NE(made.Get(), nullptr);
    EXPECT_EQ(made->m_uiFeatureTypeCode, c.madeCode);
    EXPECT_EQ(made->GetType(), c.typeId);
    EXPECT_EQ(Name(*made), c.name);
  }
  // The service table must hold this very function, so that a caller going through the table gets
  // the behaviour checked above.
  EXPECT_EQ(FeatureTypeServices().createFeatureFromTypeCode, &zf::CreateFromTypeCode);
}

// AddChild picks the kind from the child's code and answers 0 when it knows the family. A Group
// answers 1 and is still filed, under kKindOther; null answers 1 too. So 1 by itself doesn't mean
// that the child was dropped.
TEST_F(TypedApiTest, ChildrenAreFiledByFamilyAndFoundWithoutTheirIndex) {
  QmCstPtr<QmFeature> node(zf::root::Node::Create(0));
  // The rows hold bare pointers that the test never releases itself; the loop hands each one to
  // AddChild once.
  const struct {
    QmFeature* child;
    int32_t kind;
    int answer;
  } cases[] = {
      {zf::data::CADType::Create(20), zf::kKindMainEnumeration, 0},
      {zf::data::RevAngleType::Create(1), zf::kKindMainEnumeration, 0},
      {zf::data::FeatureMode::Create(1), zf::kKindSpecification, 0},
      {zf::data::ReferenceMasterType::Create(1), zf::kKindSpecification, 0},
      {zf::feature_definition::Group::Create(), zf::kKindOther, 1},
      {new zf::feature_definition::Hole(), zf::kKindFeatureDefinition, 0},
      {new zf::definition::Direction(2), zf::kKindDefinition, 0},
      {new zf::definition::Position(), zf::kKindDefinition, 0},
      {zf::data::DValue::Create(1.0, 4), zf::kKindValue, 0},
      {zf::root::Node::Create(1), zf::kKindNode, 0},
  };
  for (const auto& c : cases) {
    // Taken before the hand-over, so the checks after AddChild need nothing more from the child
    // pointer.
    const uint32_t code = c.child->m_uiFeatureTypeCode;
    EXPECT_EQ(zf::AddChild(node.Get(), c.child), c.answer) << std::hex << code;
    // The node keeps its children from row to row, and some kinds occur twice, so the code is
    // searched for in the list instead of comparing the whole list.
    const std::vector<uint32_t> filed = Codes(node.Get(), c.kind);
    EXPECT_TRUE(std::find(filed.begin(), filed.end(), code) != filed.end()) << std::hex << code;
  }
  EXPECT_EQ(zf::AddChild(node.Get(), nullptr), 1);
  // The stored child is Direction(2), code 0x700042. Asking for 0x700045 still finds it, because
  // the two differ in the last hex digit alone; 0x600040 differs in its family and finds nothing.
  EXPECT_EQ(zf::FindChildren(node.Get(), zf::kKindDefinition, zf::TypeCode(0x700045)).size(), 1u)
      << "the index is not compared";
  EXPECT_EQ(zf::FindChildren(node.Get(), zf::kKindDefinition, zf::TypeCode(0x600040)).size(), 0u);
  // A RevAngleType sits under the same kind, so the answer 20 shows that the CAD type is picked by
  // its code and not merely by its kind.
  EXPECT_EQ(zf::GetCADType(node.Get()), 20);
  QmCstPtr<QmFeature> other(zf::root::Node::Create(0));
  // AddToParameterArray takes the kind from the caller, which puts a CADType where AddChild would
  // not. GetCADType must pass over it, and also over the listed one below, whose m_aiValues is
  // set; with nothing left it answers 0.
  zf::AddToParameterArray(other.Get(), new zf::data::CADType(9), zf::kKindSpecification);
  auto* listed = new zf::data::CADType(4);
  listed->m_aiValues = std::vector<int32_t>{1, 2};
  zf::AddChild(other.Get(), listed);
  EXPECT_EQ(zf::GetCADType(other.Get()), 0) << "a list or another kind is no CAD type";
}

// A lookup answers 0 and writes the name, or answers 1 and leaves the output string as it was.
// Negative values and values past the end of a table are ordinary misses. Several tables have no
// entry for 0, so a zero enumeration value can't be assumed to have a name.
TEST_F(TypedApiTest, EnumerationNamesComeFromTheirTables) {
  const struct {
    // All lookups share this signature, which lets one loop run them through a function pointer.
    int (*lookup)(int32_t, QmString&);
    int32_t value;
    const char* name;  // null: not found
  } cases[] = {
      {&zf::GetCADTypeName, 60, "FLAT_PATTERN"}, {&zf::GetCADTypeName, 20, "HOLE"},
      {&zf::GetCADTypeName, 61, nullptr},        {&zf::GetCADTypeName, -1, nullptr},
      {&zf::GetChamferTypeName, 0, nullptr},     {&zf::GetChamferTypeName, 9, nullptr},
      {&zf::GetFilletLengthTypeName, 0, nullptr}, {&zf::GetFilletConicTypeName, 0, nullptr},
      {&zf::GetFilletTypeName, 0, nullptr},      {&zf::GetLengthModeName, 0, nullptr},
      {&zf::GetPatternTypeName, 15, "LINEAR_MULTIPLE"}, {&zf::GetRevAngleTypeName, 3, "VARIABLE_SYMMETRIC"},
      {&zf::GetHoleTypeName, 9, "BY_ELEMENT"},   {&zf::GetDepthLevelTypeName, 5, "PROFILE"},
  };
  for (const auto& c : cases) {
    // The preset text makes an unwanted write visible: on a miss the string must still read
    // "kept".
    QmString out(u"kept");
    const int answer = c.lookup(c.value, out);
    EXPECT_EQ(answer, c.name != nullptr ? 0 : 1) << c.value;
    EXPECT_EQ(qmos::Utf16ToUtf8(out.GetText()), c.name != nullptr ? c.name : "kept");
  }
}

// The name follows the value kind where that kind has one (12 gives RADIUS) and falls back to the
// class name otherwise (13 gives DValue). Classes with a name of their own differ in spelling:
// Unit::Create answers "Unit", while the factory's atom for 0xB00020 answers "UNIT".
TEST_F(TypedApiTest, AtomsNameThemselvesByTheirValueKind) {
  const struct {
    QmFeature* atom;
    const char* name;
  } cases[] = {
      {new zf::data::DValue(13, 0), "DValue"}, {new zf::data::DValue(12, 0), "RADIUS"},
      {new zf::data::DValue(9, 0), "EXTENTION_AND_STEP"}, {new zf::data::IValue(7, 0), "ID"},
      {new zf::data::SValue(0, 0), "SValue"},  {zf::data::Unit::Create(2.0), "Unit"},
      {zf::data::BValue::Create(true), "BOOLEAN"}, {zf::data::ExtentionAndStep::Create(2.0, {5.0, 7.0}), "ExtentionAndStep"},
  };
  for (const auto& c : cases) {
    // Takes over the bare pointer from the table for the length of one turn.
    QmCstPtr<QmFeature> hold(c.atom);
    EXPECT_EQ(Name(*c.atom), c.name);
  }
  QmCstPtr<zf::data::ExtentionAndStep> step(zf::data::ExtentionAndStep::Create(2.0, {5.0, 7.0}));
  // The first argument leads and the list follows it in the same array, so readers must treat
  // element 0 differently from the rest.
  EXPECT_EQ(*step->m_adValues, (std::vector<double>{2.0, 5.0, 7.0}));
  // An empty list still gives an atom, marked in its code: value kind 4 is the second-last hex
  // digit and the index becomes 5, hence 0xB00045.
  QmCstPtr<zf::data::DValue> none(zf::data::DValue::CreateFromList({}, 4));
  EXPECT_EQ(none->m_uiFeatureTypeCode, 0xB00045u);
  // An attribute is a pair of strings, title then value. The empty title is replaced by a fixed
  // text, so the pair keeps its two entries and the value stays at index 1.
  QmCstPtr<zf::data::SValue> pair(zf::data::SValue::CreateAttributeWithDefaults(QmString(u""), QmString(u"v")));
  ASSERT_EQ(pair->m_asValues.m_uiCount, 2u);
  EXPECT_EQ(qmos::Utf16ToUtf8(pair->m_asValues.m_pData[0].GetText()), "title_empty");
  QmCstPtr<zf::data::SValue> option(zf::data::SValue::CreateOption(QmString(u"o"), false));
  // The flag of an option is stored as upper-case text in the second string, not as a boolean
  // atom.
  EXPECT_EQ(qmos::Utf16ToUtf8(option->m_asValues.m_pData[1].GetText()), "FALSE");
}

// The two creators can differ for the same number: an entity whose feature type is 1000134 gives
// 0, while the bare type id 1000134 gives 55. Null entities and unknown ids give 0 as well, so 0
// is also the answer for "no CAD type".
TEST_F(TypedApiTest, CadTypesOfEntitiesAndTypeIds) {
  QmFeatureDirection direction;
  QmFeatureCsys csys;
  QmPrimitiveWithFeatureType thickness;
  thickness.m_iFeatureType = 1000134;
  QmPoint point;
  const struct {
    const QmStep* entity;
    int32_t kind;
  } entities[] = {{&direction, 0}, {&csys, 4}, {&thickness, 0}, {&point, 3}, {nullptr, 0}};
  for (const auto& c : entities) {
    QmCstPtr<zf::data::CADType> atom(zf::data::CADType::CreateFromEntity(c.entity));
    EXPECT_EQ(atom->m_iValue, c.kind);
  }
  // The first entry spells out std::pair because it fixes the element type; the other braced
  // entries are converted to it.
  for (auto [id, kind] : {std::pair{1000294u, 0}, {1000134u, 55}, {1000293u, 5}, {42u, 0}}) {
    QmCstPtr<zf::data::CADType> atom(zf::data::CADType::CreateFromTypeId(id));
    EXPECT_EQ(atom->m_iValue, kind) << id;
  }
}

TEST_F(TypedApiTest, ValuesHoldTheirNumberAndUnitAsChildren) {
  // The number passed is an index, of which the last hex digit counts: 18 is 0x12, and the length
  // code 0x600010 becomes 0x600012, not 0x600022.
  QmCstPtr<QmFeature> empty(zf::value::Length::Create(18u));
  EXPECT_EQ(empty->m_uiFeatureTypeCode, 0x600012u);
  EXPECT_EQ(QmCstPtr<QmFeature>(zf::value::Angle::Create(0u))->m_uiFeatureTypeCode, 0x600020u);
  // A unit child is added for a positive unit factor. Both 0.0 here and -1.0 further down leave
  // the number alone, and 25.4 adds 0xB00020 after the number.
  QmCstPtr<QmFeature> plain(zf::value::Length::Create(3.0, 0.0));
  EXPECT_EQ(Codes(plain.Get(), zf::kKindValue), std::vector<uint32_t>{0xB00000});
  QmCstPtr<QmFeature> inch(zf::value::Length::Create(3.0, 25.4));
  EXPECT_EQ(Codes(inch.Get(), zf::kKindValue), (std::vector<uint32_t>{0xB00000, 0xB00020}));
  EXPECT_EQ(Codes(QmCstPtr<QmFeature>(zf::value::Depth::Create(1.0, -1.0)).Get(), zf::kKindValue),
            std::vector<uint32_t>{0xB00040});
  QmMatrix identity;
  QmCstPtr<QmFeature> matrix(zf::value::Matrix::Create(identity, -1.0));
  // FindFirstChild returns the base type, so the cast relies on the code searched for: 0xB00000 is
  // a DValue atom. The null check has to come before the list is read.
  const auto* numbers = static_cast<zf::data::DValue*>(zf::FindFirstChild(matrix.Get(), zf::kKindValue, zf::TypeCode(0xB00000)));
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(*numbers->m_adValues, (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  // Without a target the value is marked incomplete by index 5, yet it still says under the
  // specifications that it is a reference.
  QmCstPtr<QmFeature> byReference(zf::value::Length::CreateByReference(nullptr));
  EXPECT_EQ(byReference->m_uiFeatureTypeCode, 0x600015u);
  EXPECT_EQ(Codes(byReference.Get(), zf::kKindSpecification), std::vector<uint32_t>{0x3000C0});
}

// Two marks work together here: a missing part is filled by a placeholder with index 2, and an
// object that lacks something it needs may get index 5 itself. An axis without input shows both,
// 0x7000B5 holding 0x700032 and 0x700042.
TEST_F(TypedApiTest, DefinitionsFillPlaceholdersAndMarkWhatIsMissing) {
  QmCstPtr<QmFeature> axis(zf::definition::Axis::Create(nullptr, nullptr, nullptr));
  EXPECT_EQ(axis->m_uiFeatureTypeCode, 0x7000B5u);
  EXPECT_EQ(Codes(axis.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x700032, 0x700042}));
  // A blind depth keeps index 0 even though its value is missing; the gap shows in the child
  // 0x600052. Code that looks for incomplete definitions has to look at the children too.
  QmCstPtr<QmFeature> blind(zf::definition::Depth::CreateBlind(nullptr, true));
  EXPECT_EQ(blind->m_uiFeatureTypeCode, 0x700020u);
  EXPECT_EQ(Codes(blind.Get(), zf::kKindMainEnumeration), std::vector<uint32_t>{0x300030});
  EXPECT_EQ(Codes(blind.Get(), zf::kKindValue), std::vector<uint32_t>{0x600052});
  EXPECT_EQ(QmCstPtr<QmFeature>(zf::definition::RevolveAngle::CreateVariable(nullptr, true))->m_uiFeatureTypeCode,
            0x7000A5u);
  // With the flag off nothing is filled in, so the result is an object without any parameters, not
  // null.
  EXPECT_TRUE(QmCstPtr<QmFeature>(zf::definition::RevolveAngle::CreateVariable(nullptr, false))->m_apParameters.empty());
  // The choice 0 adds the unit as the last value; the same call with 2 gives the list without it.
  QmCstPtr<QmFeature> thread(zf::definition::Thread::Create(1.0, 2.0, 0.5, true, 0, nullptr));
  EXPECT_EQ(Codes(thread.Get(), zf::kKindValue), (std::vector<uint32_t>{0xB00050, 0xB00070, 0xA00020, 0xB00020}));
  QmCstPtr<QmFeature> metric(zf::definition::Thread::Create(1.0, 2.0, 0.5, true, 2, nullptr));
  EXPECT_EQ(Codes(metric.Get(), zf::kKindValue).size(), 3u) << "no unit for another choice";
  // This creator returns a smart pointer and may return null: an empty first text is left out and
  // one text is enough, but with no text at all there is no tolerance. Reference::Create below
  // gives an empty object instead.
  QmCstPtr<zf::definition::Tolerance> tolerance = zf::definition::Tolerance::Create(QmString(u""), QmString(u"h7"));
  ASSERT_NE(tolerance.Get(), nullptr);
  EXPECT_EQ(Codes(tolerance.Get(), zf::kKindValue), std::vector<uint32_t>{0xC00020});
  EXPECT_EQ(zf::definition::Tolerance::Create(QmString(u""), QmString()).Get(), nullptr);
  EXPECT_TRUE(QmCstPtr<QmFeature>(zf::definition::Reference::Create(QmString(u"")))->m_apParameters.empty());
}

TEST_F(TypedApiTest, FeatureDefinitionsAndTheirNodes) {
  QmCstPtr<QmFeature> node(zf::feature_definition::Chamfer::CreateNode(nullptr, false, 0));
  EXPECT_EQ(Codes(node.Get(), zf::kKindFeatureDefinition), std::vector<uint32_t>{0x500082});
  // The cast is unchecked and relies on CreateNode giving its node a QmPrimitiveWithFeatureType as
  // geometry.
  EXPECT_EQ(static_cast<QmPrimitiveWithFeatureType*>(node->GetGeometry())->m_iFeatureType, 1000396);
  EXPECT_TRUE(node->IsTreeNode());
  // The node already has a feature definition as a child, so sub-features are counted from its
  // content and not from its children in general.
  EXPECT_FALSE(node->HasSubFeatures());
  zf::root::Node::AddContent(node.Get(), new QmFeature);
  // The null entry is skipped: one feature from the call before and one from this list make the
  // two expected below.
  zf::root::Node::AddContent(node.Get(), std::vector<QmFeature*>{new QmFeature, nullptr});
  EXPECT_TRUE(node->HasSubFeatures());
  EXPECT_EQ(Codes(node.Get(), zf::kKindContent).size(), 2u);

  QmCstPtr<QmFeature> pocket(zf::feature_definition::Extrude::CreatePocketNode(nullptr, 0));
  EXPECT_EQ(zf::GetCADType(pocket.Get()), 9);
  EXPECT_EQ(Codes(pocket.Get(), zf::kKindSpecification), std::vector<uint32_t>{0x300020});

  QmCstPtr<QmFeature> extrude(zf::feature_definition::Extrude::Create(new zf::definition::Sketch(), nullptr, nullptr));
  EXPECT_EQ(extrude->m_uiFeatureTypeCode, 0x500055u);
  EXPECT_EQ(Codes(extrude.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x700080, 0x700012}));
  // A vector of zeros counts as no direction, and -0.0 compares equal to 0.0, so it doesn't save
  // the vector. The extrude is marked incomplete and its direction becomes the placeholder
  // 0x700042.
  const double zero[3] = {0.0, 0.0, -0.0};
  QmCstPtr<QmFeature> withDirection(
      zf::feature_definition::Extrude::Create(new zf::definition::Sketch(), zero, zf::definition::Depth::CreateNone(false), nullptr, nullptr));
  EXPECT_EQ(withDirection->m_uiFeatureTypeCode, 0x500055u);
  EXPECT_EQ(Codes(withDirection.Get(), zf::kKindDefinition).back(), 0x700042u);
  // The counterpart of the zero vector: one component of 1e-13 is enough to be kept as a full
  // direction, 0x700040, so no length tolerance is applied here.
  const double tiny[3] = {0.0, 0.0, 1e-13}, origin[3] = {0, 0, 0};
  QmCstPtr<QmFeature> rotate(zf::feature_definition::Rotate::Create(nullptr, origin, tiny, 1.0, 0));
  EXPECT_EQ(rotate->m_uiFeatureTypeCode, 0x5000D2u);
  EXPECT_EQ(Codes(rotate.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x7000E2, 0x700030, 0x700040}));
  QmCstPtr<QmFeature> revolve(zf::feature_definition::Revolve::Create(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(revolve->m_uiFeatureTypeCode, 0x500065u);
  EXPECT_EQ(Codes(revolve.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x700082, 0x7000B2, 0x700092}));

  QmCstPtr<QmFeature> corner(zf::feature_definition::Chamfer::CreateTwoDistances(nullptr, nullptr, nullptr, false));
  const std::vector<QmFeature*> definitions = zf::FindChildren(corner.Get(), zf::kKindDefinition, zf::TypeCode(0x7000C0));
  // Must stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(Codes(definitions[0], zf::kKindValue), (std::vector<uint32_t>{0x600012, 0x600012}));
  QmCstPtr<QmFeature> conic(zf::definition::FilletLength::CreateConicRho(2.0, 0.5, false, true));
  EXPECT_EQ(Codes(conic.Get(), zf::kKindSpecification), (std::vector<uint32_t>{0x3000A0, 0x3000B0}));
  EXPECT_EQ(Codes(conic.Get(), zf::kKindValue), (std::vector<uint32_t>{0x600040, 0xB00000}));
}

TEST_F(TypedApiTest, HolesAndPatterns) {
  const double p[3] = {0, 0, 0}, v[3] = {0, 0, 1};
  QmCstPtr<QmFeature> hole(zf::feature_definition::Hole::Create(1, p, v, nullptr, nullptr));
  // The point and the direction were given and have index 0; the two null arguments became
  // placeholders with index 2.
  EXPECT_EQ(Codes(hole.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x700030, 0x700040, 0x700012, 0x700062}));
  zf::AddHoleShape(hole.Get(), nullptr);
  EXPECT_EQ(Codes(hole.Get(), zf::kKindDefinition).back(), 0x700065u);
  zf::AddHoleEndAngle(hole.Get(), 1.0);
  EXPECT_EQ(Codes(hole.Get(), zf::kKindDefinition).back(), 0x800020u) << "a new bore under the hole itself";
  QmCstPtr<QmFeature> taper(zf::definition::TaperedDefinition::Create(1.0, 2, -1.0));
  EXPECT_EQ(Codes(taper.Get(), zf::kKindSpecification), std::vector<uint32_t>{0x300062});
  QmCstPtr<QmFeature> sunk(zf::definition::SunkDefinition::Create(1.0, 90.0, 0.0, 1.0));
  // The third argument, 0.0, leaves no child, so the list has two numbers and then the unit from
  // the last argument, 1.0.
  EXPECT_EQ(Codes(sunk.Get(), zf::kKindValue), (std::vector<uint32_t>{0xB00050, 0xB00060, 0xB00020}));
  QmCstPtr<QmFeature> plain(zf::definition::RectangularDefinition::Create(zf::RectangularParameters{}, -1.0));
  EXPECT_EQ(Codes(plain.Get(), zf::kKindDefinition).size(), 0u) << "no tolerance without fit texts";

  // Nine coordinates are three points, and the status list has two entries; the pattern then holds
  // two instance definitions.
  const double points[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  QmTArray<uint8_t> statuses;
  statuses.Append(1);
  statuses.Append(0);
  QmCstPtr<QmFeature> atPoints(zf::feature_definition::Pattern::CreatePoint(points, 3, &statuses));
  EXPECT_EQ(Codes(atPoints.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x9000B0, 0x9000B0}));
  // Each of the two directions gives its own definition. The second vector is p, all zeros, and
  // still gives a full 0x900050 without a placeholder index.
  QmCstPtr<QmFeature> grid(zf::feature_definition::Pattern::CreateMatrix(v, 2, nullptr, -1.0, p, 3, nullptr, 1.0));
  EXPECT_EQ(Codes(grid.Get(), zf::kKindMainEnumeration), std::vector<uint32_t>{0x300040});
  EXPECT_EQ(Codes(grid.Get(), zf::kKindDefinition), (std::vector<uint32_t>{0x900050, 0x900050}));
  QmCstPtr<QmFeature> indices(new QmFeature);
  QmTArray<int32_t> none;
  zf::AddIndices(indices.Get(), none);
  const auto* atom = static_cast<QmFeatureAtomInt*>(zf::FindFirstChild(indices.Get(), zf::kKindValue, zf::TypeCode(0xA00030)));
  ASSERT_NE(atom, nullptr);
  // An empty index list is stored as a list that is present and has no entries, which differs from
  // an atom without a list.
  EXPECT_TRUE(atom->m_aiValues.has_value() && atom->m_aiValues->empty());
}

}  // namespace
