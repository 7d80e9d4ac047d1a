/*
 * Stores six validation titles on five entities of a sample model, walks the model with the
 * cleaning visitor and compares what is left with an expected row for each kind of entity. SetUp
 * builds the model and fills it through StoreEvery, Walk runs the visitor, and Present turns the
 * remaining attributes into a row of flags. The title list and the expected rows share one order,
 * so a title added or moved in the list must be added or moved in the rows too.
 */
#include "accessor/visitor/ZRVQVisitorCleanValidationProperties.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmSampleAssembly.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

const char16_t* const kAllTitles[] = {kGeometricValidationTitle, kTessellatedValidationTitle, kPMIValidationTitle,
                                      kAttributeValidationTitle, kAssemblyValidationTitle,    kReportValidationTitle};

void StoreEvery(QmPRCAllBase* entity) {
  for (const char16_t* title : kAllTitles) {
    QmModellerAttribute attribute;
    attribute.SetTitle(QmString(title));
    attribute.AddInteger(1);
    attribute.GetValue(0).SetTitle(QmString("number of facets"));
    // A failed ASSERT returns from this helper alone; SetUp then goes on with the next entity.
    ASSERT_EQ(AddModellerAttribute(entity, attribute), 0u);
  }
}

// A true flag means the attribute is still stored, so false marks a title that was removed.
std::vector<bool> Present(const QmPRCAllBase* entity) {
  std::vector<bool> out;
  for (const char16_t* title : kAllTitles) out.push_back(FindValidationAttribute(entity, title) != nullptr);
  return out;
}

class CleanValidationProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_sample = BuildSampleAssembly();
    m_model = new QmModelFile();
    m_model->AddRootOccurrence(m_sample.m_pRoot.Get(), true);
    m_item = m_sample.m_pBlockPart->m_aRepresentationItems.GetAt(0);
    m_markup = new QmMarkup;
    QmCstPtr<QmAnnotationItem> annotation(new QmAnnotationItem);
    annotation->m_pMarkup = m_markup;
    m_sample.m_pLid->AddMarkup(annotation.Get());
    m_view = new QmView;
    m_sample.m_pRoot->AddView(m_view.Get());
    // The casts give the braced list one element type; the handles point to different classes,
    // from which no common type could be deduced.
    for (QmPRCAllBase* entity : {static_cast<QmPRCAllBase*>(m_sample.m_pRoot.Get()),
                                 static_cast<QmPRCAllBase*>(m_sample.m_pColumnA.Get()),
                                 static_cast<QmPRCAllBase*>(m_item.Get()), static_cast<QmPRCAllBase*>(m_markup.Get()),
                                 static_cast<QmPRCAllBase*>(m_view.Get())})
      StoreEvery(entity);
  }

  // The fixture's members are destroyed only after TearDown returns, when the kernel has already
  // stopped, so their references are dropped here first.
  void TearDown() override {
    m_view = nullptr;
    m_markup = nullptr;
    m_item = nullptr;
    m_model = nullptr;
    m_sample = QmSampleAssembly();
    StopKernel();
  }

  uint32_t Walk() {
    ZRVQVisitorContainer container;
    container.AddVisitor(new ZRVQVisitorCleanValidationProperties(&container));
    container.SetRoot(QmCstPtr<QmPRCAllBase>(m_view.Get()));
    return m_model->Accept(container);
  }

  QmSampleAssembly m_sample;
  QmCstPtr<QmModelFile> m_model;
  QmCstPtr<QmRepresentationItem> m_item;
  QmCstPtr<QmMarkup> m_markup;
  QmCstPtr<QmView> m_view;
};

TEST_F(CleanValidationProperties, EachEntityKindLosesItsOwnTitles) {
  ASSERT_NE(m_item, nullptr);
  EXPECT_EQ(ZRVQVisitorCleanValidationProperties(nullptr).GetName(), "CleanValidationProperties");
  // Titles in the order geometric, tessellated, pmi, attribute, assembly,
  // report.
  const std::vector<bool> occurrence{false, false, false, false, true, true};
  // The item keeps the pmi title although the occurrences lose it, while the markup and the view
  // lose that title alone.
  const std::vector<bool> item{false, false, true, false, true, true};
  const std::vector<bool> markupOrView{true, true, false, true, true, true};
  // The second walk finds nothing more to remove.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(Walk(), 0u);
    EXPECT_EQ(Present(m_sample.m_pRoot.Get()), occurrence);
    EXPECT_EQ(Present(m_sample.m_pColumnA.Get()), occurrence);
    EXPECT_EQ(Present(m_item.Get()), item);
    EXPECT_EQ(Present(m_markup.Get()), markupOrView);
    EXPECT_EQ(Present(m_view.Get()), markupOrView);
  }
}

}  // namespace
