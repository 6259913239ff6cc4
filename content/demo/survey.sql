-- Tavix demo store: the anonymous survey (table Ank). Run after src/store/schema.sql and
-- content/demo/demo.sql.
--
-- The rows, in the order they are inserted, form blocks of ten, one block per question: the
-- question row (Resp the question, KolR its mode: 0 one answer, 1 any answers, 2 check boxes
-- that count nothing) and nine answer rows (Resp the answer or "-" for an unused slot, blanks
-- around it allowed; KolR how many times it was chosen). Num numbers the rows 1 to 50.

-- Question 1.
INSERT INTO Ank (Num, Resp, KolR) VALUES (1, 'На каком курсе вы учитесь?', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (2, 'Первый', 3);
INSERT INTO Ank (Num, Resp, KolR) VALUES (3, 'Второй', 9);
INSERT INTO Ank (Num, Resp, KolR) VALUES (4, 'Третий', 14);
INSERT INTO Ank (Num, Resp, KolR) VALUES (5, 'Четвёртый', 6);
INSERT INTO Ank (Num, Resp, KolR) VALUES (6, 'Магистратура, первый год', 2);
INSERT INTO Ank (Num, Resp, KolR) VALUES (7, 'Магистратура, второй год', 1);
INSERT INTO Ank (Num, Resp, KolR) VALUES (8, 'Аспирантура', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (9, 'Второе высшее образование', 1);
INSERT INTO Ank (Num, Resp, KolR) VALUES (10, 'Другое', 0);

-- Question 2.
INSERT INTO Ank (Num, Resp, KolR) VALUES (11, 'Понятно ли изложен материал в учебниках разделов курса «Теория вероятностей»?', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (12, 'Да, всё понятно', 15);
INSERT INTO Ank (Num, Resp, KolR) VALUES (13, 'Понятно, но не всё', 17);
INSERT INTO Ank (Num, Resp, KolR) VALUES (14, 'Многое непонятно', 4);
INSERT INTO Ank (Num, Resp, KolR) VALUES (15, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (16, ' - ', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (17, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (18, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (19, '  -  ', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (20, '-', 0);

-- Question 3.
INSERT INTO Ank (Num, Resp, KolR) VALUES (21, 'Какими материалами программы вы пользовались? (можно отметить несколько ответов)', 1);
INSERT INTO Ank (Num, Resp, KolR) VALUES (22, 'Учебник', 30);
INSERT INTO Ank (Num, Resp, KolR) VALUES (23, 'Примеры решения задач', 25);
INSERT INTO Ank (Num, Resp, KolR) VALUES (24, 'Методические указания', 12);
INSERT INTO Ank (Num, Resp, KolR) VALUES (25, 'Список литературы', 5);
INSERT INTO Ank (Num, Resp, KolR) VALUES (26, 'Глоссарий', 18);
INSERT INTO Ank (Num, Resp, KolR) VALUES (27, 'Упражнения с подсказками', 22);
INSERT INTO Ank (Num, Resp, KolR) VALUES (28, 'Пробные тесты', 27);
INSERT INTO Ank (Num, Resp, KolR) VALUES (29, 'Калькулятор', 20);
INSERT INTO Ank (Num, Resp, KolR) VALUES (30, '-', 0);

-- Question 4.
INSERT INTO Ank (Num, Resp, KolR) VALUES (31, 'Что стоит улучшить в программе Tavix? (вопрос для обсуждения на занятии, ответы не подсчитываются)', 2);
INSERT INTO Ank (Num, Resp, KolR) VALUES (32, 'Оформление окон', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (33, 'Справку', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (34, 'Калькулятор', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (35, 'Время на задания теста', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (36, 'Подбор заданий теста', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (37, 'Упражнения', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (38, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (39, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (40, '-', 0);

-- Question 5.
INSERT INTO Ank (Num, Resp, KolR) VALUES (41, 'Порекомендуете ли вы программу Tavix другим студентам?', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (42, 'Да', 20);
INSERT INTO Ank (Num, Resp, KolR) VALUES (43, 'Скорее да', 12);
INSERT INTO Ank (Num, Resp, KolR) VALUES (44, 'Скорее нет', 3);
INSERT INTO Ank (Num, Resp, KolR) VALUES (45, 'Нет', 1);
INSERT INTO Ank (Num, Resp, KolR) VALUES (46, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (47, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (48, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (49, '-', 0);
INSERT INTO Ank (Num, Resp, KolR) VALUES (50, '-', 0);
