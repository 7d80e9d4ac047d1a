/*
 * Diverts a writer's output into a private bit buffer so that the block's bit count can be written
 * ahead of its contents. Nested blocks chain through the saved outer pointers and must end in
 * reverse order of their creation.
 */
#include "qmkgeom/QmgNestedBlockWriter.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSerialization.h"

QmgNestedBlockWriter::QmgNestedBlockWriter(QmgSerialization* writer)
    : m_writer(writer), m_bits(nullptr), m_outer(nullptr), m_outerBlock(nullptr) {
  if (m_writer == nullptr) {
    m_ended = true;
    return;
  }
  m_outer = m_writer->m_pBits;
  m_outerBlock = m_writer->m_pNested;
  m_writer->m_pBits = &m_bits;
  m_writer->m_pNested = this;
}

QmgNestedBlockWriter::~QmgNestedBlockWriter() { End(); }

void QmgNestedBlockWriter::End() {
  if (m_ended) return;
  m_ended = true;
  // Blocks close innermost first; restore the enclosing output.
  m_writer->m_pBits = m_outer;
  m_writer->m_pNested = m_outerBlock;
  uint64_t n = m_bits.BitCount();
  if (n > 0xFFFFFFFFull || !m_bits.Ok()) {
    m_writer->SetError(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, u"qmkgeom/nestedblockwriter", __LINE__, 0);
    return;
  }
  // The outer buffer is active again, so the count lands in front of the bits.
  m_writer->WriteUnsignedInteger(static_cast<uint32_t>(n));
  m_outer->AppendBits(m_bits);
}
