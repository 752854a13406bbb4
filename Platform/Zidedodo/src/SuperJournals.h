#pragma once

#include <string>

// The super-journals SQLite leaves in a service folder. A commit that changes
// several tablespaces writes "connection.main-mj…" listing their journals,
// names it at the end of each of those journals, and deletes it as its commit
// point. A process killed before every journal names it leaves it behind for
// good: the journals roll back on their own and nothing removes it.
namespace zd {

// Removes every "connection.main-mj*" file of the folder that no journal of
// the folder names. A file that another process holds open (a commit writing
// it) is left, as is every one when a journal cannot be read; so is one that a
// hot journal names, which SQLite removes once it has rolled back through it.
void RemoveOrphanSuperJournals(const std::wstring& serviceDir);

}  // namespace zd
