/* Person books: doctors and commission chairs, other persons (the program's users among them),
   relatives and dependants, the insured persons they are linked with, their places of work,
   identity documents and care links. */

/* The relatives' object kind; the user script seeds the others. */
UPDATE OR INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('REL', 'BD_EMPLOYES_REL', 3) MATCHING (CODE);

/* Person types of the books; their ID is the bit number in TYPE_EMPL. */
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (10, 'DOC', 'Врач', 'DOC') MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (11, 'DSR', 'Фельдшер, зубной врач', 'DOC') MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (12, 'DVK', 'Председатель ВК', 'DOC') MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (13, 'UPO', 'Уполномоченное лицо', 'OTH') MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (14, 'RLT', 'Родственник', 'REL') MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (15, 'IZH', 'Иждивенец', 'REL') MATCHING (CODE);

COMMIT;

CREATE GENERATOR GEN_BD_EMPLOYES_DOC_ID;
CREATE GENERATOR GEN_BD_EMPLOYES_OTHER_ID;
CREATE GENERATOR GEN_BD_EMPLOYES_REL_ID;
CREATE GENERATOR GEN_BD_EMPLOYES_INSUR_ID;
CREATE GENERATOR GEN_BD_EMPLOYE_IN_INSURED_ID;
CREATE GENERATOR GEN_BD_LINK_PARENT_RELAT_ID;
CREATE GENERATOR GEN_BD_DOC_EMPLOYES_ID;
CREATE GENERATOR GEN_KL_RELATIVE_LINK_ID;
CREATE GENERATOR GEN_KL_VIEW_DOC_EMPLOYE_ID;

/* Doctors and chairs of medical commissions. Every person table has the same person columns:
   NAME and SHORTNAME are made by the triggers from the name parts, TYPE_EMPL (one bit per type
   ID) from TYPE_EMPL_INTRF (one bit per position in the book's type list). */
CREATE TABLE BD_EMPLOYES_DOC (
    ID                  INTEGER NOT NULL,
    SURNAME             VARCHAR(64),
    FSTNAME             VARCHAR(64),
    PATNAME             VARCHAR(64),
    BIRTHDAY            DATE,
    SEX                 SMALLINT,
    PHONE               VARCHAR(255),
    EMAIL               VARCHAR(255),
    NOTE                VARCHAR(255),
    IDENT_NUMBER        VARCHAR(12),
    TYPE_EMPL_INTRF     INTEGER,
    TYPE_EMPL           INTEGER,
    NAME                VARCHAR(250),
    SHORTNAME           VARCHAR(250),
    DATE_EXPIRY         DATE,
    ID_DOC_EMPLOYES     INTEGER,
    ID_ADDRESS_MAIN     INTEGER,
    ID_ADDRESS_POSTMAIL INTEGER,
    SNAME               VARCHAR(250),
    AGE_YY              INTEGER,
    AGE_MM              INTEGER,
    AGE_YEAR            DOUBLE PRECISION,
    AGE_MONTH           DOUBLE PRECISION,
    SNILS               VARCHAR(14),
    INN_EMPLOYE         VARCHAR(12),
    IS_RESIDENT         SMALLINT,
    ISINVALID           SMALLINT,
    INSUR_YY            INTEGER,
    INSUR_MM            INTEGER,
    INSUR_DATE_RECORD   DATE,
    CREATE_USER         VARCHAR(50),
    CREATE_DATE         TIMESTAMP,
    MODIFY_USER         VARCHAR(50),
    MODIFY_DATE         TIMESTAMP,
    CONSTRAINT PK_BD_EMPLOYES_DOC PRIMARY KEY (ID)
);

