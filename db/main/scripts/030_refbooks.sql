/* Reference books: normative parameters, the OKVED classifier editions, insured and medical
   organisations, their addresses and the fund's territorial offices. */

/* Address types; the organisation books offer the factual and the juridical address. */
CREATE GENERATOR GEN_KL_TYPE_ADDRESS_ID;

CREATE TABLE KL_TYPE_ADDRESS (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10) NOT NULL,
    NAME VARCHAR(100) NOT NULL,
    CONSTRAINT PK_KL_TYPE_ADDRESS PRIMARY KEY (ID)
);

CREATE UNIQUE INDEX KL_TYPE_ADDRESS_IDX1 ON KL_TYPE_ADDRESS (CODE);


/* Normative parameters read by code, and their values over time. */
CREATE GENERATOR GEN_KL_NORMATIV_ID;
CREATE GENERATOR GEN_KL_NORMATIV_VAL_ID;

CREATE TABLE KL_NORMATIV (
    ID          INTEGER NOT NULL,
    CODE        VARCHAR(50) NOT NULL,
    NAME        VARCHAR(500) NOT NULL,
    NOTE        VARCHAR(255),
    PARAM1      DOUBLE PRECISION,
    PARAM2      DOUBLE PRECISION,
    CREATE_USER VARCHAR(50),
    CREATE_DATE TIMESTAMP,
    MODIFY_USER VARCHAR(50),
    MODIFY_DATE TIMESTAMP,
    CONSTRAINT PK_KL_NORMATIV PRIMARY KEY (ID)
);

CREATE UNIQUE INDEX KL_NORMATIV_IDX1 ON KL_NORMATIV (CODE);

CREATE TABLE KL_NORMATIV_VAL (
    ID             INTEGER NOT NULL,
    ID_KL_NORMATIV INTEGER NOT NULL,
    BDATE          DATE,
    EDATE          DATE,
    VAL            DOUBLE PRECISION,
    VALSTR         VARCHAR(255),
    NOTE           VARCHAR(255),
    CREATE_USER    VARCHAR(50),
    CREATE_DATE    TIMESTAMP,
    MODIFY_USER    VARCHAR(50),
    MODIFY_DATE    TIMESTAMP,
    CONSTRAINT PK_KL_NORMATIV_VAL PRIMARY KEY (ID),
    CONSTRAINT FK_KL_NORMATIV_VAL_1 FOREIGN KEY (ID_KL_NORMATIV) REFERENCES KL_NORMATIV (ID)
        ON DELETE CASCADE
);

/* The OKVED editions: KL_OKVED the first, KL_OKVED2 the second, KL_OKVED22 the second with the
   professional-risk class and the tariff. ID_PARENT 0 marks a top-level node. */
CREATE GENERATOR GEN_KL_OKVED_ID;
CREATE GENERATOR GEN_KL_OKVED2_ID;
CREATE GENERATOR GEN_KL_OKVED22_ID;

CREATE TABLE KL_OKVED (
    ID          INTEGER NOT NULL,
    ID_PARENT   INTEGER DEFAULT 0 NOT NULL,
    LEVELS      INTEGER,
    CODE        VARCHAR(20),
    NAME        VARCHAR(500),
    NOTE        VARCHAR(255),
    FLAG        INTEGER DEFAULT 0,
    CREATE_USER VARCHAR(50),
    CREATE_DATE TIMESTAMP,
    MODIFY_USER VARCHAR(50),
    MODIFY_DATE TIMESTAMP,
    DATE_EXPIRY TIMESTAMP,
    CONSTRAINT PK_KL_OKVED PRIMARY KEY (ID)
);

