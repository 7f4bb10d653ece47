/* Schema version 134. The quarterly report: the report row with every column the report's data
   sets write and read, its detail tables (disabled employees, foreign workers, patents, payment
   orders, classification units, contracts), each of them removed with its report, and the
   procedures that create a report and compute its previous-period values, its payment-order slots
   and its classification-unit figures. The line totals and payment slots that older databases
   stored in the report row are computed by the program and are no longer columns. */
SET NAMES UTF8;

/* The insurer link becomes ID_INSUREDS_NEW: the creating procedure and the duplicate index
   that name the old column go first and come back below over the new name. */
DROP PROCEDURE PR_INSERT_F4;
DROP INDEX BD_F4_IDX2;
DROP TRIGGER BD_F4_BI;
ALTER TABLE BD_F4 ALTER COLUMN ID_INSURED TO ID_INSUREDS_NEW;

/* A second report of an insurer for the same period is refused; the error translation and the
   new-record wizard name this index. */
CREATE UNIQUE INDEX BD_F4_IDX2 ON BD_F4 (ID_PERIOD, ID_INSUREDS_NEW);

/* Line totals and payment-order slots are calculated from the stored cells and the payment
   orders each time the report is read. */
ALTER TABLE BD_F4
    DROP T1P16, DROP T1P161,
    DROP T1P16SUM1, DROP T1P16SUM2, DROP T1P16SUM3,
    DROP T1P16NOM1, DROP T1P16NOM2, DROP T1P16NOM3,
    DROP T1P16DAT1, DROP T1P16DAT2, DROP T1P16DAT3,
    DROP T7P12C3, DROP T7P12C1,
    DROP T7P12SUM1, DROP T7P12SUM2, DROP T7P12SUM3,
    DROP T7P12NUM1, DROP T7P12NUM2, DROP T7P12NUM3,
    DROP T7P12DAT1, DROP T7P12DAT2, DROP T7P12DAT3;

/* The columns of the report that the program reads but never writes: the older insurer link, the
   reporting year and quarter kept from the period by the trigger below, the date from which the
   report is hidden from the register, and who made and last changed it. */
ALTER TABLE BD_F4
    ADD ID_INSUREDS INTEGER,
    ADD RYEAR INTEGER,
    ADD RQUART INTEGER,
    ADD DATE_EXPIRY D_DATE,
    ADD CREATE_USER VARCHAR(50),
    ADD CREATE_DATE D_TIMESTAMP,
    ADD MODIFY_USER VARCHAR(50),
    ADD MODIFY_DATE D_TIMESTAMP;

/* The cells of the report that its row writes, named after the form's tables, rows and columns;
   the defaults are the values of a new report. */