/* Relatives and dependants of insured persons. */
CREATE TABLE BD_EMPLOYES_REL (
    ID                  INTEGER NOT NULL,
    SURNAME             VARCHAR(64),
    FSTNAME             VARCHAR(64),
    PATNAME             VARCHAR(64),
    BIRTHDAY            DATE,
    SEX                 SMALLINT,
    PHONE               VARCHAR(255),
    EMAIL               VARCHAR(255),
    NOTE                VARCHAR(255),
    IDENT_NUMBER        VARCHAR(12),
    TYPE_EMPL_INTRF     INTEGER,
    TYPE_EMPL           INTEGER,
    NAME                VARCHAR(250),
    SHORTNAME           VARCHAR(250),
    DATE_EXPIRY         DATE,
    ID_DOC_EMPLOYES     INTEGER,
    ID_ADDRESS_MAIN     INTEGER,
    ID_ADDRESS_POSTMAIL INTEGER,
    SNAME               VARCHAR(250),
    AGE_YY              INTEGER,
    AGE_MM              INTEGER,
    AGE_YEAR            DOUBLE PRECISION,
    AGE_MONTH           DOUBLE PRECISION,
    SNILS               VARCHAR(14),
    INN_EMPLOYE         VARCHAR(12),
    IS_RESIDENT         SMALLINT,
    ISINVALID           SMALLINT,
    INSUR_YY            INTEGER,
    INSUR_MM            INTEGER,
    INSUR_DATE_RECORD   DATE,
    CREATE_USER         VARCHAR(50),
    CREATE_DATE         TIMESTAMP,
    MODIFY_USER         VARCHAR(50),
    MODIFY_DATE         TIMESTAMP,
    CONSTRAINT PK_BD_EMPLOYES_REL PRIMARY KEY (ID)
);

/* Insured persons: the person columns that the relatives' care links read. */
CREATE TABLE BD_EMPLOYES_INSUR (
    ID                  INTEGER NOT NULL,
    SURNAME             VARCHAR(64),
    FSTNAME             VARCHAR(64),
    PATNAME             VARCHAR(64),
    BIRTHDAY            DATE,
    SEX                 SMALLINT,
    PHONE               VARCHAR(255),
    EMAIL               VARCHAR(255),
    NOTE                VARCHAR(255),
    IDENT_NUMBER        VARCHAR(12),
    TYPE_EMPL_INTRF     INTEGER,
    TYPE_EMPL           INTEGER,
    NAME                VARCHAR(250),
    SHORTNAME           VARCHAR(250),
    DATE_EXPIRY         DATE,
    ID_DOC_EMPLOYES     INTEGER,
    ID_ADDRESS_MAIN     INTEGER,
    ID_ADDRESS_POSTMAIL INTEGER,
    SNAME               VARCHAR(250),
    AGE_YY              INTEGER,
    AGE_MM              INTEGER,
    AGE_YEAR            DOUBLE PRECISION,
    AGE_MONTH           DOUBLE PRECISION,
    SNILS               VARCHAR(14),
    INN_EMPLOYE         VARCHAR(12),
    IS_RESIDENT         SMALLINT,
    ISINVALID           SMALLINT,
    INSUR_YY            INTEGER,
    INSUR_MM            INTEGER,
    INSUR_DATE_RECORD   DATE,
    CREATE_USER         VARCHAR(50),
    CREATE_DATE         TIMESTAMP,
    MODIFY_USER         VARCHAR(50),
    MODIFY_DATE         TIMESTAMP,
    CONSTRAINT PK_BD_EMPLOYES_INSUR PRIMARY KEY (ID)
);

