/* Schema version 141. The import of insured persons: every line in the work table carries the
   number of the person element it comes from, so that a person's lines are exactly the lines of
   one element of the file; a person's several documents, addresses, accounts, cards and
   employers each make their own row. */
SET NAMES UTF8;

/* The person element (counted from 1 in the file) that a value line of the persons' import
   comes from; null for the header line and for lines written without it. */
ALTER TABLE TEMP1 ADD PERSON_NO INTEGER;

COMMIT;

SET TERM ^ ;

/* An identity document of person ID from the import: ID_NO is split into series and number as
   the documents page keeps them (a ten-digit passport as "NN NN" and six digits, otherwise at
   the last blank). The person's document of the same kind, series and number is updated, or a
   new one is made. ID_ROW is the document, null when ID_NO is empty. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_DOC (ID INTEGER, ID_TYPE VARCHAR(10), ID_NO VARCHAR(50),
                                              ID_DT DATE, ID_DEPT VARCHAR(255))
RETURNS (ID_ROW INTEGER) AS
declare variable id_kl integer;
declare variable doc_ser varchar(20);
declare variable doc_num varchar(25);
declare variable v varchar(50);
declare variable i integer;
begin
  id_row = null;
  if (id_no is null) then
  begin
    suspend;
    exit;
  end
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
  suspend;
end^

/* A registration address of person ID from the import. The person's first address of the file
   (IS_MAIN 1) replaces the person's actual registration address (the main one first), or is
   made. A person has one actual address of a kind, so a further one is kept beside it as not
   actual: it updates the person's such address with the same text, KLADR code, house, building
   and flat, or is added. An address without an index is kept as "000000". ID_ROW is the
   address, null when the address has no part at all. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_ADDR (ID INTEGER, IS_MAIN SMALLINT, ADDR VARCHAR(500),
    ADDR_KLADR VARCHAR(50), A1 VARCHAR(50), A2 VARCHAR(50), A3 VARCHAR(50), A4 VARCHAR(50),
    A5 VARCHAR(50), POST_INDEX VARCHAR(10), HOUSE VARCHAR(50), BUILDING VARCHAR(50), FLAT VARCHAR(50))
RETURNS (ID_ROW INTEGER) AS
declare variable id_kl integer;
begin
  id_row = null;
  if (addr is null and addr_kladr is null and a1 is null and a2 is null and a3 is null
      and a4 is null and a5 is null and house is null and post_index is null) then
  begin
    suspend;
    exit;
  end
  id_kl = null;
  select first 1 k.id from kl_type_address k where k.code = 'REG' into :id_kl;
  if (coalesce(post_index, '') in ('', '000000')) then
  begin
    post_index = '000000';
    addr = '000000';
  end
  if (is_main = 1) then
    select first 1 a.id from bd_address a
      where a.id_employe_new = :id and a.type_object = 1 and a.id_type_address = :id_kl
        and a.isactual = 1 and a.date_expiry is null
      order by case when a.id = (select e.id_address_main from bd_employes_insur e where e.id = :id)
                    then 0 else 1 end, a.id
      into :id_row;
  else
    select first 1 a.id from bd_address a
      where a.id_employe_new = :id and a.type_object = 1 and a.id_type_address = :id_kl
        and a.isactual = 0 and a.date_expiry is null
        and a.address is not distinct from :addr and a.addres_code_kladr is not distinct from :addr_kladr
        and a.a_home is not distinct from :house and a.a_korp is not distinct from :building
        and a.a_flat is not distinct from :flat
      order by a.id
      into :id_row;
  if (id_row is null) then
    insert into bd_address (id_type_address, address, addres_code_kladr, a_index, a_region, a_area,
                            a_city, a_settlement, a_street, a_home, a_korp, a_flat, isactual,
                            iskladr, type_object, id_employe_new)
      values (:id_kl, :addr, :addr_kladr, :post_index, :a1, :a2, :a3, :a4, :a5, :house, :building,
              :flat, case when :is_main = 1 then 1 else 0 end, case when :addr_kladr is null then 0 else 1 end,
              1, :id)
      returning id into :id_row;
  else
    update bd_address a set a.address = :addr, a.addres_code_kladr = :addr_kladr, a.a_index = :post_index,
      a.a_region = :a1, a.a_area = :a2, a.a_city = :a3, a.a_settlement = :a4, a.a_street = :a5,
      a.a_home = :house, a.a_korp = :building, a.a_flat = :flat,
      a.iskladr = case when :addr_kladr is null then 0 else 1 end
    where a.id = :id_row;
  suspend;
end^

/* A bank account of person ID from the import, unless the person has it; nothing without the
   account number and the BIC. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_ACCOUNT (ID INTEGER, ACCOUNT_BIC VARCHAR(50), ACCOUNT VARCHAR(50),
                                                  ACCOUNT_NAME VARCHAR(255))
AS
begin
  if (account is not null and account_bic is not null) then
    if (not exists(select 1 from bd_account c where c.id_employes_new = :id and c.type_object = 1
                   and c.account = :account and c.account_bik = :account_bic and c.date_expiry is null)) then
      insert into bd_account (bank_name, account, account_bik, is_actual, id_employes_new, type_object)
        values (coalesce(:account_name, ''), :account, :account_bic, 1, :id, 1);
end^

/* A Mir card of person ID from the import, unless the person has it. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_CARD (ID INTEGER, PAYCARD_NUM VARCHAR(19))
AS
begin
  if (paycard_num is not null) then
    if (not exists(select 1 from bd_paycard c where c.id_employes_new = :id and c.type_object = 1
                   and c.paycard_num = :paycard_num and c.date_expiry is null)) then
      insert into bd_paycard (paycard_num, is_actual, id_employes_new, type_object)
        values (:paycard_num, 1, :id, 1);
end^

/* An employer of person ID from the import, found by registration number, else by INN and
   KPP, else made; and the person's place of work there, unless it exists. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_ORG (ID INTEGER, EMPLOYER VARCHAR(255), EMPL_FLAG SMALLINT,
    EMPL_OGRN VARCHAR(15), EMPL_REG_NO VARCHAR(10), EMPL_PARENT_NO VARCHAR(5), EMPL_KPP VARCHAR(50),
    EMPL_INN VARCHAR(12), APPROVE1 VARCHAR(64), APPROVE2 VARCHAR(64), APPROVE1_ROLE VARCHAR(250))
AS
declare variable id_org integer;
begin
  if (employer is null and empl_reg_no is null and empl_inn is null) then exit;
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
end^

/* Imports the person whose value lines are the TEMP1 rows FIRST_LINE to LAST_LINE (LINE_NO).
   The person is found by SNILS among the actual persons, or created, from the person's own
   elements wherever they stand among the lines. Then the documents, addresses, bank accounts,
   Mir cards and employers are made in the order of the lines: each of them is a run of its
   elements, and a new one begins where an element of the current one comes again, so one
   document's date or department never lands on another. The first document and the first
   address are the person's main ones. ID is the person; MSG not null refuses the import. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_ONE (FIRST_LINE BIGINT, LAST_LINE BIGINT)
RETURNS (ID INTEGER, MSG VARCHAR(500)) AS
declare variable line varchar(4000);
declare variable nm varchar(100);
declare variable v varchar(4000);
declare variable kind char(1);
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
declare variable seen_doc varchar(200);
declare variable seen_addr varchar(200);
declare variable seen_account varchar(200);
declare variable seen_card varchar(200);
declare variable seen_org varchar(200);
declare variable digits varchar(50);
declare variable i integer;
declare variable c char(1);
declare variable id_row integer;
declare variable main_doc integer;
declare variable main_addr integer;
begin
  id = null;
  msg = null;

  /* The person's own elements; a repeated one keeps its last value. */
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

  /* The person's records, each written when the next one of its kind begins or the lines end. */
  seen_doc = ';';
  seen_addr = ';';
  seen_account = ';';
  seen_card = ';';
  seen_org = ';';
  main_doc = null;
  main_addr = null;
  for select t.text0 from temp1 t where t.line_no between :first_line and :last_line
      order by t.line_no into :line do
  begin
    select result from pr_temp1_field(:line, 1) into :nm;
    select nullif(trim(result), '') from pr_temp1_field(:line, 2) into :v;
    kind = case
      when nm in ('ID_TYPE', 'ID_NO', 'ID_DT', 'ID_DEPT') then 'D'
      when nm in ('ADDR', 'ADDR_KLADR', 'ADDR_A1', 'ADDR_A2', 'ADDR_A3', 'ADDR_A4', 'ADDR_A5',
                  'POST_INDEX', 'ADDR_HOUSE', 'ADDR_BUILDING', 'ADDR_FLAT') then 'A'
      when nm in ('ACCOUNT_BIC', 'ACCOUNT', 'ACCOUNT_NAME') then 'B'
      when nm = 'PAYCARD_NUM' then 'C'
      when nm in ('EMPLOYER', 'EMPL_FLAG', 'EMPL_OGRN', 'EMPL_REG_NO', 'EMPL_PARENT_NO', 'EMPL_KPP',
                  'EMPL_INN', 'APPROVE1', 'APPROVE2', 'APPROVE1_ROLE') then 'E'
      else null end;
    if (kind = 'D') then
    begin
      if (position(';' || nm || ';' in seen_doc) > 0) then
      begin
        select id_row from pr_import_empl_doc(:id, :id_type, :id_no, :id_dt, :id_dept) into :id_row;
        if (main_doc is null) then main_doc = id_row;
        id_type = null; id_no = null; id_dt = null; id_dept = null;
        seen_doc = ';';
      end
      seen_doc = seen_doc || nm || ';';
      if (nm = 'ID_TYPE') then id_type = v;
      else if (nm = 'ID_NO') then id_no = v;
      else if (nm = 'ID_DT') then id_dt = cast(v as date);
      else id_dept = v;
    end
    else if (kind = 'A') then
    begin
      if (position(';' || nm || ';' in seen_addr) > 0) then
      begin
        select id_row from pr_import_empl_addr(:id, case when :main_addr is null then 1 else 0 end,
            :addr, :addr_kladr, :a1, :a2, :a3, :a4, :a5, :post_index, :house, :building, :flat) into :id_row;
        if (main_addr is null) then main_addr = id_row;
        addr = null; addr_kladr = null; a1 = null; a2 = null; a3 = null; a4 = null; a5 = null;
        post_index = null; house = null; building = null; flat = null;
        seen_addr = ';';
      end
      seen_addr = seen_addr || nm || ';';
      if (nm = 'ADDR') then addr = v;
      else if (nm = 'ADDR_KLADR') then addr_kladr = v;
      else if (nm = 'ADDR_A1') then a1 = v;
      else if (nm = 'ADDR_A2') then a2 = v;
      else if (nm = 'ADDR_A3') then a3 = v;
      else if (nm = 'ADDR_A4') then a4 = v;
      else if (nm = 'ADDR_A5') then a5 = v;
      else if (nm = 'POST_INDEX') then post_index = v;
      else if (nm = 'ADDR_HOUSE') then house = v;
      else if (nm = 'ADDR_BUILDING') then building = v;
      else flat = v;
    end
    else if (kind = 'B') then
    begin
      if (position(';' || nm || ';' in seen_account) > 0) then
      begin
        execute procedure pr_import_empl_account(:id, :account_bic, :account, :account_name);
        account_bic = null; account = null; account_name = null;
        seen_account = ';';
      end
      seen_account = seen_account || nm || ';';
      if (nm = 'ACCOUNT_BIC') then account_bic = v;
      else if (nm = 'ACCOUNT') then account = v;
      else account_name = v;
    end
    else if (kind = 'C') then
    begin
      if (position(';' || nm || ';' in seen_card) > 0) then
      begin
        execute procedure pr_import_empl_card(:id, :paycard_num);
        seen_card = ';';
      end
      seen_card = seen_card || nm || ';';
      paycard_num = v;
    end
    else if (kind = 'E') then
    begin
      if (position(';' || nm || ';' in seen_org) > 0) then
      begin
        execute procedure pr_import_empl_org(:id, :employer, :empl_flag, :empl_ogrn, :empl_reg_no,
            :empl_parent_no, :empl_kpp, :empl_inn, :approve1, :approve2, :approve1_role);
        employer = null; empl_flag = null; empl_ogrn = null; empl_reg_no = null; empl_parent_no = null;
        empl_kpp = null; empl_inn = null; approve1 = null; approve2 = null; approve1_role = null;
        seen_org = ';';
      end
      seen_org = seen_org || nm || ';';
      if (nm = 'EMPLOYER') then employer = v;
      else if (nm = 'EMPL_FLAG') then empl_flag = case when v in ('1', 'Y', 'Д', 'да', 'true') then 1 else 0 end;
      else if (nm = 'EMPL_OGRN') then empl_ogrn = v;
      else if (nm = 'EMPL_REG_NO') then empl_reg_no = v;
      else if (nm = 'EMPL_PARENT_NO') then empl_parent_no = v;
      else if (nm = 'EMPL_KPP') then empl_kpp = v;
      else if (nm = 'EMPL_INN') then empl_inn = v;
      else if (nm = 'APPROVE1') then approve1 = v;
      else if (nm = 'APPROVE2') then approve2 = v;
      else approve1_role = v;
    end
  end

  /* The last record of each kind. */
  select id_row from pr_import_empl_doc(:id, :id_type, :id_no, :id_dt, :id_dept) into :id_row;
  if (main_doc is null) then main_doc = id_row;
  select id_row from pr_import_empl_addr(:id, case when :main_addr is null then 1 else 0 end,
      :addr, :addr_kladr, :a1, :a2, :a3, :a4, :a5, :post_index, :house, :building, :flat) into :id_row;
  if (main_addr is null) then main_addr = id_row;
  execute procedure pr_import_empl_account(:id, :account_bic, :account, :account_name);
  execute procedure pr_import_empl_card(:id, :paycard_num);
  execute procedure pr_import_empl_org(:id, :employer, :empl_flag, :empl_ogrn, :empl_reg_no,
      :empl_parent_no, :empl_kpp, :empl_inn, :approve1, :approve2, :approve1_role);

  if (main_doc is not null) then
    update bd_employes_insur e set e.id_doc_employes = :main_doc where e.id = :id;
  if (main_addr is not null) then
    update bd_employes_insur e set e.id_address_main = :main_addr where e.id = :id;
  suspend;
