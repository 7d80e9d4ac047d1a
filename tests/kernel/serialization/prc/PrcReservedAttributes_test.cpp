// The additional data of an entity in its PRC attribute data: with
// attributes saved, view flags, persistent identifiers, CAD colour
// indexes, parsed data and physical properties travel as reserved
// attributes and come back as the same items from a file of the kernel's
// own, while another application's file keeps the attributes as read;
// without the option only the reserved modeller attributes travel. In
// stream mode the items travel as their native records. A write leaves the
// entity as it was; a cut attribute block fails without a partial result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmModellerAttributeUnit.h"
#include "core/QmPointerAttribute.h"
#include "core/QmReservedAttributes.h"
#include "core/ZrParsedData.h"
#include "model/QmModelFile.h"
#include "product/QmAttributeUnitTable.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "support/ScratchDirectory.h"
#include "topology/QmFace.h"

namespace {

// Stream and Reader each take the version as an argument and neither gets it from the other, so a
// test has to pass the same number to both.
constexpr uint32_t kCurrentVersion = 8137;
// The first version whose entities carry the PRC attribute data.
constexpr uint32_t kFirstPRCVersion = 6300;

// ---- the items -----------------------------------------------------------------------

QmgAdditionalData* Integers(uint32_t kind, int32_t value, uint8_t written = 1) {
  // The written flag is a parameter because some tests need an item with flag 0, which a write
  // leaves out. The result is a bare pointer, meant to go straight into Attach.
  auto* item = new QmgAdditionalDataBaseTypes(kind, 1, written);
  item->m_aiIntegers.Append(value);
  return item;
}

QmgAdditionalData* Reals(uint32_t kind, double x, double y, double z) {
  // Three values, because a reserved title such as Centroid becomes an item again with three
  // reals, while two reals under that title stay an attribute (see
  // AttributesThatDoNotFitTheirRowStayAttributes).
  auto* item = new QmgAdditionalDataBaseTypes(kind, 1, 1);
  for (double v : {x, y, z}) item->m_adDoubles.Append(v);
  return item;
}

QmgAdditionalData* Bytes(uint32_t kind, const char* text) {
  auto* item = new QmgAdditionalDataBaseTypes(kind, 1, 1);
  // The terminating zero is not appended: "PID-42" gives six characters, and readers of the item
  // have to go by the count.
  for (const char* p = text; *p != 0; ++p) item->m_acCharacters.Append(*p);
  return item;
}

QmgAdditionalData* Parsed(uint32_t identifier, const char* text, uint64_t position, double value) {
  auto* data = new ZrParsedData;
  const size_t size = std::strlen(text);
  // The buffer has one byte more than the text, for its terminator, but the size handed over
  // leaves that byte out: "raw bytes" gives size 9 in a buffer of 10. After AdoptBuffer this
  // function no longer frees it.
  auto* buffer = static_cast<uint8_t*>(std::malloc(size + 1));
  std::memcpy(buffer, text, size + 1);
  data->AdoptBuffer(buffer, size, size + 1);
  data->m_uiIdentifier = identifier;
  data->m_uiReadPosition = position;
  data->m_dValue = value;
  // The return value is constructed before the locals are destroyed, so the data is still counted
  // while the attribute is built around it. The count held here ends on return.
  QmgCountedPtr<ZrParsedData> hold(data);
  return new QmPointerAttribute(kQmKindParsedData, data, 1, 1);
}

QmModellerAttribute Attribute(const char16_t* title, const char* text) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  a.AddString(text);
  return a;
}

QmgAdditionalData* Attributes(std::initializer_list<QmModellerAttribute> attributes) {
  // However many attributes are passed, they form one array and so one item of the entity.
  // Describe prints it as a single line with a pair of brackets for each attribute.
  auto* array = new QmArrayOfModellerAttributes;
  for (const QmModellerAttribute& a : attributes) array->Append(a);
  return array;
}

// The counted pointer holds the fresh item during the call and lets go on return, so afterwards
// the entity's own hold has to keep it. ASSERT_EQ leaves this function alone: a test carries on
// after a failed attach, with the failure recorded.
void Attach(QmgObjectWithAdditionalData& entity, QmgAdditionalData* item) {
  QmgCountedPtr<QmgAdditionalData> hold(item);
  ASSERT_EQ(entity.AddAdditionalData(item), 0u);
}

