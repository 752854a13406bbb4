#ifndef KVOCLISTL_RDMSRVOBJECT_H_
#define KVOCLISTL_RDMSRVOBJECT_H_

#include "SrvHandle.h"

class DbDesc;

// Base of the objects that stand for something the server keeps for one
// table of a description. Copies share one counted handle record, so the
// server object is made once (Create) and ended when the last copy lets go
// of it (Drop). A derived destructor calls Release while its own Drop can
// still be reached; the base's destructor releases nothing. Create and Drop
// are the first two virtual slots, the destructor follows them.
class RdmSrvObject {
 public:
  RdmSrvObject() = default;
  RdmSrvObject(const RdmSrvObject&) = delete;
  RdmSrvObject& operator=(const RdmSrvObject&) = delete;

  // Makes a new server object on `desc`; answers the creation's result code.
  int Attach(DbDesc* desc);
  // Lets go of the shared record; the last holder drops the server object
  // and answers the drop's result code.
  int Release();
  // Shares the other object's record (and server object).
  void Share(const RdmSrvObject& other);
  int GetHandle() const { return shared_ != nullptr ? shared_->id : -1; }
  // The description; DbDescError 2011 when there is none.
  DbDesc* GetDesc() const;

 protected:
  virtual int Create(SrvHandle& record) = 0;
  virtual int Drop(int id) = 0;

 public:
  // (Declared after Create and Drop, which keep the first two slots.)
  virtual ~RdmSrvObject() = default;

 private:
  DbDesc* desc_ = nullptr;
  SrvHandle* shared_ = nullptr;
};

#endif  // KVOCLISTL_RDMSRVOBJECT_H_
