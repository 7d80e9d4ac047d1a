/*
 * Copies a wireframe tessellation: Clone runs the copy constructor, which copies the base part,
 * then the wire indexes.
 */
#include "tessellation/QmWireframeTessData.h"

QM_CHECK_IDENTITY(QmWireframeTessData, QmTessData);

QmWireframeTessData::QmWireframeTessData(const QmWireframeTessData& other)
    : QmTessData(other), m_aWireIndexes(other.m_aWireIndexes) {}

QmWireframeTessData::~QmWireframeTessData() = default;

QmTessData* QmWireframeTessData::Clone() const { return new QmWireframeTessData(*this); }
