// The schema description of views: a view with linked items or filters
// raises the schema's required version and gets the long description, any
// other view the short one; run by a reader that does not know the later
// fields, each description passes over exactly what the view writes there.
#include <gtest/gtest.h>

#include <vector>

#include "../GraphicsStreamSupport.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSchemaDescription.h"
#include "serialization/markup/QmViewStream.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "view/QmView.h"

namespace {

using gfxtest::Write;
using gfxtest::Written;

class ViewSchemaTest : public gfxtest::SessionTest {};

const std::vector<uint32_t> kShort = {19, 20, 7309, 0, 21, 20, 8016, 0, 0, 3, 3, 21, 21};
const std::vector<uint32_t> kLong = {19, 20, 7309, 0,  21, 20, 8016, 0,   0, 16, 19, 6,   205, 21, 16,
                                     19, 24, 0,    3,  17, 37, 25,   0,   26, 320, 6, 320, 21,  21, 21};

std::vector<uint32_t> TokensAfterPrepare(QmView& view, QmSerializationHelper& data) {
  Write(data, [&](QmSerialization& s) { QmViewStream::PrepareSerializationPRC(view, s); });
  const QmgSchemaDescription* record = QmgSchema::FindTypeEntry(&data.GetSchema(), QmViewStream::kPRCType);
  return record != nullptr ? record->GetTokens() : std::vector<uint32_t>();
}

// The description as a reader older than its version blocks runs it.
std::vector<uint32_t> AsOlderReader(std::vector<uint32_t> tokens) {
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i] == 20) tokens[i + 1] = 0xFFFFFFF0u;
  return tokens;
}

}  // namespace

TEST_F(ViewSchemaTest, TheViewsContentSelectsTheDescription) {
  QmCstPtr<QmView> plain(new QmView);
  QmSerializationHelper plainData(8137);
  EXPECT_EQ(TokensAfterPrepare(*plain, plainData), kShort);
  EXPECT_EQ(plainData.GetSchema().GetRequiredVersion(), kQmgSchemaBaseVersion);
  const QmgSchemaDescription* record = QmgSchema::FindTypeEntry(&plainData.GetSchema(), QmViewStream::kPRCType);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetVersions(), (std::vector<uint32_t>{7309, 8016}));

  for (bool withFilter : {true, false}) {
    SCOPED_TRACE(withFilter);
    QmCstPtr<QmView> linked(new QmView);
    if (withFilter)
      linked->m_aDisplayFilters.Append(new QmFilter);
    else
      linked->m_aLinkedItems.Append(new QmMarkupLinkedItem);
    QmSerializationHelper data(8137);
    EXPECT_EQ(TokensAfterPrepare(*linked, data), kLong);
    EXPECT_EQ(data.GetSchema().GetRequiredVersion(), 7095u);
    // A later plain view keeps the long description.
    EXPECT_EQ(TokensAfterPrepare(*plain, data), kLong);
  }
}

// Run with the version blocks active, each description reads exactly the
// fields the view writes after its scene parameters.
TEST_F(ViewSchemaTest, DescriptionsPassOverTheLaterFields) {
  QmCstPtr<QmFilter> filter(new QmFilter);
  filter->m_bIsActive = true;
  struct Case {
    const std::vector<uint32_t>& tokens;
    bool filters;
  };
  for (const Case& c : {Case{kShort, false}, Case{kLong, true}}) {
    SCOPED_TRACE(c.filters);
    QmSerializationHelper writeData(8137);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      s.WriteBit(true);
      s.WriteBit(false);
      s.WriteBit(true);
      s.WriteUnsignedInteger(0);  // linked items
      s.WriteUnsignedInteger(c.filters ? 2 : 0);
      if (c.filters) {
        ASSERT_TRUE(QmPRCEntityFactory::Write(filter.Get(), s));
        s.WriteUnsignedInteger(999);  // a kind that is not a filter: passed over
      }
    });
    QmDeserializationHelper readData(8137);
    gfxtest::Reader reader(w, readData);
    const std::vector<uint32_t> tokens = AsOlderReader(c.tokens);
    ASSERT_TRUE(reader.reader.ExecuteSchemaTokens(tokens.data(), static_cast<uint32_t>(tokens.size())));
    uint32_t tail = 0;
    EXPECT_TRUE(reader.reader.ReadUnsignedInteger(&tail));
    EXPECT_EQ(tail, gfxtest::kSentinel);
  }
}
