#ifndef KVOCLISTL_DBDFILEREADER_H_
#define KVOCLISTL_DBDFILEREADER_H_

#include <vector>

// Reads a whole dictionary file through the locked file access: 0, or the
// client library's result codes 10011 (cannot be opened, or read fewer
// bytes than its size) and 10016 (no memory for its contents). Never
// throws for these.
int ReadDbdFile(const char* path, std::vector<char>& bytes);

#endif  // KVOCLISTL_DBDFILEREADER_H_
