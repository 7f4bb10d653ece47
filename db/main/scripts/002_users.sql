/* Person types, the users of the program and the passwords of the two built-in roles. */

/* Kinds of objects a person type belongs to; NAME is the table that holds persons of the kind. */
CREATE TABLE KL_TYPE_OBJECT (
    CODE     VARCHAR(3) NOT NULL,
    NAME     VARCHAR(31),
    INT_CODE INTEGER,
    CONSTRAINT PK_KL_TYPE_OBJECT PRIMARY KEY (CODE)
);

/* Person types. A person's TYPE_EMPL holds one bit per type: bit number ID, bit 0 the lowest. */
CREATE TABLE KL_TYPE_EMPLOYE (
    ID               INTEGER NOT NULL,
    CODE             VARCHAR(3) NOT NULL,
    NAME             VARCHAR(255),
    CODE_TYPE_OBJECT VARCHAR(3),
    CONSTRAINT PK_KL_TYPE_EMPLOYE PRIMARY KEY (ID),
    CONSTRAINT CHK_KL_TYPE_EMPLOYE_ID CHECK (ID BETWEEN 0 AND 30)
);
CREATE UNIQUE INDEX KL_TYPE_EMPLOYE_IDX1 ON KL_TYPE_EMPLOYE (CODE);

/* The owner kinds of the shared link tables (addresses, documents, places of work). */
INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('ISR', 'BD_EMPLOYES_INSUR', 1);
INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('DOC', 'BD_EMPLOYES_DOC', 2);
INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('OTH', 'BD_EMPLOYES_OTHER', 4);
INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('IOR', 'BD_INSUREDS_ORG', 5);
INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('MOR', 'BD_MED_ORG', 7);
INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (1, 'AUT', 'Пользователь программы', 'OTH');

/* Other persons; the program's users are those of the type "AUT" with a login and its password
   in clear. Version 133 widens ACCESS_PASS for the salted hash the program writes. */
CREATE TABLE BD_EMPLOYES_OTHER (
    ID          INTEGER NOT NULL,
    TYPE_EMPL   INTEGER,
    ACCESS_NAME VARCHAR(10),
    ACCESS_PASS VARCHAR(10),
    ACCESS_ROLE INTEGER,
    CONSTRAINT PK_BD_EMPLOYES_OTHER PRIMARY KEY (ID)
);
/* One login per user; the error translation names this index in its message. */
CREATE UNIQUE INDEX BD_EMPLOYES_OTHER_IDX1 ON BD_EMPLOYES_OTHER (ACCESS_NAME);

/* Enciphered passwords of the built-in roles: -1 administrator, -2 database administrator. Both
   start as the program's default fallback role password "1". */
CREATE TABLE BD_ROLES (
    ID   INTEGER NOT NULL,
    PASS VARCHAR(255),
    CONSTRAINT PK_BD_ROLES PRIMARY KEY (ID)
);
INSERT INTO BD_ROLES (ID, PASS) VALUES (-1, 'Sw==');
INSERT INTO BD_ROLES (ID, PASS) VALUES (-2, 'Sw==');

SET TERM ^ ;

/* RESULT is 1 when bit BIT_NO of VAL is set, 0 when it is not, null when either input is null
   or the bit number is outside 0..30. */
CREATE OR ALTER PROCEDURE GET_BIT_INFO (VAL INTEGER, BIT_NO INTEGER) RETURNS (RESULT INTEGER) AS
begin
  if (val is null or bit_no is null or bit_no < 0 or bit_no > 30) then
    result = null;
  else
    result = bin_and(bin_shr(val, bit_no), 1);
  suspend;
end^

/* RESULT is 1 when the expiry date has come (today or earlier), 0 when it is missing or still
   ahead: the person lists keep the rows whose RESULT is 0, as the program's actual-records
   condition does. */
CREATE OR ALTER PROCEDURE GET_DATE_ACTION (DATE_EXPIRY DATE) RETURNS (RESULT INTEGER) AS
begin
  if (date_expiry is null or date_expiry > current_date) then
    result = 0;
  else
    result = 1;
  suspend;
end^

/* Tells the database who works on this attachment: USER_ID of the USER_SESSION context, read by
   triggers that record the author of a change. RESULT is the id stored. */
CREATE OR ALTER PROCEDURE SET_USER (ID_USER INTEGER) RETURNS (RESULT INTEGER) AS
begin
  result = coalesce(id_user, 0);
  rdb$set_context('USER_SESSION', 'USER_ID', result);
  suspend;
end^

SET TERM ; ^