CREATE TABLE KL_OKVED2 (
    ID          INTEGER NOT NULL,
    ID_PARENT   INTEGER DEFAULT 0 NOT NULL,
    LEVELS      INTEGER,
    CODE        VARCHAR(20),
    NAME        VARCHAR(500),
    NOTE        VARCHAR(255),
    FLAG        INTEGER DEFAULT 0,
    CREATE_USER VARCHAR(50),
    CREATE_DATE TIMESTAMP,
    MODIFY_USER VARCHAR(50),
    MODIFY_DATE TIMESTAMP,
    DATE_EXPIRY TIMESTAMP,
    CONSTRAINT PK_KL_OKVED2 PRIMARY KEY (ID)
);

CREATE TABLE KL_OKVED22 (
    ID          INTEGER NOT NULL,
    ID_PARENT   INTEGER DEFAULT 0 NOT NULL,
    LEVELS      INTEGER,
    CODE        VARCHAR(20),
    NAME        VARCHAR(500),
    NOTE        VARCHAR(255),
    FLAG        INTEGER DEFAULT 0,
    CREATE_USER VARCHAR(50),
    CREATE_DATE TIMESTAMP,
    MODIFY_USER VARCHAR(50),
    MODIFY_DATE TIMESTAMP,
    DATE_EXPIRY TIMESTAMP,
    RATE        VARCHAR(10),
    CLASSP      INTEGER,
    CONSTRAINT PK_KL_OKVED22 PRIMARY KEY (ID)
);

CREATE INDEX KL_OKVED_IDX1 ON KL_OKVED (CODE);
CREATE INDEX KL_OKVED2_IDX1 ON KL_OKVED2 (CODE);
CREATE INDEX KL_OKVED22_IDX1 ON KL_OKVED22 (CODE);

/* Insured organisations: the employers on whose behalf reports are prepared. */
CREATE GENERATOR GEN_BD_INSUREDS_ORG_ID;

CREATE TABLE BD_INSUREDS_ORG (
    ID                 INTEGER NOT NULL,
    REG_NUM            VARCHAR(10),
    KPS_NUM            VARCHAR(5),
    DOP_NUM            VARCHAR(10),
    INN                VARCHAR(12),
    KPP                VARCHAR(50),
    CADDR              VARCHAR(128),
    EMAIL              VARCHAR(50),
    OGRN               VARCHAR(15),
    OKOPF              VARCHAR(50),
    OKATO              VARCHAR(11),
    OKPO               VARCHAR(10),
    OKFS               VARCHAR(50),
    OKVED              VARCHAR(8),
    OKVED1             VARCHAR(8),
    NAME               VARCHAR(255) NOT NULL,
    CEO                VARCHAR(64),
    CFO                VARCHAR(64),
    ROLE_CEO           VARCHAR(250),
    NOTE               VARCHAR(250),
    PHONES             VARCHAR(50),
    PARENT_NUM         VARCHAR(10),
    ID_ADDRESS_FACT    INTEGER,
    ID_ADDRESS_JURIDIC INTEGER,
    TYPE_INSURED       INTEGER,
    CREATE_USER        VARCHAR(50),
    CREATE_DATE        TIMESTAMP,
    MODIFY_USER        VARCHAR(50),
    MODIFY_DATE        TIMESTAMP,
    DATE_EXPIRY        DATE,
    CONSTRAINT PK_BD_INSUREDS_ORG PRIMARY KEY (ID)
);

/* Medical organisations: issuers of sick-leave certificates. */
CREATE GENERATOR GEN_BD_MED_ORG_ID;

CREATE TABLE BD_MED_ORG (
    ID           INTEGER NOT NULL,
    REG_NUM      VARCHAR(20),
    CADDR        VARCHAR(128),
    EMAIL        VARCHAR(50),
    OGRN         VARCHAR(15) NOT NULL,
    NAME         VARCHAR(255) NOT NULL,
    CEO          VARCHAR(64),
    ROLE_CEO     VARCHAR(250),
    NOTE         VARCHAR(250),
    PHONES       VARCHAR(50),
    TYPE_INSURED INTEGER,
    DATE_EXPIRY  DATE,
    CONSTRAINT PK_BD_MED_ORG PRIMARY KEY (ID)
);

