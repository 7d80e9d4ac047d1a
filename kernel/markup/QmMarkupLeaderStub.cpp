#include "markup/QmMarkupLeaderStub.h"

QmMarkupLeaderStub::~QmMarkupLeaderStub() = default;
