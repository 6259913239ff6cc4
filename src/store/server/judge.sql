-- The judge of an answer on the server: the same rules as the program's (the five kinds of
-- answer, the numeric 2 % rule, the comparison of typed text), so that a seat whose role cannot
-- read the right answers still gets a verdict, and no verdict is ever taken from a seat.
-- Plain functions of their arguments; the seat's functions below call them with the task's row.
-- Placeholders filled in by tavix-admin: @seat_schema@, the schema of everything a seat may use,
-- made afresh here (with the views and functions of seat.sql after this file).

SET LOCAL client_min_messages = warning;
DROP SCHEMA IF EXISTS @seat_schema@ CASCADE;
CREATE SCHEMA @seat_schema@;
REVOKE ALL ON SCHEMA @seat_schema@ FROM PUBLIC;

-- A number as the program reads one from text: blanks anywhere left out, a sign, digits with at
-- most one point, an exponent after E or D; reading stops at the first other character (a comma
-- among them), and no digits read as 0.
CREATE FUNCTION @seat_schema@.parse_number(t text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    m text[];
    digits text;
    ex bigint := 0;
    ed text;
BEGIN
    IF t IS NULL THEN
        RETURN 0;
    END IF;
    m := regexp_match(translate(t, E' \t\r\n', ''), '^([+-]?)([0-9]*)(\.([0-9]*))?(([EeDd])([+-]?)([0-9]*))?');
    digits := coalesce(m[2], '') || coalesce(m[4], '');
    IF digits = '' THEN
        RETURN 0;
    END IF;
    IF m[5] IS NOT NULL THEN
        ed := ltrim(m[8], '0');
        -- Saturated: any exponent this large already over- or underflows.
        ex := CASE WHEN length(ed) > 10 THEN 1000000000 ELSE least(coalesce(nullif(ed, '')::bigint, 0), 1000000000) END;
        IF m[7] = '-' THEN
            ex := -ex;
        END IF;
    END IF;
    ex := ex - length(coalesce(m[4], ''));
    BEGIN
        RETURN CASE WHEN m[1] = '-' THEN -1 ELSE 1 END * (digits || 'e' || ex::text)::double precision;
    EXCEPTION WHEN numeric_value_out_of_range OR invalid_text_representation THEN
        IF ltrim(digits, '0') = '' THEN
            RETURN 0;
        END IF;
        -- Past the largest double or below the smallest: infinity or zero.
        IF ex + length(ltrim(digits, '0')) > 0 THEN
            RETURN CASE WHEN m[1] = '-' THEN '-Infinity' ELSE 'Infinity' END::double precision;
        END IF;
        RETURN 0;
    END;
END $$;

-- Text without the blanks around it, as the program trims it (Unicode spaces included).
CREATE FUNCTION @seat_schema@.trimmed(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(coalesce(t, ''),
        '^[\u0009-\u000d\u0020\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+|[\u0009-\u000d\u0020\u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+$',
        '', 'g')
$$;

-- The kind of answer of a task type (1 one choice, 2 several, 3 typed text, 4 an order, 5 a
-- number), null for a type outside the table; an exercise knows no types above 10.
CREATE FUNCTION @seat_schema@.answer_kind(typz double precision, exercise boolean) RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN exercise AND round(coalesce(typz, 0)) > 10 THEN NULL
        WHEN round(coalesce(typz, 0)) IN (1, 6, 11, 16) THEN 1
        WHEN round(coalesce(typz, 0)) IN (2, 7, 12, 17) THEN 2
        WHEN round(coalesce(typz, 0)) IN (3, 13) THEN 3
        WHEN round(coalesce(typz, 0)) IN (4, 9, 14, 19) THEN 4
        WHEN round(coalesce(typz, 0)) IN (5, 15) THEN 5
    END::smallint
$$;

-- A number as the program writes it (integers plainly, a fraction without its leading zero).
CREATE FUNCTION @seat_schema@.number_text(x double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text;
BEGIN
    IF x = trunc(x) AND abs(x) < 1e15 THEN
        RETURN trunc(x)::bigint::text;
    END IF;
    t := rtrim(rtrim(x::numeric::text, '0'), '.');
    IF t LIKE '0.%' THEN
        t := substr(t, 2);
    ELSIF t LIKE '-0.%' THEN
        t := '-' || substr(t, 3);
    END IF;
    RETURN t;
END $$;

-- The verdict and the record of one answer.
--   eta, r, res: the task's reference answers, their marks or ranks, its right number
--   display[i]: where answer i stood on screen; opt, chk, digit: the controls at each screen
--   position; typed: the text typed; result: the calculator's register.
-- A display order that does not fit the task's answers is refused.
CREATE FUNCTION @seat_schema@.judge(typz double precision, exercise boolean, eta text[], r double precision[],
        res double precision, display integer[], opt boolean[], chk boolean[], digit text[], typed text, result text,
        OUT prav smallint, OUT kind smallint, OUT q text[], OUT vvtxt text, OUT vvotv double precision)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    n integer := 0;
    shown integer;
    pos integer[] := ARRAY[1, 2, 3, 4, 5];
    right_at double precision[] := ARRAY[0, 0, 0, 0, 0]::double precision[];
    taken boolean[] := ARRAY[false, false, false, false, false];
    ok boolean := false;
    ref text;
    answer text;
    p integer;
BEGIN
    FOR i IN 1..5 LOOP
        n := n + (CASE WHEN exercise THEN eta[i] IS NOT NULL AND @seat_schema@.trimmed(eta[i]) <> '-'
                       ELSE @seat_schema@.trimmed(eta[i]) <> '' END)::integer;
    END LOOP;
    shown := least(n, 5);
    FOR i IN 1..shown LOOP
        p := display[i];
        IF p IS NULL OR p < 1 OR p > shown OR taken[p] THEN
            RAISE EXCEPTION 'Порядок ответов не подходит к заданию' USING ERRCODE = '22023';
        END IF;
        taken[p] := true;
        pos[i] := p;
        right_at[p] := r[i];
    END LOOP;
    kind := @seat_schema@.answer_kind(typz, exercise);
    IF kind = 1 THEN
        FOR k IN 1..5 LOOP
            ok := ok OR (coalesce(opt[k], false) AND right_at[k] = 1);
        END LOOP;
    ELSIF kind = 2 THEN
        ok := true;
        FOR k IN 1..5 LOOP
            ok := ok AND coalesce(right_at[k] = CASE WHEN coalesce(chk[k], false) THEN 1 ELSE 0 END, false);
        END LOOP;
    ELSIF kind = 3 THEN
        answer := @seat_schema@.trimmed(typed);
        FOR i IN 1..5 LOOP
            ref := @seat_schema@.trimmed(CASE WHEN exercise THEN eta[i] ELSE @seat_schema@.trimmed(eta[i]) END);
            IF ref <> '' AND (NOT exercise OR ref <> '-')
               AND lower(ref COLLATE "und-x-icu") = lower(answer COLLATE "und-x-icu") THEN
                ok := true;
            END IF;
        END LOOP;
    ELSIF kind = 4 THEN
        IF n BETWEEN 2 AND 5 THEN
            ok := true;
            FOR k IN 1..n LOOP
                ok := ok AND coalesce(@seat_schema@.parse_number(@seat_schema@.trimmed(digit[k])) = right_at[k], false);
            END LOOP;
        END IF;
    ELSIF kind = 5 THEN
        IF res IS NOT NULL THEN
            IF res <> 0 THEN
                ok := abs((@seat_schema@.parse_number(result) - res) / res) < 0.02;
            ELSE
                ok := abs(@seat_schema@.parse_number(result)) < 0.02;
            END IF;
        END IF;
    END IF;
    prav := CASE WHEN ok THEN 1 ELSE 0 END;
    q := ARRAY['0', '0', '0', '0', '0'];
    FOR i IN 1..5 LOOP
        p := greatest(1, least(pos[i], 5));
        q[i] := CASE kind
            WHEN 1 THEN CASE WHEN coalesce(opt[p], false) THEN '1' ELSE '0' END
            WHEN 2 THEN CASE WHEN coalesce(chk[p], false) THEN '1' ELSE '0' END
            WHEN 4 THEN @seat_schema@.number_text(@seat_schema@.parse_number(@seat_schema@.trimmed(digit[p])))
            ELSE '0' END;
    END LOOP;
    vvtxt := CASE WHEN kind = 3 THEN @seat_schema@.trimmed(typed) ELSE '' END;
    vvotv := CASE WHEN kind = 5 THEN @seat_schema@.parse_number(result) END;
    kind := coalesce(kind, 0);
END $$;