// ---- descriptions ----------------------------------------------------------------------

std::string Utf8(const QmString& text) {
  // Each UTF-16 unit is cut to one char without any encoding, so the result is right for ASCII
  // text, which the titles in these tests are. A null text gives an empty string.
  std::string out;
  for (const char16_t* p = text.GetText(); p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
  return out;
}

// Gives the quoted title and then the values in order, each behind a letter for its type: two
// reals under Centroid print as 'Centroid' r1.000000 r2.000000. Units are not printed, so two
// attributes that differ just in a unit look equal here.
std::string Describe(const QmModellerAttribute& a) {
  QmString title;
  a.GetTitle(title);
  std::string out = "'" + Utf8(title) + "'";
  for (uint32_t v = 0; v < a.GetValueCount(); ++v) {
    const QmSingleModellerAttribute& value = a.GetValue(v);
    switch (value.GetValueType()) {
      case kQmAttributeInteger: out += " i" + std::to_string(value.GetInteger()); break;
      case kQmAttributeReal: out += " r" + std::to_string(value.GetReal()); break;
      case kQmAttributeTime: out += " t" + std::to_string(value.GetTime()); break;
      case kQmAttributeString: out += std::string(" s'") + value.GetString() + "'"; break;
      // A value of any other type still prints a dash, so that it keeps its place and a lost value
      // changes the line.
      default: out += " -"; break;
    }
  }
  return out;
}

// One line per item: kind, flags and content.
std::string Describe(const QmgAdditionalData& item) {
  // The clone flag comes before the written flag: "10505/11: i3" is kind 10505 with both flags 1
  // and the integer 3. Several tests compare against such literal lines, so a change of format has
  // to be made there too.
  std::string out = std::to_string(item.GetKind()) + "/" + std::to_string(item.m_ucCloneFlag) +
                    std::to_string(item.m_ucWrittenFlag) + ":";
  // The branch is chosen by the class of the object and not by its kind, so an item that comes
  // back with the right kind but as another class gives a different line.
  if (const auto* array = dynamic_cast<const QmArrayOfModellerAttributes*>(&item)) {
    for (uint32_t i = 0; i < array->GetCount(); ++i) out += " [" + Describe(array->GetAt(i)) + "]";
  } else if (const auto* values = dynamic_cast<const QmgAdditionalDataBaseTypes*>(&item)) {
    for (uint32_t i = 0; i < values->m_aiIntegers.Count(); ++i) out += " i" + std::to_string(values->m_aiIntegers[i]);
    for (uint32_t i = 0; i < values->m_adDoubles.Count(); ++i) out += " r" + std::to_string(values->m_adDoubles[i]);
    if (values->m_acCharacters.Count() != 0)
      out += " c'" + std::string(values->m_acCharacters.Data(), values->m_acCharacters.Count()) + "'";
  } else if (const auto* pointer = dynamic_cast<const QmPointerAttribute*>(&item)) {
    // The cast gives null both for a missing object and for an object of another class, and both
    // print as "no object".
    const auto* data = dynamic_cast<const ZrParsedData*>(pointer->GetObject());
    if (data == nullptr) {
      out += " no object";
    } else {
      // The read position and the value are part of the line, so a round trip has to keep them as
      // well as the bytes: the item in KindCases prints as id9 'raw bytes' at3 v2.500000.
      out += " id" + std::to_string(data->m_uiIdentifier) + " '" +
             std::string(reinterpret_cast<const char*>(data->m_pBuffer), data->m_uiSize) + "' at" +
             std::to_string(data->m_uiReadPosition) + " v" + std::to_string(data->m_dValue);
    }
  } else {
    // Items of other classes show their kind and flags but not their content, so equal lines do
    // not prove equal content for them.
    out += " ?";
  }
  return out;
}

// The items of an entity, in order.
std::vector<std::string> Describe(const QmgObjectWithAdditionalData& entity) {
  std::vector<std::string> out;
  // An entity may have no array at all. That gives the same empty result as an array without
  // items, so tests that care about the difference check GetAdditionalDataConst for null
  // themselves.
  const QmgArrayOfAdditionalData* items = entity.GetAdditionalDataConst();
  for (uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i) out.push_back(Describe(*items->GetAt(i)));
  return out;
}

// Works on a copy. It is for comparisons where the items may come back in another order than they
// were attached; a test that leaves it out also checks the order.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The titles of the entity's modeller attributes.
std::vector<std::string> AttributeTitles(const QmgObjectWithAdditionalData& entity) {
  std::vector<std::string> out;
  const QmgArrayOfAdditionalData* items = entity.GetAdditionalDataConst();
  for (uint32_t i = 0; items != nullptr && i < items->GetCount(); ++i) {
    // An item of another class leaves the pointer null and the inner loop does not run, so the
    // titles of several arrays would be joined in item order.
    const auto* array = dynamic_cast<const QmArrayOfModellerAttributes*>(items->GetAt(i));
    for (uint32_t a = 0; array != nullptr && a < array->GetCount(); ++a) {
      QmString title;
      array->GetAt(a).GetTitle(title);
      out.push_back(Utf8(title));
    }
  }
  return out;
}

// ---- streams -------------------------------------------------------------------------

// A writer over memory bound to a write data with its user-data
// sub-context; Read gives a reader over the bytes.
struct Stream {
  // The nested write data, the save option and the stream mode are set before BeginFile, so that
  // the writer starts with them in place. The model is an empty one that BeginFile needs; the
  // tests write single entities through the writer.
  Stream(uint32_t version, bool save, bool streamMode = false, bool compressed = true)
      : layer(&memory, 1000000, compressed), data(version) {
    data.MakeNestedWriteData();
    data.GetOptions().SetSaveAttributes(save);
    data.m_ucStreamMode = streamMode ? 1 : 0;
    writer.SetStream(&layer);
    writer.BeginFile(&data, &model, nullptr);
  }
  std::vector<uint8_t> Finish() {
    // Without the flush, data still held in the writer or its layer could be missing from the
    // bytes. The vector is returned as a copy, so it stays usable after the Stream is gone.
    writer.Flush();
    return bytes;
  }
  QmModelFile model;
  // Declared before memory, and memory before layer, because members are initialised in this order
  // and each of those streams is built on the one before it.
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory{bytes};
  QmgDataOutputStream layer;
  QmSerializationHelper data;
  QmSerialization writer;
};

// The counterpart of Stream. Version, stream mode and compression must match those of the write,
// as nothing here works them out from the bytes. The memory stream is given a pointer and a size,
// so the tests keep the vector in scope as long as the Reader.
struct Reader {
  Reader(const std::vector<uint8_t>& bytes, uint32_t version, bool foreign, bool streamMode = false,
         bool compressed = true)
      : memory(bytes.data(), bytes.size()),
        layer(&memory, bytes.size(), compressed),
        reader(&layer, 0, false),
        data(version) {
    // Whether the data counts as foreign is set here by hand and not found in the bytes, so the
    // same bytes can be read both ways.
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, foreign ? 1 : 0);
    data.SetReadFlag(QmDeserializationHelper::kFlagReadParameter, streamMode ? 1 : 0);
    // The kernel's own data is read with nested read data, to go with the nested write data of
    // Stream; a foreign reader goes without it. This and the flags are in place before the reader
    // gets the read data.
    if (!foreign) data.MakeNestedReadData();
    reader.SetFileReadData(&data);
  }
  QmgMemoryInputStream memory;
  QmgDataInputStream layer;
  QmDeserialization reader;
  QmDeserializationHelper data;
};

