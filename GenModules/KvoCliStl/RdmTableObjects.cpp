// Table object: the named bookmarks and cursors of the table. A name is
// looked up before the binding is checked; a client result other than 0
// raises DbDescError with that code.

#include "DbDescError.h"
#include "RdmTable.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/RdmTable";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

}  // namespace

// The new bookmark is attached as a local and enters the map only after Attach answers 0, so a
// refused one leaves the map as it was and the name free for another try. A name already taken
// raises 2036.
bool RdmTable::CreateBookmark(const std::string& bookmark) {
  if (bookmarks.count(bookmark) != 0) {
    throw DbDescError(2036, Here(__LINE__), StrVector() << bookmark);
  }
  DbDesc* bound = Bound(__LINE__);
  RdmBookmark made;
  const int rc = made.Attach(bound, name);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << bookmark);
  }
  bookmarks.Add(bookmark, made);
  return true;
}

// Asks neither for the binding nor whether the name is known, unlike the operations on a bookmark.
void RdmTable::DropBookmark(const std::string& bookmark) { bookmarks.erase(bookmark); }

bool RdmTable::BookmarkOperation1(const std::string& bookmark) {
  const auto found = bookmarks.find(bookmark);
  if (found == bookmarks.end()) {
    throw DbDescError(2034, Here(__LINE__), StrVector() << bookmark);
  }
  // Called for its check alone: the result is dropped, since the bookmark works through the
  // description it was attached to.
  Bound(__LINE__);
  const int rc = found->second.Operation1();
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << bookmark);
  }
  return true;
}

bool RdmTable::BookmarkOperation0(const std::string& bookmark) {
  const auto found = bookmarks.find(bookmark);
  if (found == bookmarks.end()) {
    throw DbDescError(2034, Here(__LINE__), StrVector() << bookmark);
  }
  Bound(__LINE__);
  const int rc = found->second.Operation0();
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << bookmark);
  }
  return true;
}

// Works like CreateBookmark, with 2038 for a taken name; the key goes through KeyName before the
// cursor is attached.
bool RdmTable::CreateCursor(const std::string& cursor, const std::string& key) {
  if (cursors.count(cursor) != 0) {
    throw DbDescError(2038, Here(__LINE__), StrVector() << cursor);
  }
  DbDesc* bound = Bound(__LINE__);
  RdmCursor made;
  const int rc = made.Attach(bound, name, KeyName(key));
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << cursor);
  }
  cursors.Add(cursor, made);
  return true;
}

void RdmTable::DropCursor(const std::string& cursor) { cursors.erase(cursor); }

bool RdmTable::CursorMove(const std::string& cursor, int dir) {
  const auto found = cursors.find(cursor);
  if (found == cursors.end()) {
    throw DbDescError(2037, Here(__LINE__), StrVector() << cursor);
  }
  Bound(__LINE__);
  const int rc = found->second.Move(dir);
  // 10002 means that there is no record in that direction, an ordinary end for a caller's loop, so
  // it answers false; a code such as 10057 raises.
  if (rc == 10002) return false;
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  return true;
}
