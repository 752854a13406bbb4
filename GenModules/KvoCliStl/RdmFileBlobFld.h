#ifndef KVOCLISTL_RDMFILEBLOBFLD_H_
#define KVOCLISTL_RDMFILEBLOBFLD_H_

#include <string>

#include "DbDesc.h"
#include "KvoBuf.h"
#include "RdmTable.h"
#include "kvoclistl/rdmfld.h"

// A blob kept in a data file of a tablespace, to which a table row refers
// through two fields: the blob's id in the file and its size in bytes. The
// field reads the blob of the current row (or of an explicit id and size)
// into a buffer of its own, or stores new data and sets the row's id and
// size fields in the record buffer; making the row permanent is the caller's
// task. In compressed mode the stored form is a compressed block of level 9.
//
// The data file is given by number, or found once at construction through
// its alias in SYSDB "fileblobs" (file -1 when the alias is unknown; the
// first read or write then raises DbDescError 2003 with the alias).
//
// The row operations need a bound field (a description, a table and both
// field names; else 2011); the operations by explicit id and size need only
// the description. BlobSize is always the number of bytes behind BlobData,
// which is null when there are none; a failed read or write leaves both as
// they were or as its last finished step set them.
class RdmFileBlobFld {
 public:
  // Read-only views of the blob's id, size and data.
  const int& BlobId;
  const unsigned& BlobSize;
  char* const& BlobData;

  RdmFileBlobFld();
  RdmFileBlobFld(RdmTable& table, int fileNumber, const std::string& idField,
                 const std::string& sizeField, bool compressed);
  RdmFileBlobFld(DbDesc* desc, int fileNumber, const std::string& tableName,
                 const std::string& idField, const std::string& sizeField, bool compressed);
  RdmFileBlobFld(RdmTable& table, const std::string& alias, const std::string& idField,
                 const std::string& sizeField, bool compressed);
  RdmFileBlobFld(DbDesc* desc, const std::string& alias, const std::string& tableName,
                 const std::string& idField, const std::string& sizeField, bool compressed);
  RdmFileBlobFld(const std::string& alias, const RdmFld& idField, const RdmFld& sizeField,
                 bool compressed);
  RdmFileBlobFld(const RdmFileBlobFld& other);
  RdmFileBlobFld& operator=(const RdmFileBlobFld& other);
  ~RdmFileBlobFld();

  bool IsBound() const;
  bool IsCompressed() const { return compressed; }
  int GetFileNumber() const { return fileNumber; }

  // ---- reading; the flag chooses the mode byte (GetModeFlag)
  // `size` stored bytes of blob `id`, expanded in compressed mode; the data,
  // or null when there is none.
  const char* Read(int id, unsigned size, bool flag);
  // False when the read gave no data; else `out` holds a copy.
  bool Read(int id, unsigned size, KvoBuf& out, bool flag);
  // The blob of the current row; uncompressed fields only (else 2012).
  // Whether there is data.
  bool ReadFromRow(bool flag);
  bool ReadFromRow(KvoBuf& out, bool flag);
  // The blob of the current row as text up to its first NUL (empty without
  // data), in either mode; true.
  bool ReadFromRow(std::string& out, bool flag);

  // ---- writing; the flag chooses the mode byte (GetModeFlag)
  // Stores the bytes (as a compressed block in compressed mode) and answers
  // the new id; `size` comes back as the stored size. A bound field's row
  // fields take the id and the stored size.
  int Write(const char* bytes, unsigned& size, bool flag);
  // As above; the buffer then holds the stored form.
  int Write(KvoBuf& buffer, bool flag);
  // The same store for uncompressed fields only; on a compressed field
  // KvoExceptBaseArg 4 "Invalid in Compressing mode". The size is an
  // unsigned long so that an unsigned variable picks the form above, which
  // reports the stored size, and a constant this one.
  int Write(const KvoBuf& buffer, bool flag);
  int Write(const char* bytes, unsigned long size, bool flag);
  // Stores as many bytes as the row's size field says, then sets the row's
  // id and size fields; true.
  bool WriteToRow(const char* bytes, bool flag);
  // Stores the text with its NUL (the size field becomes length + 1); true.
  bool WriteToRow(const std::string& text, bool flag);

  // The data-file mode byte sent to the server: 1 or 0 by the flag for a
  // file given by number, 2 for one found by alias (2003 with the alias when
  // it was not found).
  unsigned char GetModeFlag(bool flag) const;

 private:
  // The number of the data file that SYSDB "fileblobs" gives the alias, or
  // -1 when it holds none (or cannot be read).
  int FindFileByAlias() const;
  // Binds `table` when the description and a table name are known.
  void BindTable();
  DbDesc* RequireDesc(int line) const;
  void RequireBound(int line) const;
  // Takes ownership of a block of `length` bytes (new[]; null for none).
  void TakeData(char* block, unsigned length);
  int Store(const char* bytes, unsigned& size, bool flag);

  DbDesc* desc;
  char* data;
  int fileNumber;
  unsigned size;
  int id;
  std::string idField;
  std::string sizeField;
  std::string tableName;
  std::string alias;
  unsigned char fileMode;
  RdmTable table;
  bool compressed;
};

#endif  // KVOCLISTL_RDMFILEBLOBFLD_H_