ALTER TABLE BD_F4
    ADD CRE_DATE D_DATE,
    ADD ID_CODE_KRV INTEGER,
    ADD NUMCORR SMALLINT,
    ADD NUMDOT SMALLINT,
    ADD TAXTYPE VARCHAR(3),
    ADD TAXTYPE2 VARCHAR(2),
    ADD TAXTYPE3 VARCHAR(2),
    ADD AUTHOR VARCHAR(64),
    ADD PHONE VARCHAR(50),
    ADD WRO VARCHAR(50),
    ADD LIKV INTEGER DEFAULT 0,
    ADD UPOLN INTEGER DEFAULT 1,
    ADD UPOLNDOC VARCHAR(64),
    ADD IS_INV INTEGER DEFAULT 0,
    ADD IS_BUDJET INTEGER DEFAULT 0,
    ADD BO_IF VARCHAR(1),
    ADD OKVED1 VARCHAR(8),
    ADD VOKVED1 VARCHAR(8),
    ADD OKVED7 VARCHAR(8),
    ADD VREG_NUM VARCHAR(10),
    ADD VKPS_NUM VARCHAR(5),
    ADD VDOP_NUM VARCHAR(10),
    ADD VINN VARCHAR(12),
    ADD VKPP VARCHAR(50),
    ADD VOGRN VARCHAR(15),
    ADD VOKOPF VARCHAR(50),
    ADD VOKATO VARCHAR(11),
    ADD VOKPO VARCHAR(10),
    ADD VOKFS VARCHAR(50),
    ADD VOKVED VARCHAR(8),
    ADD VNAME VARCHAR(255),
    ADD VCEO VARCHAR(64),
    ADD VCFO VARCHAR(64),
    ADD VCADDR VARCHAR(128),
    ADD VEMAIL VARCHAR(50),
    ADD T1R1C2 INTEGER,
    ADD T1R2C2 INTEGER,
    ADD T1R4C2 INTEGER,
    ADD T1R6C2 INTEGER,
    ADD T1R3C2 D_MONEY,
    ADD T1R5C2 D_MONEY,
    ADD S2R1 D_MONEY,
    ADD S2R3 D_MONEY,
    ADD CH1 D_MONEY,
    ADD CH2 D_MONEY,
    ADD CH3 D_MONEY,
    ADD N0 D_MONEY,
    ADD N1 D_MONEY,
    ADD N2 D_MONEY,
    ADD N3 D_MONEY,
    ADD S2R2 D_MONEY,
    ADD NRE0 D_MONEY,
    ADD NRE1 D_MONEY,
    ADD NRE2 D_MONEY,
    ADD S2R13 D_MONEY,
    ADD S2F0 D_MONEY,
    ADD S2F1 D_MONEY,
    ADD S2F2 D_MONEY,
    ADD S2R16 D_MONEY,
    ADD S2N D_MONEY,
    ADD KRVDEBT D_MONEY,
    ADD S2R18 D_MONEY,
    ADD S2R19 D_MONEY,
    ADD S2R20 D_MONEY,
    ADD S2R21 D_MONEY,
    ADD RE1 D_MONEY,
    ADD RE2 D_MONEY,
    ADD RE3 D_MONEY,
    ADD S2R32 D_MONEY,
    ADD INSDEBT D_MONEY,
    ADD INSDELDEBT D_MONEY,
    ADD S3QCASE INTEGER,
    ADD S3R1C1 INTEGER,
    ADD S3R1C2 D_MONEY,
    ADD S3R1C3 D_MONEY,
    ADD S3QCASE2 INTEGER,
    ADD S3R2C1 INTEGER,
    ADD S3R2C2 D_MONEY,
    ADD S3R2C3 D_MONEY,
    ADD S3R4C1 INTEGER,
    ADD S3R4C2 D_MONEY,
    ADD S3R4C3 D_MONEY,
    ADD S3QCASE3 INTEGER,
    ADD S3R41C1 INTEGER,
    ADD S3R41C2 D_MONEY,
    ADD S3R41C3 D_MONEY,
    ADD S3R5C1 INTEGER,
    ADD S3R5C2 D_MONEY,
    ADD S3R6C1 INTEGER,
    ADD S3R6C2 D_MONEY,
    ADD S3RCP7 INTEGER,
    ADD S3RCP71 INTEGER,
    ADD S3R71C1 INTEGER,
    ADD S3R71C2 D_MONEY,
    ADD S3R71C3 D_MONEY,
    ADD S3RCP72 INTEGER,
    ADD S3R72C1 INTEGER,
    ADD S3R72C2 D_MONEY,
    ADD S3R72C3 D_MONEY,
    ADD S3R3C1 INTEGER,
    ADD S3R3C2 D_MONEY,
    ADD S3R3C3 D_MONEY,
    ADD S3R8C1 INTEGER,
    ADD S3R8C2 D_MONEY,
    ADD S3R8C3 D_MONEY,
    ADD S3R7C1 INTEGER,
    ADD S3R7C2 D_MONEY,
    ADD S3R7C3 D_MONEY,
    ADD S3QCASE4 INTEGER DEFAULT 0,
    ADD S3QCASE5 INTEGER DEFAULT 0,
    ADD S3QCASE6 INTEGER DEFAULT 0,
    ADD S3R9C1 INTEGER DEFAULT 0,
    ADD S3R9C2 D_MONEY DEFAULT 0,
    ADD S3R10C1 INTEGER DEFAULT 0,
    ADD S3R10C2 D_MONEY DEFAULT 0,
    ADD S3R11C2 D_MONEY DEFAULT 0,
    ADD S3R11C3 D_MONEY DEFAULT 0,
    ADD S3R12C2 D_MONEY DEFAULT 0,
    ADD S3R12C3 D_MONEY DEFAULT 0,
    ADD S1 D_MONEY,
    ADD S1_1 D_MONEY,
    ADD S1_2 D_MONEY,
    ADD S1_3 D_MONEY,
    ADD S2 D_MONEY,
    ADD S2_1 D_MONEY,
    ADD S2_2 D_MONEY,
    ADD S2_3 D_MONEY,
    ADD S3 D_MONEY,
    ADD S3_1 D_MONEY,
    ADD S3_2 D_MONEY,
    ADD S3_3 D_MONEY,
    ADD S4 D_MONEY,
    ADD S4_1 D_MONEY,
    ADD S4_2 D_MONEY,
    ADD S4_3 D_MONEY,
    ADD S6 D_MONEY,
    ADD S6_1 D_MONEY,
    ADD S6_2 D_MONEY,
    ADD S6_3 D_MONEY,
    ADD S7 D_MONEY,
    ADD S7_1 D_MONEY,
    ADD S7_2 D_MONEY,
    ADD S7_3 D_MONEY,
    ADD S8 D_MONEY DEFAULT 0,
    ADD S8_1 D_MONEY DEFAULT 0,
    ADD S8_2 D_MONEY DEFAULT 0,
    ADD S8_3 D_MONEY DEFAULT 0,
    ADD S9 D_MONEY DEFAULT 0,
    ADD S9_1 D_MONEY DEFAULT 0,
    ADD S9_2 D_MONEY DEFAULT 0,
    ADD S9_3 D_MONEY DEFAULT 0,
    ADD IOO_C INTEGER,
    ADD IOO_C1 INTEGER,
    ADD IOO_C2 INTEGER,
    ADD IOO_C3 INTEGER,
    ADD IOO_CI INTEGER,
    ADD IOO_CI1 INTEGER,
    ADD IOO_CI2 INTEGER,
    ADD IOO_CI3 INTEGER,
    ADD IUK_C INTEGER,
    ADD IUK_C1 INTEGER,
    ADD IUK_C2 INTEGER,
    ADD IUK_C3 INTEGER,
    ADD IUK_CI INTEGER,
    ADD IUK_CI1 INTEGER,
    ADD IUK_CI2 INTEGER,
    ADD IUK_CI3 INTEGER,
    ADD IUK_S D_MONEY,
    ADD IUK_S1 D_MONEY,
    ADD IUK_S2 D_MONEY,
    ADD IUK_S3 D_MONEY,
    ADD IUK_SI D_MONEY,
    ADD IUK_SI1 D_MONEY,
    ADD IUK_SI2 D_MONEY,
    ADD IUK_SI3 D_MONEY,
    ADD IT_WRK_CNT INTEGER,
    ADD IT_PRF_ALL D_MONEY,
    ADD IT_PRF_SPC D_MONEY,
    ADD IT_ACC_DT D_DATE,
    ADD IT_ACC_NM VARCHAR(8),
    ADD IT2WRK_CNT INTEGER DEFAULT 0,
    ADD IT2PRF_ALL D_MONEY DEFAULT 0,
    ADD IT2PRF_SPC D_MONEY DEFAULT 0,
    ADD OKV_S1 D_MONEY DEFAULT 0,
    ADD OKV_S2 D_MONEY DEFAULT 0,
    ADD CUL_SP1 D_MONEY DEFAULT 0,
    ADD CUL_SP2 D_MONEY DEFAULT 0,
    ADD CUL_SP3 D_MONEY DEFAULT 0,
    ADD CUL_SP4 D_MONEY DEFAULT 0,
    ADD CUL_S1 D_MONEY DEFAULT 0,
    ADD CUL_S2 D_MONEY DEFAULT 0,
    ADD CUL_S3 D_MONEY DEFAULT 0,
    ADD CUL_S4 D_MONEY DEFAULT 0,
    ADD ATT_C1 INTEGER,
    ADD ATT_C2 INTEGER,
    ADD ATT_CL3 INTEGER,
    ADD ATT_CL4 INTEGER,
    ADD MED_C1 INTEGER,
    ADD MED_C2 INTEGER,
    ADD T5R1C3 D_MONEY,
    ADD T5R1C4 INTEGER,
    ADD T5R1C5 D_MONEY,
    ADD T5R1C6 INTEGER,
    ADD T5R1C7 D_MONEY,
    ADD T5R1C8 INTEGER,
    ADD T5R1C9 D_MONEY,
    ADD T5R1C10 INTEGER,
    ADD T5R1C11 D_MONEY,
    ADD T5R1C12 INTEGER,
    ADD T5R1C14 INTEGER,
    ADD T5R1C16 INTEGER,
    ADD T5R1C18 INTEGER,
    ADD T5R1C20 INTEGER,
    ADD T5R1C22 INTEGER,
    ADD T5R2C3 D_MONEY,
    ADD T5R2C4 INTEGER,
    ADD T5R2C5 D_MONEY,
    ADD T5R2C6 INTEGER,
    ADD T5R2C9 D_MONEY,
    ADD T5R2C10 INTEGER,
    ADD T5R2C11 D_MONEY,
    ADD T5R2C12 INTEGER,
    ADD T5R2C14 INTEGER,
    ADD T5R2C16 INTEGER,
    ADD T5R2C20 INTEGER,
    ADD T5R2C22 INTEGER,
    ADD T5R3C4 INTEGER,
    ADD T5R3C6 INTEGER,
    ADD T5R3C10 INTEGER,
    ADD T5R31C3 D_MONEY,
    ADD T5R31C4 INTEGER,
    ADD T5R31C5 D_MONEY,
    ADD T5R31C6 INTEGER,
    ADD T5R31C9 D_MONEY,
    ADD T5R31C10 INTEGER,
    ADD T5R31C14 INTEGER,
    ADD T5R31C16 INTEGER,
    ADD T5R31C20 INTEGER,
    ADD T5R32C3 D_MONEY,
    ADD T5R32C4 INTEGER,
    ADD T5R32C5 D_MONEY,
    ADD T5R32C6 INTEGER,
    ADD T5R32C9 D_MONEY,
    ADD T5R32C10 INTEGER,
    ADD T5R32C14 INTEGER,
    ADD T5R32C16 INTEGER,
    ADD T5R32C20 INTEGER,
    ADD T5R4C3 D_MONEY,
    ADD T5R4C4 INTEGER,
    ADD T5R4C5 D_MONEY,
    ADD T5R4C6 INTEGER,
    ADD T5R4C9 D_MONEY,
    ADD T5R4C10 INTEGER,
    ADD T5R4C14 INTEGER,
    ADD T5R4C16 INTEGER,
    ADD T5R4C20 INTEGER,
    ADD T5R5C INTEGER DEFAULT 0,
    ADD T5R5C1 INTEGER DEFAULT 0,
    ADD T5R5C2 D_MONEY DEFAULT 0,
    ADD T5R6C2 D_MONEY DEFAULT 0,
    ADD NC D_MONEY,
    ADD C1 D_MONEY,
    ADD I1 D_MONEY,
    ADD NC1 D_MONEY,
    ADD C2 D_MONEY,
    ADD I2 D_MONEY,
    ADD NC2 D_MONEY,
    ADD C3 D_MONEY,
    ADD I3 D_MONEY,
    ADD NC3 D_MONEY,
    ADD RATE_MIS D_MONEY,
    ADD RATE_DEC INTEGER,
    ADD INC_DATE D_DATE,
    ADD RATE_INC INTEGER,
    ADD T6R3C1 INTEGER,
    ADD T6R3C2 D_MONEY,
    ADD T6R4C1 INTEGER,
    ADD T6R4C2 D_MONEY,
    ADD T6R5C1 INTEGER,
    ADD T6R5C2 D_MONEY,
    ADD T6R6C1 INTEGER,
    ADD T6R6C2 D_MONEY,
    ADD T6R8C1 INTEGER,
    ADD T6R8C2 D_MONEY,
    ADD T6R9C1 INTEGER,
    ADD T6R9C2 D_MONEY,
    ADD T6R10C2 D_MONEY,
    ADD T6R11C2 D_MONEY DEFAULT 0,
    ADD T6R13C1 INTEGER,
    ADD T6R13C2 D_MONEY,
    ADD T6R14C1 INTEGER,
    ADD T6R14C2 D_MONEY,
    ADD T7R1C1 D_MONEY,
    ADD T7R3C1 D_MONEY,
    ADD T7R5C1 D_MONEY,
    ADD T7R6C1 D_MONEY,
    ADD T7R7C1 D_MONEY,
    ADD T7R9C1 D_MONEY,
    ADD T7R11C1 D_MONEY,
    ADD T7R13C1 D_MONEY,
    ADD T7R16C1 D_MONEY,
    ADD T7R17C61 D_MONEY,
    ADD T7R18C1 D_MONEY,
    ADD T7R19C1 D_MONEY,
    ADD T7R21C1 D_MONEY,
    ADD T7R23C1 D_MONEY,
    ADD T7R24C1 D_MONEY,
    ADD T7R25C1 D_MONEY,
    ADD T7R34C1 D_MONEY,
    ADD T7R35C1 D_MONEY,
    ADD T7R38C1 D_MONEY,
    ADD T7R39C1 D_MONEY DEFAULT 0,
    ADD T7R40C1 D_MONEY DEFAULT 0,
    ADD T7R41C1 D_MONEY DEFAULT 0,
    ADD T7R42C1 D_MONEY DEFAULT 0,
    ADD M1 INTEGER,
    ADD M2 INTEGER,
    ADD M3 INTEGER,
    ADD M5 INTEGER;

