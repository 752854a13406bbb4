-- The workshop's vehicles: body (GJ_Felepit) and engine (GJ_Motor) hold
-- Autodata model codes.
CREATE TABLE Gepjarmu(GJ_Id INTEGER PRIMARY KEY, GJ_Rendszam CHAR(11), GJ_Felepit INTEGER,
  GJ_Motor INTEGER);

INSERT INTO Gepjarmu VALUES
  (1, 'ABC-123', 1000, 1000),
  (2, 'DEF-456', 1001, 0),
  (3, 'GHI-789', 1003, 9999),
  (4, 'JKL-012', 0, 0);
