#ifndef VELMORA_TESTS_PASSFIXTURE_H
#define VELMORA_TESTS_PASSFIXTURE_H

#include <map>
#include <string>
#include <vector>

#include "DbDesc.h"

// Schemas of the tablespaces the data pass works on, as the stand-in client
// library takes them (SQL), for tests that provision a store of their own.
extern const char kVornixSchema[];
extern const char kCarSchema[];
extern const char kJarmuErtSchema[];
extern const char kAutodataSchema[];

// What one piece of work wrote to standard output, with the runtime's
// "\r\n" line ends read back as "\n".
class StdoutCapture {
 public:
  StdoutCapture();
  std::string Take();
};

// The rows of a table as field name -> text, in insertion order.
typedef std::map<std::string, std::string> Row;
std::vector<Row> ReadRows(DbDesc& desc, const std::string& table,
                          const std::vector<std::string>& fields);

// Puts the pass's globals back to their state before main.
void ResetPassGlobals();

#endif  // VELMORA_TESTS_PASSFIXTURE_H
