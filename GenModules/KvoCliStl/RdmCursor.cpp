/*
 * Moves a table by a key of the cursor's own while leaving the table's current key as it was, so
 * several cursors can share one description.
 */
#include "RdmCursor.h"

#include "DbDesc.h"
#include "RdmTable.h"

RdmCursor::RdmCursor(DbDesc* desc, const std::string& table, const std::string& key) {
  Attach(desc, table, key);
}

RdmCursor::RdmCursor(RdmTable* table, const std::string& key) {
  Attach(table->GetDesc(), table->GetName(), key);
}

RdmCursor::RdmCursor(const RdmCursor& other)
    : RdmSrvObject(), keyName_(other.keyName_), tableName_(other.tableName_) {
  Share(other);
}

RdmCursor& RdmCursor::operator=(const RdmCursor& other) {
  Share(other);
  keyName_ = other.keyName_;
  tableName_ = other.tableName_;
  return *this;
}

RdmCursor::~RdmCursor() { Release(); }

int RdmCursor::Attach(DbDesc* desc, const std::string& table, const std::string& key) {
  tableName_ = table;
  keyName_ = key;
  return RdmSrvObject::Attach(desc);
}

int RdmCursor::Move(int dir) {
  DbDesc* desc = GetDesc();
  // Held as a copy, because the next line replaces the key name that was read.
  const std::string saved = desc->GetKeyName(tableName_);
  desc->DefineKey(tableName_, keyName_);
  const bool moved = desc->Move(dir, tableName_);
  desc->DefineKey(tableName_, saved);
  return moved ? 0 : 10002;
}

// Answers 0 and leaves the record untouched, as a cursor has nothing to set up on the server.
int RdmCursor::Create(SrvHandle&) { return 0; }

int RdmCursor::Drop(int) { return 0; }
