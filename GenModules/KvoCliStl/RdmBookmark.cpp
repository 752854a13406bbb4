/*
 * Ties a server bookmark to a table name, which Attach stores before the base class attaches
 * because Create passes that name on.
 */
#include "RdmBookmark.h"

#include "DbDesc.h"
#include "RdmTable.h"

RdmBookmark::RdmBookmark(DbDesc* desc, const std::string& table) { Attach(desc, table); }

RdmBookmark::RdmBookmark(RdmTable* table) { Attach(table->GetDesc(), table->GetName()); }

RdmBookmark::RdmBookmark(const RdmBookmark& other) : RdmSrvObject(), tableName_(other.tableName_) {
  Share(other);
}

RdmBookmark& RdmBookmark::operator=(const RdmBookmark& other) {
  Share(other);
  tableName_ = other.tableName_;
  return *this;
}

// Released here, since in the base destructor a virtual call to Drop would no longer reach this
// class's override.
RdmBookmark::~RdmBookmark() { Release(); }

int RdmBookmark::Attach(DbDesc* desc, const std::string& table) {
  tableName_ = table;
  return RdmSrvObject::Attach(desc);
}

int RdmBookmark::Operation0() { return Operation(0); }

int RdmBookmark::Operation1() { return Operation(1); }

int RdmBookmark::Operation(int op) {
  // Handle -1 means no server object, so the call stops here with 2034.
  if (GetHandle() == -1) {
    return 2034;
  }
  return GetDesc()->BookmarkOperation(GetHandle(), op);
}

int RdmBookmark::Create(SrvHandle& record) { return GetDesc()->BookmarkCreate(record, tableName_); }

int RdmBookmark::Drop(int id) { return GetDesc()->BookmarkDrop(id); }
