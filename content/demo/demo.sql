-- Tavix demo store: settings, faculties, study directions, students, disciplines, curriculum.
-- Run after src/store/schema.sql. @WRKDIR@ is replaced by the admin tool with the absolute
-- path of the demo's working folder (ending with '/').
--
-- Demo students (faculty / direction / group, surname, access code = record-book number):
--   1 / 1 / ПМ-201  Иванов И.И.      201101
--   1 / 1 / ПМ-201  Петрова А.С.     201102
--   1 / 1 / ПМ-201  Смирнов Д.А.     201103
--   1 / 1 / ПМ-202  Кузнецова Е.В.   201104
--   1 / 1 / ПМ-202  Соколов М.П.     201105
--   1 / 2 / МО-211  Попов А.Н.       211201
--   1 / 2 / МО-211  Лебедева О.И.    211202
--   1 / 2 / МО-211  Козлов С.Г.      211203
--   1 / 2 / МО-211  Новикова Т.Ю.    211204
--   2 / 3 / ЭК-221  Морозов В.К.     221301
--   2 / 3 / ЭК-221  Волкова Н.Д.     221302
--   2 / 3 / ЭК-221  Фёдоров П.Е.     221303

-- Settings in force: start mode 2, marks 3/4/5 from 50/70/85 percent.
INSERT INTO Options (yn, NumRezh, Norm3, Norm4, Norm5, RepAtt) VALUES (1, 2, 50, 70, 85, 3);

-- Level weights: a task of level n carries n points.
INSERT INTO Taxon (Num, Kol) VALUES (1, 1);
INSERT INTO Taxon (Num, Kol) VALUES (2, 2);
INSERT INTO Taxon (Num, Kol) VALUES (3, 3);
INSERT INTO Taxon (Num, Kol) VALUES (4, 4);
INSERT INTO Taxon (Num, Kol) VALUES (5, 5);

-- Faculties.
INSERT INTO Fac (NumFacult, NamFacult) VALUES (1, 'Факультет прикладной математики и информатики');
INSERT INTO Fac (NumFacult, NamFacult) VALUES (2, 'Экономический факультет');

-- Study directions.
INSERT INTO Naprav (NumFacult, NumNaprav, NamNaprav) VALUES (1, 1, 'Прикладная математика и информатика');
INSERT INTO Naprav (NumFacult, NumNaprav, NamNaprav) VALUES (1, 2, 'Математическое обеспечение и администрирование информационных систем');
INSERT INTO Naprav (NumFacult, NumNaprav, NamNaprav) VALUES (2, 3, 'Экономика');

