/* Domains, the settings table and the schema version of the baseline: the schema at version 120,
   which the version scripts in db/main/versions bring up to the current version. */

CREATE DOMAIN D_DATE AS DATE;
CREATE DOMAIN D_TIMESTAMP AS TIMESTAMP;
CREATE DOMAIN D_ID AS INTEGER;
CREATE DOMAIN D_SMALLINT AS SMALLINT;
CREATE DOMAIN D_FLAG AS SMALLINT DEFAULT 0 CHECK (VALUE IS NULL OR VALUE IN (0, 1));
CREATE DOMAIN D_MONEY AS NUMERIC(18, 2);
CREATE DOMAIN D_NAME AS VARCHAR(255);
CREATE DOMAIN D_NOTE AS VARCHAR(1024);
CREATE DOMAIN D_CODE AS VARCHAR(20);

/* Database-wide settings as name/value rows; the dialect raise sets DIALECT to '3'. */
CREATE TABLE SETTINGS (
    NAME VARCHAR(64) NOT NULL,
    VAL  VARCHAR(1024),
    CONSTRAINT PK_SETTINGS PRIMARY KEY (NAME)
);

INSERT INTO SETTINGS (NAME, VAL) VALUES ('DIALECT', '3');

SET TERM ^ ;

/* The schema version of this database; each version script gives its own. */
CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 120;   suspend; end^

SET TERM ; ^
