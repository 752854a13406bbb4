-- The workshop's vehicle reference tables: makers, accessories and
-- configurations by type, types and models.
CREATE TABLE Gyarto(CCODE INTEGER UNIQUE, Nev CHAR(41));
CREATE TABLE Jarmu_Tartozek(JT_Id INTEGER PRIMARY KEY, TCode INTEGER, Nev CHAR(41));
CREATE TABLE Jarmu_Konfig(TCode INTEGER, Konfig INTEGER, Nev CHAR(41));
CREATE UNIQUE INDEX TCode_Konfig ON Jarmu_Konfig(TCode, Konfig);
CREATE TABLE Tipus(TCode INTEGER UNIQUE, Nev CHAR(41));
CREATE TABLE Model(MCode INTEGER UNIQUE, Nev CHAR(41));

INSERT INTO Gyarto VALUES (10, 'Volkswagen'), (11, 'Opel'), (13, 'Ford'), (77, 'Ismeretlen');
INSERT INTO Jarmu_Tartozek VALUES (1, 100, 'Tetőcsomagtartó'), (2, 103, 'Vonóhorog');
INSERT INTO Jarmu_Konfig VALUES (100, 1, 'Alap'), (100, 2, 'Comfortline'), (101, 1, 'Club');
INSERT INTO Tipus VALUES (100, 'Golf IV'), (103, 'Transit');
INSERT INTO Model VALUES (1000, 'Golf 1.9 TDI'), (1002, 'Swift 1.3');