/* Addresses of organisations (TYPE_OBJECT 5 insured, 7 medical) and of persons. */
CREATE GENERATOR GEN_BD_ADDRESS_ID;

CREATE TABLE BD_ADDRESS (
    ID                INTEGER NOT NULL,
    ID_TYPE_ADDRESS   INTEGER NOT NULL,
    ADDRESS           VARCHAR(500),
    ADDRES_CODE_KLADR VARCHAR(50),
    ADDRES_GUID_FIAS  VARCHAR(36),
    A_INDEX           VARCHAR(10),
    A_COUNTRY         VARCHAR(50),
    A_REGION          VARCHAR(50),
    A_AREA            VARCHAR(50),
    A_CITY            VARCHAR(50),
    A_SETTLEMENT      VARCHAR(50),
    A_STREET          VARCHAR(50),
    A_HOME            VARCHAR(50),
    A_KORP            VARCHAR(50),
    A_FLAT            VARCHAR(50),
    A_BDATE           DATE,
    A_EDATE           DATE,
    ISACTUAL          SMALLINT DEFAULT 1 NOT NULL,
    A_BUILD           VARCHAR(10),
    ISKLADR           SMALLINT DEFAULT 0,
    KODREG            VARCHAR(10),
    KODRAI            VARCHAR(10),
    KODTOW            VARCHAR(10),
    KODNAS            VARCHAR(10),
    KODULI            VARCHAR(10),
    GNI               VARCHAR(10),
    NOTE              VARCHAR(255),
    ADDR_FULL         VARCHAR(1024),
    TYPE_OBJECT       INTEGER,
    ID_EMPLOYE        INTEGER,
    ID_INSURED        INTEGER,
    ID_EMPLOYE_NEW    INTEGER,
    ID_INSURED_NEW    INTEGER,
    CREATE_USER       VARCHAR(50),
    CREATE_DATE       TIMESTAMP,
    MODIFY_USER       VARCHAR(50),
    MODIFY_DATE       TIMESTAMP,
    DATE_EXPIRY       DATE,
    CONSTRAINT PK_BD_ADDRESS PRIMARY KEY (ID),
    /* An address whose type is gone: the error translation asks to reopen the book. */
    CONSTRAINT FK_BD_ADDRESS_2 FOREIGN KEY (ID_TYPE_ADDRESS) REFERENCES KL_TYPE_ADDRESS (ID)
);

/* One actual address of a type per owner; the error translation names this index. Expired and
   no longer actual addresses are keyed by their own ID, so they never collide. */
CREATE UNIQUE INDEX BD_ADDRESS_IDX1 ON BD_ADDRESS COMPUTED BY (
    case when ISACTUAL = 1 and DATE_EXPIRY is null
         then TYPE_OBJECT || '/' || coalesce(ID_INSURED_NEW, 0) || '/' || coalesce(ID_EMPLOYE_NEW, 0) || '/' || ID_TYPE_ADDRESS
         else '#' || ID end);

/* Territorial offices of the fund serving an insured organisation. */
CREATE GENERATOR GEN_BD_KRV_DEPT_ID;

CREATE TABLE BD_KRV_DEPT (
    ID              INTEGER NOT NULL,
    NAME            VARCHAR(255),
    SHORTNAME       VARCHAR(255),
    CODE            VARCHAR(10) NOT NULL,
    IS_ACTUAL       SMALLINT DEFAULT 1 NOT NULL,
    NOTE            VARCHAR(255),
    ID_INSUREDS_NEW INTEGER NOT NULL,
    DATE_EXPIRY     DATE,
    CONSTRAINT PK_BD_KRV_DEPT PRIMARY KEY (ID),
    CONSTRAINT FK_BD_KRV_DEPT_1 FOREIGN KEY (ID_INSUREDS_NEW) REFERENCES BD_INSUREDS_ORG (ID)
        ON DELETE CASCADE
);

