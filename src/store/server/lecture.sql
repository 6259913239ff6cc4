-- The administrator's code on a server store, and the statistics windows on a seat. The code's
-- hash lives on the server, readable by the owner alone; a seat sends the code typed, the server
-- checks it and slows guessing down per seat and over the whole code space. A right code gives
-- the seat's connection a lecture token: with it, and only with it, the views of the lecture
-- schema show every row and take the item statistics' writes.
-- Placeholders as in seat.sql, and @lecture_schema@. Runs after seat.sql.

CREATE TABLE IF NOT EXISTS @tables@.tavix_lecture_token (
    token   uuid PRIMARY KEY,
    until   timestamptz NOT NULL
);
REVOKE ALL ON @tables@.tavix_lecture_token FROM PUBLIC;

-- The code's hash (salted SHA-256: the table is the owner's alone) put in place; the owner's.
CREATE FUNCTION @seat_schema@.set_admin_code(p_code text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    s text := encode(sha256(gen_random_uuid()::text::bytea), 'hex');
    scale double precision := coalesce((SELECT wait_scale FROM tavix_secret LIMIT 1), 1);
BEGIN
    IF p_code IS NULL OR p_code !~ '^[0-9]{4}$' THEN
        RAISE EXCEPTION 'Код доступа администратора должен состоять ровно из четырёх цифр' USING ERRCODE = '22023';
    END IF;
    DELETE FROM tavix_secret;
    INSERT INTO tavix_secret (code_hash, salt, wait_scale)
        VALUES (encode(sha256(convert_to(s || p_code, 'UTF8')), 'hex'), s, scale);
END $$;

-- Checks a code typed on a seat, guessing held back as hold_guessing_back says. A right code gives
-- the lecture token (valid for two hours); a wrong one null.
CREATE FUNCTION @seat_schema@.check_admin_code(p_code text) RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
DECLARE
    who text := coalesce(host(inet_client_addr()), 'local');
    token uuid;
    sec tavix_secret%ROWTYPE;
BEGIN
    PERFORM @seat_schema@.hold_guessing_back(who);
    SELECT * INTO sec FROM tavix_secret LIMIT 1;
    IF sec.code_hash IS NOT NULL AND p_code ~ '^[0-9]{4}$'
       AND encode(sha256(convert_to(sec.salt || p_code, 'UTF8')), 'hex') = sec.code_hash THEN
        INSERT INTO tavix_gate (client, right_code) VALUES (who, true);
        DELETE FROM tavix_gate WHERE at < clock_timestamp() - interval '1 day';
        DELETE FROM tavix_lecture_token WHERE until < clock_timestamp();
        token := gen_random_uuid();
        INSERT INTO tavix_lecture_token VALUES (token, clock_timestamp() + interval '2 hours');
        RETURN token;
    END IF;
    INSERT INTO tavix_gate (client, right_code) VALUES (who, false);
    RETURN NULL;
END $$;

-- Whether this connection holds a valid lecture token.
CREATE FUNCTION @seat_schema@.lecturing() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM tavix_lecture_token
                   WHERE token::text = current_setting('tavix.lecture', true) AND until > now())
$$;

-- The connection goes over to the lecture views with its token (a right code's); false when
-- the token is not valid, and the connection stays as it was.
CREATE FUNCTION @seat_schema@.enter_lecture(p_token uuid) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @tables@, pg_temp AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM tavix_lecture_token WHERE token = p_token AND until > now()) THEN
        RETURN false;
    END IF;
    PERFORM set_config('tavix.lecture', p_token::text, false);
    PERFORM set_config('search_path', '@lecture_schema@', false);
    RETURN true;
END $$;

DROP SCHEMA IF EXISTS @lecture_schema@ CASCADE;
CREATE SCHEMA @lecture_schema@;
REVOKE ALL ON SCHEMA @lecture_schema@ FROM PUBLIC;
DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
             WHERE n.nspname = '@tables_name@' AND c.relkind = 'r' AND c.relname NOT LIKE 'tavix\_%'
    LOOP
        EXECUTE format('CREATE VIEW @lecture_schema@.%I WITH (security_barrier) AS SELECT * FROM @tables@.%I '
                       'WHERE @seat_schema@.lecturing()', t.relname, t.relname);
    END LOOP;
END $$;

GRANT USAGE ON SCHEMA @lecture_schema@ TO @seat@, @lecturer@;
GRANT SELECT ON ALL TABLES IN SCHEMA @lecture_schema@ TO @seat@, @lecturer@;
-- The writes of the item analysis and of the information measures.
GRANT UPDATE (n1, n2, n3, n4, kolv, kre, ktr, kin, kds, s1, s2, s3, s4, s5, cod1, cod2)
    ON @lecture_schema@.tasks TO @seat@, @lecturer@;
GRANT UPDATE (met) ON @lecture_schema@.statst TO @seat@, @lecturer@;
REVOKE ALL ON FUNCTION @seat_schema@.set_admin_code(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION @seat_schema@.check_admin_code(text), @seat_schema@.lecturing(),
    @seat_schema@.enter_lecture(uuid) TO @seat@, @lecturer@;
REVOKE EXECUTE ON FUNCTION @seat_schema@.set_admin_code(text) FROM @lecturer@;
