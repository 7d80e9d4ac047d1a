#pragma once
// The file-related values of an occurrence's product information as
// reserved modeller attributes of the occurrence, the form a PRC stream
// carries them in (outside the native record):
//   "__PRC_RESERVED_ATTRIBUTE_R5MF_ProductInformation" with three single
//     attributes: "FilePath" (UTF-8 text), "FileSize" and
//     "FileModificationTime" (integers);
//   "__PRC_RESERVED_ATTRIBUTE_R5MF_ProductTextualInformation" with one text
//     single attribute per string of the text list, in order.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmProductOccurrence;

inline constexpr const char16_t* kQmProductInformationAttributeTitle =
    u"__PRC_RESERVED_ATTRIBUTE_R5MF_ProductInformation";
inline constexpr const char16_t* kQmProductTextualInformationAttributeTitle =
    u"__PRC_RESERVED_ATTRIBUTE_R5MF_ProductTextualInformation";

// Replaces the occurrence's reserved attributes (every attribute of either
// title is removed first) by those of the product information that applies
// to it (its own, else its prototype's or external data's). -1 when none
// applies (the attributes are left as they are), else 0.
QM_KERNEL_API int32_t WriteProductInformationAttributes(QmProductOccurrence& occurrence);

// Takes the reserved attributes into the occurrence's own product
// information: the path (assigned only; the file is not examined), the
// size and the time from their integer values (a value of another type
// leaves the member unchanged), and the text list replaced by the text
// values of the textual attribute. Each attribute taken is removed from
// the occurrence. -1 when the occurrence has no product information of its
// own (the attributes stay), else 0.
QM_KERNEL_API int32_t ReadProductInformationAttributes(QmProductOccurrence& occurrence);
// The same for each occurrence in turn (null entries passed over), with
// the same result as one call per occurrence in that order, but in about
// linear time: a long prototype chain is not walked again for every
// occurrence on it.
QM_KERNEL_API void ReadProductInformationAttributes(const std::vector<QmProductOccurrence*>& occurrences);

// Removes the reserved attributes of both titles from the occurrence.
QM_KERNEL_API void RemoveProductInformationAttributes(QmProductOccurrence& occurrence);
