/*
 * Fills the three parts of the exception through initializer lists; a constructor given no text or
 * place leaves them as empty strings.
 */
#include "ArgHelperException.h"

ArgHelperException::ArgHelperException(int code) : code(code) {}

ArgHelperException::ArgHelperException(int code, const std::string& text)
    : code(code), text(text) {}

ArgHelperException::ArgHelperException(int code, const std::string& text,
                                       const std::string& place)
    : code(code), text(text), place(place) {}

ArgHelperException::~ArgHelperException() = default;
