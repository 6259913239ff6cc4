-- What a seat may see and do on a server store. The tables stay in their schema, owned by the
-- role that made them; the seat's role has no right on any of them. It reads through the views
-- of its own schema, which hide the right answers, other students' answers and every secret,
-- and it changes the store only through the functions below, which run as the owner and do
-- exactly what the program's rules do. A lecturer's role reads everything and changes the
-- content and the item statistics, never a stored result.
-- Placeholders filled in by tavix-admin: @tables@ (the tables' schema), @seat_schema@,
-- @tables_name@ (the same as a name), @seat@ and @lecturer@ (the two login roles). It runs after
-- judge.sql, which makes the schema @seat_schema@ afresh.

DO $$ BEGIN
    CREATE ROLE @seat@ LOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
END $$;
DO $$ BEGIN
    CREATE ROLE @lecturer@ LOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
END $$;

-- The server's own record of every run: its draw, each answer it judged, whether it was stored.
CREATE TABLE IF NOT EXISTS @tables@.tavix_run (
    run        uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    numfacult  integer,
    numnaprav  integer,
    numzach    integer NOT NULL,
    numdis     integer NOT NULL,
    numrazd    smallint NOT NULL,
    nrezh      smallint NOT NULL,
    draw       integer[] NOT NULL,
    started    timestamptz NOT NULL DEFAULT now(),
    stored     boolean NOT NULL DEFAULT false
);
CREATE INDEX IF NOT EXISTS tavix_run_key ON @tables@.tavix_run (numzach, numdis, numrazd, nrezh);
CREATE TABLE IF NOT EXISTS @tables@.tavix_answer (
    run    uuid NOT NULL REFERENCES @tables@.tavix_run ON DELETE CASCADE,
    numpor smallint NOT NULL,
    seq    bigint GENERATED ALWAYS AS IDENTITY,
    numtz  integer NOT NULL,
    prav   smallint NOT NULL,
    kind   smallint NOT NULL,
    lvl    double precision,
    q      text[] NOT NULL,
    vvtxt  text NOT NULL,
    vvotv  double precision,
    PRIMARY KEY (run, numpor)
);
-- Right answers to exercises the server judged and no visit has counted yet.
CREATE TABLE IF NOT EXISTS @tables@.tavix_exercise (
    numzach integer NOT NULL,
    numdis  integer NOT NULL,
    numrazd integer NOT NULL,
    rights  integer NOT NULL DEFAULT 0,
    PRIMARY KEY (numzach, numdis, numrazd)
);

-- Who signed in on a connection: a student's token, given by sign_in for the right code.
CREATE TABLE IF NOT EXISTS @tables@.tavix_sign_in (
    token   uuid PRIMARY KEY,
    numzach integer NOT NULL,
    until   timestamptz NOT NULL
);
-- The administrator code's hash (lecture.sql) and how the waits below are scaled (0 in test stores).
CREATE TABLE IF NOT EXISTS @tables@.tavix_secret (
    code_hash  text,
    salt       text,
    wait_scale double precision NOT NULL DEFAULT 1
);
-- Codes typed, of students and of the administrator, for slowing guessing down.
CREATE TABLE IF NOT EXISTS @tables@.tavix_gate (
    at     timestamptz NOT NULL DEFAULT clock_timestamp(),
    client text NOT NULL,
    right_code boolean NOT NULL
);

REVOKE ALL ON ALL TABLES IN SCHEMA @tables@ FROM PUBLIC;
REVOKE ALL ON SCHEMA @tables@ FROM PUBLIC;


-- The student signed in on this connection (null: none).
CREATE FUNCTION @seat_schema@.signed_in() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
    SELECT numzach FROM tavix_sign_in
    WHERE token::text = current_setting('tavix.student', true) AND until > now()
$$;

-- A view of every table for the seat: the right marks and results empty, the reference answers
-- of typed and numeric tasks only marked as there ("*"); no answers of stored runs; of the
-- students' own rows only those of the student signed in, and of the students' list only the
-- names (a record-book number is the student's access code).
DO $$
DECLARE
    t record;
    c record;
    cols text[];
    hidden constant text[] := ARRAY['r1', 'r2', 'r3', 'r4', 'r5', 'res'];
    secret_eta constant text[] := ARRAY['eta1', 'eta2', 'eta3', 'eta4', 'eta5'];
BEGIN
    FOR t IN SELECT c2.relname FROM pg_class c2 JOIN pg_namespace n ON n.oid = c2.relnamespace
             WHERE n.nspname = '@tables_name@' AND c2.relkind = 'r' AND c2.relname NOT LIKE 'tavix\_%'
    LOOP
        cols := ARRAY[]::text[];
        FOR c IN SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS type FROM pg_attribute a
                 WHERE a.attrelid = format('@tables@.%I', t.relname)::regclass AND a.attnum > 0 AND NOT a.attisdropped
                 ORDER BY a.attnum
        LOOP
            IF t.relname IN ('tasks', 'upr') AND c.attname = ANY (hidden) THEN
                cols := cols || format('NULL::%s AS %I', c.type, c.attname);
            ELSIF t.relname IN ('tasks', 'upr') AND c.attname = ANY (secret_eta) THEN
                -- A reference answer that is there stays there as a mark, so that the seat lays
                -- out the task (and draws its random numbers) as the program always has.
                cols := cols || format('CASE WHEN @seat_schema@.answer_kind(typz, %L) IN (3, 5) '
                                       'AND @seat_schema@.trimmed(%I) NOT IN (%L, %L) THEN %L ELSE %I END AS %I',
                                       t.relname = 'upr', c.attname, '', '-', '*', c.attname, c.attname);
            ELSIF t.relname = 'student' AND c.attname NOT IN ('numfacult', 'numnaprav', 'famil', 'grup', 'mf', '_rowkey') THEN
                cols := cols || format('CASE WHEN numzach = @seat_schema@.signed_in() THEN %I END AS %I',
                                       c.attname, c.attname);
            ELSE
                cols := cols || quote_ident(c.attname);
            END IF;
        END LOOP;
        EXECUTE format('CREATE VIEW @seat_schema@.%I WITH (security_barrier) AS SELECT %s FROM @tables@.%I%s',
                       t.relname, array_to_string(cols, ', '), t.relname,
                       CASE WHEN t.relname = 'restst' THEN ' WHERE false'
                            WHEN t.relname IN ('stadis', 'staraz', 'statst', 'tstjournal', 'studenttime')
                            THEN ' WHERE numzach = @seat_schema@.signed_in()'
                            || CASE WHEN t.relname = 'tstjournal' THEN ' WITH CHECK OPTION' ELSE '' END
                            ELSE '' END);
    END LOOP;
END $$;

-- ---------------------------------------------------------------- registration and visits

-- Guessing codes is slowed down: after three wrong codes from one seat (since its last right one)
-- the next is not even checked until 1, 2, 4 … (at most 60) seconds have passed since the last,
-- and after 30 wrong codes from all seats within ten minutes every seat waits 10 seconds after the
-- last wrong one. Raises with the seconds still to wait.
CREATE FUNCTION @seat_schema@.hold_guessing_back(who text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    scale double precision := coalesce((SELECT wait_scale FROM tavix_secret LIMIT 1), 1);
    wrong integer;
    last_wrong timestamptz;
    all_wrong integer;
    all_last timestamptz;
    wait double precision := 0;
BEGIN
    SELECT count(*), max(at) INTO wrong, last_wrong FROM tavix_gate
        WHERE client = who AND NOT right_code AND at > coalesce((SELECT max(at) FROM tavix_gate
                                                               WHERE client = who AND right_code), '-infinity');
    SELECT count(*), max(at) INTO all_wrong, all_last FROM tavix_gate
        WHERE NOT right_code AND at > clock_timestamp() - interval '10 minutes';
    IF wrong >= 3 THEN
        wait := least(60, power(2, wrong - 3)) - extract(epoch FROM clock_timestamp() - last_wrong);
    END IF;
    IF all_wrong >= 30 THEN
        wait := greatest(wait, 10 - extract(epoch FROM clock_timestamp() - all_last));
    END IF;
    IF wait * scale > 0 THEN
        RAISE EXCEPTION 'Слишком много неверных кодов: подождите % с', ceil(wait * scale) USING ERRCODE = '55000';
    END IF;
END $$;

-- A student signs in with the access code (the record-book number) typed for the row chosen in
-- the list (faculty, direction, group and name, as the list shows them; the first such row). A
-- right code signs the connection in (and gives the token for the program's later connections);
-- a wrong one gives null. Guessing is slowed down as the administrator code's is.
CREATE FUNCTION @seat_schema@.sign_in(p_numfacult integer, p_numnaprav integer, p_grup text, p_famil text,
        p_code double precision) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    who text := coalesce(host(inet_client_addr()), 'local');
    found_zach integer;
    token uuid;
BEGIN
    PERFORM @seat_schema@.hold_guessing_back(who);
    SELECT numzach INTO found_zach FROM student
        WHERE numfacult = p_numfacult AND numnaprav = p_numnaprav
          AND @seat_schema@.trimmed(grup) = @seat_schema@.trimmed(p_grup)
          AND @seat_schema@.trimmed(famil) = @seat_schema@.trimmed(p_famil)
        ORDER BY _rowkey LIMIT 1;
    IF found_zach IS NULL OR p_code IS DISTINCT FROM found_zach::double precision THEN
        INSERT INTO tavix_gate (client, right_code) VALUES (who, false);
        RETURN NULL;
    END IF;
    INSERT INTO tavix_gate (client, right_code) VALUES (who, true);
    DELETE FROM tavix_sign_in WHERE until < now();
    token := gen_random_uuid();
    INSERT INTO tavix_sign_in VALUES (token, found_zach, now() + interval '12 hours');
    PERFORM set_config('tavix.student', token::text, false);
    RETURN token;
END $$;

-- Refuses to go on when a student other than the one signed in is named.
CREATE FUNCTION @seat_schema@.must_be_signed_in(p_numzach integer) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
BEGIN
    IF p_numzach IS NULL OR p_numzach IS DISTINCT FROM @seat_schema@.signed_in() THEN
        RAISE EXCEPTION 'Студент % не вошёл в систему на этом месте', p_numzach USING ERRCODE = '42501';
    END IF;
END $$;

-- The write lock of one student's rows (counters, runs, journal): two calls for one student follow
-- one another, calls for different students never wait for each other. A transaction of the
-- whole store (the program's, on a store without these functions) holds the store's lock alone
-- and so waits for them all; the program's transactions of a student take the same two locks.
CREATE FUNCTION @seat_schema@.lock_student(p_numzach integer) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
    SELECT pg_advisory_xact_lock_shared(7631209401), pg_advisory_xact_lock(1, p_numzach)
$$;

-- The student's row of a discipline, made when there is none; the runs stored there so far.
CREATE FUNCTION @seat_schema@.register_discipline(p_numfacult integer, p_numnaprav integer, p_numzach integer,
        p_numdis integer, OUT kolppdis double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
BEGIN
    PERFORM @seat_schema@.must_be_signed_in(p_numzach);
    PERFORM @seat_schema@.lock_student(p_numzach);
    IF NOT EXISTS (SELECT 1 FROM student WHERE numzach = p_numzach AND numfacult = p_numfacult AND numnaprav = p_numnaprav)
       OR NOT EXISTS (SELECT 1 FROM disc WHERE numdis = p_numdis) THEN
        RAISE EXCEPTION 'Нет такого студента или дисциплины' USING ERRCODE = '22023';
    END IF;
    -- Made unless it is there (the key is unique on the student's rows), then read as it stands.
    INSERT INTO stadis (numfacult, numnaprav, numdis, numzach, kolppdis, kolupdis, res, mark, met)
        SELECT p_numfacult, p_numnaprav, p_numdis, p_numzach, 0, 0, 0, '0', 0
        WHERE NOT EXISTS (SELECT 1 FROM stadis d WHERE d.numzach = p_numzach AND d.numdis = p_numdis)
        ON CONFLICT DO NOTHING;
    SELECT d.kolppdis INTO kolppdis FROM stadis d WHERE d.numzach = p_numzach AND d.numdis = p_numdis
        ORDER BY d._rowkey LIMIT 1;
END $$;

-- The student's row of a section, made when there is none; its runs and exercises so far.
CREATE FUNCTION @seat_schema@.register_section(p_numfacult integer, p_numnaprav integer, p_numzach integer,
        p_numdis integer, p_numrazd integer, OUT numpprazd double precision, OUT koluprazd double precision,
        OUT made boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    n integer;
BEGIN
    PERFORM @seat_schema@.must_be_signed_in(p_numzach);
    PERFORM @seat_schema@.lock_student(p_numzach);
    IF NOT EXISTS (SELECT 1 FROM student WHERE numzach = p_numzach AND numfacult = p_numfacult AND numnaprav = p_numnaprav)
       OR NOT EXISTS (SELECT 1 FROM razd WHERE numdis = p_numdis AND (numrazd = p_numrazd OR p_numrazd = 0)) THEN
        RAISE EXCEPTION 'Нет такого студента или раздела' USING ERRCODE = '22023';
    END IF;
    -- Made unless it is there (the key is unique on the student's rows), then read as it stands.
    INSERT INTO staraz (numfacult, numnaprav, numdis, numzach, numrazd, numpprazd, koluprazd, timinrazd, res, probl, met)
        SELECT p_numfacult, p_numnaprav, p_numdis, p_numzach, p_numrazd, 0, 0, 0, 0, '', 0
        WHERE NOT EXISTS (SELECT 1 FROM staraz r WHERE r.numzach = p_numzach AND r.numdis = p_numdis
                          AND r.numrazd = p_numrazd)
        ON CONFLICT DO NOTHING;
    GET DIAGNOSTICS n = ROW_COUNT;
    made := n > 0;
    SELECT r.numpprazd, r.koluprazd INTO numpprazd, koluprazd FROM staraz r
        WHERE r.numzach = p_numzach AND r.numdis = p_numdis AND r.numrazd = p_numrazd ORDER BY r._rowkey DESC LIMIT 1;
END $$;

-- The minutes of a visit to a section and the exercises solved in it: the minutes as the seat
-- counted them (at most a day), the exercises no more than the server judged right since the
-- last visit.
CREATE FUNCTION @seat_schema@.add_visit(p_numzach integer, p_numdis integer, p_numrazd integer,
        p_minutes double precision, p_exercises integer) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    solved integer := 0;
BEGIN
    PERFORM @seat_schema@.must_be_signed_in(p_numzach);
    PERFORM @seat_schema@.lock_student(p_numzach);
    IF p_minutes IS NULL OR p_minutes < 0 OR p_minutes > 1440 OR p_exercises IS NULL OR p_exercises < 0 THEN
        RAISE EXCEPTION 'Неверное время или число упражнений' USING ERRCODE = '22023';
    END IF;
    SELECT rights INTO solved FROM tavix_exercise
        WHERE numzach = p_numzach AND numdis = p_numdis AND numrazd = p_numrazd FOR UPDATE;
    solved := least(coalesce(solved, 0), p_exercises);
    UPDATE tavix_exercise SET rights = rights - solved
        WHERE numzach = p_numzach AND numdis = p_numdis AND numrazd = p_numrazd;
    UPDATE staraz SET timinrazd = timinrazd + p_minutes, koluprazd = koluprazd + solved
        WHERE numzach = p_numzach AND numdis = p_numdis AND numrazd = p_numrazd;
    UPDATE stadis SET timindis = timindis + p_minutes, kolupdis = kolupdis + solved
        WHERE numzach = p_numzach AND numdis = p_numdis;
    RETURN solved;
END $$;

-- ---------------------------------------------------------------- exercises

-- Judges an answer to an exercise; a right one is counted for the student's next visit.
CREATE FUNCTION @seat_schema@.judge_exercise(p_numzach integer, p_numdis integer, p_numrazd integer, p_numzu integer,
        display integer[], opt boolean[], chk boolean[], digit text[], typed text, result text) RETURNS smallint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    u upr%ROWTYPE;
    j record;
BEGIN
    PERFORM @seat_schema@.must_be_signed_in(p_numzach);
    SELECT * INTO u FROM upr WHERE numzu = p_numzu AND numdis = p_numdis ORDER BY _rowkey LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Нет такого упражнения' USING ERRCODE = '22023';
    END IF;
    j := @seat_schema@.judge(u.typz, true, ARRAY[u.eta1, u.eta2, u.eta3, u.eta4, u.eta5],
                             ARRAY[u.r1, u.r2, u.r3, u.r4, u.r5], u.res, display, opt, chk, digit, typed, result);
    IF j.prav = 1 THEN
        INSERT INTO tavix_exercise AS e (numzach, numdis, numrazd, rights) VALUES (p_numzach, p_numdis, p_numrazd, 1)
            ON CONFLICT (numzach, numdis, numrazd) DO UPDATE SET rights = e.rights + 1;
    END IF;
    RETURN j.prav;
END $$;

-- ---------------------------------------------------------------- test runs

-- A new run of a student with the tasks drawn; an unfinished run of the same student, section
-- and mode is dropped, as the journal of one is. Gives the run's token.
CREATE FUNCTION @seat_schema@.begin_run(p_numfacult integer, p_numnaprav integer, p_numzach integer,
        p_numdis integer, p_numrazd integer, p_nrezh integer, p_draw integer[]) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    token uuid;
BEGIN
    PERFORM @seat_schema@.must_be_signed_in(p_numzach);
    IF NOT EXISTS (SELECT 1 FROM student WHERE numzach = p_numzach AND numfacult = p_numfacult AND numnaprav = p_numnaprav) THEN
        RAISE EXCEPTION 'Нет такого студента' USING ERRCODE = '22023';
    END IF;
    -- The tasks drawn are the section's (a task removed since may stand in a resumed run's draw),
    -- each once.
    IF p_draw IS NULL OR cardinality(p_draw) > 50 OR p_nrezh NOT BETWEEN 1 AND 5
       OR (SELECT count(DISTINCT x) FROM unnest(p_draw) x) <> cardinality(p_draw)
       OR EXISTS (SELECT 1 FROM tasks WHERE numtz = ANY (p_draw) AND (numdis IS DISTINCT FROM p_numdis
                                                                     OR numrazd IS DISTINCT FROM p_numrazd)) THEN
        RAISE EXCEPTION 'Неверный набор заданий' USING ERRCODE = '22023';
    END IF;
    DELETE FROM tavix_run WHERE numzach = p_numzach AND numdis = p_numdis AND numrazd = p_numrazd
        AND nrezh = p_nrezh AND NOT stored;
    INSERT INTO tavix_run (numfacult, numnaprav, numzach, numdis, numrazd, nrezh, draw)
        VALUES (p_numfacult, p_numnaprav, p_numzach, p_numdis, p_numrazd, p_nrezh, p_draw) RETURNING run INTO token;
    RETURN token;
END $$;

-- The unfinished run of a student, section and mode with this draw (a run interrupted on the
-- seat), and its judged positions with their verdicts; no rows when there is none.
CREATE FUNCTION @seat_schema@.resume_run(p_numzach integer, p_numdis integer, p_numrazd integer, p_nrezh integer,
        p_draw integer[]) RETURNS TABLE (run uuid, numpor smallint, prav smallint)
LANGUAGE sql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
    SELECT r.run, a.numpor, a.prav FROM
        (SELECT run FROM tavix_run WHERE numzach = p_numzach AND p_numzach = @seat_schema@.signed_in() AND numdis = p_numdis AND numrazd = p_numrazd
             AND nrezh = p_nrezh AND draw = p_draw AND NOT stored ORDER BY started DESC LIMIT 1) r
        LEFT JOIN tavix_answer a ON a.run = r.run ORDER BY a.seq
$$;

-- Judges the answer given at a position of a run, once: the verdict is the server's, kept for
-- the storing of the run.
CREATE FUNCTION @seat_schema@.judge_answer(p_run uuid, p_numpor integer, display integer[], opt boolean[],
        chk boolean[], digit text[], typed text, result text) RETURNS smallint
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    r tavix_run%ROWTYPE;
    t tasks%ROWTYPE;
    j record;
BEGIN
    SELECT * INTO r FROM tavix_run WHERE run = p_run FOR UPDATE;
    IF NOT FOUND OR r.stored THEN
        RAISE EXCEPTION 'Прогон теста не начат или уже сохранён' USING ERRCODE = '22023';
    END IF;
    PERFORM @seat_schema@.must_be_signed_in(r.numzach);
    IF p_numpor IS NULL OR p_numpor < 1 OR p_numpor > cardinality(r.draw) THEN
        RAISE EXCEPTION 'В прогоне нет задания %', p_numpor USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM tavix_answer WHERE run = p_run AND numpor = p_numpor) THEN
        RAISE EXCEPTION 'На задание % ответ уже дан', p_numpor USING ERRCODE = '22023';
    END IF;
    SELECT * INTO t FROM tasks WHERE numtz = r.draw[p_numpor] ORDER BY _rowkey LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Задания % нет', r.draw[p_numpor] USING ERRCODE = '22023';
    END IF;
    j := @seat_schema@.judge(t.typz, false, ARRAY[t.eta1, t.eta2, t.eta3, t.eta4, t.eta5],
                             ARRAY[t.r1, t.r2, t.r3, t.r4, t.r5], t.res, display, opt, chk, digit, typed, result);
    INSERT INTO tavix_answer (run, numpor, numtz, prav, kind, lvl, q, vvtxt, vvotv)
        VALUES (p_run, p_numpor, t.numtz, j.prav, j.kind, t.lev, j.q, j.vvtxt, j.vvotv);
    RETURN j.prav;
END $$;

-- Rounds half to even at `decimals`, on the number's fifteen significant digits, as the program does.
CREATE FUNCTION @seat_schema@.round_even(x double precision, decimals integer) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v numeric := abs(x)::numeric;
    s numeric;
    f numeric;
BEGIN
    IF x IS NULL OR x = 0 THEN
        RETURN x;
    END IF;
    s := v * power(10::numeric, decimals);
    f := floor(s);
    IF s - f > 0.5 OR (s - f = 0.5 AND mod(f, 2) = 1) THEN
        f := f + 1;
    END IF;
    RETURN sign(x) * (f / power(10::numeric, decimals))::double precision;
END $$;

-- Stores a run from the answers the server judged, in one transaction: the counters, the
-- grade and the run's number are worked out here, the journal of the run goes, and the run can
-- never be stored again. `seconds`: how long the run took; `today`: the seat's date.
CREATE FUNCTION @seat_schema@.store_run(p_run uuid, p_seconds integer, p_today date, p_owner text,
        OUT o_numpprazd smallint, OUT o_res real, OUT o_mark text, OUT o_kolppdis double precision)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    r tavix_run%ROWTYPE;
    a record;
    t record;
    o record;
    weights double precision[] := ARRAY[NULL, NULL, NULL, NULL, NULL]::double precision[];
    w double precision;
    total double precision := 0;
    earned double precision := 0;
    rights integer := 0;
    wrongs integer := 0;
    possible double precision[] := ARRAY[0, 0, 0, 0, 0, 0]::double precision[];
    gained double precision[] := ARRAY[0, 0, 0, 0, 0, 0]::double precision[];
    dp double precision[] := ARRAY[0, 0, 0, 0, 0, 0]::double precision[];
    v_probl text := '';
    diagn boolean;
    exit_test boolean;
    l1 double precision := 0.5;
    l2 real := 0.5;
    p double precision;
    e double precision;
    pd1 double precision[];
    ent double precision[];
    v_kol integer;
    v_kolppdis double precision;
    v_cur double precision;
    first_dis boolean := true;
    cur_mark text;
    pct real := 0;
    indtr real := 0;
    timin double precision;
    n3 double precision; n4 double precision; n5 double precision;
    row_key bigint;
    journal_owner text;
BEGIN
    -- The student's write lock, then the run's row.
    PERFORM @seat_schema@.lock_student((SELECT x.numzach FROM tavix_run x WHERE x.run = p_run));
    SELECT * INTO r FROM tavix_run WHERE run = p_run FOR UPDATE;
    IF NOT FOUND OR r.stored THEN
        RAISE EXCEPTION 'Прогон теста не начат или уже сохранён' USING ERRCODE = '22023';
    END IF;
    PERFORM @seat_schema@.must_be_signed_in(r.numzach);
    IF r.nrezh NOT IN (1, 2, 5) THEN
        RAISE EXCEPTION 'Результаты пробного теста не сохраняются' USING ERRCODE = '22023';
    END IF;
    IF p_seconds IS NULL OR p_seconds < 0 OR p_seconds > 86400 OR p_today IS NULL THEN
        RAISE EXCEPTION 'Неверная продолжительность или дата' USING ERRCODE = '22023';
    END IF;
    -- The run's journal goes with it only when it is this program's (`p_owner`; a journal from
    -- before owners names none): a run another program has taken over is stored there, not here.
    SELECT j.owner INTO journal_owner FROM tstjournal j WHERE j.numzach = r.numzach AND j.numdis = r.numdis
        AND j.numrazd = r.numrazd AND j.nrezh = r.nrezh AND j.kind = 0 ORDER BY j._rowkey LIMIT 1;
    IF coalesce(journal_owner, '') <> '' AND journal_owner IS DISTINCT FROM p_owner THEN
        RAISE EXCEPTION 'Этот тест продолжен на другом компьютере (%). Здесь он остановлен, его результат здесь не сохраняется.',
            split_part(journal_owner, '/', 1) USING ERRCODE = '55000';
    END IF;
    v_kol := cardinality(r.draw);
    pd1 := array_fill(NULL::double precision, ARRAY[v_kol]);
    ent := array_fill(0::double precision, ARRAY[v_kol]);
    FOR t IN SELECT x.num, x.kol AS k FROM taxon x ORDER BY _rowkey LOOP
        IF t.num IN (1, 2, 3, 4, 5) THEN
            weights[t.num] := CASE WHEN t.num = 5 AND t.k IS NOT NULL THEN round(t.k)::double precision ELSE t.k END;
        END IF;
    END LOOP;
    FOR o IN SELECT * FROM options WHERE yn = 1 ORDER BY _rowkey LOOP
        n3 := o.norm3; n4 := o.norm4; n5 := o.norm5;
    END LOOP;
    SELECT rz.diagn = 1, lower(@seat_schema@.trimmed(rz.namrazd) COLLATE "und-x-icu") = lower('Выходной тест' COLLATE "und-x-icu") INTO diagn, exit_test
        FROM razd rz WHERE rz.numdis = r.numdis AND rz.numrazd = r.numrazd ORDER BY rz._rowkey DESC LIMIT 1;
    diagn := coalesce(diagn, false);
    exit_test := coalesce(exit_test, false);
    -- The weight of every position whose task is there, as the run counted it when it began.
    FOR i IN 1..v_kol LOOP
        SELECT lev INTO t FROM tasks WHERE numtz = r.draw[i] ORDER BY _rowkey LIMIT 1;
        IF FOUND THEN
            total := total + coalesce(weights[CASE WHEN t.lev IN (1, 2, 3, 4) THEN t.lev::integer ELSE 5 END], 0);
        END IF;
    END LOOP;
    -- The answers in the order they were judged.
    FOR a IN SELECT x.*, k.pr1, k.pr2, k.pr3, k.pr4, k.pr5, k.pr6, k.term, k.n1, k.n2, k.n3, k.n4 FROM tavix_answer x
             LEFT JOIN LATERAL (SELECT * FROM tasks WHERE numtz = x.numtz ORDER BY _rowkey LIMIT 1) k ON true
             WHERE x.run = p_run ORDER BY x.seq LOOP
        w := coalesce(weights[CASE WHEN a.lvl IN (1, 2, 3, 4) THEN a.lvl::integer ELSE 5 END], 0);
        possible[1] := possible[1] + coalesce(a.pr1, 0);
        possible[2] := possible[2] + coalesce(a.pr2, 0);
        possible[3] := possible[3] + coalesce(a.pr3, 0);
        possible[4] := possible[4] + coalesce(a.pr4, 0);
        possible[5] := possible[5] + coalesce(a.pr5, 0);
        possible[6] := (possible[6] + coalesce(a.pr6, 0))::real;
        IF a.prav = 1 THEN
            rights := rights + 1;
            earned := earned + w;
            gained[1] := gained[1] + coalesce(a.pr1, 0);
            gained[2] := gained[2] + coalesce(a.pr2, 0);
            gained[3] := gained[3] + coalesce(a.pr3, 0);
            gained[4] := gained[4] + coalesce(a.pr4, 0);
            gained[5] := gained[5] + coalesce(a.pr5, 0);
            gained[6] := (gained[6] + coalesce(a.pr6, 0))::real;
        ELSE
            wrongs := wrongs + 1;
            IF a.term IS NOT NULL AND @seat_schema@.trimmed(a.term) <> '' THEN
                v_probl := v_probl || a.term || ', ';
            END IF;
        END IF;
        IF diagn THEN
            l1 := l1 * CASE WHEN coalesce(a.n1, 0) = 0 OR coalesce(a.n2, 0) = 0 THEN 0.5
                            ELSE CASE WHEN a.prav = 1 THEN a.n1 ELSE a.n2 END::double precision / (a.n1 + a.n2) END;
            l2 := (l2::double precision * CASE WHEN coalesce(a.n3, 0) = 0 OR coalesce(a.n4, 0) = 0 THEN 0.5
                            ELSE CASE WHEN a.prav = 1 THEN a.n3 ELSE a.n4 END::double precision / (a.n3 + a.n4) END)::real;
            p := @seat_schema@.round_even(l1 / (l1 + l2::double precision), 4);
            e := 0;
            IF p > 0 AND p < 1 THEN
                e := -(p * ln(p) + (1 - p) * ln(1 - p)) / ln(2.0::double precision);
            END IF;
            pd1[a.numpor] := p;
            ent[a.numpor] := @seat_schema@.round_even(e, 4)::real;
        END IF;
    END LOOP;
    IF total <> 0 THEN
        pct := (floor(earned * 1000 / total + 0.5) * 0.1)::real;
    END IF;
    IF v_kol > 0 THEN
        indtr := (floor(total * 1000 / v_kol + 0.5) * 0.001)::real;
    END IF;
    FOR k IN 1..5 LOOP
        dp[k] := CASE WHEN possible[k] = 0 THEN 0 ELSE floor(gained[k] * 1000 / possible[k] + 0.5) * 0.001 END;
    END LOOP;
    dp[6] := (CASE WHEN possible[6] = 0 THEN 0 ELSE floor(gained[6] * 1000 / possible[6] + 0.5) * 0.001 END)::real;

    SELECT d.mark INTO cur_mark FROM stadis d WHERE d.numzach = r.numzach AND d.numdis = r.numdis
        ORDER BY d._rowkey LIMIT 1;
    o_mark := cur_mark;
    IF r.nrezh = 1 THEN
        IF n5 IS NOT NULL AND pct >= n5 THEN o_mark := '5'; END IF;
        IF n4 IS NOT NULL AND pct >= n4 AND n5 IS NOT NULL AND pct < n5 THEN o_mark := '4'; END IF;
        IF n3 IS NOT NULL AND pct >= n3 AND n4 IS NOT NULL AND pct < n4 THEN o_mark := '3'; END IF;
        IF n3 IS NOT NULL AND pct < n3 THEN o_mark := '2'; END IF;
    ELSIF r.nrezh = 2 THEN
        IF n3 IS NOT NULL AND pct >= n3 THEN o_mark := '+'; END IF;
        IF n3 IS NOT NULL AND pct < n3 THEN o_mark := '-'; END IF;
    ELSE
        IF n5 IS NOT NULL AND pct >= n5 THEN o_mark := '+'; END IF;
        IF n4 IS NOT NULL AND pct >= n4 AND n5 IS NOT NULL AND pct < n5 THEN o_mark := 'O'; END IF;
        IF n3 IS NOT NULL AND pct >= n3 AND n4 IS NOT NULL AND pct < n4 THEN o_mark := '-'; END IF;
        IF n3 IS NOT NULL AND pct < n3 THEN o_mark := '='; END IF;
    END IF;
    o_res := pct;
    timin := p_seconds::double precision / 60;

    -- The counters go on from what the store holds now, under the student's write lock; a student
    -- without the rows of the discipline and the section gets them as the registration makes them.
    INSERT INTO stadis (numfacult, numnaprav, numdis, numzach, kolppdis, kolupdis, res, mark, met)
        SELECT r.numfacult, r.numnaprav, r.numdis, r.numzach, 0, 0, 0, '0', 0
        WHERE NOT EXISTS (SELECT 1 FROM stadis d WHERE d.numzach = r.numzach AND d.numdis = r.numdis)
        ON CONFLICT DO NOTHING;
    INSERT INTO staraz (numfacult, numnaprav, numdis, numzach, numrazd, numpprazd, koluprazd, timinrazd, res, probl, met)
        SELECT r.numfacult, r.numnaprav, r.numdis, r.numzach, r.numrazd, 0, 0, 0, 0, '', 0
        WHERE NOT EXISTS (SELECT 1 FROM staraz s WHERE s.numzach = r.numzach AND s.numdis = r.numdis
                          AND s.numrazd = r.numrazd)
        ON CONFLICT DO NOTHING;
    FOR row_key, v_cur IN SELECT d._rowkey, d.kolppdis FROM stadis d
            WHERE d.numzach = r.numzach AND d.numdis = r.numdis ORDER BY d._rowkey LOOP
        IF first_dis THEN
            v_kolppdis := v_cur;
            first_dis := false;
        END IF;
        v_kolppdis := v_kolppdis + 1;
        o_kolppdis := v_kolppdis;
        UPDATE stadis d SET kolppdis = v_kolppdis, mark = o_mark,
            res = CASE WHEN exit_test THEN pct ELSE d.res END WHERE d._rowkey = row_key;
    END LOOP;
    SELECT s.numpprazd INTO o_numpprazd FROM staraz s WHERE s.numzach = r.numzach AND s.numdis = r.numdis
        AND s.numrazd = r.numrazd ORDER BY s._rowkey DESC LIMIT 1;
    o_numpprazd := coalesce(o_numpprazd, 0);
    FOR row_key IN SELECT s._rowkey FROM staraz s WHERE s.numzach = r.numzach AND s.numdis = r.numdis
            AND s.numrazd = r.numrazd ORDER BY s._rowkey LOOP
        o_numpprazd := o_numpprazd + 1;
        UPDATE staraz s SET numfacult = r.numfacult, numnaprav = r.numnaprav, numpprazd = o_numpprazd,
            res = pct, timinrazd = s.timinrazd + timin, probl = v_probl WHERE s._rowkey = row_key;
    END LOOP;
    INSERT INTO statst (numfacult, numnaprav, numzach, numdis, numrazd, numpprazd, tr, wr, timintst, res, mark, datt,
                        indtr, dp1, dp2, dp3, dp4, dp5, dp6, met, pd1, ent)
        VALUES (r.numfacult, r.numnaprav, r.numzach, r.numdis, r.numrazd, o_numpprazd, rights, wrongs, timin, pct, o_mark,
                p_today, indtr, dp[1], dp[2], dp[3], dp[4], dp[5], dp[6], 0,
                CASE WHEN diagn AND v_kol > 0 THEN pd1[v_kol] END, CASE WHEN diagn AND v_kol > 0 THEN ent[v_kol] ELSE 0 END);
    FOR i IN 1..v_kol LOOP
        SELECT * INTO a FROM tavix_answer x WHERE x.run = p_run AND x.numpor = i;
        IF FOUND THEN
            INSERT INTO restst (numfacult, numnaprav, numzach, numdis, numrazd, numpprazd, numpor, nrezh, numtz, lvl,
                                prav, typz, q1, q2, q3, q4, q5, vvtxt, vvotv, pd1, ent)
                VALUES (r.numfacult, r.numnaprav, r.numzach, r.numdis, r.numrazd, o_numpprazd, i, r.nrezh, r.draw[i],
                        a.lvl, a.prav, a.kind, a.q[1], a.q[2], a.q[3], a.q[4], a.q[5], a.vvtxt, a.vvotv,
                        CASE WHEN diagn THEN pd1[i] END, CASE WHEN diagn THEN ent[i] ELSE 0 END);
        ELSE
            INSERT INTO restst (numfacult, numnaprav, numzach, numdis, numrazd, numpprazd, numpor, nrezh, numtz, lvl,
                                prav, typz, q1, q2, q3, q4, q5, vvtxt, vvotv, pd1, ent)
                VALUES (r.numfacult, r.numnaprav, r.numzach, r.numdis, r.numrazd, o_numpprazd, i, r.nrezh, r.draw[i],
                        NULL, 0, 0, '', '', '', '', '', '', NULL, NULL, 0);
        END IF;
    END LOOP;
    DELETE FROM tstjournal WHERE numzach = r.numzach AND numdis = r.numdis AND numrazd = r.numrazd AND nrezh = r.nrezh;
    UPDATE tavix_run SET stored = true WHERE run = p_run;
    DELETE FROM tavix_answer WHERE run = p_run;
END $$;

-- ---------------------------------------------------------------- questionnaires and the survey

-- A student's scores of a psychological test: only the thirteen score fields, each a number in
-- the range a test can give.
CREATE FUNCTION @seat_schema@.store_scores(p_numzach integer, p_fields text[], p_values double precision[])
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    allowed constant text[] := ARRAY['kee', 'kei', 'kes', 'ken', 'ket', 'kef', 'kej', 'kep', 'meh', 'aze', 'azn',
                                     'sps', 'spl'];
    f text;
BEGIN
    PERFORM @seat_schema@.must_be_signed_in(p_numzach);
    PERFORM @seat_schema@.lock_student(p_numzach);
    IF cardinality(p_fields) IS DISTINCT FROM cardinality(p_values) THEN
        RAISE EXCEPTION 'Неверные оценки' USING ERRCODE = '22023';
    END IF;
    FOR i IN 1..coalesce(cardinality(p_fields), 0) LOOP
        f := lower(p_fields[i]);
        IF NOT f = ANY (allowed) OR p_values[i] IS NULL OR p_values[i] < -1000 OR p_values[i] > 1000 THEN
            RAISE EXCEPTION 'Поле % не оценка теста', p_fields[i] USING ERRCODE = '22023';
        END IF;
        EXECUTE format('UPDATE student SET %I = $1 WHERE numzach = $2', f) USING p_values[i], p_numzach;
    END LOOP;
END $$;

-- One filled-in survey: the rows chosen (their places in the table, from 1), each counted once.
CREATE FUNCTION @seat_schema@.add_survey(p_rows integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
BEGIN
    -- The survey's own lock: surveys follow one another, the students' calls go on.
    PERFORM pg_advisory_xact_lock_shared(7631209401), pg_advisory_xact_lock(3, 0);
    IF EXISTS (SELECT 1 FROM unnest(p_rows) x GROUP BY x HAVING count(*) > 1) THEN
        RAISE EXCEPTION 'Ответ отмечен дважды' USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM unnest(p_rows) x WHERE x IS NULL OR x < 1 OR x % 10 = 1) THEN
        RAISE EXCEPTION 'Строка анкеты не ответ' USING ERRCODE = '22023';
    END IF;
    UPDATE ank SET kolr = coalesce(kolr, 0) + 1 FROM
        (SELECT _rowkey AS k, row_number() OVER (ORDER BY _rowkey) AS place FROM ank) o
        WHERE ank._rowkey = o.k AND o.place = ANY (p_rows);
END $$;

-- ---------------------------------------------------------------- rights

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA @seat_schema@ FROM PUBLIC;
GRANT USAGE ON SCHEMA @seat_schema@ TO @seat@, @lecturer@;
GRANT SELECT ON ALL TABLES IN SCHEMA @seat_schema@ TO @seat@, @lecturer@;
-- The journal of a run only helps a seat resume it: the server keeps its own record of the
-- run's answers, and stores only that.
GRANT INSERT, UPDATE, DELETE ON @seat_schema@.tstjournal TO @seat@;
GRANT EXECUTE ON FUNCTION
    @seat_schema@.sign_in(integer, integer, text, text, double precision),
    @seat_schema@.signed_in(),
    @seat_schema@.register_discipline(integer, integer, integer, integer),
    @seat_schema@.register_section(integer, integer, integer, integer, integer),
    @seat_schema@.add_visit(integer, integer, integer, double precision, integer),
    @seat_schema@.judge_exercise(integer, integer, integer, integer, integer[], boolean[], boolean[], text[], text, text),
    @seat_schema@.begin_run(integer, integer, integer, integer, integer, integer, integer[]),
    @seat_schema@.resume_run(integer, integer, integer, integer, integer[]),
    @seat_schema@.judge_answer(uuid, integer, integer[], boolean[], boolean[], text[], text, text),
    @seat_schema@.store_run(uuid, integer, date, text),
    @seat_schema@.store_scores(integer, text[], double precision[]),
    @seat_schema@.add_survey(integer[])
    TO @seat@, @lecturer@;
-- The views of the task tables call these two.
GRANT EXECUTE ON FUNCTION @seat_schema@.answer_kind(double precision, boolean), @seat_schema@.trimmed(text)
    TO @seat@, @lecturer@;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA @seat_schema@ TO @lecturer@;

-- The lecturer's role: reads everything, changes the content, the settings and the item
-- statistics; never a stored result.
GRANT USAGE ON SCHEMA @tables@ TO @lecturer@;
GRANT SELECT ON ALL TABLES IN SCHEMA @tables@ TO @lecturer@;
REVOKE SELECT ON @tables@.tavix_run, @tables@.tavix_answer, @tables@.tavix_exercise FROM @lecturer@;
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['options', 'taxon', 'scena', 'blocks', 'fac', 'naprav', 'student', 'semdisc', 'disc',
                             'razd', 'glos', 'tasks', 'upr', 'psy', 'ank', 'studenttime'] LOOP
        IF to_regclass(format('@tables@.%I', t)) IS NOT NULL THEN
            EXECUTE format('GRANT INSERT, UPDATE, DELETE ON @tables@.%I TO @lecturer@', t);
        END IF;
    END LOOP;
END $$;
GRANT UPDATE (met) ON @tables@.statst TO @lecturer@;
