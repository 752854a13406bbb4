/*
 * Hands construction and copying to KvoExceptBaseArg and overrides the two values that tie a code
 * to its text: with the range starting at 900, code 913 lands on 20913.
 */
#include "KvoExceptMenu.h"

KvoExceptMenu::KvoExceptMenu(int code, const StrVector& args)
    : KvoExceptBaseArg(code, args) {}

KvoExceptMenu::KvoExceptMenu(int code, const KvoExceptLocation& location,
                             const StrVector& args)
    : KvoExceptBaseArg(code, location, args) {}

KvoExceptMenu::KvoExceptMenu(const KvoExceptMenu& other) = default;

KvoExceptMenu& KvoExceptMenu::operator=(const KvoExceptMenu& other) = default;

KvoExceptMenu::~KvoExceptMenu() = default;

std::pair<int, int> KvoExceptMenu::GetCodeRange() const { return {900, 999}; }

unsigned short KvoExceptMenu::GetResourceBase() const { return 20900; }
