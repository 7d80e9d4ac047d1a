// The short records of native product definitions: a definition whose
// content lies in a file the stream refers to carries only its
// sub-products and the file's name (it takes the content of the
// definition read from that file, or is marked as failed to load), and a
// definition written in stream mode ends after its product information at
// the versions that say so.
#include <gtest/gtest.h>

#include <string>

#include "../GraphicsStreamSupport.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeCADIdentifier.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeProductDefinition.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/native/QmNativeProductStructure.h"

namespace {

using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeProductDefinitionShortFormsTest = SessionTest;

// The record up to the stream-mode bool (after the type id).
void WriteHead(QmSerialization& w, int32_t loadLevel, uint32_t informationFlags, bool streamMode) {
  // The scratch definition only supplies the name and the base content. The tests compose the
  // record field by field, so each one decides what follows the stream-mode bool.
  QmCstPtr<QmProductDefinition> scratch(new QmProductDefinition);
  scratch->SetNameW(u"short");
  QmNativeBaseContent::WriteStep(*scratch, w);
  // Present from version 5355 only. The cases at 5000 to 5339 go without it and those at 6100 have
  // it; a wrong gate here would shift every later field for the reader.
  if (w.GetVersion() >= 5355) QmNativeWriteCADIdentifier(*scratch, w);
  QmProductInformationGeneric information;
  // Travels inside the product information. At 5326 and later, a 1 here makes the reader go on
  // past the stream-mode bool.
  information.m_uLegacyValue = informationFlags;
  QmProductLoadState state;
  // The level is written with the product information and comes back in the load state of the
  // definition read.
  state.m_iLoadLevel = loadLevel;
  QmNativeProductInformation::Write(&information, state, w);
  w.WriteBoolean(streamMode);
}

// The external file table holds one entry, part.prc, so only the first case finds its file. A
// failed lookup turns level 2 into the error level, but an unknown level stays unknown.
TEST_F(NativeProductDefinitionShortFormsTest, ReferencedDefinitionTakesTheContentOfItsFile) {
  constexpr uint32_t kVersion = 6100;
  const struct {
    const char* what;
    const char16_t* key;
    int32_t loadLevel;
    int32_t expectedLevel;
    uint32_t expectedItems;
  } cases[] = {
      {"the file's definition hands its content over", u"part.prc", 2, 2, 1},
      {"no such file: failed to load", u"other.prc", 2, kQmLoadLevelError, 0},
      {"no such file, level unknown: left as it is", u"other.prc", kQmLoadLevelUnknown, kQmLoadLevelUnknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmSerializationHelper writeData(kVersion);
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      WriteHead(w, c.loadLevel, 0, false);
      w.WriteBoolean(false);  // not the full record
      // One sub-product, given as 0: the place that sub takes as the first definition added to the
      // model below.
      w.WriteUnsignedInteger(1);
      w.WriteUnsignedInteger(0, nullptr, 0);
      w.WriteWideString(c.key);
    });
    QmModelFile model;
    QmCstPtr<QmProductDefinition> sub(new QmProductDefinition);
    model.AddProductDefinition(sub.Get());
    QmCstPtr<QmProductDefinition> fromFile(new QmProductDefinition);
    // A single point makes the handover countable: one item if the content was taken over, none if
    // the lookup failed.
    fromFile->AddRepresentationItem(QmCstPtr<QmPoint>(new QmPoint).Get());
    QmDeserializationHelper readData(kVersion);
    // Entered before the read, because the name in the record is looked up while the definition is
    // being read.
    readData.GetExternalFileTable().AddEntry(fromFile.Get(), QmString(u"part.prc"));
    QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
    // Added after sub, which therefore keeps place 0.
    model.AddProductDefinition(definition.Get());
    ASSERT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) { return QmNativeProductDefinition::Read(*definition, model, r); }),
              1);
    // Sub-products come from the record itself, not from the file, so there is one even when the
    // file is missing.
    EXPECT_EQ(definition->m_aSubProducts.GetCount(), 1u);
    EXPECT_EQ(definition->m_aRepresentationItems.GetCount(), c.expectedItems);
    EXPECT_EQ(definition->m_sLoadState.m_iLoadLevel, c.expectedLevel);
    const bool replaced = readData.GetExternalFileTable().GetEntry(0).m_pEntity.Get() == definition.Get();
    EXPECT_EQ(replaced, c.expectedItems != 0) << "the file's entry holds the definition read";
  }
}

