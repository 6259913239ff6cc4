#!/usr/bin/env python3
# Generates content/demo/results.sql: stored test results of the demo students (fixed seed).
import math, random, sqlite3, sys
from decimal import Decimal, ROUND_HALF_EVEN, ROUND_HALF_UP

src = sys.argv[1]
db = sqlite3.connect(':memory:')
db.executescript(open(src + '/src/store/schema.sql').read())
demo = open(src + '/content/demo/demo.sql').read().replace('@WRKDIR@', '/w/')
db.executescript(demo)
db.executescript(open(src + '/content/demo/tasks.sql').read())

def rhe(x, n):
    return float(Decimal(repr(x)).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_EVEN))
def share(e, p):
    return 0.0 if p == 0 else math.floor(e * 1000 / p + 0.5) * 0.001

kind_of = {1:1,6:1,11:1,16:1, 2:2,7:2,12:2,17:2, 3:3,13:3, 4:4,9:4,14:4,19:4, 5:5,15:5}
tasks = {}
for row in db.execute("SELECT NumTZ, NumRazd, Met, TypZ, Lev, Eta1, Eta2, Eta3, Eta4, Eta5, R1, R2, R3, R4, R5, Res, "
                      "Pr1, Pr2, Pr3, Pr4, Pr5, Pr6, N1, N2, N3, N4 FROM Tasks WHERE NumDis = 1 ORDER BY NumTZ"):
    t = dict(zip(['tz','razd','met','typ','lev','e1','e2','e3','e4','e5','r1','r2','r3','r4','r5','res',
                  'p1','p2','p3','p4','p5','p6','n1','n2','n3','n4'], row))
    t['eta'] = [t['e%d' % i] for i in range(1, 6)]
    t['r'] = [t['r%d' % i] or 0 for i in range(1, 6)]
    t['refs'] = sum(1 for e in t['eta'] if e is not None and str(e).strip() != '')
    t['kind'] = kind_of.get(t['typ'], 0)
    tasks[t['tz']] = t
weights = dict(db.execute("SELECT Num, Kol FROM Taxon"))
diagn = dict(db.execute("SELECT NumRazd, Diagn FROM Razd WHERE NumDis = 1"))
students = list(db.execute("SELECT NumFacult, NumNaprav, NumZach FROM Student ORDER BY NumZach"))

rng = random.Random(20250914)
with_results = [s for s in students if s[2] not in (201105, 211204, 221303)]
ability = {s[2]: a for s, a in zip(with_results, [0.92, 0.45, 0.78, 0.62, 0.35, 0.85, 0.55, 0.7, 0.4])}

# (student index, section, attempts)
plan = []
for i, s in enumerate(with_results):
    plan.append((s, 0, 1))
for i, s in enumerate(with_results[:8]):
    plan.append((s, 1, 2 if i % 3 != 0 else 1))
for i, s in enumerate(with_results[:6]):
    plan.append((s, 2, 2 if i in (1, 4) else 1))
for s in with_results[2:6]:
    plan.append((s, 3, 1))
for s in with_results[::3]:
    plan.append((s, 4, 1))
for s in (with_results[0], with_results[2], with_results[5], with_results[8]):
    plan.append((s, 5, 1))

def diag_factor(a, b, right):
    a = a or 0; b = b or 0
    if a == 0 or b == 0:
        return 0.5
    return (a if right else b) / (a + b)

def q(s):
    return 'NULL' if s is None else "'" + str(s).replace("'", "''") + "'"

def num(x):
    if x is None:
        return 'NULL'
    if isinstance(x, float) and x.is_integer():
        return str(int(x))
    return repr(round(x, 6)) if isinstance(x, float) else str(x)