/* The other persons' table is made with the login's columns; the person columns join them. */
ALTER TABLE BD_EMPLOYES_OTHER
    ADD SURNAME             VARCHAR(64),
    ADD FSTNAME             VARCHAR(64),
    ADD PATNAME             VARCHAR(64),
    ADD BIRTHDAY            DATE,
    ADD SEX                 SMALLINT,
    ADD PHONE               VARCHAR(255),
    ADD EMAIL               VARCHAR(255),
    ADD NOTE                VARCHAR(255),
    ADD IDENT_NUMBER        VARCHAR(12),
    ADD TYPE_EMPL_INTRF     INTEGER,
    ADD NAME                VARCHAR(250),
    ADD SHORTNAME           VARCHAR(250),
    ADD DATE_EXPIRY         DATE,
    ADD ID_DOC_EMPLOYES     INTEGER,
    ADD ID_ADDRESS_MAIN     INTEGER,
    ADD ID_ADDRESS_POSTMAIL INTEGER,
    ADD SNAME               VARCHAR(250),
    ADD AGE_YY              INTEGER,
    ADD AGE_MM              INTEGER,
    ADD AGE_YEAR            DOUBLE PRECISION,
    ADD AGE_MONTH           DOUBLE PRECISION,
    ADD SNILS               VARCHAR(14),
    ADD INN_EMPLOYE         VARCHAR(12),
    ADD IS_RESIDENT         SMALLINT,
    ADD ISINVALID           SMALLINT,
    ADD INSUR_YY            INTEGER,
    ADD INSUR_MM            INTEGER,
    ADD INSUR_DATE_RECORD   DATE,
    ADD CREATE_USER         VARCHAR(50),
    ADD CREATE_DATE         TIMESTAMP,
    ADD MODIFY_USER         VARCHAR(50),
    ADD MODIFY_DATE         TIMESTAMP;

/* The planning structure of a person's address (a part of the address above the street). */
ALTER TABLE BD_ADDRESS ADD A_PLAN VARCHAR(100);

/* Places of work: a person (ID_EMPLOYE_NEW of the kind TYPE_OBJECT) in an organisation
   (ID_INSUREDS_NEW of the kind TYPE_OBJECT_INS). */
CREATE TABLE BD_EMPLOYE_IN_INSURED (
    ID                  INTEGER NOT NULL,
    ID_EMPLOYE_NEW      INTEGER NOT NULL,
    ID_INSUREDS_NEW     INTEGER NOT NULL,
    TYPE_OBJECT         INTEGER NOT NULL,
    TYPE_OBJECT_INS     INTEGER NOT NULL,
    JOBTITLE            VARCHAR(250),
    ISMAIN              SMALLINT DEFAULT 0,
    ID_CODETITLE_DOCTOR INTEGER,
    CODETITLE           VARCHAR(250),
    DATE_EXPIRY         DATE,
    CONSTRAINT PK_BD_EMPLOYE_IN_INSURED PRIMARY KEY (ID),
    CONSTRAINT FK_BD_EMPLOYE_IN_INSURED_1 FOREIGN KEY (ID_CODETITLE_DOCTOR)
        REFERENCES KL_CODETITLE_DOCTOR (ID) ON DELETE SET NULL
);

/* A current link of a person to an organisation exists once as the main job and once besides
   it; the error translation names this index. Expired links are keyed by their own ID. */
CREATE UNIQUE INDEX BD_EMPLOYE_IN_INSURED_IDX1 ON BD_EMPLOYE_IN_INSURED COMPUTED BY (
    case when DATE_EXPIRY is null
         then TYPE_OBJECT || '/' || ID_EMPLOYE_NEW || '/' || TYPE_OBJECT_INS || '/' || ID_INSUREDS_NEW || '/' || coalesce(ISMAIN, 0)
         else '#' || ID end);
CREATE INDEX BD_EMPLOYE_IN_INSURED_IDX2 ON BD_EMPLOYE_IN_INSURED (ID_EMPLOYE_NEW, TYPE_OBJECT);

/* Relationships of a caring person to a relative. */
CREATE TABLE KL_RELATIVE_LINK (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(250) NOT NULL,
    CONSTRAINT PK_KL_RELATIVE_LINK PRIMARY KEY (ID)
);

/* Care links: the insured person ID_EMPLOYE_PAR who may care for the relative ID_EMPLOYE_REL,
   and the days of care used in YEAR_SERV_DAYS before the fund's pilot project. */