// Runs each test in a freshly started kernel and keeps the process-wide current parsed data from
// leaking between tests.
class PrcReservedAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the kernel starts and put back after it stops, so whatever a test makes current
    // in between is undone. If the start fails, GoogleTest skips the test body but still calls
    // TearDown.
    m_pParsedData = GetCurrentParsedData();
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    SetCurrentParsedData(m_pParsedData);
  }

  // The part written as a step at the version and read back.
  static std::vector<std::string> RoundTrip(QmPartDefinition& part, uint32_t version, bool save, bool foreign,
                                            bool streamMode = false) {
    // The checks are EXPECT and not ASSERT because the function returns a value. After a failed
    // read the result is simply what the part holds, next to the recorded failure. Returning
    // descriptions instead of the part lets the local objects go.
    Stream s(version, save, streamMode);
    EXPECT_EQ(QmPRCBaseContent::WriteStep(part, s.writer), 1u);
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, version, foreign, streamMode);
    QmPartDefinition read;
    EXPECT_EQ(QmPRCBaseContent::ReadStep(read, r.reader), 1);
    EXPECT_EQ(r.reader.GetError(), 0u);
    return Describe(read);
  }

 private:
  ZrParsedData* m_pParsedData = nullptr;
};

// The item is given as a maker and not as an object, because the cases are shared by tests that
// attach them to many entities, and each entity should get an item of its own.
struct KindCase {
  const char* what;
  std::function<QmgAdditionalData*()> make;
  // The title of the attribute that carries the item (empty: an item that
  // is not written).
  const char16_t* title;
};

