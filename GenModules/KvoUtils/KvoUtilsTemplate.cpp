/*
 * Builds a message from a template in one pass from left to right, copying plain stretches and
 * deciding at each '%' what replaces it. Arguments go straight into the result and are not scanned
 * again, so a '%' inside one stays text. The shorter overload calls the longer one without a slot
 * list.
 */
#include "KvoUtilsTemplate.h"

#include <vector>

namespace KvoUtils {

std::string FillTemplate(const std::string& text, const StrVector& args,
                         StrVector* leftover) {
  return FillTemplate(text, args, leftover, nullptr);
}

std::string FillTemplate(const std::string& text, const StrVector& args,
                         StrVector* leftover, std::vector<size_t>* slots) {
  if (slots != nullptr) slots->clear();
  std::vector<bool> used(args.size(), false);
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t percent = text.find('%', i);
    if (percent == std::string::npos) {
      result.append(text, i, std::string::npos);
      break;
    }
    result.append(text, i, percent - i);
    i = percent + 1;
    if (i == n) {
      result += '%';
      break;
    }
    const char next = text[i];
    if (next == '%') {
      // "%%" is one '%'; an 's' behind it makes a "%s" of the text's own.
      if (slots != nullptr && i + 1 < n && text[i + 1] == 's') {
        // The size before the '%' is added is the index the '%' gets; the 's' follows in the next
        // pass.
        slots->push_back(result.size());
      }
      result += '%';
      ++i;
    } else if (next < '1' || next > '9') {
      if (slots != nullptr && next == 's') slots->push_back(result.size());
      result += '%';
      result += next;
      ++i;
    } else {
      const size_t digitsStart = i;
      size_t number = 0;
      bool tooLarge = false;
      // Takes the whole digit run: with 3 arguments "%12" gives "12", not argument 1 and a '2'.
      while (i < n && text[i] >= '0' && text[i] <= '9') {
        // Saturates: a long run is simply larger than any argument count.
        if (!tooLarge) {
          number = number * 10 + static_cast<size_t>(text[i] - '0');
          if (number > args.size()) tooLarge = true;
        }
        ++i;
      }
      if (!tooLarge && number <= args.size()) {
        // The first digit is 1 to 9, so number - 1 cannot wrap.
        result += args[static_cast<unsigned>(number - 1)];
        used[number - 1] = true;
      } else {
        result.append(text, digitsStart, i - digitsStart);
      }
    }
  }
  if (leftover != nullptr) {
    leftover->clear();
    for (size_t k = 0; k < args.size(); ++k) {
      if (!used[k]) leftover->Append(args[static_cast<unsigned>(k)]);
    }
  }
  return result;
}

}  // namespace KvoUtils
