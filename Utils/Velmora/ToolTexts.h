#ifndef VELMORA_TOOLTEXTS_H
#define VELMORA_TOOLTEXTS_H

#include <string>

// Ids of the tool's own texts in the program's string table (Hungarian,
// Windows-1250).
enum ToolTextId {
  TXT_PROGRAM_NAME = 1,
  TXT_AUTHOR = 2,
  TXT_DESCRIPTION = 3,
  TXT_DATE = 4,
  TXT_LABEL_CODE = 5,
  TXT_LABEL_TEXT = 6,
  TXT_LABEL_PLACE = 7,
  TXT_LABEL_EXCEPTION = 8,
  TXT_ID_SERVICE = 9,
  TXT_ID_USER = 10,
  TXT_ID_PASSWORD = 11,
  TXT_HELP_SERVICE = 12,
  TXT_HELP_USER = 13,
  TXT_HELP_PASSWORD = 14,
  TXT_ID_APP = 15,
  TXT_HELP_APP = 16,
  TXT_PROGRESS = 19,
  TXT_SUMMARY_CHANGED = 22,
  TXT_SUMMARY_UNCHANGED = 23,
  TXT_TABLE_HEADER = 24,
  TXT_NOTHING_TO_DO = 25,
};

// The text from the program's own module, '&' marks removed; a missing text
// is the empty text.
std::string LoadToolText(ToolTextId id);

#endif  // VELMORA_TOOLTEXTS_H
