/*
 * Hands the code, the arguments and, where given, the location on to KvoExceptBaseArg unchanged,
 * without checking that the code lies in the range GetCodeRange answers.
 */
#include "KvoZLibExcept.h"

KvoZLibExcept::KvoZLibExcept(int code, const StrVector& args)
    : KvoExceptBaseArg(code, args) {}

KvoZLibExcept::KvoZLibExcept(int code, const KvoExceptLocation& location,
                             const StrVector& args)
    : KvoExceptBaseArg(code, location, args) {}

KvoZLibExcept::KvoZLibExcept(const KvoZLibExcept& other) = default;

KvoZLibExcept::~KvoZLibExcept() = default;

std::pair<int, int> KvoZLibExcept::GetCodeRange() const { return {850, 899}; }

unsigned short KvoZLibExcept::GetResourceBase() const { return 20850; }
