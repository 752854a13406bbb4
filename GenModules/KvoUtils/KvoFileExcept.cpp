/*
 * Defines an exception with the own codes 700-749 and texts from id 20700 on, so the inherited
 * lookup takes code 705 to 20705.
 */
#include "KvoFileExcept.h"

KvoFileExcept::KvoFileExcept(int code, const StrVector& args)
    : KvoExceptBaseArg(code, args) {}

KvoFileExcept::KvoFileExcept(int code, const KvoExceptLocation& location,
                             const StrVector& args)
    : KvoExceptBaseArg(code, location, args) {}

KvoFileExcept::KvoFileExcept(const KvoFileExcept& other) = default;

KvoFileExcept::~KvoFileExcept() = default;

std::pair<int, int> KvoFileExcept::GetCodeRange() const { return {700, 749}; }

unsigned short KvoFileExcept::GetResourceBase() const { return 20700; }
