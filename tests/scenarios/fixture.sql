-- Rows the scenarios need beside the demo's: a faculty whose directions sort as text (10 before 2),
-- students who share a group and surname, a student whose code is 0, a curriculum name without
-- content, and an exit test whose name begins with a blank.
INSERT INTO Fac (NumFacult, NamFacult) VALUES (9, 'Испытательный факультет');
INSERT INTO Naprav (NumFacult, NumNaprav, NamNaprav) VALUES (9, 2, 'Второе направление');
INSERT INTO Naprav (NumFacult, NumNaprav, NamNaprav) VALUES (9, 10, 'Десятое направление');
INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf, KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL)
    VALUES (9, 2, 900001, 'Двойников Д.Д.', 'И-1', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf, KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL)
    VALUES (9, 2, 900002, 'Двойников Д.Д.', 'И-1', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf, KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL)
    VALUES (9, 2, 0, 'Нулёв Н.Н.', 'И-1', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1);
INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf, KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL)
    VALUES (9, 2, 123, 'Кодов К.К.', 'И-2', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (9, 2, 1, 'Испытательная дисциплина');
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (9, 2, 2, 'Дисциплина без материалов');
INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (3, 'Испытательная дисциплина', '/nonexistent/');
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (3, 0, 'Входной тест', '2027-06-30', NULL, NULL, NULL, NULL, 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (3, 7, 'Испытательный раздел', '2027-06-30', 'u.rtf', 'p.rtf', 'mu.rtf', 'l.rtf', 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (3, 8, ' Выходной тест', '2027-06-30', NULL, NULL, NULL, NULL, 0);
-- The fixture section has three glossary entries; a second section has one and a third none.
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (3, 7, 'Бета', 'Второй термин');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (3, 7, ' Альфа ', ' Первый термин ');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (3, 7, 'Гамма', 'Третий термин');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (3, 9, 'Единственный', 'Один термин на весь раздел');
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (3, 9, 'Раздел с одним термином', NULL, 'u.rtf', 'p.rtf', 'mu.rtf', 'l.rtf', 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (3, 10, 'Раздел без терминов', '2020-01-01', 'u.rtf', 'p.rtf', 'mu.rtf', 'l.rtf', 0);
-- Кодов has spent 10 minutes and solved 3 exercises in the fixture section.
INSERT INTO StaRaz (NumFacult, NumNaprav, NumDis, NumZach, NumRazd, NumPpRazd, KolUpRazd, TiminRazd, Res, Probl, Met)
    VALUES (9, 2, 3, 123, 7, 2, 3, 10, 75.5, 'Бета, ', 0);
-- Tasks of the fixture discipline: three in the section, two in the entry test, one in the exit
-- test; a scenario of our own in force (the last row with yn 1 wins), three tasks a run.
INSERT INTO Scena (yn, KolTZ) VALUES (1, 3);
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Eta3, R1, R2, R3, Vrem, Lev, Pr1, Pr2, Term, N1, N2, N3, N4)
    VALUES (7001, 3, 7, 1, 1, 'Вероятность достоверного события равна единице?', 'Да', 'Нет', NULL, 1, 0, 0, 60, 1, 1, 0, 'Достоверное событие', 8, 2, 2, 8);
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Res, Vrem, Lev, Pr1, Pr2, Term, N1, N2, N3, N4)
    VALUES (7002, 3, 7, 1, 5, 'Найдите математическое ожидание числа очков, выпавших на двух монетах (орёл = 1, решка = 0), умноженное на 2.', 2, NULL, 2, 0, 1, 'Математическое ожидание', 8, 2, 2, 8);
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Vrem, Lev, Pr1, Pr2, Term, N1, N2, N3, N4)
    VALUES (7003, 3, 7, 1, 3, 'Как называется событие, которое не может произойти?', 'Невозможное', 'невозможное событие', 30, 3, 1, 1, NULL, 8, 2, 2, 8);
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, R1, R2, Vrem, Lev, Term)
    VALUES (7004, 3, 7, 0, 1, 'Задание не используется', 'Да', 'Нет', 1, 0, 60, 1, 'Не используется');
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, R1, R2, Vrem, Lev, Term)
    VALUES (7101, 3, 0, 1, 1, 'Сумма вероятностей полной группы событий равна', '1', '0', 1, 0, 60, 1, 'Полная группа');
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Vrem, Lev, Term)
    VALUES (7102, 3, 0, 1, 3, 'Вероятность невозможного события (числом)', '0', 60, 1, 'Невозможное событие');