sta_rows, res_rows = [], []
day = 0
for (fac, nap, zach), razd, count in plan:
    pool = [t for t in tasks.values() if t['razd'] == razd and t['met'] == 1]
    for pp in range(1, count + 1):
        a = ability[zach] + (0.08 if pp == 2 else 0.0)
        chosen = rng.sample(pool, min(10, len(pool)))
        mode = 1 if razd == 5 else 2
        earned = total = 0.0
        pe = [0.0] * 7; pposs = [0.0] * 7
        tr = wr = 0
        l1, l2 = 0.5, 0.5
        answers = []
        for pos, t in enumerate(chosen, 1):
            right = rng.random() < a - 0.06 * (t['lev'] - 3)
            w = weights.get(t['lev'], 0)
            total += w
            for k in range(1, 7):
                pposs[k] += t['p%d' % k] or 0
            if right:
                tr += 1; earned += w
                for k in range(1, 7):
                    pe[k] += t['p%d' % k] or 0
            else:
                wr += 1
            pd = ent = None
            if diagn.get(razd) == 1:
                l1 = l1 * diag_factor(t['n1'], t['n2'], right)
                l2 = l2 * diag_factor(t['n3'], t['n4'], right)
                pd = rhe(l1 / (l1 + l2), 4)
                e = 0.0 if pd in (0, 1) else -(pd * math.log(pd) + (1 - pd) * math.log(1 - pd)) / math.log(2)
                ent = rhe(e, 4)
            n = t['refs']; k = t['kind']
            Q = ['0'] * 5
            vvtxt, vvotv = '', None
            if k == 1:
                good = [i for i in range(n) if t['r'][i] == 1] or [0]
                bad = [i for i in range(n) if t['r'][i] != 1] or [0]
                Q[rng.choice(good if right else bad)] = '1'
            elif k == 2:
                marks = ['1' if t['r'][i] == 1 else '0' for i in range(n)]
                if not right:
                    j = rng.randrange(n)
                    marks[j] = '0' if marks[j] == '1' else '1'
                Q[:n] = marks
            elif k == 4:
                ranks = [str(int(t['r'][i])) for i in range(n)]
                if not right:
                    ranks[0], ranks[1] = ranks[1], ranks[0]
                Q[:n] = ranks
            elif k == 3:
                vvtxt = str(t['eta'][0]).strip() if right else rng.choice(['не знаю', '0,5', 'событие'])
            elif k == 5:
                res = t['res'] or 0
                vvotv = res if right else round(res * 1.3 + 1, 3)
            answers.append((pos, t, 1 if right else 0, k, Q, vvtxt, vvotv, pd, ent))
        pct = math.floor(earned * 1000 / total + 0.5) * 0.1 if total else 0.0
        pct = round(pct, 1)
        if mode == 2:
            mark = '+' if pct >= 50 else '-'
        else:
            mark = '5' if pct >= 85 else '4' if pct >= 70 else '3' if pct >= 50 else '2'
        indtr = math.floor(total * 1000 / len(chosen) + 0.5) * 0.001
        dp = [share(pe[k], pposs[k]) for k in range(1, 7)]
        minutes = round(rng.uniform(6, 24), 2)
        day += rng.randint(1, 3)
        datt = '2025-%02d-%02d' % (9 + (day // 28), 1 + day % 28)
        last_pd = answers[-1][7]
        last_ent = answers[-1][8] if diagn.get(razd) == 1 else 0
        sta_rows.append('(%d, %d, %d, 1, %d, %d, %d, %d, %s, %s, %s, %s, %s, %s, 0, %s, %s)' % (
            fac, nap, zach, razd, pp, tr, wr, num(minutes), num(pct), q(mark), q(datt), num(round(indtr, 3)),
            ', '.join(num(round(x, 3)) for x in dp), num(last_pd), num(last_ent)))
        for pos, t, prav, k, Q, vvtxt, vvotv, pd, ent in answers:
            res_rows.append('(%d, %d, %d, 1, %d, %d, %d, %d, %d, %d, %d, %d, %s, %s, %s, %s, %s)' % (
                fac, nap, zach, razd, pp, pos, mode, t['tz'], t['lev'], prav, k, ', '.join(q(x) for x in Q),
                q(vvtxt), num(vvotv), num(pd), num(ent if ent is not None else 0)))

out = []
out.append('''-- Tavix demo store: stored results of the demo students in «Теория вероятностей» (NumDis 1), so that
-- the item statistics (the administrator's menu item «Статистика») have answers to count. Run after
-- src/store/schema.sql, content/demo/demo.sql and content/demo/tasks.sql.
--
-- %d test attempts (StaTst) of nine students, with their %d answers (ResTst), none of them counted yet
-- (Met 0): the first press of «Учесть статистику тестовых заданий» folds them into the task bank. The
-- entry test (NumRazd 0) and the section tests were taken in mode 2 (marks «+» passed and «-» failed),
-- the exit test (NumRazd 5) in mode 1 (marks «5», «4», «3» passed and «2» failed). Each attempt asks
-- ten tasks of its section that are in use; NumPpRazd numbers a student's attempts in one section.
-- Q1..Q5 hold what the testing window stores: «1»/«0» for the options of the choice kinds (TypZ 1
-- and 2, the answer kind), the ranks given for ordering (4), «0» otherwise; VvTxt the text typed
-- (kind 3), VvOtv the number given (kind 5); PD1 and Ent the diagnosis of section 1. The percentage
-- (Res) weighs the tasks by their Taxon points and the thresholds are those of Options (50/70/85 %%).
-- The section counters (StaRaz, StaDis) are not part of these rows.

-- The tasks of section 1 come with a two-by-two table N1..N4 from earlier counted attempts, but with
-- KolV 0; KolV is the number of those presentations, so that the ratios computed when the attempts
-- below are counted stay shares between 0 and 1.
UPDATE Tasks SET KolV = N1 + N2 + N3 + N4 WHERE NumDis = 1 AND NumRazd = 1 AND KolV = 0;
''' % (len(sta_rows), len(res_rows)))
out.append('INSERT INTO StaTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, TR, WR, TiminTst, Res, Mark, '
           'Datt, IndTr, Dp1, Dp2, Dp3, Dp4, Dp5, Dp6, Met, PD1, Ent) VALUES\n    ' + ',\n    '.join(sta_rows) + ';\n')
out.append('INSERT INTO ResTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NRezh, NumTZ, lvl, '
           'Prav, TypZ, Q1, Q2, Q3, Q4, Q5, VvTxt, VvOtv, PD1, Ent) VALUES\n    ' + ',\n    '.join(res_rows) + ';\n')
sys.stdout.write('\n'.join(out))
passed = sum(1 for r in sta_rows if "'+'" in r or "'5'" in r or "'4'" in r or "'3'" in r)
sys.stderr.write('%d attempts, %d passed, %d answers\n' % (len(sta_rows), passed, len(res_rows)))