/* Reports made before this version: the executive body that the creating procedure kept as the
   report's type, the older insurer link, the period's year and quarter and the new report's
   defaults. */
UPDATE BD_F4 f SET
    ID_CODE_KRV = f.TYPE_F4,
    ID_INSUREDS = f.ID_INSUREDS_NEW,
    RYEAR = (select p.YEAR_NUM from BD_PERIOD p where p.ID = f.ID_PERIOD),
    RQUART = (select p.QUART_NUM from BD_PERIOD p where p.ID = f.ID_PERIOD),
    LIKV = coalesce(LIKV, 0),
    UPOLN = coalesce(UPOLN, 1),
    IS_INV = coalesce(IS_INV, 0),
    IS_BUDJET = coalesce(IS_BUDJET, 0),
    S3QCASE4 = coalesce(S3QCASE4, 0),
    S3QCASE5 = coalesce(S3QCASE5, 0),
    S3QCASE6 = coalesce(S3QCASE6, 0),
    S3R9C1 = coalesce(S3R9C1, 0),
    S3R9C2 = coalesce(S3R9C2, 0),
    S3R10C1 = coalesce(S3R10C1, 0),
    S3R10C2 = coalesce(S3R10C2, 0),
    S3R11C2 = coalesce(S3R11C2, 0),
    S3R11C3 = coalesce(S3R11C3, 0),
    S3R12C2 = coalesce(S3R12C2, 0),
    S3R12C3 = coalesce(S3R12C3, 0),
    S8 = coalesce(S8, 0),
    S8_1 = coalesce(S8_1, 0),
    S8_2 = coalesce(S8_2, 0),
    S8_3 = coalesce(S8_3, 0),
    S9 = coalesce(S9, 0),
    S9_1 = coalesce(S9_1, 0),
    S9_2 = coalesce(S9_2, 0),
    S9_3 = coalesce(S9_3, 0),
    IT2WRK_CNT = coalesce(IT2WRK_CNT, 0),
    IT2PRF_ALL = coalesce(IT2PRF_ALL, 0),
    IT2PRF_SPC = coalesce(IT2PRF_SPC, 0),
    OKV_S1 = coalesce(OKV_S1, 0),
    OKV_S2 = coalesce(OKV_S2, 0),
    CUL_SP1 = coalesce(CUL_SP1, 0),
    CUL_SP2 = coalesce(CUL_SP2, 0),
    CUL_SP3 = coalesce(CUL_SP3, 0),
    CUL_SP4 = coalesce(CUL_SP4, 0),
    CUL_S1 = coalesce(CUL_S1, 0),
    CUL_S2 = coalesce(CUL_S2, 0),
    CUL_S3 = coalesce(CUL_S3, 0),
    CUL_S4 = coalesce(CUL_S4, 0),
    T5R5C = coalesce(T5R5C, 0),
    T5R5C1 = coalesce(T5R5C1, 0),
    T5R5C2 = coalesce(T5R5C2, 0),
    T5R6C2 = coalesce(T5R6C2, 0),
    T6R11C2 = coalesce(T6R11C2, 0),
    T7R39C1 = coalesce(T7R39C1, 0),
    T7R40C1 = coalesce(T7R40C1, 0),
    T7R41C1 = coalesce(T7R41C1, 0),
    T7R42C1 = coalesce(T7R42C1, 0)
