// Default construction and destruction of the serialization classes.
#include <gtest/gtest.h>

#include "serialization/markup/QmProductOccurrenceMarkupSerializationHelper.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "tessellation/QmTessData.h"

namespace {

// Covers both the single and the array form of new and delete, so T needs an accessible default
// constructor and destructor.
template <class T>
void CheckPlain() {
  delete new T;
  delete[] new T[3];
}

TEST(SerializationClasses, ConstructAndDestroy) {
  CheckPlain<QmVJSerialization>();
  CheckPlain<QmVJDeserialization>();
  CheckPlain<QmProductOccurrenceMarkupSerializationHelper>();
  CheckPlain<QmReadPrcParameters>();
  QmReadPrcParameters prc;
  EXPECT_EQ(prc.m_dDate, 49380.0);
  EXPECT_EQ(prc.m_oTessellation.m_iLevel, 8);
}

TEST(SerializationClasses, CompressedWriterReleasesTheEntitiesItCoded) {
  QmCstPtr<QmTessData> entity(new QmTessData);
  {
    QmVJSerialization writer;
    writer.m_aCodedEntities.Append(entity.Get());
    // One reference is held by the local pointer and one by the writer's array. Leaving the inner
    // scope destroys the writer, which must bring the count back to 1.
    EXPECT_EQ(entity->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(entity->GetReferenceCount(), 1u);
}

}  // namespace
