#pragma once
// QmEntityUniqueId: reading and rewriting the unique-id texts by which an
// entity is named from outside the stream (the node names that
// QmNodeName builds: "<name or node>.<id>", then for a product occurrence
// a second id, after "-" when a separator was asked).
//
// An id text is the six words of an entity reference (the four words of
// its file structure's identifier, its PRC type, its unique index) written
// as PRC UnsignedIntegers through the data layer into memory, two
// hexadecimal digits a byte (MakeIdentifierKeyText). Digits of either case
// read alike. The characters an id uses are those of its own text: the
// words read back are written again and the name must hold that text
// there.
//
// DecodeEntityUniqueId decodes a text standing alone: a text of odd length
// fails, as does a pair of characters that is not two hexadecimal digits;
// the answer is the number of characters of the first id (a text may hold
// more after it), or kQmUniqueIdFailed. A decode that fails part-way
// leaves the words read before the failure in out.
//
// ParseEntityUniqueIdSuffix reads the separated form: after the last "."
// the first id, then, when more follows, one character is skipped and the
// rest must be exactly one id, the second record. The first id is read up
// to the first pair that is not hexadecimal, so that the odd length of
// "<id>-<id>" does not hide it. A second id that does not use the whole
// rest is left out (the first record stays). With baseName, the name cut
// before the last ".". False for a null or empty name, a name without "."
// or a first id that does not decode.
//
// SetUniqueIdSuffixWord rewrites the unseparated form in place: the first
// id after the last "." and, when more follows, the id right after it
// (which must use the rest exactly) are written again with the fourth word
// of their file structure's identifier replaced by value. False, the name
// unchanged, when any of it does not decode.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "serialization/stream/QmEntityRegistrationTable.h"

inline constexpr uint32_t kQmUniqueIdFailed = 0xFFFFFFFFu;

QM_KERNEL_API uint32_t DecodeEntityUniqueId(QmPRCEntityReference& out, const QmString& text);
QM_KERNEL_API bool ParseEntityUniqueIdSuffix(const QmString& name, std::vector<QmPRCEntityReference>& out,
                                             QmString* baseName = nullptr);
QM_KERNEL_API bool SetUniqueIdSuffixWord(QmString& name, uint32_t value);

// The id of the reference starting at character start of text, read up to
// the first pair that is not two hexadecimal digits: the number of
// characters it uses, or kQmUniqueIdFailed (out keeps the words read).
QM_KERNEL_API uint32_t DecodeEntityUniqueIdAt(const QmString& text, int start, QmPRCEntityReference& out);
// The id text of a reference (MakeIdentifierKeyText of its six words).
QM_KERNEL_API QmString EntityUniqueIdText(const QmPRCEntityReference& reference);