CREATE TABLE BD_LINK_PARENT_RELAT (
    ID                INTEGER NOT NULL,
    ID_EMPLOYE_PAR    INTEGER NOT NULL,
    ID_EMPLOYE_REL    INTEGER NOT NULL,
    ID_RELATIVE_LINK  INTEGER,
    SERV_DAYS         INTEGER,
    YEAR_SERV_DAYS    INTEGER,
    NOTE              VARCHAR(255),
    DATE_EXPIRY       DATE,
    ID_EMPLOYE_PARENT INTEGER,
    ID_EMPLOYE_RELAT  INTEGER,
    CREATE_USER       VARCHAR(50),
    CREATE_DATE       TIMESTAMP,
    MODIFY_USER       VARCHAR(50),
    MODIFY_DATE       TIMESTAMP,
    CONSTRAINT PK_BD_LINK_PARENT_RELAT PRIMARY KEY (ID),
    /* A referenced person is not deleted: the error translation reports code -530. */
    CONSTRAINT FK_BD_LINK_PARENT_RELAT_1 FOREIGN KEY (ID_EMPLOYE_PAR) REFERENCES BD_EMPLOYES_INSUR (ID),
    CONSTRAINT FK_BD_LINK_PARENT_RELAT_2 FOREIGN KEY (ID_EMPLOYE_REL) REFERENCES BD_EMPLOYES_REL (ID),
    CONSTRAINT FK_BD_LINK_PARENT_RELAT_3 FOREIGN KEY (ID_RELATIVE_LINK) REFERENCES KL_RELATIVE_LINK (ID)
        ON DELETE SET NULL
);

/* Caring person, relative and year once; the error translation names this index. */
CREATE UNIQUE INDEX BD_LINK_PARENT_RELAT_IDX2 ON BD_LINK_PARENT_RELAT (ID_EMPLOYE_PAR, ID_EMPLOYE_REL, YEAR_SERV_DAYS);

/* Kinds of identity documents. */
CREATE TABLE KL_VIEW_DOC_EMPLOYE (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10) NOT NULL,
    NAME VARCHAR(200) NOT NULL,
    CONSTRAINT PK_KL_VIEW_DOC_EMPLOYE PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX KL_VIEW_DOC_EMPLOYE_IDX1 ON KL_VIEW_DOC_EMPLOYE (CODE);

/* Identity documents of a person (ID_EMPLOYES_NEW of the kind TYPE_OBJECT). NUM is the series
   and number together. */
CREATE TABLE BD_DOC_EMPLOYES (
    ID                  INTEGER NOT NULL,
    ID_EMPLOYES_NEW     INTEGER NOT NULL,
    ID_VIEW_DOC_EMPLOYE INTEGER,
    NUM                 VARCHAR(50),
    SER_DOC             VARCHAR(20),
    NUM_DOC             VARCHAR(25) NOT NULL,
    DATEDOC             DATE,
    DEPT                VARCHAR(255),
    IS_ACTUAL           SMALLINT DEFAULT 1,
    DATECONTINUE        DATE,
    NOTE                VARCHAR(255),
    TYPE_OBJECT         INTEGER NOT NULL,
    DATE_EXPIRY         DATE,
    CREATE_USER         VARCHAR(50),
    CREATE_DATE         TIMESTAMP,
    MODIFY_USER         VARCHAR(50),
    MODIFY_DATE         TIMESTAMP,
    CONSTRAINT PK_BD_DOC_EMPLOYES PRIMARY KEY (ID),
    CONSTRAINT FK_BD_DOC_EMPLOYES_1 FOREIGN KEY (ID_VIEW_DOC_EMPLOYE) REFERENCES KL_VIEW_DOC_EMPLOYE (ID)
);
CREATE INDEX BD_DOC_EMPLOYES_IDX1 ON BD_DOC_EMPLOYES (ID_EMPLOYES_NEW, TYPE_OBJECT);

SET TERM ^ ;

/* The person types of one object kind in the order of the books' type lists (by name): the
   position POS (from 0) and the type's ID, which is its bit number in TYPE_EMPL. */
CREATE OR ALTER PROCEDURE PR_TYPE_EMPL_ORDER (CODE_TYPE_OBJECT VARCHAR(3))
RETURNS (POS INTEGER, TYPE_ID INTEGER) AS
begin
  pos = 0;
  for select k.id from kl_type_employe k
      where k.code_type_object = :code_type_object and k.id between 0 and 30
      order by k.name, k.id
      into :type_id do
  begin
    if (pos <= 30) then suspend;
    pos = pos + 1;
  end