-- Students; all thirteen psychological scores start at 0 (no test taken yet).
INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup, mf,
                     KeE, kei, KeS, KeN, KeT, KeF, KeJ, KeP, meh, AzE, AzN, sps, SpL) VALUES
    (1, 1, 201101, 'Иванов И.И.',    'ПМ-201', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 1, 201102, 'Петрова А.С.',   'ПМ-201', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 1, 201103, 'Смирнов Д.А.',   'ПМ-201', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 1, 201104, 'Кузнецова Е.В.', 'ПМ-202', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 1, 201105, 'Соколов М.П.',   'ПМ-202', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 2, 211201, 'Попов А.Н.',     'МО-211', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 2, 211202, 'Лебедева О.И.',  'МО-211', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 2, 211203, 'Козлов С.Г.',    'МО-211', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (1, 2, 211204, 'Новикова Т.Ю.',  'МО-211', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (2, 3, 221301, 'Морозов В.К.',   'ЭК-221', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (2, 3, 221302, 'Волкова Н.Д.',   'ЭК-221', 'Ж', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    (2, 3, 221303, 'Фёдоров П.Е.',   'ЭК-221', 'М', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

-- Disciplines; each has its own subfolder of the working folder.
INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (1, 'Теория вероятностей', '@WRKDIR@tv/');
INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (2, 'Математическая статистика', '@WRKDIR@ms/');

-- Curriculum: every direction studies probability theory first and statistics a semester later.
-- Direction 2's rows are stored out of semester order; the list is ordered by NumSem.
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (1, 1, 3, 'Теория вероятностей');
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (1, 1, 4, 'Математическая статистика');
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (1, 2, 5, 'Математическая статистика');
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (1, 2, 4, 'Теория вероятностей');
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (2, 3, 3, 'Теория вероятностей');
INSERT INTO SemDisc (NumFacult, NumNaprav, NumSem, NamDis) VALUES (2, 3, 4, 'Математическая статистика');

-- Sections of «Теория вероятностей»: the entry test (NumRazd 0), four study sections and the exit
-- test. The first section's deadline has passed; the others lie ahead. Each study section has its
-- four documents in the discipline's working folder.
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (1, 0, 'Входной тест', '2027-06-30', NULL, NULL, NULL, NULL, 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (1, 1, 'Случайные события', '2026-10-15', 'tv1_uch.rtf', 'tv1_pri.rtf', 'tv1_mu.rtf', 'tv1_lit.rtf', 1);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (1, 2, 'Случайные величины', '2027-03-01', 'tv2_uch.rtf', 'tv2_pri.rtf', 'tv2_mu.rtf', 'tv2_lit.rtf', 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (1, 3, 'Законы распределения', '2027-04-01', 'tv3_uch.rtf', 'tv3_pri.rtf', 'tv3_mu.rtf', 'tv3_lit.rtf', 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (1, 4, 'Предельные теоремы', '2027-05-01', 'tv4_uch.rtf', 'tv4_pri.rtf', 'tv4_mu.rtf', 'tv4_lit.rtf', 0);
INSERT INTO Razd (NumDis, NumRazd, NamRazd, EndDate, Uch, Pri, MU, Lit, Diagn)
    VALUES (1, 5, 'Выходной тест', '2027-06-30', NULL, NULL, NULL, NULL, 0);

-- Glossary of «Теория вероятностей», by section.
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Случайное событие', 'Событие, которое в данном опыте может произойти или не произойти.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Достоверное событие', 'Событие, которое в данном опыте обязательно происходит; его вероятность равна единице.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Невозможное событие', 'Событие, которое в данном опыте произойти не может; его вероятность равна нулю.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Несовместные события', 'События, которые не могут произойти вместе в одном опыте: P(AB) = 0.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Классическое определение вероятности', 'Отношение числа исходов, благоприятствующих событию, к числу всех равновозможных исходов опыта: P(A) = m/n.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Условная вероятность', 'Вероятность события A при условии, что произошло событие B: P(A|B) = P(AB)/P(B), P(B) > 0.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 1, 'Формула полной вероятности', 'P(A) = P(H1)P(A|H1) + ... + P(Hn)P(A|Hn), где гипотезы H1, ..., Hn образуют полную группу несовместных событий.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, 'Случайная величина', 'Величина, которая в результате опыта принимает одно из возможных значений, заранее неизвестно какое.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, 'Дискретная случайная величина', 'Случайная величина с конечным или счётным множеством возможных значений.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, 'Функция распределения', 'F(x) = P(X < x): вероятность того, что случайная величина примет значение, меньшее x.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, 'Плотность распределения', 'Производная функции распределения непрерывной случайной величины: f(x) = F''(x).');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, 'Математическое ожидание', 'Среднее значение случайной величины: M(X) = x1p1 + ... + xnpn для дискретной величины.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 2, 'Дисперсия', 'Математическое ожидание квадрата отклонения величины от её среднего: D(X) = M(X - M(X))².');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 3, 'Биномиальный закон', 'Распределение числа успехов в n независимых испытаниях с вероятностью успеха p: P(X = k) = C(n,k) p^k q^(n-k).');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 3, 'Закон Пуассона', 'P(X = k) = λ^k e^(-λ) / k!; предельный случай биномиального закона при большом n и малом p.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 3, 'Равномерный закон', 'Непрерывное распределение с постоянной плотностью 1/(b - a) на отрезке [a, b].');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 3, 'Показательный закон', 'Плотность f(x) = λe^(-λx) при x ≥ 0; описывает время безотказной работы.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 3, 'Нормальный закон', 'Плотность f(x) = exp(-(x - a)²/(2σ²)) / (σ√(2π)); параметры a и σ — среднее и стандартное отклонение.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 4, 'Неравенство Чебышёва', 'P(|X - M(X)| ≥ ε) ≤ D(X)/ε² для любого ε > 0.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 4, 'Закон больших чисел', 'Среднее арифметическое большого числа независимых одинаково распределённых величин сходится по вероятности к их математическому ожиданию.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 4, 'Теорема Бернулли', 'Относительная частота события в n независимых испытаниях сходится по вероятности к его вероятности p.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 4, 'Центральная предельная теорема', 'Сумма большого числа независимых слагаемых с конечной дисперсией распределена приближённо нормально.');
INSERT INTO Glos (NumDis, NumRazd, Term, Descr) VALUES (1, 4, 'Теорема Муавра — Лапласа', 'Число успехов в схеме Бернулли при большом n приближённо нормально с параметрами np и √(npq).');
