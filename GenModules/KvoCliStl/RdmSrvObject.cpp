#include "RdmSrvObject.h"

#include "DbDescError.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

int RdmSrvObject::Attach(DbDesc* desc) {
  // A server object held before is dropped through the description it was
  // made on, before the new one takes its place.
  if (shared_ != nullptr) {
    Release();
  }
  desc_ = desc;
  shared_ = new SrvHandle();
  const int rc = Create(*shared_);
  if (rc == 0) {
    shared_->count = 1;
  }
  return rc;
}

int RdmSrvObject::Release() {
  if (shared_ == nullptr) {
    return 0;
  }
  if (shared_->count == 0) {
    // A failed Attach left a record that only this object holds and no
    // server object to drop.
    delete shared_;
    shared_ = nullptr;
    return 0;
  }
  --shared_->count;
  if (shared_->count > 0) {
    shared_ = nullptr;
    return 0;
  }
  const int rc = Drop(shared_->id);
  delete shared_;
  shared_ = nullptr;
  return rc;
}

void RdmSrvObject::Share(const RdmSrvObject& other) {
  if (&other == this) {
    return;
  }
  Release();
  desc_ = other.desc_;
  // A record left by a failed Attach stands for no server object and stays
  // with its object, so that no copy keeps it after it is freed.
  if (other.shared_ != nullptr && other.shared_->count > 0) {
    shared_ = other.shared_;
    ++shared_->count;
  }
}

DbDesc* RdmSrvObject::GetDesc() const {
  if (desc_ == nullptr) {
    throw DbDescError(2011,
                      KvoExceptLocation("GenModules/KvoCliStl/RdmSrvObject", "NULL", __LINE__),
                      StrVector());
  }
  return desc_;
}
