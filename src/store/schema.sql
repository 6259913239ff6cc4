-- Tavix data store: tables of the course content, the settings and the results.
--
-- The program never creates, alters or drops tables; the admin tool runs this file on a
-- new store file. The store reads each column's declared type to convert values, so every
-- column uses exactly one of these declared types:
--   SMALLINT  16-bit signed integer
--   INTEGER   32-bit signed integer (keys, record-book numbers, counts)
--   BYTE      integer 0..255
--   SINGLE    single-precision real
--   DOUBLE    double-precision real
--   TEXT      text
--   DATE      date, stored as ISO text 'YYYY-MM-DD'
-- No column is NOT NULL and only StaDis.TiminDis has a default: rows made by content tools
-- carry their own zeros. Tables are ordinary rowid tables; "Select * from X" without an
-- order walks rows in the order they were added, which the windows rely on.

-- ---------------------------------------------------------------- settings

-- Program settings; the row with yn = 1 is in force (the last such row wins).
CREATE TABLE Options (
    yn       SMALLINT,
    NumRezh  SMALLINT,   -- start-up test mode number
    Norm3    DOUBLE,     -- lowest result percent for the mark 3
    Norm4    DOUBLE,     -- ... for the mark 4
    Norm5    DOUBLE,     -- ... for the mark 5
    RepAtt   DOUBLE
);

-- Weight (points) of a task of each level; rows with Num 1..5 are used.
CREATE TABLE Taxon (
    Num  SMALLINT,       -- task level 1..5
    Kol  SMALLINT        -- weight of a task of that level
);

-- Test scenarios; the row with yn = 1 is in force, its position (from 0) selects the assembly method.
CREATE TABLE Scena (
    yn     SMALLINT,
    KolTZ  SMALLINT      -- number of tasks in a test
);

-- Fixed task lists: row j of column Bk holds the NumTZ of the j-th task of fixed test k.
CREATE TABLE Blocks (
    B1  INTEGER,
    B2  INTEGER,
    B3  INTEGER,
    B4  INTEGER
);

-- ---------------------------------------------------------------- identity and curriculum

-- Faculties.
CREATE TABLE Fac (
    NumFacult  INTEGER,
    NamFacult  TEXT
);

-- Study directions of a faculty.
CREATE TABLE Naprav (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,  -- shown in the direction list before the name
    NamNaprav  TEXT
);

-- Students of a direction; NumZach (record-book number) is also the access code.
-- The thirteen psychological scores hold 0 until the student takes the tests.
CREATE TABLE Student (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumZach    INTEGER,
    Famil      TEXT,     -- surname and initials as shown in the student list
    Grup       TEXT,     -- group number
    mf         TEXT,     -- sex letter: М/м or Ж/ж
    KeE        DOUBLE,   -- Keirsey letter strengths
    kei        DOUBLE,
    KeS        DOUBLE,
    KeN        DOUBLE,
    KeT        DOUBLE,
    KeF        DOUBLE,
    KeJ        DOUBLE,
    KeP        DOUBLE,
    meh        DOUBLE,   -- Mehrabian motivation coefficient
    AzE        DOUBLE,   -- Eysenck extraversion
    AzN        DOUBLE,   -- Eysenck neuroticism
    sps        DOUBLE,   -- Spielberger situational anxiety
    SpL        SINGLE    -- Spielberger personal anxiety
);
CREATE INDEX Student_Direction ON Student (NumFacult, NumNaprav);

-- Curriculum: disciplines of a direction by semester; joined with Disc on the trimmed NamDis.
CREATE TABLE SemDisc (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumSem     INTEGER,  -- semester; orders the discipline list
    NamDis     TEXT
);
CREATE INDEX SemDisc_Direction ON SemDisc (NumFacult, NumNaprav, NumSem);

-- ---------------------------------------------------------------- content

-- Disciplines; WrkDir is the working folder as a path prefix ending with a separator.
CREATE TABLE Disc (
    NumDis  INTEGER,
    NamDis  TEXT,
    WrkDir  TEXT
);

-- Sections of a discipline; NumRazd 0 / "Входной тест" is the entry test, "Выходной тест" the exit test.
CREATE TABLE Razd (
    NumDis   INTEGER,
    NumRazd  SMALLINT,
    NamRazd  TEXT,
    EndDate  DATE,       -- last day for the section's graded test
    Uch      TEXT,       -- RTF file names in the working folder: textbook,
    Pri      TEXT,       --   worked examples,
    MU       TEXT,       --   methodical instructions,
    Lit      TEXT,       --   literature list
    Diagn    BYTE        -- 1 switches the diagnosis on in the section's tests
);
CREATE INDEX Razd_Discipline ON Razd (NumDis);

-- Glossary entries of a section.
CREATE TABLE Glos (
    NumDis   INTEGER,
    NumRazd  INTEGER,
    Term     TEXT,
    Descr    TEXT
);
CREATE INDEX Glos_Section ON Glos (NumDis, NumRazd);