// Every kind that has an attribute form, and one item not written with its
// owner.
const std::vector<KindCase>& KindCases() {
  // The order matters: the foreign-file tests expect the attribute titles in just this order. A
  // new kind therefore needs its title in those lists too. Tests whose entity already has a
  // Designer attribute skip that case by its title, and the last case is recognised by its empty
  // title.
  static const std::vector<KindCase> cases = {
      {"view flags", [] { return Integers(kQmKindViewFlags, 7); }, u"__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS"},
      {"CAD colour index", [] { return Integers(kQmKindCADColourIndex, -12); },
       u"__PRC_RESERVED_ATTRIBUTE_CADColorIndex"},
      {"persistent identifier", [] { return Bytes(kQmKindPersistentId, "PID-42"); },
       u"__PRC_RESERVED_ATTRIBUTE_PersistentID"},
      {"physical properties", [] { return Reals(kQmKindPhysicalProperties, 1.5, 2.0, -3.25); },
       u"Physical Properties"},
      {"centroid", [] { return Reals(kQmKindCentroid, 0.5, 0.25, 0.125); }, u"Centroid"},
      {"inertia products", [] { return Reals(kQmKindInertiaProducts, 4.0, 5.0, 6.0); }, u"Inertia Products"},
      {"inertia moments", [] { return Reals(kQmKindInertiaMoments, 7.0, 8.0, 9.0); }, u"Inertia Moments"},
      {"parsed data", [] { return Parsed(9, "raw bytes", 3, 2.5); }, u"__PRC_RESERVED_ATTRIBUTE_ParsedData"},
      {"modeller attributes", [] { return Attributes({Attribute(u"Designer", "Ann")}); }, u"Designer"},
      {"item not written", [] { return Integers(kQmKindViewFlags, 7, 0); }, u""},
  };
  return cases;
}

}  // namespace

// One part goes through three reads for each kind and version: as own data, as foreign data, and
// written without the option. Reusing the part relies on the write not changing it, which is
// checked after the first round trip. Plain modeller attributes such as Designer are also left out
// without the option.
TEST_F(PrcReservedAttributesTest, EveryKindTravelsAsItsReservedAttributeWhenAttributesAreSaved) {
  for (const KindCase& c : KindCases()) {
    for (uint32_t version : {kCurrentVersion, kFirstPRCVersion}) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(version));
      QmPartDefinition part;
      Attach(part, c.make());
      const std::vector<std::string> original = Describe(part);
      const bool written = c.title[0] != 0;
      // Own file: the same item back.
      EXPECT_EQ(RoundTrip(part, version, true, false),
                written ? original : std::vector<std::string>{});
      EXPECT_EQ(Describe(part), original) << "the write leaves the entity as it was";
      // Another application's file: the attribute as read.
      QmPartDefinition foreign;
      {
        // Written out instead of calling RoundTrip, because the titles have to be taken from the
        // entity itself and RoundTrip returns descriptions alone.
        Stream s(version, true);
        QmPRCBaseContent::WriteStep(part, s.writer);
        const std::vector<uint8_t> bytes = s.Finish();
        Reader r(bytes, version, true);
        ASSERT_EQ(QmPRCBaseContent::ReadStep(foreign, r.reader), 1);
      }
      EXPECT_EQ(AttributeTitles(foreign), written ? std::vector<std::string>{Utf8(QmString(c.title))}
                                                  : std::vector<std::string>{});
      EXPECT_EQ(Describe(foreign).size(), written ? 1u : 0u) << "nothing but the attribute array";
      // Without the option the item stays out of the file.
      EXPECT_EQ(RoundTrip(part, version, false, false), std::vector<std::string>{});
    }
  }
}