// The file name is the last field, so every shorter prefix cuts the record somewhere and none may
// be accepted.
TEST_F(NativeProductDefinitionShortFormsTest, TruncatedReferencedDefinitionFails) {
  constexpr uint32_t kVersion = 6100;
  QmSerializationHelper writeData(kVersion);
  const Written bytes = Write(writeData, [&](QmSerialization& w) {
    WriteHead(w, 2, 0, false);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
    w.WriteWideString(u"assembly/part.prc");
  }, false);
  EXPECT_EQ(gfxtest::AcceptedPrefixes(bytes, kVersion,
                                      [](QmDeserialization& r) {
                                        // A new model and definition for each prefix, so that no
                                        // attempt sees what an earlier one left behind.
                                        QmModelFile model;
                                        QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
                                        return QmNativeProductDefinition::Read(*definition, model, r);
                                      }),
            0);
}

// The rest of an empty definition's record at the versions 5314 to 5340.
void WriteEmptyTail(QmSerialization& w) {
  // The reader takes these fields by position, so even an empty definition needs every count, the
  // box and the bool in this order.
  w.WriteUnsignedInteger(0);  // items
  w.WriteUnsignedInteger(0);  // relationships
  w.WriteUnsignedInteger(0);  // sub-products
  QmgBox box;
  box.Serialize(w);
  w.WriteUnsignedInteger(0);  // features
  w.WriteUnsignedInteger(0);  // references on topology items
  QmNativeProductStructure::WriteEmptyMarkupsBlock(w);
  w.WriteUnsignedInteger(0);  // views
  w.WriteBoolean(false);      // product tessellation
  w.WriteUnsignedInteger(0);  // filters
  w.WriteUnsignedInteger(0);  // further entities
}

// With stream mode on, the record ends here at 5000 and 5313, goes on at 5314 and 5325, and from
// 5326 depends on the flags: 5339 ends with 0 but goes on with 1.
TEST_F(NativeProductDefinitionShortFormsTest, StreamModeRecordEndsWhereTheVersionSays) {
  const struct {
    uint32_t version;
    uint32_t flags;
    bool ends;
  } cases[] = {
      {5000, 0, true}, {5313, 0, true},  {5314, 0, false}, {5325, 0, false},
      {5326, 0, true}, {5330, 1, false}, {5339, 0, true},  {5339, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " flags " + std::to_string(c.flags));
    QmSerializationHelper writeData(c.version);
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      WriteHead(w, kQmLoadLevelUnknown, c.flags, true);
      // Without the tail, a reader that wrongly went on would run out of data and fail the read.
      if (!c.ends) WriteEmptyTail(w);
    });
    QmModelFile model;
    QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
    QmDeserializationHelper readData(c.version);
    EXPECT_EQ(Read(bytes, readData,
                   [&](QmDeserialization& r) { return QmNativeProductDefinition::Read(*definition, model, r); }),
              1);
  }
}

// The written model holds top alone. Whatever else the model read contains must come from the file
// table, and it does so from version 6003 on.
TEST_F(NativeProductDefinitionShortFormsTest, DefinitionsRelatedToInReferencedFilesJoinTheModel) {
  for (uint32_t version : {6002u, 6003u}) {
    SCOPED_TRACE(version);
    QmModelFile written;
    QmCstPtr<QmProductDefinition> top(new QmProductDefinition);
    written.AddProductDefinition(top.Get());
    QmSerializationHelper writeData(version);
    const Written bytes =
        Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Write(written, w), 0u); });
    // The file's definition uses another one.
    QmCstPtr<QmProductDefinition> fromFile(new QmProductDefinition);
    QmCstPtr<QmProductDefinition> used(new QmProductDefinition);
    // The temporary pointer lets go at the end of the statement; from then on the definition's own
    // list keeps the relationship.
    fromFile->AddRelationship(QmCstPtr<QmProductRelationship>(new QmProductRelationship(used.Get(), nullptr, nullptr)).Get());
    QmModelFile read;
    QmDeserializationHelper readData(version);
    readData.GetExternalFileTable().AddEntry(fromFile.Get(), QmString(u"part.prc"));
    // The model file's reader returns 0 on success, unlike the definition's, so the result is
    // turned into the 1 expected here.
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
              1);
    // At 6003 the two are top and used; fromFile itself does not join the list.
    const uint32_t expected = version >= 6003 ? 2u : 1u;
    ASSERT_EQ(read.GetProductDefinitions().GetCount(), expected);
    if (expected == 2u) {
      // The very object the relationship points to is added, after top at place 0.
      EXPECT_EQ(read.GetProductDefinitions().GetAt(1), used.Get());
    }
    // A definition outside a model file lets go of its relationships itself.
    fromFile->ClearRelationships();
  }
}

}  // namespace
