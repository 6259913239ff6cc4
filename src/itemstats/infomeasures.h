#pragma once
// The information measures of the tasks ("ЦДО"): from a task's two-by-two table N1..N4, how
// much its answers tell about the attempt's outcome, in bits.

#include "itemstats/itemanalysis.h"

namespace tavix::itemstats {

struct InformationMeasures {
    double Cod1 = 0; // passed attempts: right/wrong among them against right/wrong over all
    double Cod2 = 0; // failed attempts
};

// With s = N1 + N2 + N3 + N4:
//   Cod1 = N1/(N1+N2)·log2(s·N1/((N1+N2)(N1+N3))) + N2/(N1+N2)·log2(s·N2/((N1+N2)(N2+N4)))
//   Cod2 = N3/(N3+N4)·log2(s·N3/((N3+N4)(N1+N3))) + N4/(N3+N4)·log2(s·N4/((N3+N4)(N2+N4)))
// each to three decimals, halves to even; both 0 when any of the four is 0 (or below).
InformationMeasures informationMeasures(double n1, double n2, double n3, double n4);

// Writes Cod1 and Cod2 of every Tasks row (sql::allTasks on `connection`) from its N1..N4 (a
// counter with no value counts as 0), in one transaction. Progress goes once per row; `rows`
// gets the number of rows written. False with the message on a failure of the store, which
// then keeps the values it had.
bool RunInformationMeasures(ConnectionPtr connection, const Progress& progress, qint64* rows, QString* error);

} // namespace tavix::itemstats