TEST_F(PrcReservedAttributesTest, ForeignAttributesKeepTheirFormWhileOwnOnesBecomeItems) {
  // One entity with all kinds: the reserved attributes go after the
  // entity's own attributes, in the order of the items.
  QmPartDefinition part;
  // The second title has the reserved prefix but belongs to no item kind in KindCases. It
  // therefore stays in the attribute array even in an own file, and it is the one that still
  // travels without the option.
  Attach(part, Attributes({Attribute(u"Designer", "Ann"), Attribute(u"__PRC_RESERVED_ATTRIBUTE_CADType", "x")}));
  // The Designer case is left out since the part already has that attribute, and the unwritten
  // item since it would stand in the original description but never come back.
  for (const KindCase& c : KindCases())
    if (c.title[0] != 0 && std::u16string_view(c.title) != u"Designer") Attach(part, c.make());
  const std::vector<std::string> original = Describe(part);

  // Compared sorted, as the rebuilt items need not stand in the order they were attached. The
  // title list further down is compared in its exact order.
  EXPECT_EQ(Sorted(RoundTrip(part, kCurrentVersion, true, false)), Sorted(original));

  Stream s(kCurrentVersion, true);
  QmPRCBaseContent::WriteStep(part, s.writer);
  const std::vector<uint8_t> bytes = s.Finish();
  Reader r(bytes, kCurrentVersion, true);
  QmPartDefinition foreign;
  ASSERT_EQ(QmPRCBaseContent::ReadStep(foreign, r.reader), 1);
  EXPECT_EQ(AttributeTitles(foreign),
            (std::vector<std::string>{"Designer", "__PRC_RESERVED_ATTRIBUTE_CADType",
                                      "__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS", "__PRC_RESERVED_ATTRIBUTE_CADColorIndex",
                                      "__PRC_RESERVED_ATTRIBUTE_PersistentID", "Physical Properties", "Centroid",
                                      "Inertia Products", "Inertia Moments", "__PRC_RESERVED_ATTRIBUTE_ParsedData"}));

  // Without the option: the reserved modeller attribute alone.
  const std::vector<std::string> plain = RoundTrip(part, kCurrentVersion, false, false);
  EXPECT_EQ(plain, (std::vector<std::string>{"11000/11: ['__PRC_RESERVED_ATTRIBUTE_CADType' s'x']"}));
  EXPECT_EQ(Describe(part), original);
}

TEST_F(PrcReservedAttributesTest, AttributesThatDoNotFitTheirRowStayAttributes) {
  // A user attribute named like a reserved one but with other values is
  // read back as an attribute, beside one that fits.
  QmModellerAttribute twoReals;
  // Two reals under a title whose item has three values, next to a view flags attribute with the
  // one integer its item takes.
  twoReals.SetTitle(QmString(u"Centroid"));
  twoReals.AddReal(1.0);
  twoReals.AddReal(2.0);
  QmModellerAttribute flags;
  flags.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS"));
  flags.AddInteger(3);
  QmPartDefinition part;
  Attach(part, Attributes({twoReals, flags}));
  // One array goes in and two items come out: the view flags leave the array and become an item,
  // while the Centroid attribute stays behind in it.
  EXPECT_EQ(Sorted(RoundTrip(part, kCurrentVersion, true, false)),
            Sorted({"10505/11: i3", "11000/11: ['Centroid' r1.000000 r2.000000]"}));
}

