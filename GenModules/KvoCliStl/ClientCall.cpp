/*
 * Raises the error for an empty function table entry, kept out of line from the header templates.
 */
#include "ClientCall.h"

#include "DbDescError.h"
#include "StrVector.h"

namespace KvoClient {

void ThrowMissing(Fn id, const KvoExceptLocation& location) {
  throw DbDescError(10038, location, StrVector(NamesOf(id).missing));
}

}  // namespace KvoClient
