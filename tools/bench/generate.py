#!/usr/bin/env python3
"""Generates the volume data set of the benchmark on the demo's schema.

    generate.py SCALE OUTDIR

Writes into OUTDIR the tablespace scripts AUTODATA.sql, CAR.sql, JARMUERT.sql
(the other tablespaces come from the demo as they are), the data-file blobs
of S_Datas and Datas as one list for `zidedodo-provision datablobs`
(blobs.list) and the same blobs as SQL for the sqlite3 shell (blobs.sql).
The set is fixed by the seed and the scale: the same arguments give the same
bytes. At scale 1 it has 204 makers, 5,050 types, 50,000 models, 241,491 data
items, 200,000 vehicles and the JarmuErt tables of a workshop, with the
irregularities the pass has to cope with: codes in both the main and the
supplement table, types without a known maker, models without a known type,
data items of another DTYPE or with NameCodes the pass never reads, vehicle
codes that are 0 or unknown.
"""
import os
import random
import sys

SEED = 20261219
# Vornix ids are drawn from this value on (the counter is provisioned with
# it); every Autodata code and every unknown code stays below it, so a
# rewritten unique code never meets a code that is still to be rewritten.
VORNIX_FIRST_ID = 10_000_000
UNKNOWN_BASE = 9_000_000

# NameCodes the pass reads (capacity, engine code, output) by category and
# the AUDATACODE flag, and NameCodes it never reads.
READ_CODES = {
    (1, 0): (8, 10, 9), (2, 0): (8, 10, 9),
    (1, 1): (2009, 2008, 2011), (2, 1): (3009, 3008, 3011),
}
UNREAD_CODES = [64, 112, 55, 22, 1055, 1022, 501, 503, 1501, 33, 29, 57, 60, 138, 139, 140, 505, 502,
                2014, 3014, 2020, 3020, 2021, 3021, 24, 115, 141, 2018, 2019, 2022]

MAKER_NAMES = ["Volkswagen", "Opel", "Suzuki", "Ford", "Škoda", "Citroën", "Renault", "Peugeot", "Fiat",
               "Toyota", "Nissan", "Honda", "Mazda", "Kia", "Hyundai", "Dacia", "Seat", "Volvo", "Audi",
               "Mercedes-Benz", "BMW", "Lada", "Rába", "Ikarus"]
TYPE_WORDS = ["Golf", "Astra", "Swift", "Transit", "Octavia", "Berlingo", "Clio", "Partner", "Punto",
              "Corolla", "Micra", "Civic", "Familia", "Ceed", "Accent", "Logan", "Ibiza", "Amazon",
              "Sprinter", "Kombi", "Gazella", "Nyitott", "Kisbusz", "Furgon"]
ENGINE_PREFIX = ["AGR", "Z16XE", "G13BB", "4EB", "X16XEL", "1Z", "K9K", "D4F", "M13A", "BXE"]


def q(text):
    return "'" + text.replace("'", "''") + "'"


class Script:
    """A tablespace script: statements, rows put together in multi-row INSERTs."""

    def __init__(self, path, header):
        self.out = open(path, "w", encoding="utf-8", newline="\n")
        self.out.write(header)

    def rows(self, table, rows, chunk=500):
        for i in range(0, len(rows), chunk):
            part = rows[i:i + chunk]
            self.out.write("INSERT INTO %s VALUES\n  " % table)
            self.out.write(",\n  ".join("(" + ", ".join(v if isinstance(v, str) else str(v) for v in r) + ")"
                                         for r in part))
            self.out.write(";\n")

    def close(self):
        self.out.close()


