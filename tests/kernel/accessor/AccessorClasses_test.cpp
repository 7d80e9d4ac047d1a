// Default construction of the visitor root.
#include <gtest/gtest.h>

#include "accessor/ZRVQVisitor.h"

namespace {

TEST(AccessorClasses, VisitorRootConstructsAndDestroys) {
  ZRVQVisitor* one = new ZRVQVisitor;
  delete one;
  delete[] new ZRVQVisitor[3];
}

}  // namespace
