#ifndef KVOUTILS_KVOUTILSTEMPLATE_H_
#define KVOUTILS_KVOUTILSTEMPLATE_H_

#include <string>
#include <vector>

#include "StrVector.h"

namespace KvoUtils {

// Fills the numbered placeholders of a message text: "%N" (N from 1, any
// number of digits) becomes argument N, or the bare digits when there is no
// such argument; "%%" becomes "%"; any other '%' stays as it is. When
// `leftover` is given it receives the arguments that no placeholder used,
// in list order.
std::string FillTemplate(const std::string& text, const StrVector& args,
                         StrVector* leftover = nullptr);
// The same, and `slots` receives, in ascending order, the positions in the
// result of the "%s" placeholders that come from the text itself: both
// characters copied from the text, none inside an inserted argument.
std::string FillTemplate(const std::string& text, const StrVector& args,
                         StrVector* leftover, std::vector<size_t>* slots);

}  // namespace KvoUtils

#endif  // KVOUTILS_KVOUTILSTEMPLATE_H_
