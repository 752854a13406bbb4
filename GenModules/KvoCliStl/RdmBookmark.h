#ifndef KVOCLISTL_RDMBOOKMARK_H_
#define KVOCLISTL_RDMBOOKMARK_H_

#include <string>

#include "RdmSrvObject.h"

class RdmTable;

// A server bookmark on one table of a description. Copies share the
// bookmark; the last copy to go drops it on the server.
class RdmBookmark : public RdmSrvObject {
 public:
  RdmBookmark() = default;
  RdmBookmark(DbDesc* desc, const std::string& table);
  // On the table object's table and description.
  explicit RdmBookmark(RdmTable* table);
  RdmBookmark(const RdmBookmark& other);
  RdmBookmark& operator=(const RdmBookmark& other);
  ~RdmBookmark() override;

  int Attach(DbDesc* desc, const std::string& table);
  const std::string& GetTableName() const { return tableName_; }
  // The bookmark operations 0 and 1 of the client library; 2034 when the
  // bookmark has no server object.
  int Operation0();
  int Operation1();

 protected:
  int Create(SrvHandle& record) override;
  int Drop(int id) override;

 private:
  int Operation(int op);

  std::string tableName_;
};

#endif  // KVOCLISTL_RDMBOOKMARK_H_