TEST_F(PrcReservedAttributesTest, StreamModeCarriesTheNativeRecordsOfTheItems) {
  QmPartDefinition part;
  Attach(part, Attributes({Attribute(u"Designer", "Ann"), Attribute(u"__PRC_RESERVED_ATTRIBUTE_CADType", "x")}));
  Attach(part, Integers(kQmKindViewFlags, 7));
  Attach(part, Bytes(kQmKindPersistentId, "PID-42"));
  Attach(part, Reals(kQmKindCentroid, 0.5, 0.25, 0.125));
  Attach(part, Integers(kQmKindCADColourIndex, 5, 0));  // not written with its owner
  // The unwritten item was attached last, so dropping the last line removes exactly that one. An
  // item added to this test has to be attached before it.
  std::vector<std::string> expected = Describe(part);
  expected.pop_back();
  for (uint32_t version : {kCurrentVersion, kFirstPRCVersion}) {
    SCOPED_TRACE(version);
    // The save option does not matter: the records carry every item.
    for (bool save : {false, true}) {
      // No sorting here: the records have to give the items back in the order they were attached.
      EXPECT_EQ(RoundTrip(part, version, save, false, true), expected);
      EXPECT_EQ(RoundTrip(part, version, save, true, true), expected) << "the same for another application";
    }
  }
  // The stream-mode bytes are not the attribute form: a reader without
  // the read parameter byte fails on them instead of taking a wrong value.
  Stream s(kCurrentVersion, false, true);
  QmPRCBaseContent::WriteStep(part, s.writer);
  const std::vector<uint8_t> bytes = s.Finish();
  // Same version and compression as the write, with just the read parameter left off, so the
  // failure comes from the form of the records and from nothing else.
  Reader r(bytes, kCurrentVersion, false, false);
  QmPartDefinition read;
  EXPECT_EQ(QmPRCBaseContent::ReadStep(read, r.reader), 0);
  EXPECT_EQ(read.GetAdditionalDataConst(), nullptr);
}

TEST_F(PrcReservedAttributesTest, CutAttributeDataFailsWithoutAPartialResult) {
  for (bool streamMode : {false, true}) {
    SCOPED_TRACE(streamMode ? "stream mode" : "attribute form");
    QmPartDefinition part;
    Attach(part, Attributes({Attribute(u"Designer", "Ann")}));
    for (const KindCase& c : KindCases()) Attach(part, c.make());
    // Compression is off on both sides, so that a cut falls on a byte of the records themselves.
    // The attribute data is written without the step around it, so that each cut falls inside the
    // attribute data.
    Stream s(kCurrentVersion, true, streamMode, false);
    ASSERT_EQ(QmPRCBaseContent::WriteAttributeData(part, s.writer), 1u);
    const std::vector<uint8_t> bytes = s.Finish();
    ASSERT_GT(bytes.size(), 8u);
    {
      // The uncut bytes have to read well with the same settings first; otherwise the failures in
      // the loop below would prove nothing about the cuts.
      Reader whole(bytes, kCurrentVersion, false, streamMode, false);
      QmPartDefinition read;
      ASSERT_EQ(QmPRCBaseContent::ReadAttributeData(read, whole.reader), 1);
      ASSERT_FALSE(Describe(read).empty());
    }
    // Runs from no bytes at all up to one byte short of the whole, so even the loss of the last
    // byte has to be noticed. Each size needs its own Reader and part, since an error or an item
    // left by one cut would spoil the next check.
    for (size_t size = 0; size < bytes.size(); ++size) {
      SCOPED_TRACE(size);
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      Reader r(cut, kCurrentVersion, false, streamMode, false);
      QmPartDefinition read;
      EXPECT_EQ(QmPRCBaseContent::ReadAttributeData(read, r.reader), 0);
      EXPECT_NE(r.reader.GetError(), 0u);
      EXPECT_EQ(read.GetAdditionalDataConst(), nullptr) << "nothing of a failed read is kept";
    }
  }
}

TEST_F(PrcReservedAttributesTest, TopologyItemsWithoutGraphicsKeepTheirItems) {
  // A face whose only base information is its persistent identifier and
  // colour index.
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "saved" : "not saved");
    QmFace face;
    Attach(face, Bytes(kQmKindPersistentId, "face-7"));
    Attach(face, Integers(kQmKindCADColourIndex, 3));
    // Guards the premise of the test: the two items are what this face has to carry, with no
    // graphics beside them.
    ASSERT_EQ(face.GetGraphics(), nullptr);
    Stream s(kCurrentVersion, save);
    QmTopologyPRC::WriteItemBaseContent(face, s.writer);
    const std::vector<uint8_t> bytes = s.Finish();
    Reader r(bytes, kCurrentVersion, false);
    QmFace read;
    // The read has to succeed in both passes; without the option it succeeds and gives no items.
    ASSERT_EQ(QmTopologyPRC::ReadItemBaseContent(read, r.reader), 1);
    EXPECT_EQ(Describe(read), save ? Describe(face) : std::vector<std::string>{});
  }
}

// ---- whole files ---------------------------------------------------------------------------

