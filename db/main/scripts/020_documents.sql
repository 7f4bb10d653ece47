/* The documents' first tables and the core's procedures over them: quarterly reports (BD_F4),
   form 4a reports (BD_F4A), benefit cases (BD_HL), the register numbers of the day, the benefit
   and sick-leave classifiers, the control digits of identifiers and the classifier lookup. The
   report and benefit subsystems add their own columns to the three document tables. */

CREATE GENERATOR GEN_BD_F4_ID;
CREATE GENERATOR GEN_BD_F4A_ID;
CREATE GENERATOR GEN_BD_HL_ID;
CREATE GENERATOR GEN_BD_BATCH_NO_EVERYDAY_ID;

/* Kinds of benefit; rows with IS_KRV 0 are the benefits of the case register. */
CREATE TABLE KL_VIEW_AID (
    ID     INTEGER NOT NULL,
    CODE   VARCHAR(20) NOT NULL,
    NAME   VARCHAR(255),
    IS_KRV SMALLINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_KL_VIEW_AID PRIMARY KEY (ID)
);


/* Classifiers of the sick-leave certificates, filled by their subsystem: id, code, name. */
CREATE TABLE KL_STATUS (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_STATUS PRIMARY KEY (ID));
CREATE TABLE KL_STATUS_DISABILITY (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_STATUS_DISABILITY PRIMARY KEY (ID));
CREATE TABLE KL_CAUSE_DISABILITY (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_CAUSE_DISABILITY PRIMARY KEY (ID));
CREATE TABLE KL_ADD_CAUSE_DISABILITY (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_ADD_CAUSE_DISABILITY PRIMARY KEY (ID));
CREATE TABLE KL_VIOLATION_TREATMENT (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_VIOLATION_TREATMENT PRIMARY KEY (ID));
CREATE TABLE KL_CONDITION_CALCULUS (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_CONDITION_CALCULUS PRIMARY KEY (ID));
CREATE TABLE KL_CODETITLE_DOCTOR (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_CODETITLE_DOCTOR PRIMARY KEY (ID));
CREATE TABLE KL_REFERENCE_VIEW (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_REFERENCE_VIEW PRIMARY KEY (ID));
CREATE TABLE KL_TREATMENT_TYPE (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_TREATMENT_TYPE PRIMARY KEY (ID));

/* Quarterly reports: one per insurer and period. */
CREATE TABLE BD_F4 (
    ID          INTEGER NOT NULL,
    ID_PERIOD   INTEGER NOT NULL,
    ID_INSURED  INTEGER NOT NULL,
    TYPE_F4     SMALLINT,
    S2R26 D_MONEY, S2R27 D_MONEY, S2R29 D_MONEY, S2R30 D_MONEY,
    T1P16 D_MONEY, T1P161 D_MONEY,
    T1P16SUM1 D_MONEY, T1P16SUM2 D_MONEY, T1P16SUM3 D_MONEY,
    T1P16NOM1 VARCHAR(30), T1P16NOM2 VARCHAR(30), T1P16NOM3 VARCHAR(30),
    T1P16DAT1 D_DATE, T1P16DAT2 D_DATE, T1P16DAT3 D_DATE,
    T7R27C1 D_MONEY, T7R29C1 D_MONEY, T7R30C1 D_MONEY, T7R31C1 D_MONEY,
    T7P12C3 D_MONEY, T7P12C1 D_MONEY,
    T7P12SUM1 D_MONEY, T7P12SUM2 D_MONEY, T7P12SUM3 D_MONEY,
    T7P12NUM1 VARCHAR(30), T7P12NUM2 VARCHAR(30), T7P12NUM3 VARCHAR(30),
    T7P12DAT1 D_DATE, T7P12DAT2 D_DATE, T7P12DAT3 D_DATE,
    CONSTRAINT PK_BD_F4 PRIMARY KEY (ID),
    CONSTRAINT FK_BD_F4_PERIOD FOREIGN KEY (ID_PERIOD) REFERENCES BD_PERIOD (ID)
);

/* A second report of an insurer for the same period is refused; the error translation and the
   new-record wizard name this index. */
CREATE UNIQUE INDEX BD_F4_IDX2 ON BD_F4 (ID_PERIOD, ID_INSURED);

/* Form 4a reports of voluntarily insured persons: one per person, insurer and year. */
CREATE TABLE BD_F4A (
    ID          INTEGER NOT NULL,
    ID_EMPLOYE  INTEGER NOT NULL,
    ID_INSURED  INTEGER NOT NULL,
    YEAR_NUM    INTEGER NOT NULL,
    CONSTRAINT PK_BD_F4A PRIMARY KEY (ID)
);

CREATE UNIQUE INDEX BD_F4A_IDX1 ON BD_F4A (ID_EMPLOYE, ID_INSURED, YEAR_NUM);

