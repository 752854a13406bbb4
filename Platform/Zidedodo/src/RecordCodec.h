#pragma once

#include "Dictionary.h"

#include <sqlite3.h>

// Conversion between the fields of a record image and SQL values: character
// fields are Windows-1250 bytes in the image and UTF-8 text in the store,
// numbers little-endian integers or IEEE values in the image and INTEGER or
// REAL in the store. NULL reads as zero bytes.
namespace zd {

// Binds the value of data field `f` of `image` to parameter `param`; 10030
// for a character field of two or more bytes that holds no NUL.
int BindField(sqlite3_stmt* stmt, int param, const FieldDef& f, const char* image);

// Writes column `col` of the current row into field `f` of `image`; 0, or
// 10030 when the stored value does not fit the field (a text too long, a
// number out of range), in which case the field is left zeroed.
int ReadField(sqlite3_stmt* stmt, int col, const FieldDef& f, char* image);

// Turns an image that was just bound into the record as the store keeps it
// (what reading it back would give): character fields end at their NUL.
void StoredForm(const RecordDef& rec, char* image);

// Binds the data fields of a record to parameters first .. first + columnCount - 1.
int BindRecordImage(sqlite3_stmt* stmt, int first, const RecordDef& rec, const char* image);

// Reads the data fields of a record from columns first .. first + columnCount - 1.
int ReadRecordImage(sqlite3_stmt* stmt, int first, const RecordDef& rec, char* image);

}  // namespace zd