namespace {

// Write and Read pass results through the members: Write leaves the root's description in
// m_aWritten, Read leaves the titles and the occurrence it found. Each call replaces what the one
// before it left, so a test has to compare before it writes or reads again.
class PrcReservedAttributesFileTest : public PrcReservedAttributesTest {
 protected:
  // The sample assembly whose root occurrence carries every kind, written
  // into memory with attributes saved or not.
  std::vector<uint8_t> Write(uint32_t version, bool save) {
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmProductOccurrence& root = *sample.m_pRoot.Get();
    // The sample's occurrence has attributes of its own already.
    EXPECT_EQ(AddModellerAttribute(&root, Attribute(u"Checked by", "Ann")), 0u);
    for (const KindCase& c : KindCases())
      if (c.title[0] != 0 && std::u16string_view(c.title) != u"Designer") Attach(root, c.make());
    return Write(root, version, save);
  }

  std::vector<uint8_t> Write(QmProductOccurrence& root, uint32_t version, bool save) {
    // Taken before the write, so that it serves both the check below that the occurrence is
    // unchanged and the test's later comparison with what was read.
    m_aWritten = Describe(root);
    QmModelFile model;
    model.AddRootOccurrence(&root, true);
    // Version 0: the current versions (the kernel's too: units travel
    // from its version 19045).
    QmSerializationHelper current;
    // Both helpers are built, but the reference picks one: version 0 takes the default-constructed
    // helper and any other number the one made for it. Settings have to go through the reference
    // to reach the write.
    QmSerializationHelper given(version);
    QmSerializationHelper& data = version == 0 ? current : given;
    data.GetOptions().SetSaveAttributes(save);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    const std::vector<std::string> modelItems = Describe(model);
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    EXPECT_EQ(Describe(root), m_aWritten) << "the write leaves the occurrence as it was";
    EXPECT_EQ(Describe(model), modelItems) << "nor the model file, whose version attribute is for the write only";
    return writerData.m_aBytes;
  }

  // The root occurrence's items after a read as the kernel's own data.
  std::vector<std::string> Read(const std::vector<uint8_t>& bytes) {
    // The file name is fixed, so a further read in the same test overwrites the file of the one
    // before.
    EXPECT_TRUE(m_oScratch.WriteFile("attributes.prc", std::string(bytes.begin(), bytes.end())));
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("attributes.prc").c_str(), info.m_oFileName);
    QmModelFile model;
    EXPECT_EQ(PrcLoad(info, model), 0);
    // Returns by hand because ASSERT cannot be used in a function with a result. On this path
    // m_aReadTitles and m_pRead keep their values from the previous read.
    if (model.GetRootOccurrences().GetCount() != 1) {
      ADD_FAILURE() << "one root occurrence expected";
      return {};
    }
    m_aReadTitles = AttributeTitles(*model.GetRootOccurrences().GetAt(0));
    // The model is local and gone after the return, so the member has to hold the occurrence for
    // the checks that follow in the test.
    m_pRead = model.GetRootOccurrences().GetAt(0);
    return Describe(*m_pRead);
  }

  QmCstPtr<QmProductOccurrence> m_pRead;

  std::vector<std::string> m_aWritten;
  std::vector<std::string> m_aReadTitles;
  ScratchDirectory m_oScratch{"prcreservedattributes"};
};

// The bytes with every copy of the kernel's application identifier
// replaced by another application's.
std::vector<uint8_t> AsAnotherApplication(std::vector<uint8_t> bytes) {
  const uint8_t kernel[8] = {0x45, 0x4B, 0x4D, 0x51, 0x4C, 0x45, 0x4E, 0x52};
  uint32_t found = 0;
  // Adding 8 to the index, instead of taking 8 from the size, keeps the unsigned comparison right
  // for input shorter than the identifier.
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    if (std::memcmp(&bytes[i], kernel, 8) != 0) continue;
    // One changed byte is enough to stop the identifier from matching, and as the length stays the
    // same, positions within the file do not move.
    bytes[i] = 0x58;
    ++found;
  }
  // Without a match the bytes would come back unchanged and the test would read an own file while
  // expecting a foreign one.
  EXPECT_GT(found, 0u);
  return bytes;
}

}  // namespace