/* Benefit cases (sick-leave certificates on paper or electronic). ID_INSURED holds the
   place-of-work record through which the employee works for the insurer. */
CREATE TABLE BD_HL (
    ID                INTEGER NOT NULL,
    ID_EMPLOYE        INTEGER NOT NULL,
    ID_MED_ORG        INTEGER,
    ID_INSURED        INTEGER NOT NULL,
    ID_VIEW_AID       INTEGER NOT NULL,
    LN_TYPE           SMALLINT DEFAULT 0 NOT NULL,
    ISFIRST           SMALLINT DEFAULT 1,
    ID_HL_PARENT      INTEGER,
    BDATE_LIBERATION1 D_DATE,
    KPS_NUM           VARCHAR(20),
    BATCH_NO          VARCHAR(30),
    CONSTRAINT PK_BD_HL PRIMARY KEY (ID),
    CONSTRAINT FK_BD_HL_VIEW_AID FOREIGN KEY (ID_VIEW_AID) REFERENCES KL_VIEW_AID (ID)
);

/* The register numbers of the day handed out per insurer's registration number. */
CREATE TABLE BD_BATCH_NO_EVERYDAY (
    ID          INTEGER NOT NULL,
    REG_NUM     VARCHAR(20) NOT NULL,
    NUMBER_INT  INTEGER NOT NULL,
    DATE_NUMBER TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    CONSTRAINT PK_BD_BATCH_NO_EVERYDAY PRIMARY KEY (ID)
);

CREATE INDEX BD_BATCH_NO_EVERYDAY_IDX1 ON BD_BATCH_NO_EVERYDAY (REG_NUM, DATE_NUMBER);

SET TERM ^ ;

CREATE TRIGGER BD_F4_BI FOR BD_F4 ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_F4_ID, 1);
end^

CREATE TRIGGER BD_F4A_BI FOR BD_F4A ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_F4A_ID, 1);
end^

CREATE TRIGGER BD_HL_BI FOR BD_HL ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_HL_ID, 1);
end^

CREATE TRIGGER BD_BATCH_NO_EVERYDAY_BI FOR BD_BATCH_NO_EVERYDAY ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_BATCH_NO_EVERYDAY_ID, 1);
end^

/* Creates a quarterly report of the insurer for the period and returns its id. */
CREATE PROCEDURE PR_INSERT_F4 (ID_PERIOD INTEGER, ID_INSURED INTEGER, TYPE_F4 SMALLINT)
RETURNS (RESULT INTEGER) AS
begin
  result = gen_id(GEN_BD_F4_ID, 1);
  insert into bd_f4 (id, id_period, id_insured, type_f4)
    values (:result, :id_period, :id_insured, :type_f4);
  suspend;
end^

/* Creates a form 4a report of a voluntarily insured person for the year and returns its id. The
   last two arguments are reserved for the report's later columns and are not used yet. */
