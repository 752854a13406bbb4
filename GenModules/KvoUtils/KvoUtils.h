#ifndef KVOUTILS_KVOUTILS_H_
#define KVOUTILS_KVOUTILS_H_

// The free helpers of namespace KvoUtils, one header per group.
#include "KvoUtilsFile.h"
#include "KvoUtilsHex.h"
#include "KvoUtilsNumber.h"
#include "KvoUtilsTemplate.h"
#include "KvoUtilsText.h"

#endif  // KVOUTILS_KVOUTILS_H_
