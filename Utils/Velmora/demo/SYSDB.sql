-- The system tablespace of the demo service: the other tablespaces with
-- their numbers and versions, the users, and an empty SQL catalog.
CREATE TABLE TABLESPACE(name CHAR(32) UNIQUE, dbid INTEGER UNIQUE, vermajor INTEGER,
  verminor INTEGER, versub INTEGER, verbuild INTEGER);
CREATE TABLE dbuser(NAME CHAR(32) UNIQUE, PSW CHAR(32), enabled CHAR(1), userid INTEGER UNIQUE);
CREATE TABLE fileblobs(fb_alias CHAR(33) UNIQUE, fb_id INTEGER);
CREATE TABLE tables(id INTEGER, tableid INTEGER, tabname CHAR(33));
CREATE INDEX tables_id ON tables(id);
CREATE TABLE fields(tableid INTEGER, fldname CHAR(33), sqltype INTEGER, length SMALLINT,
  precision SMALLINT);
CREATE INDEX fields_tableid ON fields(tableid);

INSERT INTO TABLESPACE VALUES
  ('AppRight', 2, 1, 0, 0, 0),
  ('Autodata', 3, 2, 1, 0, 0),
  ('Vornix', 4, 1, 2, 0, 0),
  ('Car', 5, 3, 0, 1, 0),
  ('JarmuErt', 6, 3, 0, 1, 0);
