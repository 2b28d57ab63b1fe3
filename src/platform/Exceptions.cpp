/*
 * Each function throws one exception type with its fixed message from the header.
 */
#include "platform/Exceptions.h"

namespace kesto {

void RaiseListIndexError() { throw EListError(SListIndexError); }

void RaiseTextTooLong() { throw EKestopadError(STextTooLong); }

void RaiseInternalError() { throw EKestopadError(SInternalError); }

}  // namespace kesto