TEST_F(PrcReservedAttributesFileTest, OwnFilesGiveTheItemsBackAndForeignFilesTheAttributes) {
  for (uint32_t version : {kCurrentVersion, kFirstPRCVersion}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = Write(version, true);
    EXPECT_EQ(Sorted(Read(bytes)), Sorted(m_aWritten));
    // Another application's occurrence keeps its user data raw beside
    // the attributes as they were read.
    std::vector<std::string> kinds;
    // Keeps just the kind, the part before the slash: "11000/11: [...]" becomes "11000". This read
    // also sets m_aReadTitles, which the title check below relies on.
    for (const std::string& line : Read(AsAnotherApplication(bytes))) kinds.push_back(line.substr(0, line.find('/')));
    EXPECT_EQ(Sorted(kinds), Sorted({"11000", std::to_string(kQmPRCUserDataKind)}));
    EXPECT_EQ(m_aReadTitles,
              (std::vector<std::string>{"Designer", "Revision", "Checked by", "__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS",
                                        "__PRC_RESERVED_ATTRIBUTE_CADColorIndex",
                                        "__PRC_RESERVED_ATTRIBUTE_PersistentID", "Physical Properties", "Centroid",
                                        "Inertia Products", "Inertia Moments",
                                        "__PRC_RESERVED_ATTRIBUTE_ParsedData"}));
    // Comes last in the loop, because this write replaces m_aWritten and this read replaces the
    // titles.
    EXPECT_EQ(Read(Write(version, false)), std::vector<std::string>{}) << "nothing without the option";
  }
}


TEST_F(PrcReservedAttributesFileTest, UnitsNameTheirValuesAmongTheReservedAttributes) {
  // The reserved attributes written before a value with a unit count in
  // the position the unit attribute gives that value.
  QmModellerAttributeUnit unit;
  unit.m_sName = QmString(u"length");
  unit.AddBasicUnit(21, 0.001, QmString(u""), 1);
  // The unit has to be in the session's table before a value can name it, since the value takes
  // the index in that table and not the unit itself.
  const auto millimetre = static_cast<uint16_t>(QmAttributeUnitTable::FindOrAdd(*GetGlobalSession(), unit));
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmProductOccurrence& root = *sample.m_pRoot.Get();
  // The counted pointer keeps the sample's attribute array alive while it is off the occurrence.
  // The view flags and centroid are attached in the meantime, so once the array is added again it
  // stands behind them.
  QmgCountedPtr<QmgAdditionalData> own = root.FindAdditionalData(kQmKindModellerAttributes);
  ASSERT_TRUE(own);
  ASSERT_EQ(root.RemoveAdditionalData(kQmKindModellerAttributes), 0u);
  Attach(root, Integers(kQmKindViewFlags, 7));
  Attach(root, Reals(kQmKindCentroid, 0.5, 0.25, 0.125));
  QmModellerAttribute span;
  span.SetTitle(QmString(u"Span"));
  // The first value has no unit and the second has one, so a unit given to the wrong position
  // within the attribute shows up as well.
  span.AddInteger(4);
  span.AddReal(5.0, &millimetre);
  static_cast<QmArrayOfModellerAttributes*>(own.Get())->Append(span);
  ASSERT_EQ(root.AddAdditionalData(own.Get()), 0u);

  const std::vector<uint8_t> bytes = Write(root, 0, true);
  // This comparison cannot see units, as Describe does not print them; the checks below look at
  // them directly.
  EXPECT_EQ(Sorted(Read(bytes)), Sorted(m_aWritten));
  const QmModellerAttribute* read = FindModellerAttributeByTitle(m_pRead.Get(), QmString(u"Span"));
  ASSERT_NE(read, nullptr);
  uint16_t index = 0;
  // The values without a unit are checked too: if the positions were counted wrongly, the unit
  // could land on this neighbour or on the Designer attribute.
  EXPECT_FALSE(read->GetValue(0).GetUnit(index));
  ASSERT_TRUE(read->GetValue(1).GetUnit(index));
  EXPECT_EQ(index, millimetre);
  const QmModellerAttribute* designer = FindModellerAttributeByTitle(m_pRead.Get(), QmString(u"Designer"));
  ASSERT_NE(designer, nullptr);
  EXPECT_FALSE(designer->GetValue(0).GetUnit(index));
}
