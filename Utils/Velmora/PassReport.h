#ifndef VELMORA_PASSREPORT_H
#define VELMORA_PASSREPORT_H

#include <string>

// Console lines of the table passes, from the tool's string table: the
// table header, "nothing to process", progress in steps of 5 % and the
// summaries. Everything goes to standard output.

// The progress line for count of total rows, when the percentage (truncated
// toward zero) is a multiple of 5 not printed just before; `printed` carries
// that state from row to row. `format` is the progress text with one "%d".
void PrintProgress(const std::string& format, int total, int count, bool& printed);

// "<table> tábla átvizsgálása/átírása", without a line end.
void PrintTableHeader(const std::string& table);
// "Nincs feldolgozandó adat", without a line end.
void PrintNothingToProcess();
// "Átvizsgálva: <total>. Javítás nem történt" and a line end.
void PrintSummaryUnchanged(int total);
// "Átvizsgálva <total>, Rögzítva/Javítva: <fixed>" and a line end.
void PrintSummaryChanged(int total, int fixed);

#endif  // VELMORA_PASSREPORT_H
