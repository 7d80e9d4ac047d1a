#include "feature/QmFeatureBasic.h"

QM_CHECK_IDENTITY(zrvq::feature::Basic, QmFeature);

zrvq::feature::Basic::~Basic() = default;