end^

/* TYPE_EMPL from the list's value INTRF: bit TYPE_ID is set for every position ticked in INTRF.
   Bits of OLD_TYPE_EMPL that belong to types of other object kinds are kept. Null INTRF gives
   OLD_TYPE_EMPL unchanged. */
CREATE OR ALTER PROCEDURE PR_TYPE_EMPL_FROM_INTRF (CODE_TYPE_OBJECT VARCHAR(3), INTRF INTEGER, OLD_TYPE_EMPL INTEGER)
RETURNS (RESULT INTEGER) AS
declare variable pos integer;
declare variable type_id integer;
begin
  result = old_type_empl;
  if (intrf is not null) then
  begin
    result = coalesce(old_type_empl, 0);
    for select pos, type_id from pr_type_empl_order(:code_type_object) into :pos, :type_id do
    begin
      result = bin_and(result, bin_not(bin_shl(1, type_id)));
      if (bin_and(bin_shr(intrf, pos), 1) = 1) then
        result = bin_or(result, bin_shl(1, type_id));
    end
  end
  suspend;
end^

/* The list's value for TYPE_EMPL: bit POS is set for every position whose type's bit is set. */
CREATE OR ALTER PROCEDURE PR_TYPE_INTRF_FROM_EMPL (CODE_TYPE_OBJECT VARCHAR(3), TYPE_EMPL INTEGER)
RETURNS (RESULT INTEGER) AS
declare variable pos integer;
declare variable type_id integer;
begin
  result = null;
  if (type_empl is not null) then
  begin
    result = 0;
    for select pos, type_id from pr_type_empl_order(:code_type_object) into :pos, :type_id do
      if (bin_and(bin_shr(type_empl, type_id), 1) = 1) then
        result = bin_or(result, bin_shl(1, pos));
  end
  suspend;
end^

/* The person's types: ID_LIST and NAME_LIST are the ids and the names of the types whose bit is
   set in TYPE_EMPL, by name, joined by SEP. MODE 'E' reads TYPE_EMPL as the person-type bits;
   both lists are null for another mode and when no bit is set. One row always. */
CREATE OR ALTER PROCEDURE GET_TYPE_EMPL_ORG (TYPE_EMPL INTEGER, SEP VARCHAR(10), MODE VARCHAR(1))
RETURNS (ID_LIST VARCHAR(500), NAME_LIST VARCHAR(500)) AS
declare variable type_id integer;
declare variable type_name varchar(255);
begin
  id_list = null;
  name_list = null;
  if (type_empl is not null and mode = 'E') then
    for select k.id, k.name from kl_type_employe k
        where k.id between 0 and 30
        order by k.name, k.id
        into :type_id, :type_name do
      if (bin_and(bin_shr(type_empl, type_id), 1) = 1) then
      begin
        if (id_list is null) then
        begin
          id_list = type_id;
          name_list = substring(coalesce(type_name, '') from 1 for 500);
        end
        else
        begin
          id_list = substring(id_list || coalesce(sep, '') || type_id from 1 for 500);
          name_list = substring(name_list || coalesce(sep, '') || coalesce(type_name, '') from 1 for 500);
        end
      end
  suspend;
end^

/* Ties the relative ID_REL to the insured person ID_PAR who may care for him: RESULT is the ID
   of their care link, the first existing one or a new one without relationship and year; null
   when either person is missing. ID_HL, the benefit case for which the relative was chosen, is
   accepted for the callers and not stored: no table of this schema links cases to relatives. */
