#include "accessor/ZRVQVisitor.h"

ZRVQVisitor::~ZRVQVisitor() = default;
