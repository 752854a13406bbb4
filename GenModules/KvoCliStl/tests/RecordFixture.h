#ifndef KVOCLISTL_TESTS_RECORDFIXTURE_H_
#define KVOCLISTL_TESTS_RECORDFIXTURE_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DbDesc.h"
#include "DbDescError.h"
#include "ErrorOf.h"

// A small tablespace for the record-access tests:
//   PART  (ID 'l' unique, NAME 'c' 11 key, QTY 'l', PRICE 'F', BLOB 'l')
//   PLAIN (CODE 'c' 5 key, VAL 'i')             -- no unique key
// with database number 12 and connection handle 7.
DbDesc PartsDesc();

// The image of one record of `table` with the given field texts, all other
// fields zero.
std::string Rec(DbDesc& desc, const std::string& table,
                const std::vector<std::pair<std::string, std::string>>& values);
// Records laid end to end, as lists hold them.
std::string Recs(const std::vector<std::string>& records);

// The record buffer of `table` as it stands.
std::string Buffer(DbDesc& desc, const std::string& table);
bool BufferIsZero(DbDesc& desc, const std::string& table);

#endif  // KVOCLISTL_TESTS_RECORDFIXTURE_H_
