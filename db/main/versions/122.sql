/* Schema version 122. */
SET NAMES UTF8;

SET TERM ^ ;

CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 122;   suspend; end^

SET TERM ; ^
