/* Schema version 133. Insured persons: the person record's own columns, certificates and orders,
   bank accounts, Mir cards and other organisations, the classifiers they use, the work table of
   the imports, the residency test, the data of the person's print and the import of persons; the
   users' password column wide enough for the salted hash the program writes. */
SET NAMES UTF8;

/* ACCESS_PASS holds the salted hash of the password the program writes (older rows may still hold
   a clear one). */
ALTER TABLE BD_EMPLOYES_OTHER ALTER COLUMN ACCESS_PASS TYPE VARCHAR(128);

/* Tax residency codes: 0 (not a resident) is not a row, the book's list adds it. */
CREATE TABLE KL_RESIDENT (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(2) NOT NULL,
    NAME VARCHAR(300) NOT NULL,
    CONSTRAINT PK_KL_RESIDENT PRIMARY KEY (ID)
);
INSERT INTO KL_RESIDENT (ID, CODE, NAME) VALUES (1, '01', 'налоговый резидент Российской Федерации');
INSERT INTO KL_RESIDENT (ID, CODE, NAME) VALUES (2, '02', 'высококвалифицированный специалист, не являющийся налоговым резидентом Российской Федерации');

/* Countries by the digital code of the all-Russian classifier of countries. */
CREATE GENERATOR GEN_KL_COUNTRYS_ID;
CREATE TABLE KL_COUNTRYS (
    ID         INTEGER NOT NULL,
    ISO_DIG    VARCHAR(3) NOT NULL,
    ISO_ALPHA2 VARCHAR(2),
    SHORT_NAME VARCHAR(250) NOT NULL,
    FULL_NAME  VARCHAR(500),
    CONSTRAINT PK_KL_COUNTRYS PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX KL_COUNTRYS_IDX1 ON KL_COUNTRYS (ISO_DIG);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (1, '643', 'RU', 'РОССИЯ', 'Российская Федерация');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (2, '112', 'BY', 'БЕЛАРУСЬ', 'Республика Беларусь');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (3, '398', 'KZ', 'КАЗАХСТАН', 'Республика Казахстан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (4, '417', 'KG', 'КИРГИЗИЯ', 'Киргизская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (5, '051', 'AM', 'АРМЕНИЯ', 'Республика Армения');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (6, '860', 'UZ', 'УЗБЕКИСТАН', 'Республика Узбекистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (7, '762', 'TJ', 'ТАДЖИКИСТАН', 'Республика Таджикистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (8, '804', 'UA', 'УКРАИНА', 'Украина');
SET GENERATOR GEN_KL_COUNTRYS_ID TO 8;

/* Places of living or working that give a right to extra benefits. Code '4' is not offered. */
CREATE TABLE KL_LIVE_CONDITION (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10) NOT NULL,
    NAME VARCHAR(255) NOT NULL,
    CONSTRAINT PK_KL_LIVE_CONDITION PRIMARY KEY (ID)
);
INSERT INTO KL_LIVE_CONDITION (ID, CODE, NAME) VALUES (1, '1', 'Зона отчуждения');
INSERT INTO KL_LIVE_CONDITION (ID, CODE, NAME) VALUES (2, '2', 'Зона отселения');
INSERT INTO KL_LIVE_CONDITION (ID, CODE, NAME) VALUES (3, '3', 'Зона проживания с правом на отселение');
INSERT INTO KL_LIVE_CONDITION (ID, CODE, NAME) VALUES (4, '4', 'Зона проживания с льготным социально-экономическим статусом');

/* Kinds of the employer's orders. */
CREATE GENERATOR GEN_KL_TYPE_ORDER_ID;
CREATE TABLE KL_TYPE_ORDER (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(20) NOT NULL,
    NAME VARCHAR(255) NOT NULL,
    CONSTRAINT PK_KL_TYPE_ORDER PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX KL_TYPE_ORDER_IDX1 ON KL_TYPE_ORDER (CODE);
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (1, '01', 'Приказ о предоставлении отпуска по уходу за ребенком');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (2, '02', 'Приказ о преждевременном выходе на работу');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (3, '03', 'Приказ о прекращении трудовых отношений');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (4, '04', 'Приказ о предоставлении отпуска по беременности и родам');
SET GENERATOR GEN_KL_TYPE_ORDER_ID TO 4;

/* Kinds of certificates, contracts and civil-status records; the book's rules read these codes. */
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (1, 'BIR', 'Свидетельство о рождении') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (2, 'DEA', 'Свидетельство о смерти') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (3, '13', 'Копия документа, подтверждающего рождение ребенка, выданного компетентным органом иностранного государства') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (4, '24', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 24') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (5, '25', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 25') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (6, '26', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 26') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (7, '35', 'Иной документ, подтверждающий рождение ребенка') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (8, '12W', 'Справка с места работы другого родителя') MATCHING (CODE);

/* The postal address of persons, beside registration and residence. */
UPDATE OR INSERT INTO KL_TYPE_ADDRESS (ID, CODE, NAME) VALUES (5, 'PST', 'Почтовый') MATCHING (CODE);

COMMIT;

/* The insured person's own columns beside the shared person columns. */
ALTER TABLE BD_EMPLOYES_INSUR
    ADD INV_DAYS          INTEGER,
    ADD YEAR_INV_DAYS     INTEGER,
    ADD ID_COUNTRY        INTEGER,
    ADD COUNTRYNAME_EI    VARCHAR(250),
    ADD RESIDENT_HISTORY  VARCHAR(2500),
    ADD PAYMENT_TYPE      SMALLINT,
    ADD LIVE_COND_FLAG    SMALLINT,
    ADD ID_LIVE_CONDITION SMALLINT,
    ADD CODE_NUCLEAR      SMALLINT;

/* A SNILS belongs to one actual person; the error translation names this index. Expired persons
   are keyed by their own ID, so that a person entered anew does not collide with them. */
CREATE UNIQUE INDEX BD_EMPLOYES_INSUR_IDX1 ON BD_EMPLOYES_INSUR COMPUTED BY (
    case when DATE_EXPIRY is null then SNILS else '#' || ID end);

/* Certificates, contracts and civil-status records of a person (ID_OBJECT_NEW of the kind
   TYPE_OBJECT). */
CREATE GENERATOR GEN_BD_REFERENCE_ID;
CREATE TABLE BD_REFERENCE (
    ID                INTEGER NOT NULL,
    ID_REFERENCE_VIEW INTEGER,
    ID_OBJECT         INTEGER,
    ID_TYPE_OBJECT    INTEGER,
    ID_OBJECT_NEW     INTEGER NOT NULL,
    TYPE_OBJECT       INTEGER NOT NULL,
    SERIES            VARCHAR(50),
    NUMBER            VARCHAR(50) NOT NULL,
    DATE_ISSUE        DATE NOT NULL,
    BDATE             DATE,
    EDATE             DATE,
    NAME1             VARCHAR(50),
    NAME2             VARCHAR(50),
    NAME3             VARCHAR(50),
    VAL               DOUBLE PRECISION,
    INTVAL            INTEGER,
    DATEVAL           DATE,
    TEXTVAL           VARCHAR(1000),
    NOTE              VARCHAR(255),
    INDEX_BASE        VARCHAR(255),
    PAGESS            INTEGER,
    DATE_EXPIRY       DATE,
    CREATE_USER       VARCHAR(50),
    CREATE_DATE       TIMESTAMP,
    MODIFY_USER       VARCHAR(50),
    MODIFY_DATE       TIMESTAMP,
    CONSTRAINT PK_BD_REFERENCE PRIMARY KEY (ID),
    CONSTRAINT FK_BD_REFERENCE_1 FOREIGN KEY (ID_REFERENCE_VIEW) REFERENCES KL_REFERENCE_VIEW (ID)
);
CREATE INDEX BD_REFERENCE_IDX1 ON BD_REFERENCE (ID_OBJECT_NEW, TYPE_OBJECT);

/* The employer's orders concerning a person. */
CREATE GENERATOR GEN_BD_ORDER_ID;
CREATE TABLE BD_ORDER (
    ID             INTEGER NOT NULL,
    ID_TYPE_ORDER  INTEGER,
    ID_OBJECT      INTEGER,
    ID_TYPE_OBJECT INTEGER,
    ID_OBJECT_NEW  INTEGER NOT NULL,
    TYPE_OBJECT    INTEGER NOT NULL,
    NUMBER         VARCHAR(50) NOT NULL,
    DATE_ORDER     DATE NOT NULL,
    BDATE          DATE,
    EDATE          DATE,
    NOTE           VARCHAR(255),
    DATE_EXPIRY    DATE,
    CREATE_USER    VARCHAR(50),
    CREATE_DATE    TIMESTAMP,
    MODIFY_USER    VARCHAR(50),
    MODIFY_DATE    TIMESTAMP,
    CONSTRAINT PK_BD_ORDER PRIMARY KEY (ID),
    CONSTRAINT FK_BD_ORDER_1 FOREIGN KEY (ID_TYPE_ORDER) REFERENCES KL_TYPE_ORDER (ID)
);
CREATE INDEX BD_ORDER_IDX1 ON BD_ORDER (ID_OBJECT_NEW, TYPE_OBJECT);

/* Bank accounts of persons (ID_EMPLOYES_NEW) and organisations (ID_INSUREDS_NEW). */
CREATE GENERATOR GEN_BD_ACCOUNT_ID;
CREATE TABLE BD_ACCOUNT (
    ID              INTEGER NOT NULL,
    BANK_NAME       VARCHAR(255) NOT NULL,
    BANK_ADDRESS    VARCHAR(500),
    ACCOUNT         VARCHAR(50) NOT NULL,
    ACCOUNT_BIK     VARCHAR(50) NOT NULL,
    ACCOUNT_KS      VARCHAR(50),
    IS_ACTUAL       SMALLINT DEFAULT 1 NOT NULL,
    NOTE            VARCHAR(255),
    ID_EMPLOYES_NEW INTEGER,
    ID_INSUREDS_NEW INTEGER,
    TYPE_OBJECT     INTEGER NOT NULL,
    DATE_EXPIRY     DATE,
    CREATE_USER     VARCHAR(50),
    CREATE_DATE     TIMESTAMP,
    MODIFY_USER     VARCHAR(50),
    MODIFY_DATE     TIMESTAMP,
    CONSTRAINT PK_BD_ACCOUNT PRIMARY KEY (ID)
);
CREATE INDEX BD_ACCOUNT_IDX1 ON BD_ACCOUNT (ID_EMPLOYES_NEW, TYPE_OBJECT);

/* Mir payment cards of persons. */
CREATE GENERATOR GEN_BD_PAYCARD_ID;
CREATE TABLE BD_PAYCARD (
    ID              INTEGER NOT NULL,
    PAYCARD_NUM     VARCHAR(19),
    IS_ACTUAL       SMALLINT DEFAULT 1,
    CARDHOLDER_NAME VARCHAR(50),
    VALID_THRU      VARCHAR(50),
    NOTE            VARCHAR(255),
    ID_EMPLOYES_NEW INTEGER,
    ID_INSUREDS_NEW INTEGER,
    TYPE_OBJECT     INTEGER NOT NULL,
    DATE_EXPIRY     DATE,
    CREATE_USER     VARCHAR(50),
    CREATE_DATE     TIMESTAMP,
    MODIFY_USER     VARCHAR(50),
    MODIFY_DATE     TIMESTAMP,
    CONSTRAINT PK_BD_PAYCARD PRIMARY KEY (ID)
);
CREATE INDEX BD_PAYCARD_IDX1 ON BD_PAYCARD (ID_EMPLOYES_NEW, TYPE_OBJECT);

/* Another organisation through which a person's benefit is paid. */
CREATE GENERATOR GEN_BD_OTHER_ORG_ID;
CREATE TABLE BD_OTHER_ORG (
    ID              INTEGER NOT NULL,
    NAME            VARCHAR(255),
    BIC             VARCHAR(9),
    INN             VARCHAR(12),
    IS_ACTUAL       SMALLINT DEFAULT 1,
    NOTE            VARCHAR(255),
    ID_EMPLOYES_NEW INTEGER,
    TYPE_OBJECT     INTEGER NOT NULL,
    DATE_EXPIRY     DATE,
    CREATE_DATE     TIMESTAMP,
    CONSTRAINT PK_BD_OTHER_ORG PRIMARY KEY (ID)
);
CREATE INDEX BD_OTHER_ORG_IDX1 ON BD_OTHER_ORG (ID_EMPLOYES_NEW, TYPE_OBJECT);

/* The bank details, the card and the insurance record of the person that a benefit case keeps
   as they were when the case was made; ID_EMP_ACCOUNT is the person's account they came from. */
ALTER TABLE BD_HL
    ADD ID_EMPLOYES_NEW   INTEGER,
    ADD ID_EMP_ACCOUNT    INTEGER,
    ADD ACCOUNT_BIC       VARCHAR(50),
    ADD ACCOUNT_NAME      VARCHAR(255),
    ADD ACCOUNT           VARCHAR(50),
    ADD PAYCARD_FLAG      SMALLINT,
    ADD PAYCARD_NUM       VARCHAR(19),
    ADD AGE_YEAR_INSURED  INTEGER,
    ADD AGE_MONTH_INSURED INTEGER;
CREATE INDEX BD_HL_IDX_EMP_ACCOUNT ON BD_HL (ID_EMP_ACCOUNT);

/* The work table of the text imports: one line a row in TEXT0. It is private to each attachment
   and keeps its rows across commits until the attachment ends, so imports of several users never
   see each other's lines. LINE_NO, given by the trigger, keeps the lines in the order written. */
CREATE GENERATOR GEN_TEMP1_LINE_NO;
CREATE GLOBAL TEMPORARY TABLE TEMP1 (
    TEXT0   VARCHAR(4000),
    LINE_NO BIGINT
) ON COMMIT PRESERVE ROWS;
CREATE INDEX TEMP1_IDX1 ON TEMP1 (LINE_NO);

/* The person pages and the import read a person's addresses. */
CREATE INDEX BD_ADDRESS_IDX_EMPLOYE ON BD_ADDRESS (ID_EMPLOYE_NEW, TYPE_OBJECT);

COMMIT;

SET TERM ^ ;

CREATE TRIGGER TEMP1_BI FOR TEMP1 ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.line_no is null) then new.line_no = gen_id(GEN_TEMP1_LINE_NO, 1);
end^

CREATE TRIGGER KL_COUNTRYS_BI FOR KL_COUNTRYS ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_COUNTRYS_ID, 1);
end^

CREATE TRIGGER KL_TYPE_ORDER_BI FOR KL_TYPE_ORDER ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_TYPE_ORDER_ID, 1);
end^

CREATE TRIGGER BD_REFERENCE_BIU FOR BD_REFERENCE ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_REFERENCE_ID, 1);
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_ORDER_BIU FOR BD_ORDER ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_ORDER_ID, 1);
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_ACCOUNT_BIU FOR BD_ACCOUNT ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_ACCOUNT_ID, 1);
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_PAYCARD_BIU FOR BD_PAYCARD ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_PAYCARD_ID, 1);
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

