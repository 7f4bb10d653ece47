/* Reporting periods: pairs of year and quarter to which reports, registers and journal entries
   are tied. */

CREATE GENERATOR GEN_BD_PERIOD_ID;

CREATE TABLE BD_PERIOD (
    ID        INTEGER NOT NULL,
    YEAR_NUM  INTEGER NOT NULL,
    QUART_NUM INTEGER NOT NULL CHECK (QUART_NUM BETWEEN 1 AND 4),
    CONSTRAINT PK_BD_PERIOD PRIMARY KEY (ID)
);

/* A period exists once; the error translation names this index. */
CREATE UNIQUE INDEX BD_PERIOD_IDX1 ON BD_PERIOD (YEAR_NUM, QUART_NUM);

SET TERM ^ ;

CREATE TRIGGER BD_PERIOD_BI FOR BD_PERIOD ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_PERIOD_ID, 1);
end^

SET TERM ; ^
