// Units of attribute values written as PRC and read back: the file
// structure's unit table travels with its globals, each value names its
// unit by rank through the reserved unit attribute, and reading (as the
// kernel's own data: the units travel in the user data) finds the units in
// the session's table or adds them once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmModellerAttributeUnit.h"
#include "model/QmModelFile.h"
#include "product/QmAttributeUnitTable.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"

namespace {

// Makes a unit from a single basic unit, so two units built here can differ only in name, physical
// and prefix.
QmModellerAttributeUnit Unit(const char16_t* name, int32_t physical, double prefix) {
  QmModellerAttributeUnit unit;
  unit.m_sName = QmString(name);
  unit.AddBasicUnit(physical, prefix, QmString(u""), 1);
  return unit;
}

// Returns the first attribute with that title, or null when none matches. A null array also gives
// null, because the loop condition tests the pointer before it asks for the count. The result
// points into the array, so use it only while the model that holds the array is alive.
const QmModellerAttribute* FindAttribute(const QmArrayOfModellerAttributes* attributes, const char16_t* title) {
  for (uint32_t i = 0; attributes != nullptr && i < attributes->GetCount(); ++i) {
    QmString held;
    attributes->GetAt(i).GetTitle(held);
    // IsNull goes first because a std::u16string must not be built from a null pointer.
    if (!held.IsNull() && std::u16string(held.GetText()) == title) return &attributes->GetAt(i);
  }
  return nullptr;
}

// The unit of a value, or null.
const QmModellerAttributeUnit* UnitOf(const QmModellerAttribute& attribute, uint32_t value) {
  uint16_t index = 0;
  if (!attribute.GetValue(value).GetUnit(index)) return nullptr;
  // The index has meaning only within one session's table, so it is looked up in the session that
  // is current at the call.
  return QmAttributeUnitTable::Get(*GetGlobalSession(), index);
}

class PrcAttributeUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }

  // The sample bench with a "Load" of three reals (the second in kN, the
  // third in mm) and a "Span" in mm, written with attributes saved.
  std::vector<uint8_t> WriteBench() {
    QmStepSession& session = *GetGlobalSession();
    // Both units enter the session's table before any value is made, since a value names its unit
    // by the index returned here.
    const auto kiloNewton = static_cast<uint16_t>(QmAttributeUnitTable::FindOrAdd(session, m_oKiloNewton));
    const auto millimetre = static_cast<uint16_t>(QmAttributeUnitTable::FindOrAdd(session, m_oMillimetre));
    const QmSampleAssembly sample = BuildSampleAssembly();
    QmModellerAttribute load;
    load.SetTitle(QmString(u"Load"));
    // Left without a unit on purpose: ExpectUnits checks that this value still has none after
    // reading.
    load.AddReal(1.0);
    load.AddReal(2.0, &kiloNewton);
    load.AddReal(3.0, &millimetre);
    AddModellerAttribute(sample.m_pRoot.Get(), load);
    QmModellerAttribute span;
    span.SetTitle(QmString(u"Span"));
    span.AddReal(5.0, &millimetre);
    AddModellerAttribute(sample.m_pRoot.Get(), span);
    QmModelFile model;
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmSerializationHelper data;
    data.GetOptions().SetSaveAttributes(true);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // method returns the bytes.
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    return writerData.m_aBytes;
  }

  // Goes through a scratch file because the load is given a file name. A failed ASSERT leaves only
  // this method, and the caller still runs on to ExpectUnits.
  void Read(const std::vector<uint8_t>& bytes, QmModelFile& model) {
    ASSERT_TRUE(m_oScratch.WriteFile("units.prc", std::string(bytes.begin(), bytes.end())));
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    QmInfoLoadFile info;
    // Held by pointer, so the parameters must outlive the PrcLoad call.
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File("units.prc").c_str(), info.m_oFileName);
    ASSERT_EQ(PrcLoad(info, model), 0);
  }

  void ExpectUnits(QmModelFile& model) {
    ASSERT_EQ(model.GetRootOccurrences().GetCount(), 1u);
    const QmArrayOfModellerAttributes* attributes = model.GetRootOccurrences().GetAt(0)->GetAttributes();
    // A null here could also mean that there are no attributes at all; the checks on Load and Span
    // below rule that out.
    EXPECT_EQ(FindAttribute(attributes, u"__PRC_RESERVED_ATTRIBUTE_UNIT"), nullptr) << "the unit attribute is not kept";
    const QmModellerAttribute* load = FindAttribute(attributes, u"Load");
    const QmModellerAttribute* span = FindAttribute(attributes, u"Span");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(span, nullptr);
    ASSERT_EQ(load->GetValueCount(), 3u);
    EXPECT_EQ(UnitOf(*load, 0), nullptr);
    ASSERT_NE(UnitOf(*load, 1), nullptr);
    // Compared by value, since the session that read the file may not be the one that wrote it.
    EXPECT_TRUE(*UnitOf(*load, 1) == m_oKiloNewton);
    ASSERT_NE(UnitOf(*load, 2), nullptr);
    EXPECT_TRUE(*UnitOf(*load, 2) == m_oMillimetre);
    ASSERT_NE(UnitOf(*span, 0), nullptr);
    // Compares addresses, because two equal but separate table entries would pass a comparison by
    // value.
    EXPECT_EQ(UnitOf(*span, 0), UnitOf(*load, 2)) << "one session unit for both values";
    EXPECT_EQ(load->GetValue(1).GetReal(), 2.0);
  }

  // Both units belong to the fixture and not to a session's table, so they can still be compared
  // after the kernel restarts.
  const QmModellerAttributeUnit m_oKiloNewton = Unit(u"force", 24, 1000.0);
  const QmModellerAttributeUnit m_oMillimetre = Unit(u"length", 21, 0.001);
  ScratchDirectory m_oScratch{"prcattributeunits"};
};

}  // namespace

TEST_F(PrcAttributeUnitsTest, ReadInTheSameSessionFindsTheUnits) {
  const std::vector<uint8_t> bytes = WriteBench();
  // Counted after WriteBench has added both units, so any growth comes from the read.
  const uint32_t units = QmAttributeUnitTable::GetCount(*GetGlobalSession());
  QmModelFile read;
  Read(bytes, read);
  EXPECT_EQ(QmAttributeUnitTable::GetCount(*GetGlobalSession()), units) << "equal units are found, not added";
  ExpectUnits(read);
}

TEST_F(PrcAttributeUnitsTest, ReadInANewSessionAddsEachUnitOnce) {
  const std::vector<uint8_t> bytes = WriteBench();
  // The bytes are a plain vector and outlive the session that wrote them; TearDown stops the
  // kernel started next.
  StopKernel();
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  ASSERT_EQ(QmAttributeUnitTable::GetCount(*GetGlobalSession()), 0u);
  QmModelFile read;
  Read(bytes, read);
  // Three values carry a unit (kN, mm, mm), which makes two distinct units.
  EXPECT_EQ(QmAttributeUnitTable::GetCount(*GetGlobalSession()), 2u);
  ExpectUnits(read);
  // Read again: the same two units.
  QmModelFile again;
  // The first model is still alive here; adding the units again would raise the count to 4.
  Read(bytes, again);
  EXPECT_EQ(QmAttributeUnitTable::GetCount(*GetGlobalSession()), 2u);
  ExpectUnits(again);
}