end^

/* Imports the persons whose lines the import wrote into TEMP1: the first line (by LINE_NO) is
   the header "root~author~software~version~Z~", every other one a value line "ELEMENT~value~
   ...~Z~". The lines of one person are those with the same PERSON_NO (the person element of the
   file they come from), so every element of a person stays with that person whatever the order
   and repetition of the elements. Lines without PERSON_NO (written by text alone) end a person
   where an element it already has comes again. RESULT is the number of persons imported (1 or
   more), or 0 with MSG saying why nothing should be kept; the caller rolls back what a refused
   import wrote. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_FROM_TEMP1
RETURNS (RESULT INTEGER, MSG VARCHAR(1000)) AS
declare variable line varchar(4000);
declare variable line_no bigint;
declare variable person_no integer;
declare variable current_no integer;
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
  current_no = null;
  seen = ';';
  /* A last row without a line closes the last person. */
  for select t.text0, t.line_no, t.person_no from temp1 t where t.line_no > :header_no
      union all select null, null, null from rdb$database
      order by 2 nulls last
      into :line, :line_no, :person_no do
  begin
    nm = null;
    if (line_no is not null) then
      select result from pr_temp1_field(:line, 1) into :nm;
    if (first_line is not null
        and (line_no is null
             or (person_no is not null and person_no is distinct from current_no)
             or (person_no is null and (current_no is not null or position(';' || nm || ';' in seen) > 0)))) then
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
    if (line_no is null) then leave;
    if (first_line is null) then
    begin
      first_line = line_no;
      current_no = person_no;
    end
    last_line = line_no;
    if (char_length(seen) < 3900) then seen = seen || nm || ';';
  end
  if (result = 0) then msg = 'файл не содержит застрахованных лиц';
  suspend;
end^

CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 141;   suspend; end^

SET TERM ; ^