CREATE TRIGGER BD_OTHER_ORG_BI FOR BD_OTHER_ORG ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_OTHER_ORG_ID, 1);
end^

/* RESULT 1 when the person's actual identity or residence documents include one that only a
   citizen of the Russian Federation holds (passports 21 and 22, the temporary identity card 14,
   the serviceman's card 24), else 0. ID_DOC, when given, is the one document looked at. */
CREATE OR ALTER PROCEDURE GET_ISRESIDENT_FROM_DOC (ID_EMPLOYE INTEGER, ID_DOC INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = 0;
  if (exists(select 1 from bd_doc_employes d
             join kl_view_doc_employe k on k.id = d.id_view_doc_employe
             where d.id_employes_new = :id_employe
               and d.type_object in (1, 11)
               and (:id_doc is null or d.id = :id_doc)
               and coalesce(d.is_actual, 1) = 1
               and coalesce(cast(d.date_expiry as date), date '2050-01-01') > current_date
               and k.code in ('21', '22', '14', '24'))) then
    result = 1;
  suspend;
end^

/* The WORD_NO-th word (from 1) of TEXT split at blanks; null when there is none. */
CREATE OR ALTER PROCEDURE PR_WORD_OF (TEXT VARCHAR(500), WORD_NO INTEGER)
RETURNS (RESULT VARCHAR(500)) AS
declare variable rest varchar(500);
declare variable p integer;
declare variable n integer;
begin
  result = null;
  rest = trim(coalesce(text, ''));
  n = 1;
  while (rest <> '' and n <= word_no) do
  begin
    p = position(' ' in rest);
    if (p = 0) then
    begin
      if (n = word_no) then result = rest;
      rest = '';
    end
    else
    begin
      if (n = word_no) then result = substring(rest from 1 for p - 1);
      rest = trim(substring(rest from p + 1));
    end
    n = n + 1;
  end
  suspend;
end^

/* The data of the print of a person's details: one row per id of STR_ID (ids each followed by
   SEP), in list order; ids of no actual person give no row. PARAM is reserved (0). Dates are
   digits only (ddmmyyyy, or ddmmyy for the six-box dates), SNILS its eleven digits. The insurer
   is that of the person's main place of work, else of any actual one; its head (CEO, "Surname
   Name Patronymic") is the representative. OTNAME1..3 are the words of the name the person was
   imported under (SNAME). Documents: PSP passport of a citizen (21), VUDL temporary identity card
   (14), OTHDOC another document (91), VIDLIV residence permit (12), VREMLIV temporary residence
   permit (15). Addresses: REG registration, LIV residence, SHIP postal. */
CREATE OR ALTER PROCEDURE REP_INFO_EMPLINS_WORD (STR_ID VARCHAR(8000), SEP VARCHAR(5), PARAM INTEGER)
RETURNS (
    ID INTEGER,
    INSUR_NAME VARCHAR(255),
    OTNAME1 VARCHAR(64), OTNAME2 VARCHAR(64), OTNAME3 VARCHAR(64),
    ZNAME1 VARCHAR(64), ZNAME2 VARCHAR(64), ZNAME3 VARCHAR(64),
    ZBIRTHDAY VARCHAR(8), ZSNILS VARCHAR(14), ZINN VARCHAR(12),
    PSP_SER VARCHAR(20), PSP_NUM VARCHAR(25), PSP_DAT VARCHAR(8), PSP_WHOM VARCHAR(255),
    VUDL_NUM VARCHAR(25), VUDL_DAT VARCHAR(6),
    OTHDOC_SER VARCHAR(20), OTHDOC_NUM VARCHAR(25), OTHDOC_DAT VARCHAR(6),
    VIDLIV_SER VARCHAR(20), VIDLIV_NUM VARCHAR(25), VIDLIV_DAT VARCHAR(8),
    VREMLIV_SER VARCHAR(20), VREMLIV_NUM VARCHAR(25), VREMLIV_DAT VARCHAR(8),
    REG_IND VARCHAR(10), REG_REG VARCHAR(50), REG_RAI VARCHAR(50), REG_NAS VARCHAR(50),
    REG_UL VARCHAR(50), REG_DOM VARCHAR(50), REG_KORP VARCHAR(50), REG_STR VARCHAR(50), REG_KVA VARCHAR(50),
    LIV_IND VARCHAR(10), LIV_REG VARCHAR(50), LIV_RAI VARCHAR(50), LIV_NAS VARCHAR(50),
    LIV_UL VARCHAR(50), LIV_DOM VARCHAR(50), LIV_KORP VARCHAR(50), LIV_STR VARCHAR(50), LIV_KVA VARCHAR(50),
    ACCOUNT_NAME VARCHAR(255), ACCOUNT_BIC VARCHAR(50), ACCOUNT VARCHAR(50), PCARD_NUM VARCHAR(19),
    OTHER_NAME VARCHAR(255), OTHER_BIC VARCHAR(9), OTHER_INN VARCHAR(12),
    SHIP_IND VARCHAR(10), SHIP_REG VARCHAR(50), SHIP_RAI VARCHAR(50), SHIP_NAS VARCHAR(50),
    SHIP_UL VARCHAR(50), SHIP_DOM VARCHAR(50), SHIP_KORP VARCHAR(50), SHIP_STR VARCHAR(50), SHIP_KVA VARCHAR(50),
    ZPHONE VARCHAR(255), RECORD_DAT VARCHAR(6),
    JOB_PROXY VARCHAR(250), INAME1 VARCHAR(64), INAME2 VARCHAR(64), INAME3 VARCHAR(64),
    PHONE_INS VARCHAR(50), EMAIL_INS VARCHAR(50))
AS
declare variable rest varchar(8000);
declare variable p integer;
declare variable ceo varchar(64);
declare variable sname varchar(250);
declare variable d date;
begin
  rest = coalesce(str_id, '');
  if (coalesce(sep, '') = '') then sep = '~';
  while (rest <> '') do
  begin
    p = position(sep in rest);
    if (p = 0) then
    begin
      id = cast(trim(rest) as integer);
      rest = '';
    end
    else
    begin
      id = cast(trim(substring(rest from 1 for p - 1)) as integer);
      rest = substring(rest from p + char_length(sep));
    end
    if (exists(select 1 from bd_employes_insur e where e.id = :id
               and coalesce(cast(e.date_expiry as date), date '2050-01-01') > current_date)) then
    begin
      select e.surname, e.fstname, e.patname,
             lpad(extract(day from e.birthday), 2, '0') || lpad(extract(month from e.birthday), 2, '0') || extract(year from e.birthday),
             replace(replace(e.snils, '-', ''), ' ', ''), e.inn_employe, e.phone, e.sname
        from bd_employes_insur e where e.id = :id
        into :zname1, :zname2, :zname3, :zbirthday, :zsnils, :zinn, :zphone, :sname;
      select result from pr_word_of(:sname, 1) into :otname1;
      select result from pr_word_of(:sname, 2) into :otname2;
      select result from pr_word_of(:sname, 3) into :otname3;

      insur_name = null; ceo = null; job_proxy = null; phone_ins = null; email_ins = null;
      select first 1 i.name, i.ceo, i.role_ceo, i.phones, i.email
        from bd_employe_in_insured ei
        join bd_insureds_org i on i.id = ei.id_insureds_new
        where ei.id_employe_new = :id and ei.type_object = 1 and ei.type_object_ins = 5
          and coalesce(cast(ei.date_expiry as date), date '2050-01-01') > current_date
        order by coalesce(ei.ismain, 0) desc, ei.id
        into :insur_name, :ceo, :job_proxy, :phone_ins, :email_ins;
      select result from pr_word_of(:ceo, 1) into :iname1;
      select result from pr_word_of(:ceo, 2) into :iname2;
      select result from pr_word_of(:ceo, 3) into :iname3;

      psp_ser = null; psp_num = null; psp_dat = null; psp_whom = null;
      select first 1 replace(d.ser_doc, ' ', ''), d.num_doc, d.datedoc, d.dept
        from bd_doc_employes d join kl_view_doc_employe k on k.id = d.id_view_doc_employe
        where d.id_employes_new = :id and d.type_object in (1, 11) and k.code = '21'
          and coalesce(d.is_actual, 1) = 1 and coalesce(cast(d.date_expiry as date), date '2050-01-01') > current_date
        order by d.datedoc desc nulls last, d.id desc
        into :psp_ser, :psp_num, :d, :psp_whom;
      psp_dat = lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || extract(year from d);

      vudl_num = null; d = null;
      select first 1 d.num_doc, d.datedoc
        from bd_doc_employes d join kl_view_doc_employe k on k.id = d.id_view_doc_employe
        where d.id_employes_new = :id and d.type_object in (1, 11) and k.code = '14'
          and coalesce(d.is_actual, 1) = 1 and coalesce(cast(d.date_expiry as date), date '2050-01-01') > current_date
        order by d.id desc into :vudl_num, :d;
      vudl_dat = lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || lpad(mod(extract(year from d), 100), 2, '0');

      othdoc_ser = null; othdoc_num = null; d = null;
      select first 1 d.ser_doc, d.num_doc, d.datedoc
        from bd_doc_employes d join kl_view_doc_employe k on k.id = d.id_view_doc_employe
        where d.id_employes_new = :id and d.type_object in (1, 11) and k.code = '91'
          and coalesce(d.is_actual, 1) = 1 and coalesce(cast(d.date_expiry as date), date '2050-01-01') > current_date
        order by d.id desc into :othdoc_ser, :othdoc_num, :d;
      othdoc_dat = lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || lpad(mod(extract(year from d), 100), 2, '0');

      vidliv_ser = null; vidliv_num = null; d = null;
      select first 1 d.ser_doc, d.num_doc, d.datedoc
        from bd_doc_employes d join kl_view_doc_employe k on k.id = d.id_view_doc_employe
        where d.id_employes_new = :id and d.type_object in (1, 11) and k.code = '12'
          and coalesce(d.is_actual, 1) = 1 and coalesce(cast(d.date_expiry as date), date '2050-01-01') > current_date
        order by d.id desc into :vidliv_ser, :vidliv_num, :d;
      vidliv_dat = lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || extract(year from d);

      vremliv_ser = null; vremliv_num = null; d = null;
      select first 1 d.ser_doc, d.num_doc, d.datedoc
        from bd_doc_employes d join kl_view_doc_employe k on k.id = d.id_view_doc_employe
        where d.id_employes_new = :id and d.type_object in (1, 11) and k.code = '15'
          and coalesce(d.is_actual, 1) = 1 and coalesce(cast(d.date_expiry as date), date '2050-01-01') > current_date
        order by d.id desc into :vremliv_ser, :vremliv_num, :d;
      vremliv_dat = lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || extract(year from d);

      reg_ind = null; reg_reg = null; reg_rai = null; reg_nas = null; reg_ul = null;
      reg_dom = null; reg_korp = null; reg_str = null; reg_kva = null;
      select first 1 a.a_index, a.a_region, a.a_area, coalesce(a.a_city, a.a_settlement), a.a_street,
             a.a_home, a.a_korp, a.a_build, a.a_flat
        from bd_address a join kl_type_address k on k.id = a.id_type_address
        where a.id_employe_new = :id and a.type_object = 1 and k.code = 'REG' and a.isactual = 1
          and coalesce(cast(a.date_expiry as date), date '2050-01-01') > current_date
        order by a.id desc
        into :reg_ind, :reg_reg, :reg_rai, :reg_nas, :reg_ul, :reg_dom, :reg_korp, :reg_str, :reg_kva;

      liv_ind = null; liv_reg = null; liv_rai = null; liv_nas = null; liv_ul = null;
      liv_dom = null; liv_korp = null; liv_str = null; liv_kva = null;
      select first 1 a.a_index, a.a_region, a.a_area, coalesce(a.a_city, a.a_settlement), a.a_street,
             a.a_home, a.a_korp, a.a_build, a.a_flat
        from bd_address a join kl_type_address k on k.id = a.id_type_address
        where a.id_employe_new = :id and a.type_object = 1 and k.code = 'LIV' and a.isactual = 1
          and coalesce(cast(a.date_expiry as date), date '2050-01-01') > current_date
        order by a.id desc
        into :liv_ind, :liv_reg, :liv_rai, :liv_nas, :liv_ul, :liv_dom, :liv_korp, :liv_str, :liv_kva;

      ship_ind = null; ship_reg = null; ship_rai = null; ship_nas = null; ship_ul = null;
      ship_dom = null; ship_korp = null; ship_str = null; ship_kva = null;
      select first 1 a.a_index, a.a_region, a.a_area, coalesce(a.a_city, a.a_settlement), a.a_street,
             a.a_home, a.a_korp, a.a_build, a.a_flat
        from bd_address a join kl_type_address k on k.id = a.id_type_address
        where a.id_employe_new = :id and a.type_object = 1 and k.code = 'PST' and a.isactual = 1
          and coalesce(cast(a.date_expiry as date), date '2050-01-01') > current_date
        order by a.id desc
        into :ship_ind, :ship_reg, :ship_rai, :ship_nas, :ship_ul, :ship_dom, :ship_korp, :ship_str, :ship_kva;

      account_name = null; account_bic = null; account = null;
      select first 1 c.bank_name, c.account_bik, c.account from bd_account c
        where c.id_employes_new = :id and c.type_object = 1 and c.is_actual = 1
          and coalesce(cast(c.date_expiry as date), date '2050-01-01') > current_date
        order by c.id desc into :account_name, :account_bic, :account;

      pcard_num = null;
      select first 1 c.paycard_num from bd_paycard c
        where c.id_employes_new = :id and c.type_object = 1 and coalesce(c.is_actual, 1) = 1
          and coalesce(cast(c.date_expiry as date), date '2050-01-01') > current_date
        order by c.id desc into :pcard_num;

      other_name = null; other_bic = null; other_inn = null;
      select first 1 o.name, o.bic, o.inn from bd_other_org o
        where o.id_employes_new = :id and o.type_object = 1 and coalesce(o.is_actual, 1) = 1
          and coalesce(cast(o.date_expiry as date), date '2050-01-01') > current_date
        order by o.id desc into :other_name, :other_bic, :other_inn;

      record_dat = lpad(extract(day from current_date), 2, '0') || lpad(extract(month from current_date), 2, '0')
                   || lpad(mod(extract(year from current_date), 100), 2, '0');
      suspend;
    end
  end
end^

/* Field N (from 1) of a TEMP1 line: fields are each followed by "~"; within a field "\s" stands
   for "~", "\n" and "\r" for the line breaks and "\\" for a backslash, so that values holding
   any of them survive the line format. A missing field is null, an empty one ''. */
CREATE OR ALTER PROCEDURE PR_TEMP1_FIELD (LINE VARCHAR(4000), N INTEGER)
RETURNS (RESULT VARCHAR(4000)) AS
declare variable rest varchar(4000);
declare variable p integer;
declare variable i integer;
declare variable raw varchar(4000);
declare variable c char(1);
begin
  result = null;
  rest = coalesce(line, '');
  i = 1;
  raw = null;
  while (i <= n and rest <> '') do
  begin
    p = position('~' in rest);
    if (p = 0) then
      rest = '';
    else
    begin
      if (i = n) then raw = substring(rest from 1 for p - 1);
      rest = substring(rest from p + 1);
    end
    i = i + 1;
  end
  if (raw is null) then
  begin
    suspend;
    exit;
  end
  if (position('\' in raw) = 0) then
    result = raw;
  else
  begin
    result = '';
    i = 1;
    while (i <= char_length(raw)) do
    begin
      c = substring(raw from i for 1);
      if (c = '\' and i < char_length(raw)) then
      begin
        i = i + 1;
        c = substring(raw from i for 1);
        if (c = 's') then result = result || '~';
        else if (c = 'n') then result = result || ascii_char(10);
        else if (c = 'r') then result = result || ascii_char(13);
        else result = result || c;
      end
      else
        result = result || c;
      i = i + 1;
    end
  end
  suspend;
end^

/* Imports the person whose value lines are the TEMP1 rows FIRST_LINE to LAST_LINE (LINE_NO):
   the person is found by SNILS among the actual persons, or created; then the identity
   document, the registration address, the bank account, the Mir card and the employer with the
   place of work are created or updated. ID is the person; MSG not null refuses the import. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_ONE (FIRST_LINE BIGINT, LAST_LINE BIGINT)
RETURNS (ID INTEGER, MSG VARCHAR(500)) AS
declare variable line varchar(4000);
declare variable nm varchar(100);
declare variable v varchar(4000);
declare variable snils varchar(20);
declare variable inn varchar(12);
declare variable surname varchar(64);
declare variable fstname varchar(64);
declare variable patname varchar(64);
declare variable resident smallint;
declare variable birthday date;
declare variable sex smallint;
declare variable insur_yy integer;
declare variable insur_mm integer;
declare variable insur_date date;
declare variable id_type varchar(10);
declare variable id_no varchar(50);
declare variable id_dt date;
declare variable id_dept varchar(255);
declare variable addr varchar(500);
declare variable addr_kladr varchar(50);
declare variable a1 varchar(50);
declare variable a2 varchar(50);
declare variable a3 varchar(50);
declare variable a4 varchar(50);
declare variable a5 varchar(50);
declare variable post_index varchar(10);
declare variable house varchar(50);
declare variable building varchar(50);
declare variable flat varchar(50);
declare variable account_bic varchar(50);
declare variable account varchar(50);
declare variable account_name varchar(255);
declare variable paycard_num varchar(19);
declare variable employer varchar(255);
declare variable empl_flag smallint;
declare variable empl_ogrn varchar(15);
declare variable empl_reg_no varchar(10);
declare variable empl_parent_no varchar(5);
declare variable empl_kpp varchar(50);
declare variable empl_inn varchar(12);
declare variable approve1 varchar(64);
declare variable approve2 varchar(64);
declare variable approve1_role varchar(250);
declare variable digits varchar(50);
declare variable i integer;
declare variable c char(1);
declare variable id_kl integer;
declare variable id_row integer;
declare variable doc_ser varchar(20);
declare variable doc_num varchar(25);
declare variable id_org integer;
begin
  id = null;
  msg = null;
  for select t.text0 from temp1 t where t.line_no between :first_line and :last_line
      order by t.line_no into :line do
  begin
    select result from pr_temp1_field(:line, 1) into :nm;
    select nullif(trim(result), '') from pr_temp1_field(:line, 2) into :v;
    if (nm = 'SNILS') then snils = v;
    else if (nm = 'INN_PERSON') then inn = v;
    else if (nm = 'SURNAME') then surname = v;
    else if (nm = 'NAME') then fstname = v;
    else if (nm = 'PATRONIMIC') then patname = v;
    else if (nm = 'RESIDENT_FLAG') then resident = case when v in ('0', '1', '2') then cast(v as smallint) else null end;
    else if (nm = 'BIRTHDAY') then birthday = cast(v as date);
    else if (nm = 'GENDER') then
      sex = case when upper(v) in ('Ж', 'F', '1') then 1 when upper(v) in ('М', 'M', '0') then 0 else null end;
    else if (nm = 'INSUR_YY') then insur_yy = cast(v as integer);
    else if (nm = 'INSUR_MM') then insur_mm = cast(v as integer);
    else if (nm = 'INSUR_DATE') then insur_date = cast(v as date);
    else if (nm = 'ID_TYPE') then id_type = v;
    else if (nm = 'ID_NO') then id_no = v;
    else if (nm = 'ID_DT') then id_dt = cast(v as date);
    else if (nm = 'ID_DEPT') then id_dept = v;
    else if (nm = 'ADDR') then addr = v;
    else if (nm = 'ADDR_KLADR') then addr_kladr = v;
    else if (nm = 'ADDR_A1') then a1 = v;
    else if (nm = 'ADDR_A2') then a2 = v;
    else if (nm = 'ADDR_A3') then a3 = v;
    else if (nm = 'ADDR_A4') then a4 = v;
    else if (nm = 'ADDR_A5') then a5 = v;
    else if (nm = 'POST_INDEX') then post_index = v;
    else if (nm = 'ADDR_HOUSE') then house = v;
    else if (nm = 'ADDR_BUILDING') then building = v;
    else if (nm = 'ADDR_FLAT') then flat = v;
    else if (nm = 'ACCOUNT_BIC') then account_bic = v;
    else if (nm = 'ACCOUNT') then account = v;
    else if (nm = 'ACCOUNT_NAME') then account_name = v;
    else if (nm = 'PAYCARD_NUM') then paycard_num = v;
    else if (nm = 'EMPLOYER') then employer = v;
    else if (nm = 'EMPL_FLAG') then empl_flag = case when v in ('1', 'Y', 'Д', 'да', 'true') then 1 else 0 end;
    else if (nm = 'EMPL_OGRN') then empl_ogrn = v;
    else if (nm = 'EMPL_REG_NO') then empl_reg_no = v;
    else if (nm = 'EMPL_PARENT_NO') then empl_parent_no = v;
    else if (nm = 'EMPL_KPP') then empl_kpp = v;
    else if (nm = 'EMPL_INN') then empl_inn = v;
    else if (nm = 'APPROVE1') then approve1 = v;
    else if (nm = 'APPROVE2') then approve2 = v;
    else if (nm = 'APPROVE1_ROLE') then approve1_role = v;
  end

  if (surname is null or fstname is null or snils is null) then
  begin
    msg = 'не заполнены фамилия, имя или СНИЛС застрахованного лица'
          || coalesce(' (' || surname || ')', coalesce(' (СНИЛС ' || snils || ')', ''));
    suspend;
    exit;
  end

  /* The SNILS as the book keeps it: 11 digits with the two hyphens and the blank. */
  digits = '';
  i = 1;
  while (i <= char_length(snils)) do
  begin
    c = substring(snils from i for 1);
    if (c between '0' and '9') then digits = digits || c;
    i = i + 1;
  end
  if (char_length(digits) = 11) then
    snils = substring(digits from 1 for 3) || '-' || substring(digits from 4 for 3) || '-'
            || substring(digits from 7 for 3) || ' ' || substring(digits from 10 for 2);

  /* The expression of BD_EMPLOYES_INSUR_IDX1, so that the index finds the person. */
  select first 1 e.id from bd_employes_insur e
    where (case when e.date_expiry is null then e.snils else '#' || e.id end) = :snils into :id;
  if (id is null) then
    insert into bd_employes_insur (snils, inn_employe, surname, fstname, patname, birthday, sex,
                                   is_resident, insur_yy, insur_mm, insur_date_record, sname)
      values (:snils, :inn, :surname, :fstname, :patname, :birthday, :sex, coalesce(:resident, 1),
              coalesce(:insur_yy, 0), coalesce(:insur_mm, 0), coalesce(:insur_date, current_date),
              trim(:surname || ' ' || :fstname || ' ' || coalesce(:patname, '')))
      returning id into :id;
  else
    update bd_employes_insur e set
      e.surname = :surname, e.fstname = :fstname, e.patname = coalesce(:patname, e.patname),
      e.inn_employe = coalesce(:inn, e.inn_employe), e.birthday = coalesce(:birthday, e.birthday),
      e.sex = coalesce(:sex, e.sex), e.is_resident = coalesce(:resident, e.is_resident),
      e.insur_yy = coalesce(:insur_yy, e.insur_yy), e.insur_mm = coalesce(:insur_mm, e.insur_mm),
      e.insur_date_record = coalesce(:insur_date, e.insur_date_record)
    where e.id = :id;

  /* Identity document: series and number split as the documents page keeps them. */
  if (id_no is not null) then
  begin
    id_kl = null;
    select first 1 k.id from kl_view_doc_employe k where k.code = coalesce(:id_type, '21') into :id_kl;
    doc_ser = null;
    if (coalesce(id_type, '21') = '21' and char_length(replace(id_no, ' ', '')) = 10) then
    begin
      v = replace(id_no, ' ', '');
      doc_ser = substring(v from 1 for 2) || ' ' || substring(v from 3 for 2);
      doc_num = substring(v from 5 for 6);
    end
    else
    begin
      v = trim(id_no);
      i = char_length(v);
      while (i > 0 and substring(v from i for 1) <> ' ') do i = i - 1;
      if (i > 0) then
      begin
        doc_ser = trim(substring(v from 1 for i - 1));
        doc_num = substring(v from i + 1);
      end
      else
        doc_num = v;
    end
    id_row = null;
    select first 1 d.id from bd_doc_employes d
      where d.id_employes_new = :id and d.type_object = 1 and d.id_view_doc_employe is not distinct from :id_kl
        and d.num_doc = :doc_num and d.ser_doc is not distinct from :doc_ser and d.date_expiry is null
      into :id_row;
    if (id_row is null) then
      insert into bd_doc_employes (id_employes_new, id_view_doc_employe, num, ser_doc, num_doc,
                                   datedoc, dept, is_actual, type_object)
        values (:id, :id_kl, coalesce(:doc_ser, '') || ' ' || :doc_num, :doc_ser, :doc_num,
                :id_dt, :id_dept, 1, 1)
        returning id into :id_row;
    else
      update bd_doc_employes d set d.datedoc = coalesce(:id_dt, d.datedoc),
        d.dept = coalesce(:id_dept, d.dept), d.is_actual = 1 where d.id = :id_row;
    update bd_employes_insur e set e.id_doc_employes = :id_row where e.id = :id;
  end

  /* Registration address. */
  if (addr is not null or addr_kladr is not null or a1 is not null or a2 is not null or a3 is not null
      or a4 is not null or a5 is not null or house is not null or post_index is not null) then
  begin
    id_kl = null;
    select first 1 k.id from kl_type_address k where k.code = 'REG' into :id_kl;
    if (coalesce(post_index, '') in ('', '000000')) then
    begin
      post_index = '000000';
      addr = '000000';
    end
    id_row = null;
    select first 1 a.id from bd_address a
      where a.id_employe_new = :id and a.type_object = 1 and a.id_type_address = :id_kl
        and a.isactual = 1 and a.date_expiry is null into :id_row;
    if (id_row is null) then
      insert into bd_address (id_type_address, address, addres_code_kladr, a_index, a_region, a_area,
                              a_city, a_settlement, a_street, a_home, a_korp, a_flat, isactual,
                              iskladr, type_object, id_employe_new)
        values (:id_kl, :addr, :addr_kladr, :post_index, :a1, :a2, :a3, :a4, :a5, :house, :building,
                :flat, 1, case when :addr_kladr is null then 0 else 1 end, 1, :id)
        returning id into :id_row;
    else
      update bd_address a set a.address = :addr, a.addres_code_kladr = :addr_kladr, a.a_index = :post_index,
        a.a_region = :a1, a.a_area = :a2, a.a_city = :a3, a.a_settlement = :a4, a.a_street = :a5,
        a.a_home = :house, a.a_korp = :building, a.a_flat = :flat,
        a.iskladr = case when :addr_kladr is null then 0 else 1 end
      where a.id = :id_row;
    update bd_employes_insur e set e.id_address_main = :id_row where e.id = :id;
  end

  /* Bank account and Mir card. */
  if (account is not null and account_bic is not null) then
    if (not exists(select 1 from bd_account c where c.id_employes_new = :id and c.type_object = 1
                   and c.account = :account and c.account_bik = :account_bic and c.date_expiry is null)) then
      insert into bd_account (bank_name, account, account_bik, is_actual, id_employes_new, type_object)
        values (coalesce(:account_name, ''), :account, :account_bic, 1, :id, 1);
  if (paycard_num is not null) then
    if (not exists(select 1 from bd_paycard c where c.id_employes_new = :id and c.type_object = 1
                   and c.paycard_num = :paycard_num and c.date_expiry is null)) then
      insert into bd_paycard (paycard_num, is_actual, id_employes_new, type_object)
        values (:paycard_num, 1, :id, 1);

  /* Employer, found by registration number, else by INN and KPP, else created; and the place
     of work. */
  if (employer is not null or empl_reg_no is not null or empl_inn is not null) then
  begin
    id_org = null;
    if (empl_reg_no is not null) then
      select first 1 i.id from bd_insureds_org i where i.reg_num = :empl_reg_no and i.date_expiry is null
        order by i.id into :id_org;
    if (id_org is null and empl_inn is not null) then
      select first 1 i.id from bd_insureds_org i
        where i.inn = :empl_inn and i.kpp is not distinct from :empl_kpp and i.date_expiry is null
        order by i.id into :id_org;
    if (id_org is null) then
      insert into bd_insureds_org (name, reg_num, kps_num, inn, kpp, ogrn, ceo, cfo, role_ceo)
        values (coalesce(:employer, :empl_reg_no, :empl_inn), :empl_reg_no, :empl_parent_no, :empl_inn,
                :empl_kpp, :empl_ogrn, :approve1, :approve2, :approve1_role)
        returning id into :id_org;
    if (not exists(select 1 from bd_employe_in_insured ei
                   where ei.id_employe_new = :id and ei.id_insureds_new = :id_org
                     and ei.type_object = 1 and ei.type_object_ins = 5 and ei.date_expiry is null)) then
      insert into bd_employe_in_insured (id_insureds_new, id_employe_new, type_object, type_object_ins, ismain)
        values (:id_org, :id, 1, 5, coalesce(:empl_flag, 0));
  end
  suspend;
end^

/* Imports the persons whose lines the import wrote into TEMP1: the first line (by LINE_NO) is
   the header "root~author~software~version~Z~", every other one a value line "ELEMENT~value~
   ...~Z~". A person ends where an element it already has comes again. RESULT is the number of
   persons imported (1 or more), or 0 with MSG saying why nothing should be kept; the caller
   rolls back what a refused import wrote. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_FROM_TEMP1
RETURNS (RESULT INTEGER, MSG VARCHAR(1000)) AS
declare variable line varchar(4000);
declare variable line_no bigint;
declare variable first_line bigint;
declare variable last_line bigint;
declare variable header_no bigint;
declare variable nm varchar(100);
declare variable seen varchar(4000);
declare variable id integer;
declare variable person_msg varchar(500);
begin
  result = 0;
  msg = null;
  select first 1 t.text0, t.line_no from temp1 t order by t.line_no into :line, :header_no;
  if (header_no is null) then
  begin
    msg = 'файл не содержит данных';
    suspend;
    exit;
  end
  select result from pr_temp1_field(:line, 5) into :nm;
  if (nm is distinct from 'Z') then
  begin
    msg = 'у корневого элемента файла нет атрибутов author, software и version_software';
    suspend;
    exit;
  end
  first_line = null;
  seen = ';';
  for select t.text0, t.line_no from temp1 t where t.line_no > :header_no order by t.line_no
      into :line, :line_no do
  begin
    select result from pr_temp1_field(:line, 1) into :nm;
    if (first_line is not null and position(';' || nm || ';' in seen) > 0) then
    begin
      select id, msg from pr_import_empl_one(:first_line, :last_line) into :id, :person_msg;
      if (person_msg is not null) then
      begin
        result = 0;
        msg = person_msg;
        suspend;
        exit;
      end
      result = result + 1;
      first_line = null;
      seen = ';';
    end
    if (first_line is null) then first_line = line_no;
    last_line = line_no;
    if (char_length(seen) < 3900) then seen = seen || nm || ';';
  end
  if (first_line is not null) then
  begin
    select id, msg from pr_import_empl_one(:first_line, :last_line) into :id, :person_msg;
    if (person_msg is not null) then
    begin
      result = 0;
      msg = person_msg;
      suspend;
      exit;
    end
    result = result + 1;
  end
  if (result = 0) then msg = 'файл не содержит застрахованных лиц';
  suspend;
end^

CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 133;   suspend; end^

SET TERM ; ^
