#pragma once
// A small faculty for the journal's tests: two groups of one direction, one student of another
// direction, names that need Russian order, attempts in two sections and the entry test over
// three dates, and the answers of one attempt of each answer kind.

#include <QString>

namespace tavix::test {

inline QString journalSql()
{
    return QStringLiteral(
        "INSERT INTO Fac (NumFacult, NamFacult) VALUES (1, 'Физико-математический факультет');"
        "INSERT INTO Naprav (NumFacult, NumNaprav, NamNaprav) VALUES (1, 1, 'Прикладная математика'), "
        "(1, 2, 'Физика');"
        "INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup) VALUES "
        "(1, 1, 101, 'Федотов П. П.', 'ПМ-11'), (1, 1, 102, 'Фёдоров А. А.', 'ПМ-11'), "
        "(1, 1, 103, 'Ёлкин Б. Б.', 'ПМ-11'), (1, 1, 104, 'Енотов В. В.', 'ПМ-11'), "
        "(1, 1, 105, 'Абрамов Г. Г.', 'ПМ-12'), (1, 2, 106, 'Яковлев Д. Д.', 'Ф-11');"
        "INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (1, 'Теория вероятностей', ''), (2, 'Статистика', '');"
        "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (1, 0, 'Входной тест'), (1, 1, 'События'), "
        "(1, 2, 'Случайные величины');"
        // 101: three attempts of section 1, the best in the middle; one of section 2 later.
        "INSERT INTO StaTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, TR, WR, TiminTst, Res, "
        "Mark, Datt, Met) VALUES "
        "(1, 1, 101, 1, 1, 1, 2, 3, 4.5, 40, '2', '2026-09-01', 0), "
        "(1, 1, 101, 1, 1, 2, 4, 1, 3.5, 80, '4', '2026-09-08', 0), "
        "(1, 1, 101, 1, 1, 3, 3, 2, 2, 60, '3', '2026-09-15', 0), "
        "(1, 1, 101, 1, 2, 1, 5, 0, 1, 100, '5', '2026-09-20', 0), "
        // 102: the entry test and one section 1 attempt; 103: none; 104: another discipline only.
        "(1, 1, 102, 1, 0, 1, 1, 4, 6, 20, '-', '2026-09-01', 0), "
        "(1, 1, 102, 1, 1, 1, 5, 0, 5, 90, '5', '2026-09-10', 0), "
        "(1, 1, 104, 2, 1, 1, 5, 0, 5, 90, '5', '2026-09-10', 0), "
        "(1, 1, 105, 1, 1, 1, 3, 2, 2.5, 55, '3', '2026-09-02', 0), "
        "(1, 2, 106, 1, 1, 1, 0, 5, 1.5, 0, '2', '2026-09-03', 0);"
        "INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Vrem) VALUES "
        "(11, 1, 1, 1, 1, 'Бросают монету', 60), (12, 1, 1, 1, 2, 'Выберите несовместные', 90), "
        "(13, 1, 1, 1, 4, 'Упорядочьте', 120), (14, 1, 1, 1, 7, 'Сколько исходов', 30);"
        // The answers of 101's second attempt, stored out of order; task 15 is gone from the bank.
        "INSERT INTO ResTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NRezh, NumTZ, Prav, "
        "TypZ, Q1, Q2, Q3, Q4, Q5, VvTxt, VvOtv) VALUES "
        "(1, 1, 101, 1, 1, 2, 3, 1, 13, 1, 4, '2', '1', '3', '0', '0', '', NULL), "
        "(1, 1, 101, 1, 1, 2, 1, 1, 11, 1, 1, '0', '1', '0', '0', '0', '', NULL), "
        "(1, 1, 101, 1, 1, 2, 2, 1, 12, 0, 2, '1', '0', '1', '0', '0', '', NULL), "
        "(1, 1, 101, 1, 1, 2, 4, 1, 14, 1, 5, '0', '0', '0', '0', '0', '', 2.5), "
        "(1, 1, 101, 1, 1, 2, 5, 1, 15, 0, 3, '0', '0', '0', '0', '0', 'орёл', NULL), "
        "(1, 1, 101, 1, 1, 1, 1, 1, 11, 0, 1, '1', '0', '0', '0', '0', '', NULL);");
}

} // namespace tavix::test