CREATE PROCEDURE PR_INSERT_F4A (ID_EMPLOYE INTEGER, ID_INSURED INTEGER, YEAR_NUM INTEGER,
    PARAM4 INTEGER, PARAM5 INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = gen_id(GEN_BD_F4A_ID, 1);
  insert into bd_f4a (id, id_employe, id_insured, year_num)
    values (:result, :id_employe, :id_insured, :year_num);
  suspend;
end^

/* Creates a benefit case (LN_TYPE 0 paper, 1 electronic) and returns its id. */
CREATE PROCEDURE PR_INSERT_HL (ID_EMPLOYE INTEGER, ID_MED_ORG INTEGER, ID_INSURED INTEGER,
    ID_VIEW_AID INTEGER, LN_TYPE SMALLINT)
RETURNS (RESULT INTEGER) AS
begin
  result = gen_id(GEN_BD_HL_ID, 1);
  insert into bd_hl (id, id_employe, id_med_org, id_insured, id_view_aid, ln_type)
    values (:result, :id_employe, :id_med_org, :id_insured, :id_view_aid, coalesce(:ln_type, 0));
  suspend;
end^

/* The number of the day as the register's batch number shows it: the date (YYYYMMDD) followed
   by the number in 2 digits (limit 99) or 4 digits (limit 9999). A number beyond the limit is
   written as zeros. */
CREATE PROCEDURE PR_FORMAT_BATCH_NO (NUM INTEGER, LIMIT_NUM INTEGER)
RETURNS (DATE_NUMBER VARCHAR(30)) AS
declare variable width integer;
declare variable t varchar(10);
begin
  width = iif(limit_num > 99, 4, 2);
  if (num > limit_num) then num = 0;
  t = lpad(cast(num as varchar(10)), width, '0');
  date_number = lpad(cast(extract(year from current_date) as varchar(4)), 4, '0')
             || lpad(cast(extract(month from current_date) as varchar(2)), 2, '0')
             || lpad(cast(extract(day from current_date) as varchar(2)), 2, '0') || t;
  suspend;
end^

/* Hands out the next register number of the day for the registration number: one above the
   largest handed out today for it (1 for the first), recorded, and returned as the batch number. */
CREATE PROCEDURE GET_NUMBER_BATCH_NO (REG_NUM VARCHAR(20), LIMIT_NUM INTEGER)
RETURNS (DATE_NUMBER VARCHAR(30)) AS
declare variable num integer;
begin
  select coalesce(max(b.number_int), 0) + 1 from bd_batch_no_everyday b
   where b.reg_num = :reg_num and cast(b.date_number as date) = current_date
    into :num;
  insert into bd_batch_no_everyday (reg_num, number_int) values (:reg_num, :num);
  select date_number from pr_format_batch_no(:num, :limit_num) into :date_number;
  suspend;
end^

/* Makes NOMER + 1 the next register number of the day for the registration number: NOMER is
   recorded as handed out when it is above what was handed out today, otherwise nothing changes
   and the default next number stays. Returns the batch number the next register will carry. */
CREATE PROCEDURE GET_NUMBER_BATCH_NOMER (NOMER VARCHAR(10), REG_NUM VARCHAR(20), LIMIT_NUM INTEGER)
RETURNS (DATE_NUMBER VARCHAR(30)) AS
declare variable num integer;
declare variable given integer;
begin
  given = cast(trim(nomer) as integer);
  select coalesce(max(b.number_int), 0) from bd_batch_no_everyday b
   where b.reg_num = :reg_num and cast(b.date_number as date) = current_date
    into :num;
  if (given > num) then
  begin
    insert into bd_batch_no_everyday (reg_num, number_int) values (:reg_num, :given);
    num = given;
  end
  select date_number from pr_format_batch_no(:num + 1, :limit_num) into :date_number;
  suspend;
end^

/* Marks the case with the register batch it was written into; RESULT is the rows changed. */
CREATE PROCEDURE SET_BATCHNO_TO_HL (ID_HL INTEGER, BATCHNO VARCHAR(30))
RETURNS (RESULT INTEGER) AS
begin
  update bd_hl set batch_no = :batchno where id = :id_hl;
  result = row_count;
  suspend;
end^

/* The id of the row with that code in one of the classifier tables named here; null when the
   table is not one of them or has no such row. Only a name from the list reaches the statement. */
CREATE PROCEDURE GET_IDKL (TABLE_NAME VARCHAR(63), CODE VARCHAR(50))
RETURNS (RESULT INTEGER) AS
declare variable t varchar(63);
begin
  result = null;
  t = upper(trim(table_name));
  if (t in ('KL_VIEW_AID', 'KL_STATUS', 'KL_STATUS_DISABILITY', 'KL_CAUSE_DISABILITY',
            'KL_ADD_CAUSE_DISABILITY', 'KL_VIOLATION_TREATMENT', 'KL_CONDITION_CALCULUS',
            'KL_CODETITLE_DOCTOR', 'KL_REFERENCE_VIEW', 'KL_TREATMENT_TYPE', 'KL_TYPE_INSURED',
            'KL_VIEW_DOC_EMPLOYE', 'KL_TYPE_OBJECT')) then
    execute statement ('select first 1 id from ' || t || ' where code = ?') (code) into :result;
  suspend;
end^

/* The sum of the digits of VAL weighted by WEIGHTS, a text of two-digit weights, one a digit. */
CREATE PROCEDURE PR_WEIGHTED_SUM (VAL VARCHAR(50), WEIGHTS VARCHAR(100))
RETURNS (S INTEGER) AS
declare variable i integer;
begin
  s = 0;
  i = 1;
  while (i <= char_length(weights) / 2) do
  begin
    s = s + cast(substring(val from i for 1) as integer)
          * cast(substring(weights from 2 * i - 1 for 2) as integer);
    i = i + 1;
  end
  suspend;
end^

/* Checks the control digits of an identifier. FIELD_CODE: INN (10 or 12 digits), OGRN (13, or 15
   for an individual entrepreneur), OKPO (8 or 10), SNILS (11 digits, dashes and blanks allowed),
   RSBIK and KSBIK (a 20-digit settlement or correspondent account with the 9-digit bank code in
   EXTRA), HL (a 12-digit certificate number). RESULT is 1 when the value passes, 0 when it does
   not (MSG says why); an empty value and an unknown code pass. MODE is reserved. */
CREATE PROCEDURE PR_CHECK_CONTROL_DIGITAL (VAL VARCHAR(50), FIELD_CODE VARCHAR(10), MODE INTEGER,
    EXTRA VARCHAR(50))
RETURNS (RESULT INTEGER, MSG VARCHAR(255)) AS
declare variable v varchar(50);
declare variable k varchar(60);
declare variable n integer;
declare variable s integer;
declare variable s2 integer;
declare variable c integer;
declare variable i integer;
begin
  result = 1;
  msg = '';
  v = trim(coalesce(val, ''));
  if (field_code = 'SNILS') then
    v = replace(replace(v, '-', ''), ' ', '');
  n = char_length(v);
  if (n = 0) then
  begin
    suspend;
    exit;
  end
  if (not (v similar to '[0-9]+')) then
  begin
    result = 0;
    msg = 'Значение содержит символы кроме цифр';
    suspend;
    exit;
  end
  if (field_code = 'INN') then
  begin
    if (n = 10) then
    begin
      select s from pr_weighted_sum(:v, '020410030509040608') into :s;
      result = iif(mod(mod(s, 11), 10) = cast(substring(v from 10 for 1) as integer), 1, 0);
    end
    else if (n = 12) then
    begin
      select s from pr_weighted_sum(:v, '07020410030509040608') into :s;
      select s from pr_weighted_sum(:v, '0307020410030509040608') into :s2;
      result = iif(mod(mod(s, 11), 10) = cast(substring(v from 11 for 1) as integer)
               and mod(mod(s2, 11), 10) = cast(substring(v from 12 for 1) as integer), 1, 0);
    end
    else
      result = 0;
  end
  else if (field_code = 'OGRN') then
  begin
    if (n = 13) then
      result = iif(mod(mod(cast(substring(v from 1 for 12) as bigint), 11), 10)
                   = cast(substring(v from 13 for 1) as integer), 1, 0);
    else if (n = 15) then
      result = iif(mod(mod(cast(substring(v from 1 for 14) as bigint), 13), 10)
                   = cast(substring(v from 15 for 1) as integer), 1, 0);
    else
      result = 0;
  end
  else if (field_code = 'OKPO') then
  begin
    if (n = 8 or n = 10) then
    begin
      select s from pr_weighted_sum(:v, substring('010203040506070809' from 1 for 2 * (:n - 1))) into :s;
      c = mod(s, 11);
      if (c = 10) then
      begin
        select s from pr_weighted_sum(:v, substring('030405060708091001' from 1 for 2 * (:n - 1))) into :s;
        c = mod(mod(s, 11), 10);
      end
      result = iif(c = cast(substring(v from n for 1) as integer), 1, 0);
    end
    else
      result = 0;
  end
  else if (field_code = 'SNILS') then
  begin
    if (n <> 11) then
      result = 0;
    /* Numbers up to 001-001-998 were issued before the control number was introduced. */
    else if (cast(substring(v from 1 for 9) as integer) > 1001998) then
    begin
      select s from pr_weighted_sum(:v, '090807060504030201') into :s;
      c = iif(s < 100, s, iif(s < 102, 0, mod(s, 101)));
      if (c = 100) then c = 0;
      result = iif(c = cast(substring(v from 10 for 2) as integer), 1, 0);
    end
  end
  else if (field_code = 'RSBIK' or field_code = 'KSBIK') then
  begin
    k = trim(coalesce(extra, ''));
    if (n <> 20 or char_length(k) <> 9 or not (k similar to '[0-9]+')) then
      result = 0;
    else
    begin
      /* The account is checked together with the bank code: the last three digits of the code for
         a settlement account, "0" and its fifth and sixth digits for a correspondent account. */
      if (field_code = 'RSBIK') then
        k = substring(k from 7 for 3) || v;
      else
        k = '0' || substring(k from 5 for 2) || v;
      s = 0;
      i = 1;
      while (i <= 23) do
      begin
        s = s + mod(cast(substring(k from i for 1) as integer)
                    * decode(mod(i, 3), 1, 7, 2, 1, 0, 3), 10);
        i = i + 1;
      end
      result = iif(mod(s, 10) = 0, 1, 0);
    end
  end
  else if (field_code = 'HL') then
    result = iif(n = 12, 1, 0);
  if (result = 0 and msg = '') then
    msg = 'Неправильное контрольное значение';
  suspend;
end^

SET TERM ; ^

/* The kinds of benefit of the case register. */
INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (1, '1', 'Пособие по временной нетрудоспособности', 0);
INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (2, '2', 'Пособие по беременности и родам', 0);
INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (3, '3', 'Единовременное пособие женщинам, вставшим на учет в ранние сроки беременности', 0);
INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (4, '4', 'Единовременное пособие при рождении ребенка', 0);
INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (5, '5', 'Ежемесячное пособие по уходу за ребенком', 0);
INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (6, '6', 'Пособие по временной нетрудоспособности в связи с несчастным случаем на производстве', 0);
