#include "model/QmModelFileServer.h"

#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "model/QmModellerInformation.h"

namespace {

QmModellerInformation* NewInformation(std::initializer_list<int32_t> types, const char16_t* text) {
  auto* info = new QmModellerInformation;
  for (int32_t t : types) info->m_aModellerTypes.Append(static_cast<EModellerType>(t));
  info->m_oText = QmString(text);
  return info;
}

TEST(ModelFileServerTest, IdentityAndDefaults) {
  QmModelFileServer server;
  EXPECT_EQ(server.GetType(), 1000049u);
  EXPECT_TRUE(server.IsKindOf(1000047u));
  EXPECT_EQ(server.GetPRCType(), 301u);
  EXPECT_EQ(server.GetServedModelFile(), nullptr);
  EXPECT_EQ(server.m_oWriteData.m_ucServesModelFile, 0);
  EXPECT_EQ(server.m_oReadData.m_ucServesModelFile, 0);
  EXPECT_DOUBLE_EQ(server.m_oGraphicParameters.m_dDivisor, 600.0);
}

TEST(ModelFileServerTest, WithoutServedFileEveryOperationIsABrokenInvariant) {
  QmModelFileServer server;
  QmProductInformationGeneric info;
  EXPECT_THROW(server.SetModellerInformation(nullptr), QmStrongAssertFailed);
  EXPECT_THROW(server.GetModellerInformationRef(), QmStrongAssertFailed);
  EXPECT_THROW(server.SetProductInformation(info), QmStrongAssertFailed);
  EXPECT_THROW(server.GetProductInformation(), QmStrongAssertFailed);
}

TEST(ModelFileServerTest, ServesTheModelFileItWasBuiltAround) {
  QmCstPtr<QmModelFile> file(new QmModelFile);
  {
    QmModelFileServer server(file.Get());
    EXPECT_EQ(file->GetReferenceCount(), 2u);
    EXPECT_EQ(server.GetServedModelFile(), file.Get());
    EXPECT_EQ(server.m_oWriteData.m_ucServesModelFile, 1);
    EXPECT_EQ(server.m_oReadData.m_ucServesModelFile, 1);
    EXPECT_EQ(server.GetProductInformation(), &file->m_oProductInformation);
    EXPECT_EQ(server.GetModellerInformationRef(), &file->m_pModellerInformation);
  }
  EXPECT_EQ(file->GetReferenceCount(), 1u);
}

TEST(ModelFileServerTest, ModellerInformationIsAdoptedOrCopiedAndOwnedExclusively) {
  QmCstPtr<QmModelFile> file(new QmModelFile);
  QmModelFileServer server(file.Get());

  QmModellerInformation* free = NewInformation({2, 24}, u"free");
  server.SetModellerInformation(free);
  EXPECT_EQ(file->m_pModellerInformation, free);  // nobody counted it: kept itself
  EXPECT_EQ(free->GetReferenceCount(), kQmgExclusiveCount);
  server.SetModellerInformation(free);  // the one held: nothing changes
  EXPECT_EQ(file->m_pModellerInformation, free);

  QmCstPtr<QmModellerInformation> shared(NewInformation({3, 5, 16}, u"shared"));
  shared->m_aModellerTypes.SetCapacity(20);
  server.SetModellerInformation(shared.Get());  // the first one is deleted
  QmModellerInformation* copy = file->m_pModellerInformation;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shared.Get());
  EXPECT_EQ(copy->GetReferenceCount(), kQmgExclusiveCount);
  ASSERT_EQ(copy->m_aModellerTypes.GetCount(), 3u);
  EXPECT_EQ(copy->m_aModellerTypes.GetCapacity(), 3u);
  EXPECT_EQ(copy->m_aModellerTypes[2], static_cast<EModellerType>(16));
  EXPECT_EQ(copy->m_oText.GetText(), shared->m_oText.GetText());  // the text is shared
  EXPECT_EQ(shared->GetReferenceCount(), 1u);

  server.SetModellerInformation(nullptr);
  EXPECT_EQ(file->m_pModellerInformation, nullptr);
}

TEST(ModelFileServerTest, ProductInformationIsAssignedToTheServedFile) {
  QmCstPtr<QmModelFile> file(new QmModelFile);
  QmModelFileServer server(file.Get());
  QmProductInformationGeneric info;
  info.SetFilePath(QmString(u"/models/a.prc"));
  info.m_uiDefinedKeys = 0x41;
  info.m_oValues.m_adValues[0] = 25.4;
  info.m_oValues.m_usValue = 7;
  info.m_oText = QmString(u"text");
  server.SetProductInformation(info);
  const QmProductInformationGeneric& held = file->m_oProductInformation;
  EXPECT_EQ(held.GetFilePath().Compare(u"/models/a.prc"), 0);
  EXPECT_EQ(held.m_uiDefinedKeys, 0x41u);
  EXPECT_DOUBLE_EQ(held.m_oValues.m_adValues[0], 25.4);
  EXPECT_EQ(held.m_oValues.m_usValue, 7);
  EXPECT_EQ(held.m_oText.GetText(), info.m_oText.GetText());
  server.SetProductInformation(*server.GetProductInformation());  // itself: nothing
  EXPECT_EQ(held.m_uiDefinedKeys, 0x41u);
}

}  // namespace