INSERT INTO Tasks (NumTZ, NumDis, NumRazd, Met, TypZ, Ques, Res, Vrem, Lev, Term)
    VALUES (7201, 3, 8, 1, 5, 'Дисперсия числа 5 равна', 0, 60, 2, 'Дисперсия');
-- Two exercises in the fixture section (one without a hint, one not in use); none elsewhere.
INSERT INTO Upr (NumZU, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Eta3, Eta4, Eta5, R1, R2, R3, R4, R5, Ukazaniya)
    VALUES (701, 3, 7, 1, 1, 'Может ли вероятность быть равной единице?', 'Да', 'Нет', '-', '-', '-', 1, 0, 0, 0, 0, 'Вспомните достоверное событие.');
INSERT INTO Upr (NumZU, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Eta3, Eta4, Eta5, R1, R2, R3, R4, R5, Ukazaniya)
    VALUES (702, 3, 7, 1, 3, 'Вероятность невозможного события (словом)', 'ноль', '-', '-', '-', '-', 0, 0, 0, 0, 0, NULL);
INSERT INTO Upr (NumZU, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Eta3, Eta4, Eta5, R1, R2, R3, R4, R5, Ukazaniya)
    VALUES (703, 3, 7, 0, 3, 'Не используется', 'x', '-', '-', '-', '-', 0, 0, 0, 0, 0, NULL);
-- The first Двойников has twice the time for every task and three more days for graded tests.
INSERT INTO StudentTime (NumZach, Factor, ExtraDays) VALUES (900001, 2, 3);
-- A discipline for the tenth direction with two single-choice exercises of the same two options.
INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf, KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL)
    VALUES (9, 10, 456, 'Выборов В.В.', 'И-3', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (9, 10, 1, 'Дисциплина выбора');
INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (4, 'Дисциплина выбора', '/nonexistent/');
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (4, 1, 'Раздел выбора', NULL, 'u.rtf', 'p.rtf', 'mu.rtf', 'l.rtf', 0);
INSERT INTO Upr (NumZU, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Eta3, Eta4, Eta5, R1, R2, R3, R4, R5, Ukazaniya)
    VALUES (801, 4, 1, 1, 1, 'Первое упражнение выбора', 'Да', 'Нет', '-', '-', '-', 1, 0, 0, 0, 0, NULL);
INSERT INTO Upr (NumZU, NumDis, NumRazd, Met, TypZ, Ques, Eta1, Eta2, Eta3, Eta4, Eta5, R1, R2, R3, R4, R5, Ukazaniya)
    VALUES (802, 4, 1, 1, 1, 'Второе упражнение выбора', 'Да', 'Нет', '-', '-', '-', 1, 0, 0, 0, 0, NULL);
-- Нулёв's graded test of the fixture section is under way on another computer: its heartbeat is
-- noon of 2027-06-30 (UTC), the day the scenarios take for today.
INSERT INTO TstJournal (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NRezh, Kind, NumPor, Data, Secs, Owner, Beat)
    VALUES (9, 2, 0, 3, 7, 2, 0, 0, '{"scenario":0,"kolTZ":3,"order":[7003,7001,7002],"n":[[null,null,null,null,null],[null,null,null,null,null],[null,null,null,null,null]]}', 0, 'класс-7/4242/x', 1814356800);
