#ifndef KVOCLISTL_DBDESCERROR_H_
#define KVOCLISTL_DBDESCERROR_H_

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

// The exception of the database client library: a code, the names involved
// (tablespace, table, field, connection, missing function) as message
// arguments and the throw location. Its texts come from three sources: the
// library's own codes 2000-2045 (string table 22000-22045), the client
// library's result codes 10000-10073 (23000-23073) and socket failures below
// -20000 (the system's text and "Hibakód: WSA-<code>."); any other code takes
// 23044 "Ismeretlen hibakód!". Critical are the codes outside 10000-10073
// except 0, and the listed grave client codes.
class DbDescError : public KvoExceptBaseArg {
 public:
  DbDescError(int code, const KvoExceptLocation& location,
              const StrVector& args);
  DbDescError(const DbDescError& other) = default;
  DbDescError& operator=(const DbDescError& other) = default;
  ~DbDescError() override;

  bool IsCritical() const override;
  // The text of the code before the arguments are filled in.
  const char* GetText() const override;
};

#endif  // KVOCLISTL_DBDESCERROR_H_
