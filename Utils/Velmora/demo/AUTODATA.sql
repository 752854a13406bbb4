-- Autodata: categories, model types, makers, types and models (the S_
-- tables are the supplement), and the technical texts of the models in
-- data-file blobs (S_Datas: mode 0, Datas: mode 1, file 0).
CREATE TABLE CATEGORY(CatCode INTEGER UNIQUE, Name CHAR(41));
CREATE TABLE MODELTYPE(MtCode INTEGER UNIQUE, Name CHAR(41));
CREATE TABLE Company(CCODE INTEGER, NAME CHAR(61), CATCODE INTEGER, MTCODE INTEGER);
CREATE TABLE S_Company(CCODE INTEGER, NAME CHAR(61), CATCODE INTEGER, MTCODE INTEGER);
CREATE TABLE Type(TCODE INTEGER, CCODE INTEGER, NAME CHAR(61));
CREATE TABLE S_Type(TCODE INTEGER, CCODE INTEGER, NAME CHAR(61));
CREATE TABLE Model(MCODE INTEGER, TCODE INTEGER, NAME CHAR(61), ENGINECODE CHAR(31),
  OUTPUT CHAR(31), YEAR CHAR(31), AUDATACODE CHAR(21));
CREATE TABLE S_Model(MCODE INTEGER, TCODE INTEGER, NAME CHAR(61), ENGINECODE CHAR(31),
  OUTPUT CHAR(31), YEAR CHAR(31), AUDATACODE CHAR(21));
-- SQLite names indexes per file: the key MCODE_NAMECODE of Datas comes from
-- an unnamed constraint, that of S_Datas from a named index.
CREATE TABLE Datas(MCODE INTEGER, NAMECODE INTEGER, DTYPE INTEGER, Addr LONG, Size LONG,
  UNIQUE(MCODE, NAMECODE));
CREATE TABLE S_Datas(MCODE INTEGER, NAMECODE INTEGER, DTYPE INTEGER, Addr LONG, Size LONG);
CREATE INDEX MCODE_NAMECODE ON S_Datas(MCODE, NAMECODE);

INSERT INTO CATEGORY VALUES (1, 'Benzines'), (2, 'Dízel');
INSERT INTO MODELTYPE VALUES (1, 'Személygépkocsi'), (2, 'Kishaszonjármű');
INSERT INTO Company VALUES (10, 'Volkswagen', 2, 1), (11, 'Opel', 1, 1), (12, 'Suzuki', 1, 1);
-- 10 is already a maker of Company: that record stays.
INSERT INTO S_Company VALUES (10, 'VW (kiegészítő)', 1, 2), (13, 'Ford', 1, 2);
INSERT INTO Type VALUES (100, 10, 'Golf IV'), (101, 11, 'Astra G'), (102, 12, 'Swift');
INSERT INTO S_Type VALUES (103, 13, 'Transit'), (104, 99, 'Gyártó nélküli típus');
INSERT INTO Model VALUES
  (1000, 100, 'Golf 1.9 TDI', '1Z', '', '1997-2003', ''),
  (1001, 101, 'Astra 1.6 16V', 'X16XEL', '74', '1998-2004', 'ADX1601'),
  (1002, 102, 'Swift 1.3', 'G13BB', '50', '1996-2003', '');
INSERT INTO S_Model VALUES
  (1003, 103, 'Transit 2.5 D', '4EB', '', '1994-2000', ''),
  (1004, 104, 'Típus gyártó nélkül', 'X', '', '2001', '');
-- Golf (diesel, no AUDATACODE): capacity 8, engine code 10, output 9.
INSERT INTO S_Datas VALUES (1000, 8, 1, 99, 7), (1000, 8, 0, 1, 9), (1000, 10, 0, 2, 4),
  (1000, 9, 0, 3, 6);
-- Astra (petrol, AUDATACODE filled): capacity 2009, engine code 2008, output 2011.
INSERT INTO Datas VALUES (1001, 2009, 0, 1, 9), (1001, 2008, 0, 2, 6), (1001, 2011, 0, 3, 6);
-- Transit (petrol, no AUDATACODE): capacity 8.
INSERT INTO S_Datas VALUES (1003, 8, 0, 4, 9);