def count(base, scale, least=1):
    return max(least, int(round(base * scale)))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: generate.py SCALE OUTDIR")
    scale = float(sys.argv[1])
    outdir = sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    rnd = random.Random(SEED)
    demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Utils", "Velmora", "demo")
    with open(os.path.join(demo, "AUTODATA.sql"), encoding="utf-8") as f:
        autodata_schema = f.read().split("\nINSERT", 1)[0] + "\n"
    with open(os.path.join(demo, "CAR.sql"), encoding="utf-8") as f:
        car_schema = f.read().split("\nINSERT", 1)[0] + "\n"
    with open(os.path.join(demo, "JARMUERT.sql"), encoding="utf-8") as f:
        jarmuert_schema = f.read().split("\nINSERT", 1)[0] + "\n"

    # Makers: Company and S_Company, a few codes in both (Company's row wins).
    n_makers = count(204, scale, 12)
    n_smakers = max(2, n_makers // 6)
    n_cmakers = n_makers - n_smakers
    both = max(1, n_smakers // 6)
    company, scompany = [], []
    for i in range(n_cmakers):
        company.append((i + 1, q("%s %d" % (MAKER_NAMES[i % len(MAKER_NAMES)], i + 1)), rnd.choice((1, 2)),
                        rnd.choice((1, 1, 2, 3, 9))))
    for i in range(n_smakers):
        code = rnd.randint(1, n_cmakers) if i < both else n_cmakers + i + 1
        scompany.append((code, q("%s kieg. %d" % (MAKER_NAMES[i % len(MAKER_NAMES)], code)), rnd.choice((1, 2)),
                         rnd.choice((1, 2, 3))))
    maker_codes = sorted({r[0] for r in company} | {r[0] for r in scompany})

    # Types: Type and S_Type; some with a maker code that no maker has.
    n_types = count(5050, scale, 6)
    n_stypes = max(2, n_types // 10)
    types, stypes = [], []
    for i in range(n_types - n_stypes):
        maker = rnd.choice(maker_codes) if rnd.random() >= 0.04 else UNKNOWN_BASE + rnd.randint(0, 999)
        types.append((i + 1, maker, q("%s %d" % (TYPE_WORDS[i % len(TYPE_WORDS)], i + 1))))
    n_main_types = len(types)
    for i in range(n_stypes):
        code = rnd.randint(1, n_main_types) if i < max(1, n_stypes // 20) else n_main_types + i + 1
        maker = rnd.choice(maker_codes) if rnd.random() >= 0.04 else UNKNOWN_BASE + rnd.randint(0, 999)
        stypes.append((code, maker, q("Kieg. típus %d" % code)))
    type_codes = sorted({r[0] for r in types} | {r[0] for r in stypes})

    # Models: Model and S_Model; some with a type code that no type has, half
    # with an AUDATACODE.
    n_models = count(50000, scale, 10)
    n_smodels = max(2, n_models // 10)
    models = []
    for i in range(n_models):
        code = i + 1
        tcode = rnd.choice(type_codes) if rnd.random() >= 0.03 else UNKNOWN_BASE + rnd.randint(0, 999)
        engine = rnd.choice(ENGINE_PREFIX) + str(rnd.randint(0, 99)) if rnd.random() < 0.7 else ""
        output = str(rnd.randint(40, 250)) if rnd.random() < 0.3 else ""
        y0 = rnd.randint(1975, 2020)
        years = "%d-%d" % (y0, y0 + rnd.randint(1, 12)) if rnd.random() < 0.9 else str(y0)
        audata = "AD%06d" % code if rnd.random() < 0.5 else ""
        models.append((code, tcode, q("Modell %d %s" % (code, rnd.choice(("1.6", "1.9 TDI", "2.0 16V", "1.2")))),
                       q(engine), q(output), q(years), q(audata)))
    model_rows, smodel_rows = models[:n_models - n_smodels], models[n_models - n_smodels:]
    # A few supplement models repeat a code of Model (Model's row wins).
    for i in range(max(1, n_smodels // 50)):
        r = list(rnd.choice(model_rows))
        r[2] = q("Kieg. modell %d" % r[0])
        smodel_rows[i] = tuple(r)
    model_codes = [r[0] for r in models]

    # Category of every maker as the pass sees it (first row wins) and of the
    # types, to know which NameCodes a model's data items are read under.
    maker_cat = {}
    for r in company + scompany:
        maker_cat.setdefault(r[0], r[2])
    type_maker = {}
    for r in types + stypes:
        type_maker.setdefault(r[0], r[1])

    # Data items: the items read for each model (capacity, engine code,
    # output; some only in S_Datas, some in both, some of another DTYPE),
    # filled up with items the pass never reads to the exact count.
    n_datas = count(241491, scale, 20)
    sdatas, datas = [], []
    blobs = {0: [], 1: []}   # mode -> [(id, text)]

    def blob(mode, text):
        ident = len(blobs[mode]) + 1
        blobs[mode].append((ident, text))
        return ident

    def add(table, mcode, namecode, dtype, text):
        mode = 0 if table is sdatas else 1
        data = text.encode("utf-8") + b"\0"
        table.append((mcode, namecode, dtype, blob(mode, data), len(data)))

    used = {}  # mcode -> NameCodes already in Datas (unique there)
    for r in models:
        mcode, tcode, audata = r[0], r[1], r[6] != "''"
        cat = maker_cat.get(type_maker.get(tcode, -1), rnd.choice((1, 2)))
        texts = ("%d cm3" % rnd.randint(900, 3000), rnd.choice(ENGINE_PREFIX) + chr(65 + rnd.randint(0, 25)),
                 "%d kW" % rnd.randint(30, 200))
        mine = used.setdefault(mcode, set())
        for code, text, share in zip(READ_CODES[(cat, 1 if audata else 0)], texts, (0.9, 0.6, 0.7)):
            if rnd.random() >= share:
                continue
            where = rnd.random()
            if where < 0.75:
                add(datas, mcode, code, 0, text)
                mine.add(code)
            elif where < 0.85:
                add(sdatas, mcode, code, 0, text)
            elif where < 0.93:
                # In both: the S_Datas item is read, after an item of another DTYPE.
                add(sdatas, mcode, code, 1, "nem ez")
                add(sdatas, mcode, code, 0, text)
                add(datas, mcode, code, 0, "Datas " + text)
                mine.add(code)
            else:
                # Only of another DTYPE: nothing is read for it.
                add(datas, mcode, code, 2, "nem ez")
                mine.add(code)
    while len(sdatas) + len(datas) < n_datas:
        mcode = rnd.choice(model_codes)
        code = rnd.choice(UNREAD_CODES)
        if rnd.random() < 0.2:
            add(sdatas, mcode, code, rnd.choice((0, 0, 1)), "x%d" % rnd.randint(0, 9999))
        elif code not in used[mcode]:
            used[mcode].add(code)
            add(datas, mcode, code, rnd.choice((0, 0, 0, 3)), "y%d" % rnd.randint(0, 9999))
    while len(sdatas) + len(datas) > n_datas:
        if len(datas) > len(sdatas):
            datas.pop()
            blobs[1].pop()
        else:
            sdatas.pop()
            blobs[0].pop()

    s = Script(os.path.join(outdir, "AUTODATA.sql"), autodata_schema)
    s.rows("CATEGORY", [(1, q("Benzines")), (2, q("Dízel"))])
    s.rows("MODELTYPE", [(1, q("Személygépkocsi")), (2, q("Kishaszonjármű")), (3, q("Motorkerékpár"))])
    s.rows("Company", company)
    s.rows("S_Company", scompany)
    s.rows("Type", types)
    s.rows("S_Type", stypes)
    s.rows("Model", model_rows)
    s.rows("S_Model", smodel_rows)
    s.rows("S_Datas", sdatas)
    s.rows("Datas", datas)
    s.close()

    # Blobs: for zidedodo-provision datablobs (a header line "FILE MODE ID
    # SIZE", the bytes, a line end) and for the sqlite3 shell.
    with open(os.path.join(outdir, "blobs.list"), "wb") as f:
        for mode in (0, 1):
            for ident, data in blobs[mode]:
                f.write(b"0 %d %d %d\n" % (mode, ident, len(data)) + data + b"\n")
    with open(os.path.join(outdir, "blobs.sql"), "w", encoding="ascii", newline="\n") as f:
        for mode in (0, 1):
            items = blobs[mode]
            for i in range(0, len(items), 500):
                f.write("INSERT OR REPLACE INTO datablobs(file, mode, id, data) VALUES\n  ")
                f.write(",\n  ".join("(0, %d, %d, X'%s')" % (mode, ident, data.hex()) for ident, data in items[i:i + 500]))
                f.write(";\n")

    # Car: vehicles whose body and engine hold model codes, some 0 or unknown.
    n_cars = count(200000, scale, 10)
    cars = []
    for i in range(n_cars):
        body = rnd.choice(model_codes)
        x = rnd.random()
        engine = body if x < 0.6 else rnd.choice(model_codes) if x < 0.85 else 0 if x < 0.93 else \
            UNKNOWN_BASE + rnd.randint(0, 99999)
        x = rnd.random()
        if x < 0.04:
            body = 0
        elif x < 0.07:
            body = UNKNOWN_BASE + rnd.randint(0, 99999)
        plate = "%s%s%s-%03d" % (chr(65 + rnd.randint(0, 25)), chr(65 + rnd.randint(0, 25)),
                                 chr(65 + rnd.randint(0, 25)), rnd.randint(0, 999))
        cars.append((i + 1, q(plate), body, engine))
    s = Script(os.path.join(outdir, "CAR.sql"), car_schema)
    s.rows("Gepjarmu", cars)
    s.close()

    # JarmuErt: makers (unique code), accessories by type, configurations
    # (unique type and number), types (unique) and models (unique); most
    # codes known, some unknown.
    def unique_codes(known, n, unknown_share):
        picked = rnd.sample(known, min(len(known), n))
        out = []
        for c in picked:
            out.append(c if rnd.random() >= unknown_share else UNKNOWN_BASE + 100000 + len(out))
        return out

    gyarto = [(c, q("Gyártó %d" % c)) for c in unique_codes(maker_codes, count(157, scale, 3), 0.06)]
    tartozek = []
    for i in range(count(20000, scale, 5)):
        t = rnd.choice(type_codes) if rnd.random() >= 0.05 else UNKNOWN_BASE + rnd.randint(0, 999)
        tartozek.append((i + 1, t, q("Tartozék %d" % (i + 1))))
    konfig, seen = [], set()
    while len(konfig) < count(6091, scale, 4):
        t = rnd.choice(type_codes) if rnd.random() >= 0.05 else UNKNOWN_BASE + rnd.randint(0, 999)
        k = rnd.randint(1, 4)
        if (t, k) in seen:
            continue
        seen.add((t, k))
        konfig.append((t, k, q("Konfig %d" % k)))
    tipus = [(c, q("Típus %d" % c)) for c in unique_codes(type_codes, count(4080, scale, 3), 0.05)]
    jmodel = [(c, q("Modell %d" % c)) for c in unique_codes(model_codes, count(40800, scale, 3), 0.04)]
    s = Script(os.path.join(outdir, "JARMUERT.sql"), jarmuert_schema)
    s.rows("Gyarto", gyarto)
    s.rows("Jarmu_Tartozek", tartozek)
    s.rows("Jarmu_Konfig", konfig)
    s.rows("Tipus", tipus)
    s.rows("Model", jmodel)
    s.close()

    with open(os.path.join(outdir, "counts.txt"), "w") as f:
        f.write("makers %d types %d models %d datas %d (S_Datas %d, Datas %d) blobs %d cars %d\n" % (
            len(company) + len(scompany), len(types) + len(stypes), len(model_rows) + len(smodel_rows),
            len(sdatas) + len(datas), len(sdatas), len(datas), len(blobs[0]) + len(blobs[1]), len(cars)))
        f.write("Gyarto %d Jarmu_Tartozek %d Jarmu_Konfig %d Tipus %d Model %d\n" % (
            len(gyarto), len(tartozek), len(konfig), len(tipus), len(jmodel)))
        f.write("vornix_first_id %d\n" % VORNIX_FIRST_ID)


if __name__ == "__main__":
    main()
