#ifndef VELMORA_VORNIXREWRITE_H
#define VELMORA_VORNIXREWRITE_H

#include <string>

#include "DbDesc.h"
#include "RdmTable.h"
#include "VornixRec.h"

// Writes the item's Vornix row once per run: found by (Vnx_RefId, Vnx_DbId)
// through the key RefId_DbId, among the rows of that key value the one of
// the item's own Vnx_TabIndex (the key need not hold it), and updated in
// place, or created with the table's next id. Leaves the row's id in
// rec.vnxId and marks rec written; a record already written is left alone.
void WriteVornixRecord(RdmTable& vornixTable, VornixRec& rec);

// One table pass: every row of `table` in `desc` whose code fields (the
// comma-separated `fields`) refer to a record of `map` gets those fields
// set to the record's Vnx_Id, writing the record's Vornix row first, with
// header, progress and summary on standard output. When the Vornix table
// already held Autodata rows (g_vornixHasRows), a field's value is read as
// the id of such a row. Works on g_vornixDesc for the Vornix table. A row
// whose unique key holds a code field is found again by the key's values
// as the list holds them, byte for byte. A table without a unique key is
// rewritten through server moves, each row of the list through the move
// that reached it; a row that cannot be reached or written raises
// DbDescError 10002 with the table name. A value that its code field
// cannot hold raises DbDescError 2040 (table, field).
void RewriteTableFields(DbDesc& desc, const std::string& table, const std::string& fields,
                        VornixRecMap& map);

#endif  // VELMORA_VORNIXREWRITE_H
