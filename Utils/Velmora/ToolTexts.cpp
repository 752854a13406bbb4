/*
 * Fetches the tool's texts by id through the shared resource-string loader.
 */
#include "ToolTexts.h"

#include "KvoWinUtils.h"

std::string LoadToolText(ToolTextId id) {
  return KvoWinUtils::LoadResString(id, std::string(), false, true);
}
