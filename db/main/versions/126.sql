/* Schema version 126. */
SET NAMES UTF8;

SET TERM ^ ;

CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 126;   suspend; end^

SET TERM ; ^