;

ALTER TABLE BD_F4 DROP TYPE_F4;

/* Disabled employees of table 3.1 (editions up to 2014): names, the dates of the disability
   certificate and the amounts in total and by month of the quarter. */
CREATE GENERATOR GEN_BD_INVALID_ID;
CREATE TABLE BD_INVALID (
    ID       INTEGER NOT NULL,
    ID_F4    INTEGER NOT NULL,
    LNAME    VARCHAR(30),
    FNAME    VARCHAR(30),
    MNAME    VARCHAR(30),
    MSEDATE  D_DATE,
    MSEDATEF D_DATE,
    S        D_MONEY,
    S1       D_MONEY,
    S2       D_MONEY,
    S3       D_MONEY,
    CONSTRAINT PK_BD_INVALID PRIMARY KEY (ID),
    CONSTRAINT FK_BD_INVALID_F4 FOREIGN KEY (ID_F4) REFERENCES BD_F4 (ID) ON DELETE CASCADE
);

/* Foreign workers (editions from 2015); GR is the numeric code of the country of citizenship. */
CREATE GENERATOR GEN_BD_INOST_ID;
CREATE TABLE BD_INOST (
    ID    INTEGER NOT NULL,
    ID_F4 INTEGER NOT NULL,
    LNAME VARCHAR(30),
    FNAME VARCHAR(30),
    MNAME VARCHAR(30),
    INN   VARCHAR(12),
    SNILS VARCHAR(14),
    GR    VARCHAR(30),
    CONSTRAINT PK_BD_INOST PRIMARY KEY (ID),
    CONSTRAINT FK_BD_INOST_F4 FOREIGN KEY (ID_F4) REFERENCES BD_F4 (ID) ON DELETE CASCADE
);

/* Patents: number, kind of activity (a key of the program's patent-kind list), validity dates,
   amounts in total and by month. */
CREATE GENERATOR GEN_BD_PATENT_ID;
CREATE TABLE BD_PATENT (
    ID       INTEGER NOT NULL,
    ID_F4    INTEGER NOT NULL,
    NUM      VARCHAR(13),
    ID_WPAT  INTEGER,
    PATDATE  D_DATE,
    PATDATEF D_DATE,
    S        D_MONEY,
    S1       D_MONEY,
    S2       D_MONEY,
    S3       D_MONEY,
    CONSTRAINT PK_BD_PATENT PRIMARY KEY (ID),
    CONSTRAINT FK_BD_PATENT_F4 FOREIGN KEY (ID_F4) REFERENCES BD_F4 (ID) ON DELETE CASCADE
);

/* Payment orders of the report: kind 1 pays the contributions of table 1 line 16, kind 2 those of
   table 7 line 12. */
CREATE GENERATOR GEN_BD_PAYM_ORDER_ID;
CREATE TABLE BD_PAYM_ORDER (
    ID                 INTEGER NOT NULL,
    ID_F4              INTEGER NOT NULL,
    ID_TABLE_PAY_ORDER SMALLINT NOT NULL,
    NUM                VARCHAR(10),
    DT                 D_DATE,
    SUM_               D_MONEY,
    NOTE               VARCHAR(250),
    CONSTRAINT PK_BD_PAYM_ORDER PRIMARY KEY (ID),
    CONSTRAINT FK_BD_PAYM_ORDER_F4 FOREIGN KEY (ID_F4) REFERENCES BD_F4 (ID) ON DELETE CASCADE,
    CONSTRAINT CHK_BD_PAYM_ORDER_KIND CHECK (ID_TABLE_PAY_ORDER IN (1, 2))
);

/* Classification units of the insurer in the report: OKVED code, risk class, tariff with its
   discount and surcharge, pay roll in total and by month, of it to disabled employees, the pay
   roll without contributions and the expenses. */
CREATE GENERATOR GEN_BD_F4DECODE_ID;
CREATE TABLE BD_F4DECODE (
    ID       INTEGER NOT NULL,
    ID_F4    INTEGER NOT NULL,
    OKVED    VARCHAR(8),
    ID_RISC  INTEGER,
    RATE_MIS D_MONEY,
    RATE_DEC INTEGER,
    RATE_INC INTEGER,
    FOT      D_MONEY,
    C1       D_MONEY,
    C2       D_MONEY,
    C3       D_MONEY,
    FOTINV   D_MONEY,
    I1       D_MONEY,
    I2       D_MONEY,
    I3       D_MONEY,
    NC       D_MONEY,
    RECKON   D_MONEY,
    CONSTRAINT PK_BD_F4DECODE PRIMARY KEY (ID),
    CONSTRAINT FK_BD_F4DECODE_F4 FOREIGN KEY (ID_F4) REFERENCES BD_F4 (ID) ON DELETE CASCADE
);

/* Contracts with other organisations (editions from the third quarter of 2016): the other
   organisation's registration number, INN and OKVED, its workers, pay roll by month and tariff.
   Its data set writes the key, taken from GEN_BD_F4DOGOV_ID. */
CREATE GENERATOR GEN_BD_F4DOGOV_ID;
CREATE TABLE BD_F4DOGOV (
    ID         INTEGER NOT NULL,
    ID_F4      INTEGER NOT NULL,
    REG_NUM_P  VARCHAR(10),
    INN_P      VARCHAR(12),
    OKVED_P    VARCHAR(8),
    WRK_P      INTEGER,
    FOT_P      D_MONEY,
    FOTINV_P   D_MONEY,
    C1         D_MONEY,
    I1         D_MONEY,
    C2         D_MONEY,
    I2         D_MONEY,
    C3         D_MONEY,
    I3         D_MONEY,
    RATE_MIS_P D_MONEY,
    MIS_ALL_P  D_MONEY,
    CONSTRAINT PK_BD_F4DOGOV PRIMARY KEY (ID),
    CONSTRAINT FK_BD_F4DOGOV_F4 FOREIGN KEY (ID_F4) REFERENCES BD_F4 (ID) ON DELETE CASCADE
);

SET TERM ^ ;

/* The report's key, the reporting year and quarter of its period, and who made or last changed it. */
CREATE TRIGGER BD_F4_BIU FOR BD_F4 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
begin
  if (inserting and new.id is null) then new.id = gen_id(GEN_BD_F4_ID, 1);
  new.ryear = null;
  new.rquart = null;
  select p.year_num, p.quart_num from bd_period p where p.id = new.id_period
    into new.ryear, new.rquart;
  if (inserting) then
    select result, current_timestamp from pr_audit_user into new.create_user, new.create_date;
  else
    select result, current_timestamp from pr_audit_user into new.modify_user, new.modify_date;
end^