CREATE OR ALTER PROCEDURE GET_ID_EMPLOYE_PAR (ID_PAR INTEGER, ID_REL INTEGER, ID_HL INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = null;
  if (id_par is null or id_rel is null
      or not exists (select 1 from bd_employes_insur where id = :id_par)
      or not exists (select 1 from bd_employes_rel where id = :id_rel)) then
  begin
    suspend;
    exit;
  end
  select first 1 l.id from bd_link_parent_relat l
  where l.id_employe_par = :id_par and l.id_employe_rel = :id_rel
  order by l.id
  into :result;
  if (result is null) then
    insert into bd_link_parent_relat (id_employe_par, id_employe_rel)
    values (:id_par, :id_rel)
    returning id into :result;
  suspend;
end^

/* NAME is the name parts joined by blanks, SHORTNAME the surname with the initials
   ("Иванов И.П."); both null when there is no name part. */
CREATE OR ALTER PROCEDURE PR_PERSON_NAMES (SURNAME VARCHAR(64), FSTNAME VARCHAR(64), PATNAME VARCHAR(64))
RETURNS (NAME VARCHAR(250), SHORTNAME VARCHAR(250)) AS
declare variable s varchar(64);
declare variable f varchar(64);
declare variable p varchar(64);
begin
  s = nullif(trim(surname), '');
  f = nullif(trim(fstname), '');
  p = nullif(trim(patname), '');
  name = null;
  shortname = null;
  if (s is not null or f is not null or p is not null) then
  begin
    name = trim(coalesce(s, '') || iif(f is null, '', ' ' || f) || iif(p is null, '', ' ' || p));
    shortname = trim(coalesce(s, '') || iif(f is null, '', ' ' || substring(f from 1 for 1) || '.')
                                     || iif(p is null, '', substring(p from 1 for 1) || '.'));
  end
  suspend;
end^

/* Who makes a change: the program's user set by set_user, else the database user. */
CREATE OR ALTER PROCEDURE PR_AUDIT_USER RETURNS (RESULT VARCHAR(50)) AS
declare variable user_id varchar(255);
begin
  user_id = rdb$get_context('USER_SESSION', 'USER_ID');
  if (user_id is null or user_id = '0' or user_id = '') then
    result = current_user;
  else
    result = substring(user_id from 1 for 50);
  suspend;
end^

/* The person triggers, one set per person table: the key, NAME ("Surname Name Patronymic") and
   SHORTNAME ("Surname N.P.") when a name part is given (a row written with its names alone
   keeps them), TYPE_EMPL from TYPE_EMPL_INTRF (or, for a row written with
   TYPE_EMPL alone, the list's value from it), and the author and time of the change. */
CREATE TRIGGER BD_EMPLOYES_DOC_BIU FOR BD_EMPLOYES_DOC ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_EMPLOYES_DOC_ID, 1);
  if (coalesce(trim(new.surname), '') <> '' or coalesce(trim(new.fstname), '') <> ''
      or coalesce(trim(new.patname), '') <> '') then
    select name, shortname from pr_person_names(new.surname, new.fstname, new.patname)
      into new.name, new.shortname;
  if (inserting and new.type_empl_intrf is null) then
    select result from pr_type_intrf_from_empl('DOC', new.type_empl) into new.type_empl_intrf;
  else if (inserting or new.type_empl_intrf is distinct from old.type_empl_intrf) then
    select result from pr_type_empl_from_intrf('DOC', new.type_empl_intrf, new.type_empl) into new.type_empl;
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_EMPLOYES_OTHER_BIU FOR BD_EMPLOYES_OTHER ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_EMPLOYES_OTHER_ID, 1);
  if (coalesce(trim(new.surname), '') <> '' or coalesce(trim(new.fstname), '') <> ''
      or coalesce(trim(new.patname), '') <> '') then
    select name, shortname from pr_person_names(new.surname, new.fstname, new.patname)
      into new.name, new.shortname;
  if (inserting and new.type_empl_intrf is null) then
    select result from pr_type_intrf_from_empl('OTH', new.type_empl) into new.type_empl_intrf;
  else if (inserting or new.type_empl_intrf is distinct from old.type_empl_intrf) then
    select result from pr_type_empl_from_intrf('OTH', new.type_empl_intrf, new.type_empl) into new.type_empl;
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_EMPLOYES_REL_BIU FOR BD_EMPLOYES_REL ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_EMPLOYES_REL_ID, 1);
  if (coalesce(trim(new.surname), '') <> '' or coalesce(trim(new.fstname), '') <> ''
      or coalesce(trim(new.patname), '') <> '') then
    select name, shortname from pr_person_names(new.surname, new.fstname, new.patname)
      into new.name, new.shortname;
  if (inserting and new.type_empl_intrf is null) then
    select result from pr_type_intrf_from_empl('REL', new.type_empl) into new.type_empl_intrf;
  else if (inserting or new.type_empl_intrf is distinct from old.type_empl_intrf) then
    select result from pr_type_empl_from_intrf('REL', new.type_empl_intrf, new.type_empl) into new.type_empl;
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_EMPLOYES_INSUR_BIU FOR BD_EMPLOYES_INSUR ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_EMPLOYES_INSUR_ID, 1);
  if (coalesce(trim(new.surname), '') <> '' or coalesce(trim(new.fstname), '') <> ''
      or coalesce(trim(new.patname), '') <> '') then
    select name, shortname from pr_person_names(new.surname, new.fstname, new.patname)
      into new.name, new.shortname;
  if (inserting and new.type_empl_intrf is null) then
    select result from pr_type_intrf_from_empl('ISR', new.type_empl) into new.type_empl_intrf;
  else if (inserting or new.type_empl_intrf is distinct from old.type_empl_intrf) then
    select result from pr_type_empl_from_intrf('ISR', new.type_empl_intrf, new.type_empl) into new.type_empl;
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

