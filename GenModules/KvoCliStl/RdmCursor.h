#ifndef KVOCLISTL_RDMCURSOR_H_
#define KVOCLISTL_RDMCURSOR_H_

#include <string>

#include "RdmSrvObject.h"

class RdmTable;

// A named key with which one table of a description is moved: each move
// makes the key current, moves, and restores the key that was current. It
// has no server object of its own; copies share its (empty) handle record.
class RdmCursor : public RdmSrvObject {
 public:
  RdmCursor() = default;
  RdmCursor(DbDesc* desc, const std::string& table, const std::string& key);
  // On the table object's table and description.
  RdmCursor(RdmTable* table, const std::string& key);
  RdmCursor(const RdmCursor& other);
  RdmCursor& operator=(const RdmCursor& other);
  ~RdmCursor() override;

  int Attach(DbDesc* desc, const std::string& table, const std::string& key);
  // A server move (MoveDir) by the cursor's key: 0 when a record was
  // reached, 10002 when none was.
  int Move(int dir);

 protected:
  int Create(SrvHandle& record) override;
  int Drop(int id) override;

 private:
  std::string keyName_;
  std::string tableName_;
};

#endif  // KVOCLISTL_RDMCURSOR_H_
