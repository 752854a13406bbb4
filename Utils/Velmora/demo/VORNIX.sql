-- The Vornix table: one row and one id per maker, type and model. The row
-- from another source (Vnx_DbId 2) is not Autodata's and stays untouched.
CREATE TABLE Vornix(Vnx_Id INTEGER UNIQUE, Vnx_RefId INTEGER, Vnx_StrId CHAR(21),
  Vnx_DbId INTEGER, Vnx_TabIndex INTEGER, Vnx_Flag SMALLINT, Vnx_Modell CHAR(61),
  Vnx_EngCode CHAR(31), Vnx_Output CHAR(31), Vnx_Capacity CHAR(31), Vnx_Years CHAR(31),
  Vnx_Type CHAR(61), Vnx_TypeID INTEGER, Vnx_Category CHAR(21), Vnx_UseMode CHAR(41),
  Vnx_Company CHAR(61), Vnx_Company_Id INTEGER);
CREATE INDEX Vornix_DbId ON Vornix(Vnx_DbId);
CREATE UNIQUE INDEX RefId_DbId ON Vornix(Vnx_RefId, Vnx_DbId, Vnx_TabIndex);

INSERT INTO Vornix(Vnx_Id, Vnx_RefId, Vnx_DbId, Vnx_TabIndex, Vnx_Modell)
  VALUES (90, 55, 2, 3, 'Saját típus');