-- Test task bank with its item statistics (KolV, N1..N4, S1..S5 start at 0 in a new task).
CREATE TABLE Tasks (
    NumTZ    INTEGER,    -- task number, unique
    NumDis   INTEGER,
    NumRazd  SMALLINT,   -- 0 for entry-test tasks
    Met      SMALLINT,   -- 1 = in use
    TypZ     SMALLINT,   -- task type 1..7, 9, or the same plus 10
    Ques     TEXT,       -- question text
    Qpic     TEXT,       -- question picture file
    Eta1     TEXT,       -- reference answers, filled from Eta1 upward; empty or null = absent
    Eta2     TEXT,
    Eta3     TEXT,
    Eta4     TEXT,
    Eta5     TEXT,
    R1       DOUBLE,     -- per reference answer: right (1) / wrong (0), or the right rank
    R2       DOUBLE,
    R3       DOUBLE,
    R4       DOUBLE,
    R5       DOUBLE,
    Res      DOUBLE,     -- right numeric result
    Vrem     SMALLINT,   -- seconds allowed
    Lev      BYTE,       -- level 1..5
    Pr1      DOUBLE,     -- share in the six assessed parameters
    Pr2      DOUBLE,
    Pr3      DOUBLE,
    Pr4      DOUBLE,
    Pr5      DOUBLE,
    Pr6      DOUBLE,
    Snd      TEXT,       -- sound file played when the task is shown
    Term     TEXT,       -- topic listed among the problems when answered wrong
    N1       SMALLINT,   -- right / wrong answers in passed runs,
    N2       SMALLINT,
    N3       SMALLINT,   --   right / wrong answers in failed runs
    N4       SMALLINT,
    KolV     SMALLINT,   -- counted runs that presented the task
    Kre      DOUBLE,     -- solvability
    Ktr      DOUBLE,     -- errors of the first kind
    Kin      DOUBLE,     -- errors of the second kind
    Kds      DOUBLE,     -- discrimination
    S1       SMALLINT,   -- how often answer option 1..5 was marked
    S2       SMALLINT,
    S3       SMALLINT,
    S4       SMALLINT,
    S5       SMALLINT,
    Cod1     DOUBLE,     -- information measure for passed students, bits
    Cod2     DOUBLE      -- ... for failed students
);
CREATE INDEX Tasks_Section ON Tasks (NumDis, NumRazd);

-- Exercise tasks of a section, shown in ascending NumZU; an absent reference answer is "-".
CREATE TABLE Upr (
    NumZU      INTEGER,
    NumDis     INTEGER,
    NumRazd    SMALLINT,
    Met        SMALLINT, -- 1 = in use
    TypZ       SMALLINT, -- 1..7 or 9
    Ques       TEXT,
    Qpic       TEXT,
    Eta1       TEXT,
    Eta2       TEXT,
    Eta3       TEXT,
    Eta4       TEXT,
    Eta5       TEXT,
    R1         DOUBLE,
    R2         DOUBLE,
    R3         DOUBLE,
    R4         DOUBLE,
    R5         DOUBLE,
    Res        DOUBLE,
    Snd        TEXT,
    Ukazaniya  TEXT      -- hint shown while the help button is held
);
CREATE INDEX Upr_Section ON Upr (NumDis, NumRazd);

-- Statements of the four psychological tests (Num 1..229) with their answer variants and points.
CREATE TABLE Psy (
    Num     SMALLINT,
    Sent    TEXT,
    TName   TEXT,        -- test name
    KolVar  SMALLINT,    -- number of answer variants 2..7
    Var1    TEXT,
    Var2    TEXT,
    Var3    TEXT,
    Var4    TEXT,
    Var5    TEXT,
    Var6    TEXT,
    Var7    TEXT,
    Bal1    DOUBLE,
    Bal2    DOUBLE,
    Bal3    DOUBLE,
    Bal4    DOUBLE,
    Bal5    DOUBLE,
    Bal6    DOUBLE,
    Bal7    DOUBLE
);

-- Survey, in blocks of ten rows: a question row (KolR 0 = one answer, 1 = any answers)
-- followed by nine answer rows ("-" for an unused slot; KolR = times chosen).
CREATE TABLE Ank (
    Num   INTEGER,
    Resp  TEXT,
    KolR  SMALLINT
);

-- ---------------------------------------------------------------- results

