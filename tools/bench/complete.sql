-- The data pass of velmora.exe written as one SQL script, for the sqlite3
-- shell, run in the service folder of a copy of the store (main database
-- connection.main, the tablespaces and service.state beside it):
--   sqlite3 connection.main <complete.sql
-- It completes Vornix from Autodata and rewrites the code fields of the
-- vehicle tables as the tool does on a Vornix table that holds no Autodata
-- rows yet (the benchmark's data set): one Vornix row per maker, type and
-- model that a vehicle row refers to, its id drawn from the counter
-- VORNIX_Vornix_NextID in the order of the first reference (Gepjarmu body
-- then engine, row by row; then Gyarto, Jarmu_Tartozek, Jarmu_Konfig, Tipus
-- and Model of JarmuErt), every referring code replaced by that id.
-- The work tables declare their column types so that their keys serve the
-- lookups from the INTEGER columns of the tablespaces.
ATTACH 'AUTODATA.sqlite' AS a;
ATTACH 'VORNIX.sqlite' AS v;
ATTACH 'CAR.sqlite' AS c;
ATTACH 'JARMUERT.sqlite' AS j;
ATTACH 'service.state' AS s;
BEGIN IMMEDIATE;

-- Makers, types and models: one per code, the first row read wins (the main
-- table before the supplement, each in insertion order).
CREATE TEMP TABLE maker(code INTEGER PRIMARY KEY, name TEXT, cat INTEGER, mt INTEGER);
INSERT OR IGNORE INTO maker SELECT CCODE, NAME, CATCODE, MTCODE FROM a.Company ORDER BY rowid;
INSERT OR IGNORE INTO maker SELECT CCODE, NAME, CATCODE, MTCODE FROM a.S_Company ORDER BY rowid;
CREATE TEMP TABLE typ(code INTEGER PRIMARY KEY, name TEXT, ccode INTEGER);
INSERT OR IGNORE INTO typ SELECT TCODE, NAME, CCODE FROM a.Type ORDER BY rowid;
INSERT OR IGNORE INTO typ SELECT TCODE, NAME, CCODE FROM a.S_Type ORDER BY rowid;
CREATE TEMP TABLE mdl(code INTEGER PRIMARY KEY, name TEXT, tcode INTEGER, eng TEXT, out TEXT, years TEXT,
  audata TEXT);
INSERT OR IGNORE INTO mdl SELECT MCODE, NAME, TCODE, ENGINECODE, OUTPUT, YEAR, AUDATACODE FROM a.Model ORDER BY rowid;
INSERT OR IGNORE INTO mdl SELECT MCODE, NAME, TCODE, ENGINECODE, OUTPUT, YEAR, AUDATACODE FROM a.S_Model ORDER BY rowid;

-- What a maker gives its types and models: category, use mode, name, code.
CREATE TEMP TABLE makerinfo(code INTEGER PRIMARY KEY, cat INTEGER, category TEXT, usemode TEXT, company TEXT);
INSERT INTO makerinfo SELECT code, cat,
    CASE cat WHEN 1 THEN 'PETROL' WHEN 2 THEN 'DIESEL' ELSE '' END,
    coalesce((SELECT Name FROM a.MODELTYPE WHERE MtCode = mt ORDER BY rowid LIMIT 1), ''), name
  FROM maker;

-- The NameCodes of capacity (1), engine code (8) and output (2) by category
-- and by whether AUDATACODE is filled.
CREATE TEMP TABLE namecode(vc INTEGER, cat INTEGER, flag INTEGER, code INTEGER, PRIMARY KEY(vc, cat, flag));
INSERT INTO namecode VALUES
  (1, 1, 0, 8), (1, 2, 0, 8), (1, 1, 1, 2009), (1, 2, 1, 3009),
  (8, 1, 0, 10), (8, 2, 0, 10), (8, 1, 1, 2008), (8, 2, 1, 3008),
  (2, 1, 0, 9), (2, 2, 0, 9), (2, 1, 1, 2011), (2, 2, 1, 3011);

-- Each model with its type and maker, when known.
CREATE TEMP TABLE mfull(code INTEGER PRIMARY KEY, tcode INTEGER, tname TEXT, ccode INTEGER);
INSERT INTO mfull SELECT m.code, t.code, t.name, mi.code
  FROM mdl m LEFT JOIN typ t ON t.code = m.tcode LEFT JOIN makerinfo mi ON mi.code = t.ccode;

-- The data items of the models with a known maker: the text of the first
-- DTYPE 0 item of S_Datas (file 0, mode 0), else of Datas (mode 1), read
-- from the data-file blob at Addr with Size bytes, up to its first NUL.
CREATE TEMP TABLE item(mcode INTEGER, vc INTEGER, txt TEXT, PRIMARY KEY(mcode, vc));
INSERT INTO item
  SELECT n.mcode, n.vc, coalesce(
      (SELECT CAST(CASE WHEN instr(x.d, x'00') > 0 THEN substr(x.d, 1, instr(x.d, x'00') - 1) ELSE x.d END AS TEXT)
         FROM (SELECT substr(b.data, 1, d.Size) AS d
                 FROM a.S_Datas d JOIN s.datablobs b ON b.file = 0 AND b.mode = 0 AND b.id = d.Addr
                WHERE d.rowid = (SELECT min(rowid) FROM a.S_Datas
                                  WHERE MCODE = n.mcode AND NAMECODE = n.code AND DTYPE = 0)) x),
      (SELECT CAST(CASE WHEN instr(x.d, x'00') > 0 THEN substr(x.d, 1, instr(x.d, x'00') - 1) ELSE x.d END AS TEXT)
         FROM (SELECT substr(b.data, 1, d.Size) AS d
                 FROM a.Datas d JOIN s.datablobs b ON b.file = 0 AND b.mode = 1 AND b.id = d.Addr
                WHERE d.rowid = (SELECT min(rowid) FROM a.Datas
                                  WHERE MCODE = n.mcode AND NAMECODE = n.code AND DTYPE = 0)) x),
      '')
  FROM (SELECT f.code AS mcode, nc.vc AS vc, nc.code AS code
          FROM mfull f JOIN mdl m ON m.code = f.code JOIN makerinfo mi ON mi.code = f.ccode
          JOIN namecode nc ON nc.cat = mi.cat AND nc.flag = (m.audata <> '')) n;

-- The references in the order the pass meets them; each item's id is drawn
-- at its first one.
CREATE TEMP TABLE ref(seq INTEGER PRIMARY KEY, tab INTEGER, code INTEGER);
INSERT INTO ref(tab, code)
  SELECT 3, x FROM (SELECT rowid * 2 AS o, GJ_Felepit AS x FROM c.Gepjarmu
                    UNION ALL SELECT rowid * 2 + 1, GJ_Motor FROM c.Gepjarmu)
   WHERE x IN (SELECT code FROM mdl) ORDER BY o;
INSERT INTO ref(tab, code) SELECT 1, CCODE FROM j.Gyarto WHERE CCODE IN (SELECT code FROM maker) ORDER BY rowid;
INSERT INTO ref(tab, code) SELECT 2, TCode FROM j.Jarmu_Tartozek WHERE TCode IN (SELECT code FROM typ) ORDER BY rowid;
INSERT INTO ref(tab, code) SELECT 2, TCode FROM j.Jarmu_Konfig WHERE TCode IN (SELECT code FROM typ) ORDER BY rowid;
INSERT INTO ref(tab, code) SELECT 2, TCode FROM j.Tipus WHERE TCode IN (SELECT code FROM typ) ORDER BY rowid;
INSERT INTO ref(tab, code) SELECT 3, MCode FROM j.Model WHERE MCode IN (SELECT code FROM mdl) ORDER BY rowid;
CREATE TEMP TABLE vid(tab INTEGER, code INTEGER, id INTEGER, PRIMARY KEY(tab, code));
INSERT INTO vid
  SELECT tab, code,
         coalesce((SELECT next FROM s.counters WHERE name = 'VORNIX_Vornix_NextID'), 1) - 1
           + row_number() OVER (ORDER BY min(seq))
    FROM ref GROUP BY tab, code;

-- The Vornix rows, in the order of their ids.
INSERT INTO v.Vornix(Vnx_Id, Vnx_RefId, Vnx_StrId, Vnx_DbId, Vnx_TabIndex, Vnx_Flag, Vnx_Modell, Vnx_EngCode,
                     Vnx_Output, Vnx_Capacity, Vnx_Years, Vnx_Type, Vnx_TypeID, Vnx_Category, Vnx_UseMode,
                     Vnx_Company, Vnx_Company_Id)
  SELECT r.id, r.code, '', 1, r.tab, 0,
         CASE r.tab WHEN 1 THEN mk.name WHEN 2 THEN t.name ELSE m.name END,
         CASE WHEN r.tab = 3 THEN coalesce(nullif(i8.txt, ''), m.eng) ELSE '' END,
         CASE WHEN r.tab = 3 THEN CASE WHEN m.out = '' AND coalesce(i2.txt, '') <> '' THEN i2.txt ELSE m.out END
              ELSE '' END,
         CASE WHEN r.tab = 3 THEN coalesce(i1.txt, '') ELSE '' END,
         CASE WHEN r.tab = 3 THEN m.years ELSE '' END,
         CASE r.tab WHEN 2 THEN t.name WHEN 3 THEN coalesce(f.tname, '') ELSE '' END,
         CASE WHEN r.tab = 3 THEN coalesce(f.tcode, -1) ELSE -1 END,
         coalesce(CASE r.tab WHEN 2 THEN tm.category WHEN 3 THEN fm.category END, ''),
         coalesce(CASE r.tab WHEN 2 THEN tm.usemode WHEN 3 THEN fm.usemode END, ''),
         coalesce(CASE r.tab WHEN 2 THEN tm.company WHEN 3 THEN fm.company END, ''),
         coalesce(CASE r.tab WHEN 2 THEN tm.code WHEN 3 THEN fm.code END, -1)
    FROM vid r
    LEFT JOIN maker mk ON r.tab = 1 AND mk.code = r.code
    LEFT JOIN typ t ON r.tab = 2 AND t.code = r.code
    LEFT JOIN makerinfo tm ON tm.code = t.ccode
    LEFT JOIN mdl m ON r.tab = 3 AND m.code = r.code
    LEFT JOIN mfull f ON f.code = m.code
    LEFT JOIN makerinfo fm ON fm.code = f.ccode
    LEFT JOIN item i1 ON i1.mcode = m.code AND i1.vc = 1
    LEFT JOIN item i8 ON i8.mcode = m.code AND i8.vc = 8
    LEFT JOIN item i2 ON i2.mcode = m.code AND i2.vc = 2
   ORDER BY r.id;

-- The code fields: each known code becomes its item's id.
UPDATE c.Gepjarmu
   SET GJ_Felepit = coalesce((SELECT id FROM vid WHERE tab = 3 AND code = GJ_Felepit), GJ_Felepit),
       GJ_Motor = coalesce((SELECT id FROM vid WHERE tab = 3 AND code = GJ_Motor), GJ_Motor)
 WHERE GJ_Felepit IN (SELECT code FROM vid WHERE tab = 3) OR GJ_Motor IN (SELECT code FROM vid WHERE tab = 3);
UPDATE j.Gyarto SET CCODE = (SELECT id FROM vid WHERE tab = 1 AND code = CCODE)
 WHERE CCODE IN (SELECT code FROM vid WHERE tab = 1);
UPDATE j.Jarmu_Tartozek SET TCode = (SELECT id FROM vid WHERE tab = 2 AND code = TCode)
 WHERE TCode IN (SELECT code FROM vid WHERE tab = 2);
UPDATE j.Jarmu_Konfig SET TCode = (SELECT id FROM vid WHERE tab = 2 AND code = TCode)
 WHERE TCode IN (SELECT code FROM vid WHERE tab = 2);
UPDATE j.Tipus SET TCode = (SELECT id FROM vid WHERE tab = 2 AND code = TCode)
 WHERE TCode IN (SELECT code FROM vid WHERE tab = 2);
UPDATE j.Model SET MCode = (SELECT id FROM vid WHERE tab = 3 AND code = MCode)
 WHERE MCode IN (SELECT code FROM vid WHERE tab = 3);

-- The counter stands right behind the last id drawn.
UPDATE s.counters SET next = next + (SELECT count(*) FROM vid) WHERE name = 'VORNIX_Vornix_NextID';
COMMIT;