/* A period whose year or quarter is corrected carries it into its reports. */
CREATE TRIGGER BD_PERIOD_AU FOR BD_PERIOD ACTIVE AFTER UPDATE POSITION 0 AS
begin
  if (new.year_num is distinct from old.year_num or new.quart_num is distinct from old.quart_num) then
    update bd_f4 f set f.ryear = new.year_num, f.rquart = new.quart_num where f.id_period = new.id;
end^

CREATE TRIGGER BD_INVALID_BI FOR BD_INVALID ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_INVALID_ID, 1);
end^

CREATE TRIGGER BD_INOST_BI FOR BD_INOST ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_INOST_ID, 1);
end^

CREATE TRIGGER BD_PATENT_BI FOR BD_PATENT ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_PATENT_ID, 1);
end^

CREATE TRIGGER BD_PAYM_ORDER_BI FOR BD_PAYM_ORDER ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_PAYM_ORDER_ID, 1);
end^

CREATE TRIGGER BD_F4DECODE_BI FOR BD_F4DECODE ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_F4DECODE_ID, 1);
end^

CREATE TRIGGER BD_F4DOGOV_BI FOR BD_F4DOGOV ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_F4DOGOV_ID, 1);
end^

/* Creates the quarterly report of the insurer for the period, to be filed with the executive body
   ID_CODE_KRV of the fund, and returns its id. A second report of the insurer for the period is
   refused by BD_F4_IDX2. */
