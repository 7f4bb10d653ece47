/* Schema version 136. Reserved: its changes come with another line of work; until then the
   version only moves the schema's number on. */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 136;   suspend; end^
SET TERM ; ^