/* Keys and, where the table keeps them, the author and time of the change. */
CREATE TRIGGER BD_LINK_PARENT_RELAT_BIU FOR BD_LINK_PARENT_RELAT ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_LINK_PARENT_RELAT_ID, 1);
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_DOC_EMPLOYES_BIU FOR BD_DOC_EMPLOYES ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_DOC_EMPLOYES_ID, 1);
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_EMPLOYE_IN_INSURED_BI FOR BD_EMPLOYE_IN_INSURED ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_EMPLOYE_IN_INSURED_ID, 1);
end^

CREATE TRIGGER KL_RELATIVE_LINK_BI FOR KL_RELATIVE_LINK ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_RELATIVE_LINK_ID, 1);
end^

CREATE TRIGGER KL_VIEW_DOC_EMPLOYE_BI FOR KL_VIEW_DOC_EMPLOYE ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_VIEW_DOC_EMPLOYE_ID, 1);
end^

SET TERM ; ^

COMMIT;

/* Kinds of identity documents, by the public classifier of their codes. */
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (1, '03', 'Свидетельство о рождении');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (2, '07', 'Военный билет');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (3, '10', 'Паспорт иностранного гражданина');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (4, '12', 'Вид на жительство в Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (5, '13', 'Удостоверение беженца');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (6, '14', 'Временное удостоверение личности гражданина Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (7, '15', 'Разрешение на временное проживание в Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (8, '18', 'Свидетельство о предоставлении временного убежища на территории Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (9, '21', 'Паспорт гражданина Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (10, '22', 'Загранпаспорт гражданина Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (11, '23', 'Свидетельство о рождении, выданное уполномоченным органом иностранного государства');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (12, '24', 'Удостоверение личности военнослужащего Российской Федерации');
INSERT INTO KL_VIEW_DOC_EMPLOYE (ID, CODE, NAME) VALUES (13, '91', 'Иные документы');
SET GENERATOR GEN_KL_VIEW_DOC_EMPLOYE_ID TO 13;

/* Relationships of the caring person as sick-leave certificates code them. */
INSERT INTO KL_RELATIVE_LINK (ID, CODE, NAME) VALUES (1, '38', 'Мать');
INSERT INTO KL_RELATIVE_LINK (ID, CODE, NAME) VALUES (2, '39', 'Отец');
INSERT INTO KL_RELATIVE_LINK (ID, CODE, NAME) VALUES (3, '40', 'Опекун');
INSERT INTO KL_RELATIVE_LINK (ID, CODE, NAME) VALUES (4, '41', 'Попечитель');
INSERT INTO KL_RELATIVE_LINK (ID, CODE, NAME) VALUES (5, '42', 'Иной родственник, фактически осуществляющий уход за ребенком');
SET GENERATOR GEN_KL_RELATIVE_LINK_ID TO 5;