/* An office code once among the current offices of an organisation; the error translation names
   this index. */
CREATE UNIQUE INDEX BD_KRV_DEPT_IDX1 ON BD_KRV_DEPT COMPUTED BY (
    case when DATE_EXPIRY is null then ID_INSUREDS_NEW || '/' || CODE else '#' || ID end);

SET TERM ^ ;

CREATE TRIGGER KL_TYPE_ADDRESS_BI FOR KL_TYPE_ADDRESS ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_TYPE_ADDRESS_ID, 1);
end^

CREATE TRIGGER KL_NORMATIV_BI FOR KL_NORMATIV ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_NORMATIV_ID, 1);
end^

CREATE TRIGGER KL_NORMATIV_VAL_BI FOR KL_NORMATIV_VAL ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_NORMATIV_VAL_ID, 1);
end^

CREATE TRIGGER KL_OKVED_BI FOR KL_OKVED ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_OKVED_ID, 1);
end^

CREATE TRIGGER KL_OKVED2_BI FOR KL_OKVED2 ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_OKVED2_ID, 1);
end^

CREATE TRIGGER KL_OKVED22_BI FOR KL_OKVED22 ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_OKVED22_ID, 1);
end^

CREATE TRIGGER BD_INSUREDS_ORG_BI FOR BD_INSUREDS_ORG ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_INSUREDS_ORG_ID, 1);
end^

CREATE TRIGGER BD_MED_ORG_BI FOR BD_MED_ORG ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_MED_ORG_ID, 1);
end^

CREATE TRIGGER BD_ADDRESS_BI FOR BD_ADDRESS ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_ADDRESS_ID, 1);
end^

CREATE TRIGGER BD_KRV_DEPT_BI FOR BD_KRV_DEPT ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_KRV_DEPT_ID, 1);
end^

/* Puts the normative classifier back to the program's initial set: every norm and value is
   removed, then the initial norms and their values are inserted. RESULT is 1 when done. */
CREATE OR ALTER PROCEDURE PR_REFRESH_NORMATIV_TBL RETURNS (RESULT INTEGER) AS
declare variable id_norm integer;
begin
  delete from kl_normativ_val;
  delete from kl_normativ;

  insert into kl_normativ (code, name, create_user, create_date)
  values ('МАКСБАЗА',
          'Предельная величина базы для начисления страховых взносов на случай временной нетрудоспособности и в связи с материнством',
          current_user, current_timestamp)
  returning id into :id_norm;
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2011-01-01', '2011-12-31', 463000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2012-01-01', '2012-12-31', 512000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2013-01-01', '2013-12-31', 568000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2014-01-01', '2014-12-31', 624000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2015-01-01', '2015-12-31', 670000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2016-01-01', '2016-12-31', 718000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2017-01-01', '2017-12-31', 755000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2018-01-01', '2018-12-31', 815000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2019-01-01', '2019-12-31', 865000);
  insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, '2020-01-01', '2020-12-31', 912000);

  result = 1;
  suspend;
end^

SET TERM ; ^

/* The rows of the classifiers, after every table is made (rows in a table would lock it
   against the foreign keys of the tables made after it). */
COMMIT;

INSERT INTO KL_TYPE_ADDRESS (ID, CODE, NAME) VALUES (1, 'FCT', 'Фактический');
INSERT INTO KL_TYPE_ADDRESS (ID, CODE, NAME) VALUES (2, 'JUR', 'Юридический');
INSERT INTO KL_TYPE_ADDRESS (ID, CODE, NAME) VALUES (3, 'REG', 'Регистрации');
INSERT INTO KL_TYPE_ADDRESS (ID, CODE, NAME) VALUES (4, 'LIV', 'Проживания');
SET GENERATOR GEN_KL_TYPE_ADDRESS_ID TO 4;

SELECT RESULT FROM PR_REFRESH_NORMATIV_TBL;