-- One row per student and discipline.
CREATE TABLE StaDis (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumDis     INTEGER,
    NumZach    INTEGER,
    KolPpDis   SMALLINT,          -- test runs stored in the discipline
    KolUpDis   SMALLINT,          -- exercises solved in the discipline
    TiminDis   DOUBLE DEFAULT 0,  -- minutes spent in the discipline's section windows
    Res        SINGLE,            -- result percent of the exit test
    Mark       TEXT,              -- mark of the last stored test run
    Met        SMALLINT
);
-- One row per student and discipline: programs of one student choosing a discipline at once
-- make it once (the row is looked up and made under the store's write lock; the key keeps it so).
CREATE UNIQUE INDEX StaDis_StudentKey ON StaDis (NumZach, NumDis);

-- One row per student, discipline and section (the entry test is section 0).
CREATE TABLE StaRaz (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumDis     INTEGER,
    NumZach    INTEGER,
    NumRazd    SMALLINT,
    NumPpRazd  SMALLINT,  -- test runs stored for the section
    KolUpRazd  SMALLINT,  -- exercises solved in the section
    TiminRazd  DOUBLE,    -- minutes spent in the section window and its tests
    Res        SINGLE,    -- result percent of the last stored run
    Probl      TEXT,      -- topics of the tasks answered wrong in the last run
    Met        SMALLINT
);
CREATE UNIQUE INDEX StaRaz_StudentKey ON StaRaz (NumZach, NumDis, NumRazd);

-- One row per stored test run, identified by NumZach, NumDis, NumRazd and NumPpRazd.
CREATE TABLE StaTst (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumZach    INTEGER,
    NumDis     INTEGER,
    NumRazd    SMALLINT,
    NumPpRazd  SMALLINT,  -- attempt number within the section
    TR         SMALLINT,  -- right answers
    WR         SMALLINT,  -- wrong answers
    TiminTst   DOUBLE,    -- duration, minutes
    Res        SINGLE,    -- result percent
    Mark       TEXT,      -- one character; "2", "-" and "=" fail
    Datt       DATE,      -- date of the run
    IndTr      SINGLE,    -- mean level weight of the run's tasks
    Dp1        DOUBLE,    -- the six assessed parameters
    Dp2        DOUBLE,
    Dp3        DOUBLE,
    Dp4        DOUBLE,
    Dp5        DOUBLE,
    Dp6        SINGLE,
    Met        SMALLINT,  -- 1 once the item statistics have counted the run
    PD1        DOUBLE,    -- last posterior of the diagnosis; null without diagnosis
    Ent        SINGLE     -- its entropy, bits
);
-- A run is stored once: no two rows share the run's key (rows with a key field left empty aside).
CREATE UNIQUE INDEX StaTst_RunKey ON StaTst (NumZach, NumDis, NumRazd, NumPpRazd);
-- The runs the item analysis has still to count.
CREATE INDEX StaTst_Met ON StaTst (Met);

-- One row per task of a stored test run.
CREATE TABLE ResTst (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumZach    INTEGER,
    NumDis     INTEGER,
    NumRazd    SMALLINT,
    NumPpRazd  SMALLINT,
    NumPor     SMALLINT,  -- position of the task in the run, from 1
    NRezh      SMALLINT,  -- the run's mode number
    NumTZ      INTEGER,
    lvl        SMALLINT,  -- task level
    Prav       BYTE,      -- 1 right, 0 wrong
    TypZ       BYTE,      -- answer kind 1..5 (not the task's type)
    Q1         TEXT,      -- per reference answer: "1"/"0" marked, or the rank given
    Q2         TEXT,
    Q3         TEXT,
    Q4         TEXT,
    Q5         TEXT,
    VvTxt      TEXT,      -- text typed
    VvOtv      DOUBLE,    -- number given; null for other kinds
    PD1        DOUBLE,    -- posterior after this task
    Ent        SINGLE     -- its entropy
);
CREATE INDEX ResTst_Run ON ResTst (NumZach, NumDis, NumRazd, NumPpRazd);

-- The journal of a storing test run that has not been stored yet: the draw, each position shown
-- (its answer order and time left) and each confirmed answer, one short transaction each, so
-- that a run cut off by a crash can be resumed or stored as it stood. The rows of a run go in
-- the transaction that stores it. The draw names the run's owner and its heartbeat: a run whose
-- owner's heartbeat goes on is not resumed, stored or deleted by any other program.
CREATE TABLE TstJournal (
    NumFacult  INTEGER,
    NumNaprav  INTEGER,
    NumZach    INTEGER,
    NumDis     INTEGER,
    NumRazd    SMALLINT,  -- 0 for the entry test
    NRezh      SMALLINT,  -- the run's mode
    Kind       SMALLINT,  -- 0 the draw, 1 a position shown, 2 an answer given
    NumPor     SMALLINT,  -- the position, from 1; 0 for the draw
    Data       TEXT,      -- the draw, the answer order or the answer
    Prav       SMALLINT,  -- the verdict of an answer: 1 right, 0 wrong
    Ost        INTEGER,   -- seconds left of the position's time
    Secs       INTEGER,   -- the run's seconds so far
    Owner      TEXT,      -- on the draw: the program running the run (computer/process/random)
    Beat       DOUBLE     -- on the draw: the owner's last heartbeat, wall-clock seconds since 1970
);
CREATE INDEX TstJournal_Run ON TstJournal (NumZach, NumDis, NumRazd, NRezh);

-- More time for a student who needs it: every task's time in tests is multiplied by Factor and
-- the deadline of every section's graded test moves ExtraDays later. No row: factor 1, no days.
CREATE TABLE StudentTime (
    NumZach    INTEGER,
    Factor     DOUBLE,
    ExtraDays  SMALLINT
);
CREATE INDEX StudentTime_Student ON StudentTime (NumZach);
