#ifndef VELMORA_AUTODATASCAN_H
#define VELMORA_AUTODATASCAN_H

#include <string>

#include "DbDescMap.h"
#include "RdmTable.h"
#include "VornixRec.h"

// The read-only half of the data pass: the Autodata makers, types and
// models into records that hold every value of their future Vornix rows.
// Works on g_autodataDesc and fills the maps of PassGlobals.h. Nothing here
// writes to the database or catches an exception.

// Category and model-type names of Autodata, and the Vornix rows that came
// from Autodata in an earlier run (g_refIdById, g_vornixHasRows).
void LoadLookupMaps(DbDescMap& tablespaces);

// Every row of one Autodata table into `map` (the first record of a code
// stays), with header, progress and summary on standard output.
void ScanAutodataTable(const std::string& table, VornixRecMap& map);

// Fills a fresh record from the current row of a maker, type or model table.
void ReadAutodataRecord(RdmTable& table, VornixRec& rec);

// The technical text of a model for a data item (VirtualCode) of a maker's
// category: from S_Datas, else from Datas; "" when neither holds it. A
// category and flag the translation table lacks raises KvoExceptBaseArg 17.
std::string GetDatasText(int modelCode, int catId, int virtualCode, unsigned char flag);

// The blob text of the first row of `table` with the model code, the name
// code and DTYPE 0; false when there is no such row or the read gives no
// data.
bool ReadDatasText(RdmTable& table, int modelCode, int nameCode, bool blobFlag,
                   std::string& out);

#endif  // VELMORA_AUTODATASCAN_H