CREATE OR ALTER PROCEDURE PR_INSERT_F4 (ID_PERIOD INTEGER, ID_INSUREDS_NEW INTEGER, ID_CODE_KRV INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = gen_id(GEN_BD_F4_ID, 1);
  insert into bd_f4 (id, id_period, id_insureds_new, id_insureds, id_code_krv)
    values (:result, :id_period, :id_insureds_new, :id_insureds_new, :id_code_krv);
  suspend;
end^

/* One report's stored cells that the previous-period values read, and the line totals computed
   from them as the report's calculated fields compute them (an empty cell counts as 0): T1P2,
   T1P3, T1P5, T1P6, T1P8, T1P15, T1P16, T1P18 the sums of their lines' cells, T1P13 = S2R19 -
   S2R20, T1P10 = the fund's debt (T1P18 - T1P8 when not negative, else 0) - S2R18, T3P4C3 = S1 -
   S2 - S4, T7P2C3, T7P11C3, T7P12C3 the sums of their lines' cells, T7P10 = T7R18C1 - T7R39C1,
   T7P13 = T7R19C1 - T7R40C1, NC_T1R3C2 = NC + T1R3C2 from 2016 on (null before), and the count
   and sums of the report's disabled employees. No row when there is no such report. */
CREATE OR ALTER PROCEDURE PR_F4_FIGURES (ID_F4 INTEGER)
RETURNS (
    ID INTEGER,
    RYEAR INTEGER,
    RQUART INTEGER,
    TAXTYPE VARCHAR(3),
    S2R1 NUMERIC(18,2),
    S2R2 NUMERIC(18,2),
    S2R3 NUMERIC(18,2),
    CH1 NUMERIC(18,2),
    CH2 NUMERIC(18,2),
    CH3 NUMERIC(18,2),
    N0 NUMERIC(18,2),
    N1 NUMERIC(18,2),
    N2 NUMERIC(18,2),
    N3 NUMERIC(18,2),
    NRE0 NUMERIC(18,2),
    NRE1 NUMERIC(18,2),
    NRE2 NUMERIC(18,2),
    S2R13 NUMERIC(18,2),
    S2F0 NUMERIC(18,2),
    S2F1 NUMERIC(18,2),
    S2F2 NUMERIC(18,2),
    S2R16 NUMERIC(18,2),
    S2N NUMERIC(18,2),
    S2R18 NUMERIC(18,2),
    S2R19 NUMERIC(18,2),
    S2R20 NUMERIC(18,2),
    S2R21 NUMERIC(18,2),
    RE1 NUMERIC(18,2),
    RE2 NUMERIC(18,2),
    RE3 NUMERIC(18,2),
    S2R27 NUMERIC(18,2),
    S2R29 NUMERIC(18,2),
    S2R30 NUMERIC(18,2),
    S2R26 NUMERIC(18,2),
    S2R32 NUMERIC(18,2),
    INSDEBT NUMERIC(18,2),
    KRVDEBT NUMERIC(18,2),
    S1 NUMERIC(18,2),
    S2 NUMERIC(18,2),
    S3 NUMERIC(18,2),
    S4 NUMERIC(18,2),
    S6 NUMERIC(18,2),
    S7 NUMERIC(18,2),
    S8 NUMERIC(18,2),
    S9 NUMERIC(18,2),
    T1R3C2 NUMERIC(18,2),
    T1R5C2 NUMERIC(18,2),
    NC NUMERIC(18,2),
    T7R1C1 NUMERIC(18,2),
    T7R3C1 NUMERIC(18,2),
    T7R5C1 NUMERIC(18,2),
    T7R6C1 NUMERIC(18,2),
    T7R7C1 NUMERIC(18,2),
    T7R18C1 NUMERIC(18,2),
    T7R19C1 NUMERIC(18,2),
    T7R21C1 NUMERIC(18,2),
    T7R23C1 NUMERIC(18,2),
    T7R24C1 NUMERIC(18,2),
    T7R25C1 NUMERIC(18,2),
    T7R27C1 NUMERIC(18,2),
    T7R29C1 NUMERIC(18,2),
    T7R30C1 NUMERIC(18,2),
    T7R31C1 NUMERIC(18,2),
    T7R34C1 NUMERIC(18,2),
    T7R39C1 NUMERIC(18,2),
    T7R40C1 NUMERIC(18,2),
    T1P2 NUMERIC(18,2),
    T1P3 NUMERIC(18,2),
    T1P5 NUMERIC(18,2),
    T1P6 NUMERIC(18,2),
    T1P8 NUMERIC(18,2),
    T1P13 NUMERIC(18,2),
    T1P15 NUMERIC(18,2),
    T1P16 NUMERIC(18,2),
    T1P18 NUMERIC(18,2),
    T1P10 NUMERIC(18,2),
    T3P4C3 NUMERIC(18,2),
    T7P2C3 NUMERIC(18,2),
    T7P11C3 NUMERIC(18,2),
    T7P12C3 NUMERIC(18,2),
    T7P10 NUMERIC(18,2),
    T7P13 NUMERIC(18,2),
    NC_T1R3C2 NUMERIC(18,2),
    SUMM_S NUMERIC(18,2),
    SUMM_S1 NUMERIC(18,2),
    SUMM_S2 NUMERIC(18,2),
    SUMM_S3 NUMERIC(18,2),
    COUNT_INVALID INTEGER)
AS
begin
  for select f.id, f.ryear, f.rquart, f.taxtype,
      f.s2r1, f.s2r2, f.s2r3, f.ch1, f.ch2, f.ch3, f.n0, f.n1, f.n2, f.n3, f.nre0, f.nre1, f.nre2,
      f.s2r13, f.s2f0, f.s2f1, f.s2f2, f.s2r16, f.s2n, f.s2r18, f.s2r19, f.s2r20, f.s2r21, f.re1,
      f.re2, f.re3, f.s2r27, f.s2r29, f.s2r30, f.s2r26, f.s2r32, f.insdebt, f.krvdebt, f.s1, f.s2,
      f.s3, f.s4, f.s6, f.s7, f.s8, f.s9, f.t1r3c2, f.t1r5c2, f.nc, f.t7r1c1, f.t7r3c1, f.t7r5c1,
      f.t7r6c1, f.t7r7c1, f.t7r18c1, f.t7r19c1, f.t7r21c1, f.t7r23c1, f.t7r24c1, f.t7r25c1,
      f.t7r27c1, f.t7r29c1, f.t7r30c1, f.t7r31c1, f.t7r34c1, f.t7r39c1, f.t7r40c1
    from bd_f4 f where f.id = :id_f4
    into :id, :ryear, :rquart, :taxtype,
      :s2r1, :s2r2, :s2r3, :ch1, :ch2, :ch3, :n0, :n1, :n2, :n3, :nre0, :nre1, :nre2, :s2r13, :s2f0,
      :s2f1, :s2f2, :s2r16, :s2n, :s2r18, :s2r19, :s2r20, :s2r21, :re1, :re2, :re3, :s2r27, :s2r29,
      :s2r30, :s2r26, :s2r32, :insdebt, :krvdebt, :s1, :s2, :s3, :s4, :s6, :s7, :s8, :s9, :t1r3c2,
      :t1r5c2, :nc, :t7r1c1, :t7r3c1, :t7r5c1, :t7r6c1, :t7r7c1, :t7r18c1, :t7r19c1, :t7r21c1,
      :t7r23c1, :t7r24c1, :t7r25c1, :t7r27c1, :t7r29c1, :t7r30c1, :t7r31c1, :t7r34c1, :t7r39c1,
      :t7r40c1
  do
  begin
    t1p2 = coalesce(:s2r3, 0) + coalesce(:ch1, 0) + coalesce(:ch2, 0) + coalesce(:ch3, 0);
    t1p3 = coalesce(:n0, 0) + coalesce(:n1, 0) + coalesce(:n2, 0) + coalesce(:n3, 0);
    t1p5 = coalesce(:nre0, 0) + coalesce(:nre1, 0) + coalesce(:nre2, 0) + coalesce(:s2r13, 0);
    t1p6 = coalesce(:s2f0, 0) + coalesce(:s2f1, 0) + coalesce(:s2f2, 0) + coalesce(:s2r16, 0);
    t1p8 = coalesce(:s2r1, 0) + :t1p2 + coalesce(:s2r2, 0) + :t1p3 + :t1p5 + :t1p6 + coalesce(:s2n, 0);
    t1p15 = coalesce(:s2r21, 0) + coalesce(:re1, 0) + coalesce(:re2, 0) + coalesce(:re3, 0);
    t1p16 = coalesce(:s2r27, 0) + coalesce(:s2r29, 0) + coalesce(:s2r30, 0) + coalesce(:s2r26, 0);
    t1p18 = coalesce(:s2r19, 0) + :t1p15 + :t1p16 + coalesce(:s2r32, 0);
    t1p13 = coalesce(:s2r19, 0) - coalesce(:s2r20, 0);
    t1p10 = maxvalue(:t1p18 - :t1p8, 0) - coalesce(:s2r18, 0);
    t3p4c3 = coalesce(:s1, 0) - coalesce(:s2, 0) - coalesce(:s4, 0);
    t7p2c3 = coalesce(:t7r5c1, 0) + coalesce(:t7r6c1, 0) + coalesce(:t7r7c1, 0) + coalesce(:t7r3c1, 0);
    t7p11c3 = coalesce(:t7r23c1, 0) + coalesce(:t7r24c1, 0) + coalesce(:t7r25c1, 0) + coalesce(:t7r21c1, 0);
    t7p12c3 = coalesce(:t7r27c1, 0) + coalesce(:t7r29c1, 0) + coalesce(:t7r30c1, 0) + coalesce(:t7r31c1, 0);
    t7p10 = coalesce(:t7r18c1, 0) - coalesce(:t7r39c1, 0);
    t7p13 = coalesce(:t7r19c1, 0) - coalesce(:t7r40c1, 0);
    nc_t1r3c2 = iif(:ryear > 2015, coalesce(:nc, 0) + coalesce(:t1r3c2, 0), null);
    select count(*), coalesce(sum(v.s), 0), coalesce(sum(v.s1), 0), coalesce(sum(v.s2), 0),
           coalesce(sum(v.s3), 0)
      from bd_invalid v where v.id_f4 = :id_f4
      into :count_invalid, :summ_s, :summ_s1, :summ_s2, :summ_s3;
    suspend;
  end
end^

/* The values of the insurer's earlier reports that a report compares with, for the report ID_F4:
   the previous quarter's report (ID_PREV_F4; for a first quarter the fourth quarter of the year
   before) under the report's own names, its cells and line totals; the values at the end of the
   previous quarter of the same year (the _PREV_QUART columns: none in a first quarter, where the
   year's figures start anew); the values at the end of the year before, from its fourth quarter's
   report (ID_PREV_YEAR, the _PREV_YEAR columns). Line totals are computed as PR_F4_FIGURES
   describes. A report that is missing gives the id 0 and empty values. RESULT is 1 for a report
   that exists and 0 with MSG for one that does not. One row always. */
CREATE OR ALTER PROCEDURE PR_GETVALPREV (ID_F4 INTEGER)
RETURNS (
    RESULT INTEGER,
    MSG VARCHAR(250),
    INSDEBT_PREV_YEAR NUMERIC(18,2),
    KRVDEBT_PREV_YEAR NUMERIC(18,2),
    TAXTYPE_PREV_QUART VARCHAR(3),
    S1_PREV_QUART NUMERIC(18,2),
    S2_PREV_QUART NUMERIC(18,2),
    S3_PREV_QUART NUMERIC(18,2),
    S4_PREV_QUART NUMERIC(18,2),
    S124_PREV_QUART NUMERIC(18,2),
    T1R3C2_PREV_QUART NUMERIC(18,2),
    T1R5C2_PREV_QUART NUMERIC(18,2),
    NC_PREV_QUART NUMERIC(18,2),
    T7R34C1_PREV_YEAR NUMERIC(18,2),
    T7R18C1_PREV_YEAR NUMERIC(18,2),
    COUNT_INVALID INTEGER,
    SUMM_S NUMERIC(18,2),
    SUMM_S1 NUMERIC(18,2),
    SUMM_S2 NUMERIC(18,2),
    SUMM_S3 NUMERIC(18,2),
    T1P10_PREV_YEAR NUMERIC(18,2),
    S2R18_PREV_YEAR NUMERIC(18,2),
    S2R3 NUMERIC(18,2),
    CH1 NUMERIC(18,2),
    CH2 NUMERIC(18,2),
    CH3 NUMERIC(18,2),
    N0 NUMERIC(18,2),
    N1 NUMERIC(18,2),
    N2 NUMERIC(18,2),
    N3 NUMERIC(18,2),
    NRE0 NUMERIC(18,2),
    NRE1 NUMERIC(18,2),
    NRE2 NUMERIC(18,2),
    S2R13 NUMERIC(18,2),
    S2F0 NUMERIC(18,2),
    S2F1 NUMERIC(18,2),
    S2F2 NUMERIC(18,2),
    S2R16 NUMERIC(18,2),
    S2R21 NUMERIC(18,2),
    RE1 NUMERIC(18,2),
    RE2 NUMERIC(18,2),
    RE3 NUMERIC(18,2),
    S2R27 NUMERIC(18,2),
    S2R29 NUMERIC(18,2),
    S2R30 NUMERIC(18,2),
    S2R26 NUMERIC(18,2),
    T7R3C1 NUMERIC(18,2),
    T7R5C1 NUMERIC(18,2),
    T7R6C1 NUMERIC(18,2),
    T7R7C1 NUMERIC(18,2),
    T7R21C1 NUMERIC(18,2),
    T7R23C1 NUMERIC(18,2),
    T7R24C1 NUMERIC(18,2),
    T7R25C1 NUMERIC(18,2),
    T7R27C1 NUMERIC(18,2),
    T7R29C1 NUMERIC(18,2),
    T7R30C1 NUMERIC(18,2),
    T7R31C1 NUMERIC(18,2),
    ID_PREV_F4 INTEGER,
    ID_PREV_YEAR INTEGER,
    T1P2 NUMERIC(18,2),
    T1P3 NUMERIC(18,2),
    T1P5 NUMERIC(18,2),
    T1P6 NUMERIC(18,2),
    S2R19 NUMERIC(18,2),
    T1P10 NUMERIC(18,2),
    T1P13 NUMERIC(18,2),
    S2R20 NUMERIC(18,2),
    T1P15 NUMERIC(18,2),
    T1P16 NUMERIC(18,2),
    S6 NUMERIC(18,2),
    S7 NUMERIC(18,2),
    T1R3C2 NUMERIC(18,2),
    T1R5C2 NUMERIC(18,2),
    NC NUMERIC(18,2),
    T7P2C3 NUMERIC(18,2),
    T7R19C1 NUMERIC(18,2),
    S1 NUMERIC(18,2),
    S2 NUMERIC(18,2),
    S3 NUMERIC(18,2),
    S4 NUMERIC(18,2),
    T3P4C3 NUMERIC(18,2),
    S2R1 NUMERIC(18,2),
    T7R1C1 NUMERIC(18,2),
    T7P11C3 NUMERIC(18,2),
    T7P12C3 NUMERIC(18,2),
    S8 NUMERIC(18,2),
    S9 NUMERIC(18,2),
    T7R39C1 NUMERIC(18,2),
    T7R40C1 NUMERIC(18,2),
    T7P10_PREV_YEAR NUMERIC(18,2),
    T7P13_PREV_QUART NUMERIC(18,2),
    NC_T1R3C2_PREV_QUART NUMERIC(18,2))
AS
declare variable insurer integer;
declare variable y integer;
declare variable q integer;
declare variable id_prev_quart integer;
begin
  result = 0;
  id_prev_f4 = 0;
  id_prev_year = 0;
  id_prev_quart = 0;
  select f.id_insureds_new, f.ryear, f.rquart from bd_f4 f where f.id = :id_f4 into :insurer, :y, :q;
  if (row_count = 0) then
  begin
    msg = 'Отчет не найден';
    suspend;
    exit;
  end
  result = 1;
  select coalesce(max(f.id), 0) from bd_f4 f
   where f.id_insureds_new = :insurer
     and f.ryear = iif(:q = 1, :y - 1, :y) and f.rquart = iif(:q = 1, 4, :q - 1)
    into :id_prev_f4;
  if (q > 1) then id_prev_quart = id_prev_f4;
  select coalesce(max(f.id), 0) from bd_f4 f
   where f.id_insureds_new = :insurer and f.ryear = :y - 1 and f.rquart = 4
    into :id_prev_year;

  select
      p.count_invalid, p.summ_s, p.summ_s1, p.summ_s2, p.summ_s3, p.s2r3, p.ch1, p.ch2, p.ch3, p.n0,
      p.n1, p.n2, p.n3, p.nre0, p.nre1, p.nre2, p.s2r13, p.s2f0, p.s2f1, p.s2f2, p.s2r16, p.s2r21,
      p.re1, p.re2, p.re3, p.s2r27, p.s2r29, p.s2r30, p.s2r26, p.t7r3c1, p.t7r5c1, p.t7r6c1,
      p.t7r7c1, p.t7r21c1, p.t7r23c1, p.t7r24c1, p.t7r25c1, p.t7r27c1, p.t7r29c1, p.t7r30c1,
      p.t7r31c1, p.t1p2, p.t1p3, p.t1p5, p.t1p6, p.s2r19, p.t1p10, p.t1p13, p.s2r20, p.t1p15,
      p.t1p16, p.s6, p.s7, p.t1r3c2, p.t1r5c2, p.nc, p.t7p2c3, p.t7r19c1, p.s1, p.s2, p.s3, p.s4,
      p.t3p4c3, p.s2r1, p.t7r1c1, p.t7p11c3, p.t7p12c3, p.s8, p.s9, p.t7r39c1, p.t7r40c1
    from pr_f4_figures(:id_prev_f4) p
    into
      :count_invalid, :summ_s, :summ_s1, :summ_s2, :summ_s3, :s2r3, :ch1, :ch2, :ch3, :n0, :n1, :n2,
      :n3, :nre0, :nre1, :nre2, :s2r13, :s2f0, :s2f1, :s2f2, :s2r16, :s2r21, :re1, :re2, :re3,
      :s2r27, :s2r29, :s2r30, :s2r26, :t7r3c1, :t7r5c1, :t7r6c1, :t7r7c1, :t7r21c1, :t7r23c1,
      :t7r24c1, :t7r25c1, :t7r27c1, :t7r29c1, :t7r30c1, :t7r31c1, :t1p2, :t1p3, :t1p5, :t1p6,
      :s2r19, :t1p10, :t1p13, :s2r20, :t1p15, :t1p16, :s6, :s7, :t1r3c2, :t1r5c2, :nc, :t7p2c3,
      :t7r19c1, :s1, :s2, :s3, :s4, :t3p4c3, :s2r1, :t7r1c1, :t7p11c3, :t7p12c3, :s8, :s9, :t7r39c1,
      :t7r40c1;
  select
      p.taxtype, p.s1, p.s2, p.s3, p.s4, p.t3p4c3, p.t1r3c2, p.t1r5c2, p.nc, p.t7p13, p.nc_t1r3c2
    from pr_f4_figures(:id_prev_quart) p
    into
      :taxtype_prev_quart, :s1_prev_quart, :s2_prev_quart, :s3_prev_quart, :s4_prev_quart,
      :s124_prev_quart, :t1r3c2_prev_quart, :t1r5c2_prev_quart, :nc_prev_quart, :t7p13_prev_quart,
      :nc_t1r3c2_prev_quart;
  select
      p.insdebt, p.krvdebt, p.t7r34c1, p.t7r18c1, p.t1p10, p.s2r18, p.t7p10
    from pr_f4_figures(:id_prev_year) p
    into
      :insdebt_prev_year, :krvdebt_prev_year, :t7r34c1_prev_year, :t7r18c1_prev_year,
      :t1p10_prev_year, :s2r18_prev_year, :t7p10_prev_year;
  suspend;
end^

/* The report's payment orders of one kind (ID_TABLE_PAY_ORDER: 1 table 1 line 16, 2 table 7
   line 12) in three slots, one for each month of the report's quarter by the order's date: the
   month's total, the numbers of its orders in date order joined by ", " and the date of its last
   order. Orders dated outside the quarter are not counted. RESULT is the number of orders counted;
   a slot without orders has a null number and date and the sum 0. One row always. */
CREATE OR ALTER PROCEDURE PR_F4_PAYM_SLOTS (ID_F4 INTEGER, KIND INTEGER)
RETURNS (RESULT INTEGER,
    NUM1 VARCHAR(100), NUM2 VARCHAR(100), NUM3 VARCHAR(100),
    D1 DATE, D2 DATE, D3 DATE,
    SUM1 NUMERIC(18,2), SUM2 NUMERIC(18,2), SUM3 NUMERIC(18,2))
AS
declare variable y integer;
declare variable q integer;
declare variable slot integer;
declare variable num varchar(10);
declare variable dt date;
declare variable amount numeric(18,2);
declare variable nums varchar(100);
begin
  result = 0;
  sum1 = 0;
  sum2 = 0;
  sum3 = 0;
  select f.ryear, f.rquart from bd_f4 f where f.id = :id_f4 into :y, :q;
  for select o.num, o.dt, coalesce(o.sum_, 0) from bd_paym_order o
       where o.id_f4 = :id_f4 and o.id_table_pay_order = :kind
         and extract(year from o.dt) = :y
         and extract(month from o.dt) between 3 * :q - 2 and 3 * :q
       order by o.dt, o.id
       into :num, :dt, :amount
  do
  begin
    result = result + 1;
    slot = extract(month from dt) - 3 * q + 3;
    nums = case slot when 1 then num1 when 2 then num2 else num3 end;
    if (num is not null and trim(num) <> '') then
    begin
      if (nums is null) then
        nums = trim(num);
      else if (char_length(nums) + 2 + char_length(trim(num)) <= 100) then
        nums = nums || ', ' || trim(num);
    end
    if (slot = 1) then
    begin
      sum1 = sum1 + amount;
      num1 = nums;
      d1 = dt;
    end
    else if (slot = 2) then
    begin
      sum2 = sum2 + amount;
      num2 = nums;
      d2 = dt;
    end
    else
    begin
      sum3 = sum3 + amount;
      num3 = nums;
      d3 = dt;
    end
  end
  suspend;
end^

/* The payment orders of table 1 line 16 by month of the quarter for the report ID (see
   PR_F4_PAYM_SLOTS); MODE is the kind of payment order, 1 for this line. */
CREATE OR ALTER PROCEDURE PR_CALC_T1P16 (ID INTEGER, MODE INTEGER)
RETURNS (RESULT INTEGER,
    NUM1 VARCHAR(100), NUM2 VARCHAR(100), NUM3 VARCHAR(100),
    D1 DATE, D2 DATE, D3 DATE,
    SUM1 NUMERIC(18,2), SUM2 NUMERIC(18,2), SUM3 NUMERIC(18,2))
AS
begin
  select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3 from pr_f4_paym_slots(:id, :mode)
    into :result, :num1, :num2, :num3, :d1, :d2, :d3, :sum1, :sum2, :sum3;
  suspend;
end^

/* The payment orders of table 7 line 12 by month of the quarter for the report ID (see
   PR_F4_PAYM_SLOTS); MODE is the kind of payment order, 2 for this line. */
CREATE OR ALTER PROCEDURE PR_CALC_T7P12 (ID INTEGER, MODE INTEGER)
RETURNS (RESULT INTEGER,
    NUM1 VARCHAR(100), NUM2 VARCHAR(100), NUM3 VARCHAR(100),
    D1 DATE, D2 DATE, D3 DATE,
    SUM1 NUMERIC(18,2), SUM2 NUMERIC(18,2), SUM3 NUMERIC(18,2))
AS
begin
  select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3 from pr_f4_paym_slots(:id, :mode)
    into :result, :num1, :num2, :num3, :d1, :d2, :d3, :sum1, :sum2, :sum3;
  suspend;
end^

/* The report's classification units as its checks read them, for the report ID_F4 and the
   OKVED code: ISREAL 1 when the report has any unit, ISOKOKVED 1 when one of them has that code
   (compared without surrounding blanks), the totals over all units of the pay roll (SUMFOT), of
   it to disabled employees (SUMFOTINV), of the pay roll without contributions (SUMNC) and of the
   months of both (SUMC1-3, SUMI1-3), each 0 without units, and the tariff, discount and surcharge
   of the unit with that code (the first one entered), empty when none has it. One row always. */
CREATE OR ALTER PROCEDURE GET_INFO_FROM_SKE (ID_F4 INTEGER, OKVED VARCHAR(20))
RETURNS (ISREAL INTEGER, ISOKOKVED INTEGER,
    SUMFOT NUMERIC(18,2), SUMFOTINV NUMERIC(18,2), SUMNC NUMERIC(18,2),
    SUMC1 NUMERIC(18,2), SUMC2 NUMERIC(18,2), SUMC3 NUMERIC(18,2),
    SUMI1 NUMERIC(18,2), SUMI2 NUMERIC(18,2), SUMI3 NUMERIC(18,2),
    RATE_MIS NUMERIC(18,2), RATE_DEC INTEGER, RATE_INC INTEGER)
AS
begin
  select iif(count(*) > 0, 1, 0),
         coalesce(sum(d.fot), 0), coalesce(sum(d.fotinv), 0), coalesce(sum(d.nc), 0),
         coalesce(sum(d.c1), 0), coalesce(sum(d.c2), 0), coalesce(sum(d.c3), 0),
         coalesce(sum(d.i1), 0), coalesce(sum(d.i2), 0), coalesce(sum(d.i3), 0)
    from bd_f4decode d where d.id_f4 = :id_f4
    into :isreal, :sumfot, :sumfotinv, :sumnc, :sumc1, :sumc2, :sumc3, :sumi1, :sumi2, :sumi3;
  isokokved = 0;
  select first 1 1, d.rate_mis, d.rate_dec, d.rate_inc from bd_f4decode d
   where d.id_f4 = :id_f4 and trim(d.okved) = trim(:okved)
   order by d.id
    into :isokokved, :rate_mis, :rate_dec, :rate_inc;
  suspend;
end^

CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 134;   suspend; end^

SET TERM ; ^
