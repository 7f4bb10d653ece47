/* Schema version 133. Insured persons: the person record's own columns, certificates and orders,
   bank accounts, Mir cards and other organisations, the classifiers they use, the work table of
   the imports, the residency test, the data of the person's print and the import of persons; the
   users' password column wide enough for the salted hash the program writes; the quarterly report
   with its detail tables and procedures. */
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
/* The whole classifier of countries (OKSM, OK (MK (ISO 3166) 004-97) 025-2001, amendment 34/2026),
   as db/main/data/oksm.csv holds it; the countries of the earlier short list keep their IDs 1-8. */
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (1, '643', 'RU', 'РОССИЯ', 'Российская Федерация');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (2, '112', 'BY', 'БЕЛАРУСЬ', 'Республика Беларусь');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (3, '398', 'KZ', 'КАЗАХСТАН', 'Республика Казахстан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (4, '417', 'KG', 'КИРГИЗИЯ', 'Киргизская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (5, '051', 'AM', 'АРМЕНИЯ', 'Республика Армения');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (6, '860', 'UZ', 'УЗБЕКИСТАН', 'Республика Узбекистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (7, '762', 'TJ', 'ТАДЖИКИСТАН', 'Республика Таджикистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (8, '804', 'UA', 'УКРАИНА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (9, '004', 'AF', 'АФГАНИСТАН', 'Переходное Исламское Государство Афганистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (10, '008', 'AL', 'АЛБАНИЯ', 'Республика Албания');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (11, '010', 'AQ', 'АНТАРКТИДА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (12, '012', 'DZ', 'АЛЖИР', 'Алжирская Народная Демократическая Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (13, '016', 'AS', 'АМЕРИКАНСКОЕ САМОА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (14, '020', 'AD', 'АНДОРРА', 'Княжество Андорра');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (15, '024', 'AO', 'АНГОЛА', 'Республика Ангола');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (16, '028', 'AG', 'АНТИГУА И БАРБУДА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (17, '031', 'AZ', 'АЗЕРБАЙДЖАН', 'Азербайджанская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (18, '032', 'AR', 'АРГЕНТИНА', 'Аргентинская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (19, '036', 'AU', 'АВСТРАЛИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (20, '040', 'AT', 'АВСТРИЯ', 'Австрийская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (21, '044', 'BS', 'БАГАМЫ', 'Содружество Багамы');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (22, '048', 'BH', 'БАХРЕЙН', 'Королевство Бахрейн');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (23, '050', 'BD', 'БАНГЛАДЕШ', 'Народная Республика Бангладеш');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (24, '052', 'BB', 'БАРБАДОС', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (25, '056', 'BE', 'БЕЛЬГИЯ', 'Королевство Бельгия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (26, '060', 'BM', 'БЕРМУДЫ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (27, '064', 'BT', 'БУТАН', 'Королевство Бутан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (28, '068', 'BO', 'БОЛИВИЯ, МНОГОНАЦИОНАЛЬНОЕ ГОСУДАРСТВО', 'Многонациональное Государство Боливия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (29, '070', 'BA', 'БОСНИЯ И ГЕРЦЕГОВИНА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (30, '072', 'BW', 'БОТСВАНА', 'Республика Ботсвана');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (31, '074', 'BV', 'ОСТРОВ БУВЕ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (32, '076', 'BR', 'БРАЗИЛИЯ', 'Федеративная Республика Бразилия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (33, '084', 'BZ', 'БЕЛИЗ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (34, '086', 'IO', 'БРИТАНСКАЯ ТЕРРИТОРИЯ В ИНДИЙСКОМ ОКЕАНЕ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (35, '090', 'SB', 'СОЛОМОНОВЫ ОСТРОВА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (36, '092', 'VG', 'ВИРГИНСКИЕ ОСТРОВА (БРИТАНСКИЕ)', 'Британские Виргинские острова');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (37, '096', 'BN', 'БРУНЕЙ-ДАРУССАЛАМ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (38, '100', 'BG', 'БОЛГАРИЯ', 'Республика Болгария');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (39, '104', 'MM', 'МЬЯНМА', 'Республика Союза Мьянма');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (40, '108', 'BI', 'БУРУНДИ', 'Республика Бурунди');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (41, '116', 'KH', 'КАМБОДЖА', 'Королевство Камбоджа');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (42, '120', 'CM', 'КАМЕРУН', 'Республика Камерун');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (43, '124', 'CA', 'КАНАДА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (44, '132', 'CV', 'КАБО-ВЕРДЕ', 'Республика Кабо-Верде');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (45, '136', 'KY', 'ОСТРОВА КАЙМАН', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (46, '140', 'CF', 'ЦЕНТРАЛЬНО-АФРИКАНСКАЯ РЕСПУБЛИКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (47, '144', 'LK', 'ШРИ-ЛАНКА', 'Демократическая Социалистическая Республика Шри-Ланка');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (48, '148', 'TD', 'ЧАД', 'Республика Чад');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (49, '152', 'CL', 'ЧИЛИ', 'Республика Чили');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (50, '156', 'CN', 'КИТАЙ', 'Китайская Народная Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (51, '158', 'TW', 'ТАЙВАНЬ (КИТАЙ)', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (52, '162', 'CX', 'ОСТРОВ РОЖДЕСТВА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (53, '166', 'CC', 'КОКОСОВЫЕ (КИЛИНГ) ОСТРОВА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (54, '170', 'CO', 'КОЛУМБИЯ', 'Республика Колумбия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (55, '174', 'KM', 'КОМОРЫ', 'Союз Коморы');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (56, '175', 'YT', 'МАЙОТТА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (57, '178', 'CG', 'КОНГО', 'Республика Конго');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (58, '180', 'CD', 'КОНГО, ДЕМОКРАТИЧЕСКАЯ РЕСПУБЛИКА', 'Демократическая Республика Конго');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (59, '184', 'CK', 'ОСТРОВА КУКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (60, '188', 'CR', 'КОСТА-РИКА', 'Республика Коста-Рика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (61, '191', 'HR', 'ХОРВАТИЯ', 'Республика Хорватия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (62, '192', 'CU', 'КУБА', 'Республика Куба');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (63, '196', 'CY', 'КИПР', 'Республика Кипр');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (64, '203', 'CZ', 'ЧЕХИЯ', 'Чешская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (65, '204', 'BJ', 'БЕНИН', 'Республика Бенин');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (66, '208', 'DK', 'ДАНИЯ', 'Королевство Дания');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (67, '212', 'DM', 'ДОМИНИКА', 'Содружество Доминики');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (68, '214', 'DO', 'ДОМИНИКАНСКАЯ РЕСПУБЛИКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (69, '218', 'EC', 'ЭКВАДОР', 'Республика Эквадор');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (70, '222', 'SV', 'ЭЛЬ-САЛЬВАДОР', 'Республика Эль-Сальвадор');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (71, '226', 'GQ', 'ЭКВАТОРИАЛЬНАЯ ГВИНЕЯ', 'Республика Экваториальная Гвинея');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (72, '231', 'ET', 'ЭФИОПИЯ', 'Федеративная Демократическая Республика Эфиопия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (73, '232', 'ER', 'ЭРИТРЕЯ', 'Государство Эритрея');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (74, '233', 'EE', 'ЭСТОНИЯ', 'Эстонская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (75, '234', 'FO', 'ФАРЕРСКИЕ ОСТРОВА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (76, '238', 'FK', 'ФОЛКЛЕНДСКИЕ ОСТРОВА (МАЛЬВИНСКИЕ)', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (77, '239', 'GS', 'ЮЖНАЯ ДЖОРДЖИЯ И ЮЖНЫЕ САНДВИЧЕВЫ ОСТРОВА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (78, '242', 'FJ', 'ФИДЖИ', 'Республика Фиджи');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (79, '246', 'FI', 'ФИНЛЯНДИЯ', 'Финляндская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (80, '248', 'AX', 'АЛАНДСКИЕ ОСТРОВА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (81, '250', 'FR', 'ФРАНЦИЯ', 'Французская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (82, '254', 'GF', 'ФРАНЦУЗСКАЯ ГВИАНА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (83, '258', 'PF', 'ФРАНЦУЗСКАЯ ПОЛИНЕЗИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (84, '260', 'TF', 'ФРАНЦУЗСКИЕ ЮЖНЫЕ ТЕРРИТОРИИ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (85, '262', 'DJ', 'ДЖИБУТИ', 'Республика Джибути');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (86, '266', 'GA', 'ГАБОН', 'Габонская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (87, '268', 'GE', 'ГРУЗИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (88, '270', 'GM', 'ГАМБИЯ', 'Исламская Республика Гамбия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (89, '275', 'PS', 'ПАЛЕСТИНА, ГОСУДАРСТВО', 'Государство Палестина');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (90, '276', 'DE', 'ГЕРМАНИЯ', 'Федеративная Республика Германия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (91, '288', 'GH', 'ГАНА', 'Республика Гана');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (92, '292', 'GI', 'ГИБРАЛТАР', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (93, '296', 'KI', 'КИРИБАТИ', 'Республика Кирибати');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (94, '300', 'GR', 'ГРЕЦИЯ', 'Греческая Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (95, '304', 'GL', 'ГРЕНЛАНДИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (96, '308', 'GD', 'ГРЕНАДА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (97, '312', 'GP', 'ГВАДЕЛУПА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (98, '316', 'GU', 'ГУАМ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (99, '320', 'GT', 'ГВАТЕМАЛА', 'Республика Гватемала');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (100, '324', 'GN', 'ГВИНЕЯ', 'Гвинейская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (101, '328', 'GY', 'ГАЙАНА', 'Кооперативная Республика Гайана');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (102, '332', 'HT', 'ГАИТИ', 'Республика Гаити');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (103, '334', 'HM', 'ОСТРОВ ХЕРД И ОСТРОВА МАКДОНАЛЬД', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (104, '336', 'VA', 'ПАПСКИЙ ПРЕСТОЛ (ГОСУДАРСТВО - ГОРОД ВАТИКАН)', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (105, '340', 'HN', 'ГОНДУРАС', 'Республика Гондурас');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (106, '344', 'HK', 'ГОНКОНГ', 'Специальный административный район Гонконг Китайской Народной Республики');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (107, '348', 'HU', 'ВЕНГРИЯ', 'Венгрия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (108, '352', 'IS', 'ИСЛАНДИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (109, '356', 'IN', 'ИНДИЯ', 'Республика Индия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (110, '360', 'ID', 'ИНДОНЕЗИЯ', 'Республика Индонезия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (111, '364', 'IR', 'ИРАН (ИСЛАМСКАЯ РЕСПУБЛИКА)', 'Исламская Республика Иран');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (112, '368', 'IQ', 'ИРАК', 'Республика Ирак');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (113, '372', 'IE', 'ИРЛАНДИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (114, '376', 'IL', 'ИЗРАИЛЬ', 'Государство Израиль');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (115, '380', 'IT', 'ИТАЛИЯ', 'Итальянская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (116, '384', 'CI', 'КОТ Д''ИВУАР', 'Республика Кот д''Ивуар');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (117, '388', 'JM', 'ЯМАЙКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (118, '392', 'JP', 'ЯПОНИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (119, '400', 'JO', 'ИОРДАНИЯ', 'Иорданское Хашимитское Королевство');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (120, '404', 'KE', 'КЕНИЯ', 'Республика Кения');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (121, '408', 'KP', 'КОРЕЯ, НАРОДНО-ДЕМОКРАТИЧЕСКАЯ РЕСПУБЛИКА', 'Корейская Народно-Демократическая Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (122, '410', 'KR', 'КОРЕЯ, РЕСПУБЛИКА', 'Республика Корея');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (123, '414', 'KW', 'КУВЕЙТ', 'Государство Кувейт');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (124, '418', 'LA', 'ЛАОССКАЯ НАРОДНО-ДЕМОКРАТИЧЕСКАЯ РЕСПУБЛИКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (125, '422', 'LB', 'ЛИВАН', 'Ливанская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (126, '426', 'LS', 'ЛЕСОТО', 'Королевство Лесото');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (127, '428', 'LV', 'ЛАТВИЯ', 'Латвийская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (128, '430', 'LR', 'ЛИБЕРИЯ', 'Республика Либерия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (129, '434', 'LY', 'ЛИВИЯ', 'Государство Ливия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (130, '438', 'LI', 'ЛИХТЕНШТЕЙН', 'Княжество Лихтенштейн');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (131, '440', 'LT', 'ЛИТВА', 'Литовская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (132, '442', 'LU', 'ЛЮКСЕМБУРГ', 'Великое Герцогство Люксембург');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (133, '446', 'MO', 'МАКАО', 'Специальный административный район Макао Китайской Народной Республики');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (134, '450', 'MG', 'МАДАГАСКАР', 'Республика Мадагаскар');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (135, '454', 'MW', 'МАЛАВИ', 'Республика Малави');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (136, '458', 'MY', 'МАЛАЙЗИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (137, '462', 'MV', 'МАЛЬДИВЫ', 'Мальдивская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (138, '466', 'ML', 'МАЛИ', 'Республика Мали');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (139, '470', 'MT', 'МАЛЬТА', 'Республика Мальта');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (140, '474', 'MQ', 'МАРТИНИКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (141, '478', 'MR', 'МАВРИТАНИЯ', 'Исламская Республика Мавритания');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (142, '480', 'MU', 'МАВРИКИЙ', 'Республика Маврикий');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (143, '484', 'MX', 'МЕКСИКА', 'Мексиканские Соединенные Штаты');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (144, '492', 'MC', 'МОНАКО', 'Княжество Монако');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (145, '496', 'MN', 'МОНГОЛИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (146, '498', 'MD', 'МОЛДОВА, РЕСПУБЛИКА', 'Республика Молдова');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (147, '499', 'ME', 'ЧЕРНОГОРИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (148, '500', 'MS', 'МОНТСЕРРАТ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (149, '504', 'MA', 'МАРОККО', 'Королевство Марокко');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (150, '508', 'MZ', 'МОЗАМБИК', 'Республика Мозамбик');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (151, '512', 'OM', 'ОМАН', 'Султанат Оман');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (152, '516', 'NA', 'НАМИБИЯ', 'Республика Намибия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (153, '520', 'NR', 'НАУРУ', 'Республика Науру');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (154, '524', 'NP', 'НЕПАЛ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (155, '528', 'NL', 'НИДЕРЛАНДЫ, КОРОЛЕВСТВО', 'Королевство Нидерландов');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (156, '531', 'CW', 'КЮРАСАО', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (157, '533', 'AW', 'АРУБА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (158, '534', 'SX', 'СЕН-МАРТЕН (нидерландская часть)', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (159, '535', 'BQ', 'БОНЭЙР, СИНТ-ЭСТАТИУС И САБА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (160, '540', 'NC', 'НОВАЯ КАЛЕДОНИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (161, '548', 'VU', 'ВАНУАТУ', 'Республика Вануату');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (162, '554', 'NZ', 'НОВАЯ ЗЕЛАНДИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (163, '558', 'NI', 'НИКАРАГУА', 'Республика Никарагуа');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (164, '562', 'NE', 'НИГЕР', 'Республика Нигер');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (165, '566', 'NG', 'НИГЕРИЯ', 'Федеративная Республика Нигерия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (166, '570', 'NU', 'НИУЭ', 'Ниуэ');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (167, '574', 'NF', 'ОСТРОВ НОРФОЛК', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (168, '578', 'NO', 'НОРВЕГИЯ', 'Королевство Норвегия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (169, '580', 'MP', 'СЕВЕРНЫЕ МАРИАНСКИЕ ОСТРОВА', 'Содружество Северных Марианских островов');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (170, '581', 'UM', 'МАЛЫЕ ТИХООКЕАНСКИЕ ОТДАЛЕННЫЕ ОСТРОВА СОЕДИНЕННЫХ ШТАТОВ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (171, '583', 'FM', 'МИКРОНЕЗИЯ, ФЕДЕРАТИВНЫЕ ШТАТЫ', 'Федеративные штаты Микронезии');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (172, '584', 'MH', 'МАРШАЛЛОВЫ ОСТРОВА', 'Республика Маршалловы Острова');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (173, '585', 'PW', 'ПАЛАУ', 'Республика Палау');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (174, '586', 'PK', 'ПАКИСТАН', 'Исламская Республика Пакистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (175, '591', 'PA', 'ПАНАМА', 'Республика Панама');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (176, '598', 'PG', 'ПАПУА-НОВАЯ ГВИНЕЯ', 'Независимое Государство Папуа Новая Гвинея');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (177, '600', 'PY', 'ПАРАГВАЙ', 'Республика Парагвай');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (178, '604', 'PE', 'ПЕРУ', 'Республика Перу');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (179, '608', 'PH', 'ФИЛИППИНЫ', 'Республика Филиппины');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (180, '612', 'PN', 'ПИТКЕРН', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (181, '616', 'PL', 'ПОЛЬША', 'Республика Польша');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (182, '620', 'PT', 'ПОРТУГАЛИЯ', 'Португальская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (183, '624', 'GW', 'ГВИНЕЯ-БИСАУ', 'Республика Гвинея-Бисау');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (184, '626', 'TL', 'ТИМОР-ЛЕСТЕ', 'Демократическая Республика Тимор-Лесте');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (185, '630', 'PR', 'ПУЭРТО-РИКО', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (186, '634', 'QA', 'КАТАР', 'Государство Катар');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (187, '638', 'RE', 'РЕЮНЬОН', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (188, '642', 'RO', 'РУМЫНИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (189, '646', 'RW', 'РУАНДА', 'Руандийская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (190, '652', 'BL', 'СЕН-БАРТЕЛЕМИ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (191, '654', 'SH', 'СВЯТАЯ ЕЛЕНА, ОСТРОВ ВОЗНЕСЕНИЯ, ТРИСТАН-ДА-КУНЬЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (192, '659', 'KN', 'СЕНТ-КИТС И НЕВИС', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (193, '660', 'AI', 'АНГИЛЬЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (194, '662', 'LC', 'СЕНТ-ЛЮСИЯ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (195, '663', 'MF', 'СЕН-МАРТЕН (французская часть)', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (196, '666', 'PM', 'СЕН-ПЬЕР И МИКЕЛОН', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (197, '670', 'VC', 'СЕНТ-ВИНСЕНТ И ГРЕНАДИНЫ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (198, '674', 'SM', 'САН-МАРИНО', 'Республика Сан-Марино');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (199, '678', 'ST', 'САН-ТОМЕ И ПРИНСИПИ', 'Демократическая Республика Сан-Томе и Принсипи');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (200, '682', 'SA', 'САУДОВСКАЯ АРАВИЯ', 'Королевство Саудовская Аравия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (201, '686', 'SN', 'СЕНЕГАЛ', 'Республика Сенегал');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (202, '688', 'RS', 'СЕРБИЯ', 'Республика Сербия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (203, '690', 'SC', 'СЕЙШЕЛЫ', 'Республика Сейшелы');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (204, '694', 'SL', 'СЬЕРРА-ЛЕОНЕ', 'Республика Сьерра-Леоне');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (205, '702', 'SG', 'СИНГАПУР', 'Республика Сингапур');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (206, '703', 'SK', 'СЛОВАКИЯ', 'Словацкая Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (207, '704', 'VN', 'ВЬЕТНАМ', 'Социалистическая Республика Вьетнам');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (208, '705', 'SI', 'СЛОВЕНИЯ', 'Республика Словения');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (209, '706', 'SO', 'СОМАЛИ', 'Федеративная Республика Сомали');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (210, '710', 'ZA', 'ЮЖНАЯ АФРИКА', 'Южно-Африканская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (211, '716', 'ZW', 'ЗИМБАБВЕ', 'Республика Зимбабве');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (212, '724', 'ES', 'ИСПАНИЯ', 'Королевство Испания');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (213, '728', 'SS', 'ЮЖНЫЙ СУДАН', 'Республика Южный Судан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (214, '729', 'SD', 'СУДАН', 'Республика Судан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (215, '732', 'EH', 'ЗАПАДНАЯ САХАРА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (216, '740', 'SR', 'СУРИНАМ', 'Республика Суринам');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (217, '744', 'SJ', 'ШПИЦБЕРГЕН И ЯН МАЙЕН', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (218, '748', 'SZ', 'ЭСВАТИНИ', 'Королевство Эсватини');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (219, '752', 'SE', 'ШВЕЦИЯ', 'Королевство Швеция');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (220, '756', 'CH', 'ШВЕЙЦАРИЯ', 'Швейцарская Конфедерация');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (221, '760', 'SY', 'СИРИЙСКАЯ АРАБСКАЯ РЕСПУБЛИКА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (222, '764', 'TH', 'ТАИЛАНД', 'Королевство Таиланд');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (223, '768', 'TG', 'ТОГО', 'Тоголезская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (224, '772', 'TK', 'ТОКЕЛАУ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (225, '776', 'TO', 'ТОНГА', 'Королевство Тонга');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (226, '780', 'TT', 'ТРИНИДАД И ТОБАГО', 'Республика Тринидад и Тобаго');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (227, '784', 'AE', 'ОБЪЕДИНЕННЫЕ АРАБСКИЕ ЭМИРАТЫ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (228, '788', 'TN', 'ТУНИС', 'Тунисская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (229, '792', 'TR', 'ТУРЦИЯ', 'Турецкая Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (230, '795', 'TM', 'ТУРКМЕНИСТАН', 'Туркменистан');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (231, '796', 'TC', 'ОСТРОВА ТЕРКС И КАЙКОС', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (232, '798', 'TV', 'ТУВАЛУ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (233, '800', 'UG', 'УГАНДА', 'Республика Уганда');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (234, '807', 'MK', 'СЕВЕРНАЯ МАКЕДОНИЯ', 'Республика Северная Македония');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (235, '818', 'EG', 'ЕГИПЕТ', 'Арабская Республика Египет');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (236, '826', 'GB', 'СОЕДИНЕННОЕ КОРОЛЕВСТВО ВЕЛИКОБРИТАНИИ И СЕВЕРНОЙ ИРЛАНДИИ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (237, '831', 'GG', 'ГЕРНСИ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (238, '832', 'JE', 'ДЖЕРСИ', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (239, '833', 'IM', 'ОСТРОВ МЭН', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (240, '834', 'TZ', 'ТАНЗАНИЯ, ОБЪЕДИНЕННАЯ РЕСПУБЛИКА', 'Объединенная Республика Танзания');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (241, '840', 'US', 'СОЕДИНЕННЫЕ ШТАТЫ', 'Соединенные Штаты Америки');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (242, '850', 'VI', 'ВИРГИНСКИЕ ОСТРОВА (США)', 'Виргинские острова Соединенных Штатов');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (243, '854', 'BF', 'БУРКИНА-ФАСО', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (244, '858', 'UY', 'УРУГВАЙ', 'Восточная Республика Уругвай');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (245, '862', 'VE', 'ВЕНЕСУЭЛА, БОЛИВАРИАНСКАЯ РЕСПУБЛИКА', 'Боливарианская Республика Венесуэла');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (246, '876', 'WF', 'УОЛЛИС И ФУТУНА', NULL);
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (247, '882', 'WS', 'САМОА', 'Независимое Государство Самоа');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (248, '887', 'YE', 'ЙЕМЕН', 'Йеменская Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (249, '894', 'ZM', 'ЗАМБИЯ', 'Республика Замбия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (250, '895', 'AB', 'АБХАЗИЯ', 'Республика Абхазия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (251, '896', 'OS', 'ЮЖНАЯ ОСЕТИЯ', 'Республика Южная Осетия');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (252, '897', 'DN', 'ДНР', 'Донецкая Народная Республика');
INSERT INTO KL_COUNTRYS (ID, ISO_DIG, ISO_ALPHA2, SHORT_NAME, FULL_NAME) VALUES (253, '898', 'LN', 'ЛНР', 'Луганская Народная Республика');
SET GENERATOR GEN_KL_COUNTRYS_ID TO 253;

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
   see each other's lines. LINE_NO, given by the trigger, keeps the lines in the order written.
   PERSON_NO is the person element (counted from 1 in the file) a value line of the persons'
   import comes from; null for the header line and for lines written without it. */
CREATE GENERATOR GEN_TEMP1_LINE_NO;
CREATE GLOBAL TEMPORARY TABLE TEMP1 (
    TEXT0     VARCHAR(4000),
    LINE_NO   BIGINT,
    PERSON_NO INTEGER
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

SET TERM ; ^

/* The quarterly report: the report row with every column the report's data
   sets write and read, its detail tables (disabled employees, foreign workers, patents, payment
   orders, classification units, contracts), each of them removed with its report, and the
   procedures that create a report and compute its previous-period values, its payment-order slots
   and its classification-unit figures. The line totals and payment slots that older databases
   stored in the report row are computed by the program and are no longer columns. */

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


SET TERM ; ^

/* The import of insured persons: every line in the work table carries the number of the person
   element it comes from, so that a person's lines are exactly the lines of one element of the
   file; a person's several documents, addresses, accounts, cards and employers each make their
   own row. */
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
  /* "+ 0" keeps the index of the document kinds out: it holds nearly every document of a kind,
     so each person would read them all; the person's own documents are few. */
  select first 1 d.id from bd_doc_employes d
    where d.id_employes_new = :id and d.type_object = 1 and d.id_view_doc_employe + 0 is not distinct from :id_kl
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
  /* "+ 0" keeps the index of the address kinds out, as for the documents. */
  if (is_main = 1) then
    select first 1 a.id from bd_address a
      where a.id_employe_new = :id and a.type_object = 1 and a.id_type_address + 0 = :id_kl
        and a.isactual = 1 and a.date_expiry is null
      order by case when a.id = (select e.id_address_main from bd_employes_insur e where e.id = :id)
                    then 0 else 1 end, a.id
      into :id_row;
  else
    select first 1 a.id from bd_address a
      where a.id_employe_new = :id and a.type_object = 1 and a.id_type_address + 0 = :id_kl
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

/* The SNILS as the book of persons keeps it: a value of exactly 11 digits among other characters
   becomes "NNN-NNN-NNN NN"; any other value, null included, comes back as it is. A value of
   digits, hyphens and blanks alone (the usual one) is not read a character at a time. */
CREATE OR ALTER PROCEDURE PR_FORMAT_SNILS (SNILS VARCHAR(20)) RETURNS (RESULT VARCHAR(20)) AS
declare variable digits varchar(50);
declare variable i integer;
declare variable c char(1);
begin
  result = snils;
  digits = replace(replace(snils, '-', ''), ' ', '');
  if (digits is null or digits not similar to '[0-9]*') then
  begin
    digits = '';
    i = 1;
    while (i <= char_length(snils)) do
    begin
      c = substring(snils from i for 1);
      if (c between '0' and '9') then digits = digits || c;
      i = i + 1;
    end
  end
  if (char_length(digits) = 11) then
    result = substring(digits from 1 for 3) || '-' || substring(digits from 4 for 3) || '-'
             || substring(digits from 7 for 3) || ' ' || substring(digits from 10 for 2);
  suspend;
end^

/* Imports one person: the person's own elements, and either the person's value lines, the TEMP1
   rows FIRST_LINE to LAST_LINE (LINE_NO), or, when FIRST_LINE is null, the person's records as
   PR_IMPORT_EMPL_FROM_TEMP1 read them from those lines (one of each kind at most, ID_DT as its
   text; they are not looked at when FIRST_LINE is given). The person is found by SNILS among the
   actual persons, or created. Then the documents, addresses, bank accounts, Mir cards and
   employers are made in the order of the lines: each of them is a run of its elements, and a new
   one begins where an element of the current one comes again, so one document's date or
   department never lands on another. The first document and the first address are the person's
   main ones. ID is the person; MSG not null refuses the import. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_ONE (FIRST_LINE BIGINT, LAST_LINE BIGINT,
    SNILS VARCHAR(20), INN VARCHAR(12), SURNAME VARCHAR(64), FSTNAME VARCHAR(64), PATNAME VARCHAR(64),
    RESIDENT SMALLINT, BIRTHDAY DATE, SEX SMALLINT, INSUR_YY INTEGER, INSUR_MM INTEGER, INSUR_DATE DATE,
    ID_TYPE VARCHAR(10), ID_NO VARCHAR(50), ID_DT VARCHAR(100), ID_DEPT VARCHAR(255),
    ADDR VARCHAR(500), ADDR_KLADR VARCHAR(50), A1 VARCHAR(50), A2 VARCHAR(50), A3 VARCHAR(50),
    A4 VARCHAR(50), A5 VARCHAR(50), POST_INDEX VARCHAR(10), HOUSE VARCHAR(50), BUILDING VARCHAR(50),
    FLAT VARCHAR(50), ACCOUNT_BIC VARCHAR(50), ACCOUNT VARCHAR(50), ACCOUNT_NAME VARCHAR(255),
    PAYCARD_NUM VARCHAR(19), EMPLOYER VARCHAR(255), EMPL_FLAG SMALLINT, EMPL_OGRN VARCHAR(15),
    EMPL_REG_NO VARCHAR(10), EMPL_PARENT_NO VARCHAR(5), EMPL_KPP VARCHAR(50), EMPL_INN VARCHAR(12),
    APPROVE1 VARCHAR(64), APPROVE2 VARCHAR(64), APPROVE1_ROLE VARCHAR(250))
RETURNS (ID INTEGER, MSG VARCHAR(500)) AS
declare variable line varchar(4000);
declare variable rest varchar(4000);
declare variable p integer;
declare variable nm varchar(100);
declare variable v varchar(4000);
declare variable kind char(1);
declare variable doc_dt date;
declare variable seen_doc varchar(200);
declare variable seen_addr varchar(200);
declare variable seen_account varchar(200);
declare variable seen_card varchar(200);
declare variable seen_org varchar(200);
declare variable id_row integer;
declare variable main_doc integer;
declare variable main_addr integer;
declare variable cur_doc integer;
declare variable cur_addr integer;
begin
  id = null;
  msg = null;

  if (surname is null or fstname is null or snils is null) then
  begin
    msg = 'не заполнены фамилия, имя или СНИЛС застрахованного лица'
          || coalesce(' (' || surname || ')', coalesce(' (СНИЛС ' || snils || ')', ''));
    suspend;
    exit;
  end

  /* The SNILS as the book keeps it. */
  select result from pr_format_snils(:snils) into :snils;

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

  main_doc = null;
  main_addr = null;
  if (first_line is null) then
    doc_dt = cast(id_dt as date);
  else
  begin
    /* The person's records, each written when the next one of its kind begins or the lines end. */
    id_type = null; id_no = null; doc_dt = null; id_dept = null;
    addr = null; addr_kladr = null; a1 = null; a2 = null; a3 = null; a4 = null; a5 = null;
    post_index = null; house = null; building = null; flat = null;
    account_bic = null; account = null; account_name = null;
    paycard_num = null;
    employer = null; empl_flag = null; empl_ogrn = null; empl_reg_no = null; empl_parent_no = null;
    empl_kpp = null; empl_inn = null; approve1 = null; approve2 = null; approve1_role = null;
    seen_doc = ';';
    seen_addr = ';';
    seen_account = ';';
    seen_card = ';';
    seen_org = ';';
    for select t.text0 from temp1 t where t.line_no between :first_line and :last_line
        order by t.line_no into :line do
    begin
      /* The name, the first field; the value, the second, of a record's element only (unescaped
         only when it holds an escape). */
      p = position('~' in line);
      nm = null;
      v = null;
      if (p > 0) then nm = substring(line from 1 for p - 1);
      kind = case
        when nm in ('ID_TYPE', 'ID_NO', 'ID_DT', 'ID_DEPT') then 'D'
        when nm in ('ADDR', 'ADDR_KLADR', 'ADDR_A1', 'ADDR_A2', 'ADDR_A3', 'ADDR_A4', 'ADDR_A5',
                    'POST_INDEX', 'ADDR_HOUSE', 'ADDR_BUILDING', 'ADDR_FLAT') then 'A'
        when nm in ('ACCOUNT_BIC', 'ACCOUNT', 'ACCOUNT_NAME') then 'B'
        when nm = 'PAYCARD_NUM' then 'C'
        when nm in ('EMPLOYER', 'EMPL_FLAG', 'EMPL_OGRN', 'EMPL_REG_NO', 'EMPL_PARENT_NO', 'EMPL_KPP',
                    'EMPL_INN', 'APPROVE1', 'APPROVE2', 'APPROVE1_ROLE') then 'E'
        else null end;
      if (kind is not null) then
      begin
        rest = substring(line from p + 1);
        p = position('~' in rest);
        if (p > 0) then
          v = substring(rest from 1 for p - 1);
        if (position('\' in v) > 0) then
          select result from pr_temp1_field(:line, 2) into :v;
        v = nullif(trim(v), '');
      end
      if (kind = 'D') then
      begin
        if (position(';' || nm || ';' in seen_doc) > 0) then
        begin
          select id_row from pr_import_empl_doc(:id, :id_type, :id_no, :doc_dt, :id_dept) into :id_row;
          if (main_doc is null) then main_doc = id_row;
          id_type = null; id_no = null; doc_dt = null; id_dept = null;
          seen_doc = ';';
        end
        seen_doc = seen_doc || nm || ';';
        if (nm = 'ID_TYPE') then id_type = v;
        else if (nm = 'ID_NO') then id_no = v;
        else if (nm = 'ID_DT') then doc_dt = cast(v as date);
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
  end

  /* The last record of each kind. */
  select id_row from pr_import_empl_doc(:id, :id_type, :id_no, :doc_dt, :id_dept) into :id_row;
  if (main_doc is null) then main_doc = id_row;
  select id_row from pr_import_empl_addr(:id, case when :main_addr is null then 1 else 0 end,
      :addr, :addr_kladr, :a1, :a2, :a3, :a4, :a5, :post_index, :house, :building, :flat) into :id_row;
  if (main_addr is null) then main_addr = id_row;
  /* (An account without its number or BIC, a card without its number: nothing to call for.) */
  if (account is not null and account_bic is not null) then
    execute procedure pr_import_empl_account(:id, :account_bic, :account, :account_name);
  if (paycard_num is not null) then
    execute procedure pr_import_empl_card(:id, :paycard_num);
  execute procedure pr_import_empl_org(:id, :employer, :empl_flag, :empl_ogrn, :empl_reg_no,
      :empl_parent_no, :empl_kpp, :empl_inn, :approve1, :approve2, :approve1_role);

  /* The main document and address, unless the person has them already: writing the same keys
     again would change nothing (the triggers that set them stamped the change as this one). */
  if (main_doc is not null or main_addr is not null) then
  begin
    select e.id_doc_employes, e.id_address_main from bd_employes_insur e where e.id = :id
      into :cur_doc, :cur_addr;
    if (coalesce(main_doc, cur_doc) is distinct from cur_doc or coalesce(main_addr, cur_addr) is distinct from cur_addr) then
      update bd_employes_insur e set e.id_doc_employes = coalesce(:main_doc, e.id_doc_employes),
        e.id_address_main = coalesce(:main_addr, e.id_address_main) where e.id = :id;
  end
  suspend;
end^

/* Imports the persons whose lines the import wrote into TEMP1: the first line (by LINE_NO) is
   the header "root~author~software~version~Z~", every other one a value line "ELEMENT~value~
   ...~Z~". The lines of one person are those with the same PERSON_NO (the person element of the
   file they come from), so every element of a person stays with that person whatever the order
   and repetition of the elements. Lines without PERSON_NO (written by text alone) end a person
   where an element it already has comes again. RESULT is the number of persons imported (1 or
   more), or 0 with MSG saying why nothing should be kept; the caller rolls back what a refused
   import wrote. The lines are read once, in the order of their index, and each is split once by
   the position of its separators (PR_TEMP1_FIELD only unescapes a value that holds an escape).
   A person with at most one record of each kind, every value of them fitting its column, is
   handed to PR_IMPORT_EMPL_ONE with those records; any other person with the range of its lines,
   which that procedure reads again to make the records in their order. */
CREATE OR ALTER PROCEDURE PR_IMPORT_EMPL_FROM_TEMP1
RETURNS (RESULT INTEGER, MSG VARCHAR(1000)) AS
declare variable line varchar(4000);
declare variable p integer;
declare variable q integer;
declare variable line_no bigint;
declare variable person_no integer;
declare variable current_no integer;
declare variable first_line bigint;
declare variable last_line bigint;
declare variable header_no bigint;
declare variable nm varchar(100);
declare variable code smallint;
declare variable bit bigint;
declare variable seen varchar(4000);
declare variable seen_rec bigint;
declare variable again smallint;
declare variable id integer;
declare variable person_msg varchar(500);
declare variable w varchar(500);
declare variable v varchar(4000);
declare variable huge smallint;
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
declare variable id_dt varchar(100);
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
  seen_rec = 0;
  again = 0;
  /* The lines in their order, through the index; the last person is imported after them. */
  for select t.text0, t.line_no, t.person_no from temp1 t where t.line_no > :header_no
      order by t.line_no
      into :line, :line_no, :person_no do
  begin
    /* The name, the first field, and for the elements the import reads its number CODE and the
       value, the second field (unescaped only when it holds an escape): 1-11 a person's own
       elements, 12-15 a document's, 16-26 an address's, 27-29 a bank account's, 30 a Mir card's,
       31-40 an employer's. A value of up to 500 characters is kept in W; a longer one, HUGE, in
       V (string work on the wide variable is what a line costs most). */
    code = 0;
    huge = 0;
    w = null;
    p = position('~' in line);
    if (p = 0) then
      nm = null;
    else
    begin
      nm = substring(line from 1 for p - 1);
      /* By the first letter, then the names of that letter. */
      code = case substring(nm from 1 for 1)
        when 'S' then case nm when 'SNILS' then 1 when 'SURNAME' then 3 else 0 end
        when 'I' then case nm
          when 'ID_TYPE' then 12 when 'ID_NO' then 13 when 'ID_DT' then 14 when 'ID_DEPT' then 15
          when 'INN_PERSON' then 2 when 'INSUR_YY' then 9 when 'INSUR_MM' then 10 when 'INSUR_DATE' then 11
          else 0 end
        when 'A' then case nm
          when 'ADDR' then 16 when 'ADDR_KLADR' then 17 when 'ADDR_A1' then 18 when 'ADDR_A2' then 19
          when 'ADDR_A3' then 20 when 'ADDR_A4' then 21 when 'ADDR_A5' then 22 when 'ADDR_HOUSE' then 24
          when 'ADDR_BUILDING' then 25 when 'ADDR_FLAT' then 26
          when 'ACCOUNT_BIC' then 27 when 'ACCOUNT' then 28 when 'ACCOUNT_NAME' then 29
          when 'APPROVE1' then 38 when 'APPROVE2' then 39 when 'APPROVE1_ROLE' then 40
          else 0 end
        when 'E' then case nm
          when 'EMPLOYER' then 31 when 'EMPL_FLAG' then 32 when 'EMPL_OGRN' then 33 when 'EMPL_REG_NO' then 34
          when 'EMPL_PARENT_NO' then 35 when 'EMPL_KPP' then 36 when 'EMPL_INN' then 37
          else 0 end
        when 'N' then case nm when 'NAME' then 4 else 0 end
        when 'P' then case nm when 'PATRONIMIC' then 5 when 'POST_INDEX' then 23 when 'PAYCARD_NUM' then 30 else 0 end
        when 'B' then case nm when 'BIRTHDAY' then 7 else 0 end
        when 'G' then case nm when 'GENDER' then 8 else 0 end
        when 'R' then case nm when 'RESIDENT_FLAG' then 6 else 0 end
        else 0 end;
      if (code > 0) then
      begin
        q = position('~', line, p + 1);
        if (q > 0 and q - p <= 501) then
        begin
          w = substring(line from p + 1 for q - p - 1);
          if (position('\' in w) > 0) then
            select result from pr_temp1_field(:line, 2) into :w;
          w = nullif(trim(w), '');
        end
        else if (q > 0) then
        begin
          huge = 1;
          v = substring(line from p + 1 for q - p - 1);
          if (position('\' in v) > 0) then
            select result from pr_temp1_field(:line, 2) into :v;
          v = nullif(trim(v), '');
        end
      end
    end
    /* A new person: another person number (a line without one after lines with one included),
       or, for lines without it, an element the person has already. */
    if (first_line is not null
        and (person_no is distinct from current_no
             or (person_no is null and position(';' || nm || ';' in seen) > 0))) then
    begin
      select id, msg from pr_import_empl_one(case when :again = 1 then :first_line end, :last_line,
          :snils, :inn, :surname, :fstname, :patname, :resident, :birthday, :sex, :insur_yy, :insur_mm,
          :insur_date, :id_type, :id_no, :id_dt, :id_dept, :addr, :addr_kladr, :a1, :a2, :a3, :a4, :a5,
          :post_index, :house, :building, :flat, :account_bic, :account, :account_name, :paycard_num,
          :employer, :empl_flag, :empl_ogrn, :empl_reg_no, :empl_parent_no, :empl_kpp, :empl_inn,
          :approve1, :approve2, :approve1_role) into :id, :person_msg;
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
      seen_rec = 0;
      again = 0;
      snils = null; inn = null; surname = null; fstname = null; patname = null; resident = null;
      birthday = null; sex = null; insur_yy = null; insur_mm = null; insur_date = null;
      id_type = null; id_no = null; id_dt = null; id_dept = null;
      addr = null; addr_kladr = null; a1 = null; a2 = null; a3 = null; a4 = null; a5 = null;
      post_index = null; house = null; building = null; flat = null;
      account_bic = null; account = null; account_name = null;
      paycard_num = null;
      employer = null; empl_flag = null; empl_ogrn = null; empl_reg_no = null; empl_parent_no = null;
      empl_kpp = null; empl_inn = null; approve1 = null; approve2 = null; approve1_role = null;
    end
    if (first_line is null) then
    begin
      first_line = line_no;
      current_no = person_no;
    end
    last_line = line_no;
    /* Only a person of lines without PERSON_NO ends at a repeated element. */
    if (person_no is null and char_length(seen) < 3900) then seen = seen || nm || ';';
    /* The person's own elements; a repeated one keeps its last value. The numbers are told
       apart by halves, so that a line takes a few comparisons. */
    if (code = 0) then
      code = 0;
    else if (code < 12) then
    begin
      if (huge = 0) then v = w;
      if (code < 6) then
      begin
        if (code < 3) then
        begin
          if (code = 1) then snils = v; else inn = v;
        end
        else if (code = 3) then surname = v;
        else if (code = 4) then fstname = v;
        else patname = v;
      end
      else if (code < 9) then
      begin
        if (code = 6) then resident = case when v in ('0', '1', '2') then cast(v as smallint) else null end;
        else if (code = 7) then birthday = cast(v as date);
        else sex = case when upper(v) in ('Ж', 'F', '1') then 1 when upper(v) in ('М', 'M', '0') then 0 else null end;
      end
      else if (code = 9) then insur_yy = cast(v as integer);
      else if (code = 10) then insur_mm = cast(v as integer);
      else insur_date = cast(v as date);
    end
    /* A record's element, kept while the person has one record of its kind (each element of it
       comes once) and the value fits its column; else the lines are read again, so that the
       records are made, and a value too long is refused, where the lines say. Each branch
       checks the width of its own column. */
    else if (again = 0) then
    begin
      bit = bin_shl(cast(1 as bigint), code);
      if (huge = 1 or bin_and(seen_rec, bit) <> 0) then
        again = 1;
      else
      begin
        seen_rec = bin_or(seen_rec, bit);
        if (code < 16) then
        begin
          if (code = 12) then
          begin
            if (char_length(w) > 10) then again = 1; else id_type = w;
          end
          else if (code = 13) then
          begin
            if (char_length(w) > 50) then again = 1; else id_no = w;
          end
          else if (code = 14) then
          begin
            if (char_length(w) > 100) then again = 1; else id_dt = w;
          end
          else if (char_length(w) > 255) then again = 1; else id_dept = w;
        end
        else if (code < 27) then
        begin
          /* ADDR takes 500 characters, POST_INDEX 10, the others 50. */
          if (code = 16) then addr = w;
          else if (code = 23) then
          begin
            if (char_length(w) > 10) then again = 1; else post_index = w;
          end
          else if (char_length(w) > 50) then again = 1;
          else if (code < 21) then
          begin
            if (code = 17) then addr_kladr = w;
            else if (code = 18) then a1 = w;
            else if (code = 19) then a2 = w;
            else a3 = w;
          end
          else if (code < 24) then
          begin
            if (code = 21) then a4 = w; else a5 = w;
          end
          else if (code = 24) then house = w;
          else if (code = 25) then building = w;
          else flat = w;
        end
        else if (code < 31) then
        begin
          if (code = 29) then
          begin
            if (char_length(w) > 255) then again = 1; else account_name = w;
          end
          else if (code = 30) then
          begin
            if (char_length(w) > 19) then again = 1; else paycard_num = w;
          end
          else if (char_length(w) > 50) then again = 1;
          else if (code = 27) then account_bic = w;
          else account = w;
        end
        else if (code < 36) then
        begin
          if (code = 31) then
          begin
            if (char_length(w) > 255) then again = 1; else employer = w;
          end
          else if (code = 32) then empl_flag = case when w in ('1', 'Y', 'Д', 'да', 'true') then 1 else 0 end;
          else if (code = 33) then
          begin
            if (char_length(w) > 15) then again = 1; else empl_ogrn = w;
          end
          else if (code = 34) then
          begin
            if (char_length(w) > 10) then again = 1; else empl_reg_no = w;
          end
          else if (char_length(w) > 5) then again = 1; else empl_parent_no = w;
        end
        else if (code < 38) then
        begin
          if (code = 36) then
          begin
            if (char_length(w) > 50) then again = 1; else empl_kpp = w;
          end
          else if (char_length(w) > 12) then again = 1; else empl_inn = w;
        end
        else if (code = 40) then
        begin
          if (char_length(w) > 250) then again = 1; else approve1_role = w;
        end
        else if (char_length(w) > 64) then again = 1;
        else if (code = 38) then approve1 = w;
        else approve2 = w;
      end
    end
  end
  if (first_line is not null) then
  begin
    select id, msg from pr_import_empl_one(case when :again = 1 then :first_line end, :last_line,
        :snils, :inn, :surname, :fstname, :patname, :resident, :birthday, :sex, :insur_yy, :insur_mm,
        :insur_date, :id_type, :id_no, :id_dt, :id_dept, :addr, :addr_kladr, :a1, :a2, :a3, :a4, :a5,
        :post_index, :house, :building, :flat, :account_bic, :account, :account_name, :paycard_num,
        :employer, :empl_flag, :empl_ogrn, :empl_reg_no, :empl_parent_no, :empl_kpp, :empl_inn,
        :approve1, :approve2, :approve1_role) into :id, :person_msg;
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


SET TERM ; ^


/* Benefit cases: the case record with every column the register keeps, downtime, care and
   excluded periods, the classifiers the case rules read, and the procedures of the journal. */

/* The procedures over BD_HL are emptied first, so that its columns may be renamed and dropped;
   they get their bodies again below. */
SET TERM ^ ;
ALTER PROCEDURE PR_INSERT_HL (ID_EMPLOYE INTEGER, ID_MED_ORG INTEGER, ID_INSURED INTEGER,
    ID_VIEW_AID INTEGER, LN_TYPE SMALLINT)
RETURNS (RESULT INTEGER) AS
begin
  result = null;
  suspend;
end^
ALTER PROCEDURE SET_BATCHNO_TO_HL (ID_HL INTEGER, BATCHNO VARCHAR(50))
RETURNS (RESULT INTEGER) AS
begin
  result = 0;
  suspend;
end^
SET TERM ; ^

/* The person is ID_EMPLOYES_NEW (cases made before keep theirs); the insurer's subordination
   code is read from the insurer. */
UPDATE BD_HL SET ID_EMPLOYES_NEW = ID_EMPLOYE WHERE ID_EMPLOYES_NEW IS NULL;
ALTER TABLE BD_HL DROP ID_EMPLOYE, DROP KPS_NUM;
ALTER TABLE BD_HL ALTER COLUMN ID_MED_ORG TO ID_INSURED_MED_NEW;
ALTER TABLE BD_HL ALTER COLUMN ID_INSURED TO ID_EMPLOYE_IN_INSURED;
ALTER TABLE BD_HL ALTER COLUMN ID_EMPLOYE_IN_INSURED DROP NOT NULL;
ALTER TABLE BD_HL ALTER COLUMN LN_TYPE TO IS_SHORT_REESTR;
ALTER TABLE BD_HL ALTER COLUMN BATCH_NO TO BATCHNO;
ALTER TABLE BD_HL ALTER COLUMN BATCHNO TYPE VARCHAR(50);
/* The card flag is one character ("1" the person has a national payment card, "0" not); the
   bank's BIC and name keep the register's sizes. */
ALTER TABLE BD_HL DROP PAYCARD_FLAG, DROP ACCOUNT_BIC, DROP ACCOUNT_NAME;
ALTER TABLE BD_HL
    ADD PAYCARD_FLAG CHAR(1),
    ADD ACCOUNT_BIC VARCHAR(9),
    ADD ACCOUNT_NAME VARCHAR(250),
    /* identity and status */
    ADD ID_STATUS SMALLINT DEFAULT 1,
    ADD ISCOPY INTEGER DEFAULT 0,
    ADD NUMBER VARCHAR(12),
    ADD DOUBLE_NUMBER VARCHAR(12),
    ADD BASE_NUMBER VARCHAR(12),
    ADD PARENT_NUMBER_HL VARCHAR(50),
    ADD ID_HL_CONTINUE INTEGER,
    ADD VERS VARCHAR(5),
    ADD TYPE_INFO INTEGER DEFAULT 0,
    ADD ID_RECALC_REASON INTEGER,
    ADD INFO INTEGER,
    ADD CREATE_USER VARCHAR(50),
    ADD CREATE_DATE TIMESTAMP,
    ADD MODIFY_USER VARCHAR(50),
    ADD MODIFY_DATE TIMESTAMP,
    ADD LAST_USER VARCHAR(50),
    ADD IDATE TIMESTAMP,
    ADD DATE_EXPIRY DATE,
    ADD HOLID_TYPE INTEGER,
    /* person, insurer, representatives */
    ADD ISMAIN INTEGER DEFAULT 1,
    ADD ISMAIN_LPU INTEGER,
    ADD REASON_EMPL INTEGER DEFAULT 0,
    ADD ID_STATUS_EMPLOYE INTEGER,
    ADD OWNER_FLAG INTEGER DEFAULT 1,
    ADD ID_EMPLOYES_PROXY_NEW INTEGER,
    ADD ID_INSURED_PROXY INTEGER,
    ADD ID_EMPLOYES_AUTHOR_NEW INTEGER,
    ADD KRV_DEPT_CODE VARCHAR(5),
    ADD DOC_DT1 DATE,
    ADD IS_VOLUNTARY_KRV INTEGER DEFAULT 0,
    ADD ID_EMPLOYES INTEGER,
    ADD ID_EMPLOYES_PROXY INTEGER,
    ADD ID_EMPLOYES_AUTHOR INTEGER,
    /* medical organisation and certificate */
    ADD ID_MO_ADDR INTEGER,
    ADD DATE_OUT DATE,
    ADD ID_CAUSE_DISABILITY1 INTEGER,
    ADD ID_CAUSE_DISABILITY2 INTEGER,
    ADD ID_ADD_CAUSE_DISABILITY INTEGER,
    ADD ISBOMG INTEGER DEFAULT 0,
    ADD ISEARLYPERIOD INTEGER DEFAULT 0,
    ADD BDATE_PERMIT DATE,
    ADD EDATE_PERMIT DATE,
    ADD NUMBER_PERMIT VARCHAR(50),
    ADD ID_INSURED_SANATORIUM_NEW INTEGER,
    ADD ID_EMPLOYES_RELATION1_NEW INTEGER,
    ADD ID_EMPLOYES_RELATION2_NEW INTEGER,
    ADD AGE_YEAR_REL_1 INTEGER,
    ADD AGE_MONTH_REL_1 INTEGER,
    ADD AGE_YEAR_REL_2 INTEGER,
    ADD AGE_MONTH_REL_2 INTEGER,
    ADD ID_VIOLATION_TREATMENT INTEGER,
    ADD VT_DATE DATE,
    ADD BDATE_STACIONARY DATE,
    ADD EDATE_STACIONARY DATE,
    ADD DATE_IN_MSE DATE,
    ADD DATE_REG_MSE DATE,
    ADD DATE_VIEW_MSE DATE,
    ADD ISINVALIDCHANGE INTEGER DEFAULT 0,
    ADD BDATE_LIBERATION2 DATE,
    ADD BDATE_LIBERATION3 DATE,
    ADD EDATE_LIBERATION1 DATE,
    ADD EDATE_LIBERATION2 DATE,
    ADD EDATE_LIBERATION3 DATE,
    ADD ID_EMPLOYES_DOCTOR1_NEW INTEGER,
    ADD ID_EMPLOYES_DOCTOR2_NEW INTEGER,
    ADD ID_EMPLOYES_DOCTOR3_NEW INTEGER,
    ADD ID_DOCTOR_INSURED_1 INTEGER,
    ADD ID_DOCTOR_INSURED_2 INTEGER,
    ADD ID_DOCTOR_INSURED_3 INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN1_NEW INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN2_NEW INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN3_NEW INTEGER,
    ADD DATE_WORK DATE,
    ADD ID_STATUS_DISABILITY INTEGER,
    ADD DATE_OTHER DATE,
    ADD ID_EMPLOYES_DOCTOR_OUT_NEW INTEGER,
    ADD NUMBERSTORE VARCHAR(50),
    ADD ID_VIEW_RADIATION INTEGER,
    ADD CODE_NUCLEAR INTEGER,
    ADD ID_EMPLOYES_RELATION1 INTEGER,
    ADD ID_EMPLOYES_RELATION2 INTEGER,
    ADD ID_EMPLOYES_DOCTOR1 INTEGER,
    ADD ID_EMPLOYES_DOCTOR2 INTEGER,
    ADD ID_EMPLOYES_DOCTOR3 INTEGER,
    ADD ID_EMPLOYES_DOCTOR_OUT INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN1 INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN2 INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN3 INTEGER,
    ADD ID_INSURED_MED INTEGER,
    ADD ID_INSURED_SANATORIUM INTEGER,
    /* the employer's part */
    ADD ID_CONDITION_CALCULUS1 INTEGER,
    ADD ID_CONDITION_CALCULUS2 INTEGER,
    ADD ID_CONDITION_CALCULUS3 INTEGER,
    ADD DATE_FORM_N1 DATE,
    ADD BDATE_WORK_INSURE DATE,
    ADD AGE_YEAR_NOTINSURED INTEGER,
    ADD AGE_MONTH_NOTINSURED INTEGER,
    ADD BDATE_PERIOD DATE,
    ADD EDATE_PERIOD DATE,
    /* calculation input */
    ADD CALC_METHOD INTEGER DEFAULT 1,
    ADD BASE_CALC_DAYS INTEGER,
    ADD DAYS_2013_1 INTEGER DEFAULT 0,
    ADD DAYS_2013_2 INTEGER DEFAULT 0,
    ADD DAYS_2013_3 INTEGER DEFAULT 0,
    ADD YEAR_CHANGE_FLAG INTEGER DEFAULT 0,
    ADD YEAR1_OLD INTEGER,
    ADD YEAR2_OLD INTEGER,
    ADD YEAR1 INTEGER,
    ADD YEAR2 INTEGER,
    ADD BASE_SUM1 DOUBLE PRECISION,
    ADD BASE_SUM2 DOUBLE PRECISION,
    ADD ID_REGION_KOEFF INTEGER,
    ADD KF_SHORT_DAY DOUBLE PRECISION,
    ADD LIVE_COND_FLAG INTEGER,
    ADD ID_LIVE_CONDITION INTEGER,
    ADD CALC_MH_PERIOD_START DATE,
    ADD CALC_MH_PERIOD_FINISH DATE,
    ADD DOWNTIME_START DATE,
    ADD DOWNTIME_FINISH DATE,
    ADD MSE_INVALID_DAYS INTEGER,
    ADD SERV1_DAYS INTEGER DEFAULT 0,
    ADD SERV2_DAYS INTEGER DEFAULT 0,
    ADD COUNT_BABY INTEGER DEFAULT 1,
    ADD BIRTHDAY_BABY DATE,
    ADD ROLE_WAGE DOUBLE PRECISION,
    ADD AVG_SAL DOUBLE PRECISION,
    ADD MULTPATR INTEGER DEFAULT 0,
    ADD DT2_FACT DATE,
    ADD CALC_PERIOD DATE,
    ADD NOT_APPOINT_VID1 VARCHAR(10),
    ADD NOT_APPOINT_VID2 VARCHAR(10),
    ADD NOT_APPOINT_BDATE1 DATE,
    ADD NOT_APPOINT_EDATE1 DATE,
    ADD NOT_APPOINT_BDATE2 DATE,
    ADD NOT_APPOINT_EDATE2 DATE,
    /* calculation results */
    ADD SUMM_INSURED DOUBLE PRECISION,
    ADD SUMM_KRV DOUBLE PRECISION,
    ADD AVG_DAY_SUMM DOUBLE PRECISION,
    ADD AVG_MONTH_SUMM DOUBLE PRECISION,
    ADD BASE_AVG_SAL DOUBLE PRECISION,
    ADD CALC_DAYS INTEGER,
    ADD SUMM_ALL_WITH_NDFL DOUBLE PRECISION DEFAULT 0,
    /* payment */
    ADD ACCPAYMENT VARCHAR(250),
    ADD PAYMENT_TYPE INTEGER DEFAULT 1,
    ADD OTHER_NAME VARCHAR(255),
    ADD OTHER_BIC VARCHAR(9),
    ADD OTHER_INN VARCHAR(12),
    /* child and family documents */
    ADD ID_REFERENCE_BASE INTEGER,
    ADD ID_REFERENCE_F24 INTEGER,
    ADD ID_REFERENCE_O INTEGER, /* another document confirming a birth */
    ADD ID_TYPE_DOC_CHILD_BIRTHDAY INTEGER,
    ADD CHILD_SER INTEGER,
    ADD MN_OUT INTEGER DEFAULT 0,
    ADD WARD_FLAG INTEGER,
    ADD ID_REFERENCE_ADOPTION INTEGER,
    ADD ID_REFERENCE_FAMILY INTEGER,
    ADD OTHER_CHILD_FLAG_BR INTEGER DEFAULT 0,
    ADD OTHER_CHILD_FLAG_DT INTEGER DEFAULT 0,
    ADD ID_REFERENCE_NOT_F INTEGER,
    ADD ID_REFERENCE_NOT_M INTEGER,
    ADD ID_REFERENCE_NPAY_OTHER INTEGER,
    ADD ID_REFERENCE_OTW INTEGER,
    ADD ID_REFERENCE_12WEEK INTEGER,
    ADD ID_REFERENCE_CONTRACT INTEGER,
    ADD ID_REFERENCE_RES INTEGER,
    ADD ID_ORDER_CARE INTEGER,
    ADD ID_ORDER_POST INTEGER,
    ADD ID_ORDER_BER INTEGER,
    ADD ID_ORDER_PRE INTEGER,
    /* other information */
    ADD OTHER_INFO_BIT_INTF INTEGER,
    ADD NOTE VARCHAR(255),
    ADD NOTES VARCHAR(1000);

/* The kind of benefit the case's view aid stands for, kept once here for every reader (the
   journal, the record, the register export): the code of the chosen KL_VIEW_AID row. */
ALTER TABLE BD_HL ADD DOC_TYPE COMPUTED BY ((select v.code from kl_view_aid v where v.id = id_view_aid));

CREATE INDEX BD_HL_IDX_PARENT ON BD_HL (ID_HL_PARENT);
CREATE INDEX BD_HL_IDX_EMPLOYES_NEW ON BD_HL (ID_EMPLOYES_NEW);

/* The kinds of benefit carry a note shown beside the code. The rules of the case record compare
   the identifiers 2, 3, 6 and 7 with the kinds of codes "1", "2", "5" and "6": every kind is kept
   under the identifier one above its code. Cases keep the kind they had. */
ALTER TABLE KL_VIEW_AID ADD NOTE VARCHAR(255);
ALTER TABLE BD_HL DROP CONSTRAINT FK_BD_HL_VIEW_AID;
UPDATE KL_VIEW_AID SET ID = ID + 1000;
UPDATE KL_VIEW_AID SET ID = cast(CODE as integer) + 1 WHERE CODE SIMILAR TO '[0-9]+';
UPDATE BD_HL SET ID_VIEW_AID = ID_VIEW_AID + 1 WHERE ID_VIEW_AID BETWEEN 1 AND 6;
UPDATE OR INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (8, '7', 'Пособие по временной нетрудоспособности в связи с профессиональным заболеванием', 0) MATCHING (ID);
UPDATE OR INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (9, '8', 'Оплата дополнительных выходных дней для ухода за детьми-инвалидами', 0) MATCHING (ID);
UPDATE OR INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (10, '9', 'Оплата отпуска сверх ежегодного на период лечения и проезда', 0) MATCHING (ID);
UPDATE OR INSERT INTO KL_VIEW_AID (ID, CODE, NAME, IS_KRV) VALUES (14, '13', 'Пособие по временной нетрудоспособности по уходу за больным членом семьи', 0) MATCHING (ID);
UPDATE KL_VIEW_AID SET NOTE = NAME WHERE NOTE IS NULL;
ALTER TABLE BD_HL ADD CONSTRAINT FK_BD_HL_VIEW_AID FOREIGN KEY (ID_VIEW_AID) REFERENCES KL_VIEW_AID (ID);

/* Statuses of a case: the draft, which a register takes, and the written one. */
UPDATE OR INSERT INTO KL_STATUS (ID, CODE, NAME) VALUES (1, 'DFT', 'Черновик') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS (ID, CODE, NAME) VALUES (2, 'FRX', 'Сформирован') MATCHING (ID);

/* Causes of incapacity under the identifiers the case rules compare. */
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (1, '01', 'Заболевание') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (2, '02', 'Травма') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (3, '03', 'Карантин') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (4, '04', 'Несчастный случай на производстве или его последствия') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (5, '05', 'Отпуск по беременности и родам') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (6, '06', 'Протезирование в стационаре') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (7, '07', 'Профессиональное заболевание или его обострение') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (8, '08', 'Долечивание в санатории') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (9, '09', 'Уход за больным членом семьи') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (10, '10', 'Иное состояние (отравление, проведение манипуляций и др.)') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (11, '11', 'Заболевание, указанное в пункте 1 Перечня социально значимых заболеваний') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (12, '12', 'Уход за ребенком до 7 лет, заболевание которого включено в перечень') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (13, '13', 'Уход за ребенком-инвалидом') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (14, '14', 'Уход за ребенком с поствакцинальным осложнением') MATCHING (ID);
UPDATE OR INSERT INTO KL_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (15, '15', 'Уход за ребенком, ВИЧ-инфицированным') MATCHING (ID);

/* Changes of the incapacitated person's status; "36" keeps the identifier 8. */
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (1, '31', 'Продолжает болеть') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (2, '32', 'Установлена инвалидность') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (3, '33', 'Изменена группа инвалидности') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (4, '34', 'Умер') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (5, '35', 'Отказ от проведения медико-социальной экспертизы') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (8, '36', 'Явился трудоспособным') MATCHING (ID);
UPDATE OR INSERT INTO KL_STATUS_DISABILITY (ID, CODE, NAME) VALUES (9, '37', 'Долечивание') MATCHING (ID);

/* Additional code and condition of calculation the case rules name. */
UPDATE OR INSERT INTO KL_ADD_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (20, '020', 'Дополнительный отпуск по беременности и родам') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (46, '46', 'Стаж работы менее 6 месяцев') MATCHING (ID);

/* Kinds of treatment of a person cared for. */
UPDATE OR INSERT INTO KL_TREATMENT_TYPE (ID, CODE, NAME) VALUES (1, '1', 'Амбулаторно') MATCHING (ID);
UPDATE OR INSERT INTO KL_TREATMENT_TYPE (ID, CODE, NAME) VALUES (2, '2', 'Стационарно') MATCHING (ID);

/* Periods of downtime of a case. */
CREATE GENERATOR GEN_BD_DOWNTIME_ID;
CREATE TABLE BD_DOWNTIME (
    ID           INTEGER NOT NULL,
    ID_HL        INTEGER,
    START_DATE   DATE,
    END_DATE     DATE,
    IDLE_AVERAGE DOUBLE PRECISION,
    NOTE         VARCHAR(255),
    CONSTRAINT PK_BD_DOWNTIME PRIMARY KEY (ID)
);
CREATE INDEX BD_DOWNTIME_IDX1 ON BD_DOWNTIME (ID_HL);

/* Persons cared for under a document: TYPE_DOC 0 a benefit case, 1 a sick-leave certificate. */
CREATE GENERATOR GEN_DB_SERV_ID;
CREATE TABLE DB_SERV (
    ID                  INTEGER NOT NULL,
    ID_DOC              INTEGER NOT NULL,
    TYPE_DOC            SMALLINT DEFAULT 0 NOT NULL,
    NUM                 INTEGER,
    VERS                VARCHAR(5),
    START_DATE          DATE,
    END_DATE            DATE,
    ID_EMPLOYES_REL     INTEGER,
    CODE_REL            VARCHAR(20),
    TREATMENT_TYPE      INTEGER,
    ID_CAUSE_DISABILITY INTEGER,
    AGE_YY              INTEGER,
    AGE_MM              INTEGER,
    CONSTRAINT PK_DB_SERV PRIMARY KEY (ID)
);
CREATE INDEX DB_SERV_IDX1 ON DB_SERV (ID_DOC, TYPE_DOC);

/* Case-history numbers of a case by the doctor who keeps it. */
CREATE GENERATOR GEN_BD_HOSPITAL_STORE_ID;
CREATE TABLE BD_HOSPITAL_STORE (
    ID          INTEGER NOT NULL,
    ID_HL       INTEGER,
    ID_EMPLOYES INTEGER,
    NUMBERSTORE VARCHAR(50),
    CONSTRAINT PK_BD_HOSPITAL_STORE PRIMARY KEY (ID)
);
CREATE INDEX BD_HOSPITAL_STORE_IDX1 ON BD_HOSPITAL_STORE (ID_HL);

/* Kinds of periods for which no benefit is granted; NUM is the number the register names. */
CREATE TABLE KL_VID_EXCL (
    ID   INTEGER NOT NULL,
    NUM  VARCHAR(10),
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_VID_EXCL PRIMARY KEY (ID)
);

/* Excluded periods of a case. */
CREATE GENERATOR GEN_DB_PERIODS_EXCL_ID;
CREATE TABLE DB_PERIODS_EXCL (
    ID          INTEGER NOT NULL,
    ID_HL       INTEGER,
    ID_VID_EXCL INTEGER,
    BDATE       DATE,
    EDATE       DATE,
    NOTE        VARCHAR(255),
    CONSTRAINT PK_DB_PERIODS_EXCL PRIMARY KEY (ID)
);
CREATE INDEX DB_PERIODS_EXCL_IDX1 ON DB_PERIODS_EXCL (ID_HL);

/* The journal of electronic sick-leave certificates, with the columns a copied case fills. */
CREATE GENERATOR GEN_BD_ELN_ID;
CREATE TABLE BD_ELN (
    ID                    INTEGER NOT NULL,
    NUMBER                VARCHAR(12),
    ID_EMPLOYES_NEW       INTEGER,
    ID_EMPLOYE_IN_INSURED INTEGER,
    ID_INSURED_MED_NEW    INTEGER,
    ID_HL_PARENT          INTEGER,
    PARENT_NUMBER_HL      VARCHAR(50),
    ID_STATUS             SMALLINT DEFAULT 1,
    VERS                  VARCHAR(5),
    ISFIRST               SMALLINT,
    ISCOPY                INTEGER,
    DATE_OUT              DATE,
    ID_CAUSE_DISABILITY1  INTEGER,
    ID_CAUSE_DISABILITY2  INTEGER,
    BDATE_LIBERATION1     DATE,
    EDATE_LIBERATION1     DATE,
    BDATE_LIBERATION2     DATE,
    EDATE_LIBERATION2     DATE,
    BDATE_LIBERATION3     DATE,
    EDATE_LIBERATION3     DATE,
    DATE_WORK             DATE,
    ID_STATUS_DISABILITY  INTEGER,
    DATE_OTHER            DATE,
    NOTES                 VARCHAR(1000),
    IDATE                 TIMESTAMP,
    CONSTRAINT PK_BD_ELN PRIMARY KEY (ID)
);
CREATE INDEX BD_ELN_IDX_NUMBER ON BD_ELN (NUMBER);

SET TERM ^ ;

CREATE TRIGGER BD_DOWNTIME_BI FOR BD_DOWNTIME ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_DOWNTIME_ID, 1);
end^

CREATE TRIGGER DB_SERV_BI FOR DB_SERV ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_DB_SERV_ID, 1);
end^

CREATE TRIGGER BD_HOSPITAL_STORE_BI FOR BD_HOSPITAL_STORE ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_HOSPITAL_STORE_ID, 1);
end^

CREATE TRIGGER DB_PERIODS_EXCL_BI FOR DB_PERIODS_EXCL ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_DB_PERIODS_EXCL_ID, 1);
end^

CREATE TRIGGER BD_ELN_BI FOR BD_ELN ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_ELN_ID, 1);
end^

/* Creates a benefit case of the person ID_EMPLOYE employed through ID_INSURED (a row of
   BD_EMPLOYE_IN_INSURED) at the medical organisation ID_MED_ORG; LN_TYPE 0 paper, 1 electronic.
   The case starts as a draft. Returns its id. */
ALTER PROCEDURE PR_INSERT_HL (ID_EMPLOYE INTEGER, ID_MED_ORG INTEGER, ID_INSURED INTEGER,
    ID_VIEW_AID INTEGER, LN_TYPE SMALLINT)
RETURNS (RESULT INTEGER) AS
begin
  result = gen_id(GEN_BD_HL_ID, 1);
  insert into bd_hl (id, id_employes_new, id_insured_med_new, id_employe_in_insured, id_view_aid,
                     is_short_reestr, id_status, create_date, idate)
    values (:result, :id_employe, :id_med_org, :id_insured, :id_view_aid, coalesce(:ln_type, 0),
            (select first 1 s.id from kl_status s where s.code = 'DFT'), current_timestamp,
            current_timestamp);
  suspend;
end^

/* Marks the case with the register batch it was written into; RESULT is the rows changed. */
ALTER PROCEDURE SET_BATCHNO_TO_HL (ID_HL INTEGER, BATCHNO VARCHAR(50))
RETURNS (RESULT INTEGER) AS
begin
  update bd_hl set batchno = :batchno where id = :id_hl;
  result = row_count;
  suspend;
end^

/* The status of a case by mode: 5 asks whether the case has the status of the code (RESULT 1 or
   0); -1 gives the case that status (RESULT 1 when the case and the status exist, else 0). */
CREATE PROCEDURE GET_FLTR_STATUS_HL (ID_HL INTEGER, CODE VARCHAR(20), MODE_FLTR INTEGER)
RETURNS (RESULT INTEGER) AS
declare variable id_status integer;
begin
  result = 0;
  select first 1 s.id from kl_status s where s.code = :code into :id_status;
  if (id_status is null) then
  begin
    suspend;
    exit;
  end
  if (mode_fltr = 5) then
  begin
    if (exists(select 1 from bd_hl h where h.id = :id_hl and h.id_status = :id_status)) then result = 1;
  end
  else if (mode_fltr = -1) then
  begin
    update bd_hl set id_status = :id_status where id = :id_hl;
    result = iif(row_count > 0, 1, 0);
  end
  suspend;
end^

/* The ids of a list in which each id is followed by SEP, in list order; pieces that are not
   whole numbers are passed over. The list is a text BLOB of any length: it is read in pieces of
   16 000 characters, each searched from where the last id ended, so the time grows with the
   length of the list and nothing is copied twice. */
CREATE PROCEDURE PR_SPLIT_IDS (IDS BLOB SUB_TYPE TEXT, SEP VARCHAR(5))
RETURNS (ID INTEGER) AS
declare variable total bigint;
declare variable rd bigint;
declare variable chunk varchar(16100);
declare variable chunk_len integer;
declare variable from_pos integer;
declare variable p integer;
declare variable sep_len integer;
declare variable piece varchar(16100);
begin
  if (ids is null or sep is null or sep = '') then exit;
  sep_len = char_length(sep);
  total = char_length(ids);
  rd = 1;
  chunk = '';
  while (rd <= total or chunk <> '') do
  begin
    if (rd <= total) then
    begin
      chunk = chunk || cast(substring(ids from rd for 16000) as varchar(16000));
      rd = rd + 16000;
    end
    chunk_len = char_length(chunk);
    from_pos = 1;
    p = position(sep, chunk, from_pos);
    while (p > 0) do
    begin
      piece = trim(substring(chunk from from_pos for p - from_pos));
      if (piece similar to '[0-9]+' and char_length(piece) < 10) then
      begin
        id = cast(piece as integer);
        suspend;
      end
      from_pos = p + sep_len;
      p = iif(from_pos > chunk_len, 0, position(sep, chunk, from_pos));
    end
    /* What follows the last separator waits for the next piece of the list; a tail that long
       holds no id, and only its end, where a separator may begin, is kept. */
    chunk = iif(from_pos > chunk_len, '', substring(chunk from from_pos));
    if (char_length(chunk) > 50) then chunk = 'x' || right(chunk, 10);
    if (rd > total) then chunk = '';
  end
end^

/* Sets the listed cases (ids each followed by SEP) back to the draft status when they carry the
   written status FRX: a case written into a register may be corrected and written again. Cases
   in any other status keep it. RESULT is the number of cases changed. */
CREATE PROCEDURE PR_SET_DRAFT_DOC (IDS BLOB SUB_TYPE TEXT, SEP VARCHAR(5))
RETURNS (RESULT INTEGER) AS
declare variable id integer;
declare variable dft integer;
declare variable frx integer;
begin
  result = 0;
  select first 1 s.id from kl_status s where s.code = 'DFT' into :dft;
  select first 1 s.id from kl_status s where s.code = 'FRX' into :frx;
  if (dft is not null and frx is not null) then
    for select id from pr_split_ids(:ids, :sep) into :id do
    begin
      update bd_hl set id_status = :dft where id = :id and id_status = :frx;
      result = result + row_count;
    end
  suspend;
end^

/* The listed cases (ids each followed by SEP) with their insurer (ID_INSURED, the insurer
   organisation of the case's employment), person and certificate number, one row per case. */
CREATE PROCEDURE REP_INVENTORY_WORD_ALL (IDS BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PARAM INTEGER)
RETURNS (ID_HL INTEGER, ID_INSURED INTEGER, NAMEINS VARCHAR(255), REG_NUM VARCHAR(10),
         FIO VARCHAR(250), SNILS VARCHAR(14), NUMBER VARCHAR(12), VIEW_AID VARCHAR(20)) AS
declare variable id integer;
begin
  for select id from pr_split_ids(:ids, :sep) into :id do
  begin
    id_hl = null;
    select h.id, ei.id_insureds_new, i.name, i.reg_num, e.name, e.snils, h.number, h.doc_type
      from bd_hl h
      left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
      left join bd_insureds_org i on i.id = ei.id_insureds_new
      left join bd_employes_insur e on e.id = h.id_employes_new
     where h.id = :id
      into :id_hl, :id_insured, :nameins, :reg_num, :fio, :snils, :number, :view_aid;
    if (id_hl is not null) then suspend;
  end
end^

/* Whole years and the months beyond them from BDATE to EDATE (a day of the month not yet
   reached does not count); zeros when a date is missing or EDATE is before BDATE. */
CREATE PROCEDURE GET_YMD_BETWEENDATE (BDATE DATE, EDATE DATE)
RETURNS (YEARS INTEGER, MONTHS INTEGER, DAYS INTEGER) AS
declare variable m integer;
begin
  years = 0;
  months = 0;
  days = 0;
  if (bdate is null or edate is null or edate < bdate) then
  begin
    suspend;
    exit;
  end
  m = (extract(year from edate) - extract(year from bdate)) * 12
      + extract(month from edate) - extract(month from bdate);
  if (extract(day from edate) < extract(day from bdate)) then m = m - 1;
  years = m / 12;
  months = mod(m, 12);
  days = edate - dateadd(m month to bdate);
  suspend;
end^

/* The position of a person at an organisation: the JOBTITLE of the employment ID_EMPL_IN_INS
   when given, else of the person's first main employment at the organisation ID_ORG (kind is
   reserved for the kinds of object and not used). */
CREATE PROCEDURE GET_JOBTITTLE_EMPL (ID_EMPL INTEGER, ID_ORG INTEGER, KIND INTEGER, ID_EMPL_IN_INS INTEGER)
RETURNS (JOBTITLE VARCHAR(250)) AS
begin
  jobtitle = null;
  if (id_empl_in_ins is not null) then
    select ei.jobtitle from bd_employe_in_insured ei where ei.id = :id_empl_in_ins into :jobtitle;
  if (jobtitle is null) then
    select first 1 ei.jobtitle from bd_employe_in_insured ei
     where ei.id_employe_new = :id_empl and ei.id_insureds_new = :id_org
     order by ei.ismain desc, ei.id
      into :jobtitle;
  suspend;
end^

/* The days of the case that lie in one of its excluded periods, each period clipped to the paid
   period (BDATE_PERIOD to EDATE_PERIOD) and a day that two periods hold counted once. A case
   without its paid period clips to its release from work (the earliest release start to the
   latest release end), and one with neither counts every day of its periods. A period ending
   before it starts, or without one of its dates, counts no days. */
CREATE PROCEDURE GET_HL_EXCL_DAYS (ID_HL INTEGER)
RETURNS (DAYS INTEGER) AS
declare variable bp date;
declare variable ep date;
declare variable b date;
declare variable e date;
declare variable covered date;
begin
  days = 0;
  select iif(h.bdate_period is not null and h.edate_period is not null, h.bdate_period,
             minvalue(coalesce(h.bdate_liberation1, date '9999-12-31'), coalesce(h.bdate_liberation2, date '9999-12-31'),
                      coalesce(h.bdate_liberation3, date '9999-12-31'))),
         iif(h.bdate_period is not null and h.edate_period is not null, h.edate_period,
             maxvalue(coalesce(h.edate_liberation1, date '0001-01-01'), coalesce(h.edate_liberation2, date '0001-01-01'),
                      coalesce(h.edate_liberation3, date '0001-01-01')))
    from bd_hl h where h.id = :id_hl into :bp, :ep;
  if (bp = date '9999-12-31' or ep = date '0001-01-01') then
  begin
    bp = date '1900-01-01';
    ep = date '2999-12-31';
  end
  if (bp is null or ep is null or ep < bp) then
  begin
    suspend;
    exit;
  end
  /* The periods by their start: the days after the last day counted so far are new. */
  covered = dateadd(-1 day to bp);
  for select maxvalue(p.bdate, :bp), minvalue(p.edate, :ep)
        from db_periods_excl p
       where p.id_hl = :id_hl and p.bdate is not null and p.edate is not null
         and p.edate >= p.bdate and p.edate >= :bp and p.bdate <= :ep
       order by p.bdate
        into :b, :e do
  begin
    if (b <= covered) then b = dateadd(1 day to covered);
    if (e >= b) then
    begin
      days = days + (e - b + 1);
      covered = e;
    end
  end
  suspend;
end^

/* Makes the continuation of case ID_HL under the certificate number NUMBER_HL: a new case of the
   same person, employment, medical organisation and kind, which is not the first of its chain,
   with ID_HL_PARENT = ID_HL and the start of its release the day after the parent's last release
   ended. ID_PARENT, when given, is the case the new one continues instead. RESULT is the new
   case's id, or null when the case is missing.
   With NUMBER_HL null and ID_PARENT given it updates instead the case ID_PARENT, which continues
   the earlier case ID_HL: it is marked not first and takes the earlier case's number as the parent
   number and, where its own are empty, the earlier case's medical organisation, place of work and
   cause. RESULT 1, or 0 when either case is missing or they are the same. */
CREATE PROCEDURE PR_UPDATE_HL_FROM_PARENT (ID_PARENT INTEGER, ID_HL INTEGER, NUMBER_HL VARCHAR(12))
RETURNS (RESULT INTEGER) AS
declare variable src integer;
declare variable last_end date;
begin
  result = null;
  if (number_hl is null and id_parent is not null) then
  begin
    result = 0;
    if (id_parent <> coalesce(id_hl, -1) and exists(select 1 from bd_hl where id = :id_hl)
        and exists(select 1 from bd_hl where id = :id_parent)) then
    begin
      update bd_hl h set
          h.id_hl_parent = :id_hl,
          h.isfirst = 0,
          h.parent_number_hl = (select p.number from bd_hl p where p.id = :id_hl),
          h.id_insured_med_new = coalesce(h.id_insured_med_new, (select p.id_insured_med_new from bd_hl p where p.id = :id_hl)),
          h.id_employe_in_insured = coalesce(h.id_employe_in_insured, (select p.id_employe_in_insured from bd_hl p where p.id = :id_hl)),
          h.id_cause_disability1 = coalesce(h.id_cause_disability1, (select p.id_cause_disability1 from bd_hl p where p.id = :id_hl))
        where h.id = :id_parent;
      result = 1;
    end
    suspend;
    exit;
  end
  src = coalesce(id_parent, id_hl);
  if (not exists(select 1 from bd_hl where id = :src)) then
  begin
    suspend;
    exit;
  end
  select coalesce(h.edate_liberation3, h.edate_liberation2, h.edate_liberation1) from bd_hl h where h.id = :src
    into :last_end;
  result = gen_id(GEN_BD_HL_ID, 1);
  insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_insured_med_new, id_view_aid,
                     is_short_reestr, id_status, isfirst, id_hl_parent, number, base_number,
                     id_cause_disability1, payment_type, bdate_liberation1, create_date, idate)
    select :result, h.id_employes_new, h.id_employe_in_insured, h.id_insured_med_new, h.id_view_aid,
           h.is_short_reestr, (select first 1 s.id from kl_status s where s.code = 'DFT'), 0, h.id,
           coalesce(:number_hl, '000000000000'), h.base_number, h.id_cause_disability1, h.payment_type,
           iif(:last_end is null, null, :last_end + 1), current_timestamp, current_timestamp
      from bd_hl h where h.id = :src;
  suspend;
end^

/* Copies the latest case with the certificate number into the journal of electronic
   certificates. RESULT 1 and an empty MSG when copied; RESULT 0 with the reason in MSG when no
   case has the number or the journal already holds a certificate with it. */
CREATE PROCEDURE PR_HL_TO_LN (NUMBER_HL VARCHAR(12))
RETURNS (RESULT INTEGER, MSG VARCHAR(500)) AS
declare variable id_hl integer;
begin
  result = 0;
  msg = '';
  select first 1 h.id from bd_hl h where h.number = :number_hl order by h.id desc into :id_hl;
  if (id_hl is null) then
  begin
    msg = 'Не найден листок нетрудоспособности № ' || coalesce(:number_hl, '');
    suspend;
    exit;
  end
  if (exists(select 1 from bd_eln l where l.number = :number_hl)) then
  begin
    msg = 'Листок нетрудоспособности № ' || :number_hl || ' уже есть в журнале ЭЛН';
    suspend;
    exit;
  end
  insert into bd_eln (number, id_employes_new, id_employe_in_insured, id_insured_med_new, id_hl_parent,
                      parent_number_hl, id_status, vers, isfirst, iscopy, date_out, id_cause_disability1,
                      id_cause_disability2, bdate_liberation1, edate_liberation1, bdate_liberation2,
                      edate_liberation2, bdate_liberation3, edate_liberation3, date_work,
                      id_status_disability, date_other, notes, idate)
    select h.number, h.id_employes_new, h.id_employe_in_insured, h.id_insured_med_new, h.id_hl_parent,
           h.parent_number_hl, h.id_status, coalesce(h.vers, '2.0'), h.isfirst, h.iscopy, h.date_out,
           h.id_cause_disability1, h.id_cause_disability2, h.bdate_liberation1, h.edate_liberation1,
           h.bdate_liberation2, h.edate_liberation2, h.bdate_liberation3, h.edate_liberation3, h.date_work,
           h.id_status_disability, h.date_other, h.notes, current_timestamp
      from bd_hl h where h.id = :id_hl;
  result = 1;
  suspend;
end^

SET TERM ; ^

/* The case record as the program and the register export read it: the values the database works
   out for a case (names, codes with their labels, the first and next case of the chain, the ages
   of relatives, excluded days) before every stored column of the case. */
CREATE VIEW V_HL_RECORD AS
select
    (select name from kl_status where id = h.id_status) status,
    (select p.number from bd_hl p where p.id = h.id_hl_parent) parentnumber,
    (select first 1 c.number from bd_hl c where c.id_hl_parent = h.id order by c.double_number desc) continuenumber,
    (select first 1 c.number from bd_hl c where c.id_hl_parent = h.id order by c.double_number desc) next_ln_code,
    iif(h.is_short_reestr = 1, h.ismain_lpu, ei.ismain) ismain_lpu,
    coalesce(h.age_year_rel_1, (select iif(r.birthday is null, r.age_yy, (select cast(y.years as double precision) from get_ymd_betweendate(r.birthday, coalesce(cast(h.bdate_period as timestamp), current_timestamp)) y)) from bd_employes_rel r where r.id = h.id_employes_relation1_new)) age_year_rel_1,
    coalesce(h.age_month_rel_1, (select iif(r.birthday is null, r.age_mm, (select cast(y.months as double precision) from get_ymd_betweendate(r.birthday, coalesce(cast(h.bdate_period as timestamp), current_timestamp)) y)) from bd_employes_rel r where r.id = h.id_employes_relation1_new)) age_month_rel_1,
    coalesce(h.age_year_rel_2, (select r.age_yy from bd_employes_rel r where r.id = h.id_employes_relation2_new)) age_year_rel_2,
    coalesce(h.age_month_rel_2, (select r.age_mm from bd_employes_rel r where r.id = h.id_employes_relation2_new)) age_month_rel_2,
    imed.name medname, imed.ogrn medogrn, imed.name lpu_name, imed.ogrn lpu_ogrn,
    e.surname name1, e.fstname name22, e.patname name3, e.sex, e.birthday, e.surname, e.fstname name, e.patname patronimic, e.sex gender, e.snils,
    i.name nameins, i.name employer, i.reg_num, i.dop_num, i.kps_num, ei.ismain empl_flag,
    ea.name authorname, ea.phone authorphone, ea.email authoremail,
    (select '['||k.code||'] '||k.name from kl_cause_disability k where k.id = h.id_cause_disability1) code1cd,
    (select k.code from kl_cause_disability k where k.id = h.id_cause_disability1) code1cdprt,
    (select '['||k.code||'] '||k.name from kl_cause_disability k where k.id = h.id_cause_disability2) code2cd,
    (select k.code from kl_cause_disability k where k.id = h.id_cause_disability2) code2cdprt,
    (select '['||k.code||'] '||k.name from kl_add_cause_disability k where k.id = h.id_add_cause_disability) codeadcd,
    (select k.code from kl_add_cause_disability k where k.id = h.id_add_cause_disability) codeadcdprt,
    (select '['||k.code||'] '||k.name from kl_status_disability k where k.id = h.id_status_disability) codestatus,
    (select k.code from kl_status_disability k where k.id = h.id_status_disability) codestatusprt,
    ohol.number holid_ord_no, ohol.bdate holid_dt_st, ohol.edate holid_dt_fn,
    h.summ_insured empl_payment, h.summ_krv krv_payment,
    iif(exists(select 1 from db_serv s where s.id_doc = h.id and s.type_doc = 0), 1, 0) is_serv_data,
    (select x.days from get_hl_excl_days(h.id) x) days_ep,
    (select d.name from bd_employes_doc d where d.id = h.id_employes_doctor1_new) docname1,
    (select d.name from bd_employes_doc d where d.id = h.id_employes_doctor2_new) docname2,
    (select d.name from bd_employes_doc d where d.id = h.id_employes_doctor3_new) docname3,
    (select d.name from bd_employes_doc d where d.id = h.id_employes_chairman1_new) treat1_chairman_vk,
    (select d.name from bd_employes_doc d where d.id = h.id_employes_chairman2_new) treat2_chairman_vk,
    (select d.name from bd_employes_doc d where d.id = h.id_employes_chairman3_new) treat3_chairman_vk,
    e.inn_employe, e.is_resident, e.isinvalid, cn.iso_dig resident_code,
    iif(cn.id is null, null, cn.iso_dig || ' [' || cn.short_name || ']') countryname,
    i.ceo boss, i.cfo buch, coalesce(aimed.addr_full, aimed.address) medaddr, isan.ogrn ogrnsanatorium,
    (select k.code from kl_view_doc_employe k where k.id = d1.id_view_doc_employe) id_type,
    coalesce(d1.num, iif(d1.id is null, null, coalesce(d1.ser_doc, '') || ' ' || d1.num_doc)) id_no, d1.datedoc id_dt, d1.dept id_dept,
    (select k.code from kl_view_doc_employe k where k.id = d2.id_view_doc_employe) id2_type,
    coalesce(d2.num, iif(d2.id is null, null, coalesce(d2.ser_doc, '') || ' ' || d2.num_doc)) id2_no, d2.datedoc id2_dt, d2.dept id2_dept,
    ep.surname surname22, ep.fstname name2, ep.patname patronimic2,
    iif(ep.id is null, null, coalesce(ep.surname, '') || ' ' || coalesce(ep.fstname, '') || ' ' || coalesce(ep.patname, '')) surname2,
    ep1.surname surname_insr2, ep1.fstname name_insr, ep1.patname patronimic_insr,
    iif(ep1.id is null, null, coalesce(ep1.surname, '') || ' ' || coalesce(ep1.fstname, '') || ' ' || coalesce(ep1.patname, '')) surname_insr,
    iif(r1.id is null, null, coalesce(r1.surname, '') || ' ' || coalesce(r1.fstname, '') || ' ' || coalesce(r1.patname, '')) rel1name,
    iif(r2.id is null, null, coalesce(r2.surname, '') || ' ' || coalesce(r2.fstname, '') || ' ' || coalesce(r2.patname, '')) rel2name,
    (select first 1 k.code || ' [' || k.name || ']' from bd_link_parent_relat l join kl_relative_link k on k.id = l.id_relative_link
      where l.id_employe_par = h.id_employes_new and l.id_employe_rel = h.id_employes_relation1_new order by l.year_serv_days) code1rel,
    (select first 1 k.code || ' [' || k.name || ']' from bd_link_parent_relat l join kl_relative_link k on k.id = l.id_relative_link
      where l.id_employe_par = h.id_employes_new and l.id_employe_rel = h.id_employes_relation2_new
        and l.year_serv_days = extract(year from coalesce(h.bdate_period, h.date_out)) order by l.year_serv_days) code2rel,
    rcon.bdate work_contract_start_dt, rcon.edate work_contract_finish_dt,
    iif(rb.id is null, null, coalesce(rb.series, '') || ' ' || coalesce(rb.number, '')) cert_no, rb.date_issue cert_dt,
    rb.bdate cert_br, rb.edate cert_dt_date, rb.name1 cert_surname, rb.name2 cert_name, rb.name3 cert_patronimic,
    iif(r24.id is null, null, coalesce(r24.series, '') || ' ' || coalesce(r24.number, '')) ref_24_no, r24.date_issue ref_24_dt,
    r24.name1 name1_ref_24, r24.name2 name2_ref_24, r24.name3 name3_ref_24, r24.bdate birthday_ref_24,
    ohol.date_order holid_ord_dt,
    oberr.number holid_ord_ber_no, oberr.date_order holid_ord_ber_dt,
    opost.number holid_ch_ord_no, opost.date_order holid_ch_ord_dt,
    opre.number holid_no, opre.date_order holid_dt, opre.bdate holid_dt_ex,
    iif(rad.id is null, null, coalesce(rad.series, '') || ' ' || coalesce(rad.number, '')) ward_ref_no, rad.date_issue ward_ref_dt,
    rres.number resp_no, rres.date_issue resp_dt,
    iif(rfam.id is null, null, coalesce(rfam.series, '') || ' ' || coalesce(rfam.number, '')) ref_family_no, rfam.date_issue ref_family_dt,
    iif(rnf.id is null, null, coalesce(rnf.series, '') || ' ' || coalesce(rnf.number, '')) ref_npay_father_no, rnf.date_issue ref_npay_father_dt,
    iif(rnm.id is null, null, coalesce(rnm.series, '') || ' ' || coalesce(rnm.number, '')) ref_npay_mother_no, rnm.date_issue ref_npay_mother_dt,
    iif(rno.id is null, null, coalesce(rno.series, '') || ' ' || coalesce(rno.number, '')) ref_npay_other_no, rno.date_issue ref_npay_other_dt,
    iif(r12.id is null, null, coalesce(r12.series, '') || ' ' || coalesce(r12.number, '')) ref_12week_no, r12.date_issue ref_12week_dt,
    iif(rotw.id is null, null, coalesce(rotw.series, '') || ' ' || coalesce(rotw.number, '')) ref_otw_no, rotw.date_issue ref_otw_dt,
    h.id, h.id_view_aid, h.isfirst, h.id_hl_parent, h.bdate_liberation1, h.id_employes_new,
    h.id_emp_account, h.account, h.paycard_num, h.age_year_insured, h.age_month_insured,
    h.id_insured_med_new, h.id_employe_in_insured, h.is_short_reestr, h.batchno, h.doc_type,
    h.paycard_flag, h.account_bic, h.account_name, h.id_status, h.iscopy, h.number,
    h.double_number, h.base_number, h.parent_number_hl, h.id_hl_continue, h.vers, h.type_info,
    h.id_recalc_reason, h.info, h.create_user, h.create_date, h.modify_user, h.modify_date,
    h.last_user, h.idate, h.date_expiry, h.holid_type, h.ismain, h.reason_empl,
    h.id_status_employe, h.owner_flag, h.id_employes_proxy_new, h.id_insured_proxy,
    h.id_employes_author_new, h.krv_dept_code, h.doc_dt1, h.is_voluntary_krv, h.id_employes,
    h.id_employes_proxy, h.id_employes_author, h.id_mo_addr, h.date_out, h.id_cause_disability1,
    h.id_cause_disability2, h.id_add_cause_disability, h.isbomg, h.isearlyperiod, h.bdate_permit,
    h.edate_permit, h.number_permit, h.id_insured_sanatorium_new, h.id_employes_relation1_new,
    h.id_employes_relation2_new, h.id_violation_treatment, h.vt_date, h.bdate_stacionary,
    h.edate_stacionary, h.date_in_mse, h.date_reg_mse, h.date_view_mse, h.isinvalidchange,
    h.bdate_liberation2, h.bdate_liberation3, h.edate_liberation1, h.edate_liberation2,
    h.edate_liberation3, h.id_employes_doctor1_new, h.id_employes_doctor2_new,
    h.id_employes_doctor3_new, h.id_doctor_insured_1, h.id_doctor_insured_2, h.id_doctor_insured_3,
    h.id_employes_chairman1_new, h.id_employes_chairman2_new, h.id_employes_chairman3_new,
    h.date_work, h.id_status_disability, h.date_other, h.id_employes_doctor_out_new, h.numberstore,
    h.id_view_radiation, h.code_nuclear, h.id_employes_relation1, h.id_employes_relation2,
    h.id_employes_doctor1, h.id_employes_doctor2, h.id_employes_doctor3, h.id_employes_doctor_out,
    h.id_employes_chairman1, h.id_employes_chairman2, h.id_employes_chairman3, h.id_insured_med,
    h.id_insured_sanatorium, h.id_condition_calculus1, h.id_condition_calculus2,
    h.id_condition_calculus3, h.date_form_n1, h.bdate_work_insure, h.age_year_notinsured,
    h.age_month_notinsured, h.bdate_period, h.edate_period, h.calc_method, h.base_calc_days,
    h.days_2013_1, h.days_2013_2, h.days_2013_3, h.year_change_flag, h.year1_old, h.year2_old,
    h.year1, h.year2, h.base_sum1, h.base_sum2, h.id_region_koeff, h.kf_short_day,
    h.live_cond_flag, h.id_live_condition, h.calc_mh_period_start, h.calc_mh_period_finish,
    h.downtime_start, h.downtime_finish, h.mse_invalid_days, h.serv1_days, h.serv2_days,
    h.count_baby, h.birthday_baby, h.role_wage, h.avg_sal, h.multpatr, h.dt2_fact, h.calc_period,
    h.not_appoint_vid1, h.not_appoint_vid2, h.not_appoint_bdate1, h.not_appoint_edate1,
    h.not_appoint_bdate2, h.not_appoint_edate2, h.summ_insured, h.summ_krv, h.avg_day_summ,
    h.avg_month_summ, h.base_avg_sal, h.calc_days, h.summ_all_with_ndfl, h.accpayment,
    h.payment_type, h.other_name, h.other_bic, h.other_inn, h.id_reference_base,
    h.id_reference_f24, h.id_type_doc_child_birthday, h.child_ser, h.mn_out, h.ward_flag,
    h.id_reference_adoption, h.id_reference_family, h.other_child_flag_br, h.other_child_flag_dt,
    h.id_reference_not_f, h.id_reference_not_m, h.id_reference_npay_other, h.id_reference_otw,
    h.id_reference_12week, h.id_reference_contract, h.id_reference_res, h.id_order_care,
    h.id_order_post, h.id_order_ber, h.id_order_pre, h.other_info_bit_intf, h.note, h.notes
from bd_hl h
left join bd_employes_insur e on e.id = h.id_employes_new
left join bd_employes_other ep on ep.id = h.id_employes_proxy_new
left join bd_employes_other ep1 on ep1.id = h.id_insured_proxy
left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
left join bd_insureds_org i on i.id = ei.id_insureds_new
left join bd_med_org imed on imed.id = h.id_insured_med_new
left join bd_employes_other ea on ea.id = h.id_employes_author_new
left join bd_address aimed on aimed.id = h.id_mo_addr
left join bd_doc_employes d1 on d1.id = e.id_doc_employes
left join bd_doc_employes d2 on d2.id = ep.id_doc_employes
left join bd_med_org isan on isan.id = h.id_insured_sanatorium_new
left join kl_countrys cn on cn.id = e.id_country
left join bd_employes_rel r1 on r1.id = h.id_employes_relation1_new
left join bd_employes_rel r2 on r2.id = h.id_employes_relation2_new
left join bd_reference rcon on rcon.id = h.id_reference_contract
left join bd_reference rb on rb.id = h.id_reference_base
left join bd_reference r24 on r24.id = h.id_reference_f24
left join bd_reference rad on rad.id = h.id_reference_adoption
left join bd_reference rfam on rfam.id = h.id_reference_family
left join bd_reference rnf on rnf.id = h.id_reference_not_f
left join bd_reference rnm on rnm.id = h.id_reference_not_m
left join bd_reference rno on rno.id = h.id_reference_npay_other
left join bd_reference r12 on r12.id = h.id_reference_12week
left join bd_reference rotw on rotw.id = h.id_reference_otw
left join bd_reference rres on rres.id = h.id_reference_res
left join bd_order oberr on oberr.id = h.id_order_ber
left join bd_order opost on opost.id = h.id_order_post
left join bd_order opre on opre.id = h.id_order_pre
/* The leave order of the case: a maternity case (kind 2) keeps it as ID_ORDER_BER, a child-care
   case as ID_ORDER_CARE, as the register import stores them. */
left join bd_order ohol on ohol.id = iif(h.doc_type = '2', h.id_order_ber, h.id_order_care);

/* The exchange log of sick-leave certificates: one row per exchange with the fund's service. */
CREATE GENERATOR GEN_BD_ELN_LOG_ID;
CREATE TABLE BD_ELN_LOG (
    ID            BIGINT NOT NULL,
    IDATE         TIMESTAMP,
    IUSER         VARCHAR(100),
    ID_EVENT_TYPE INTEGER,
    ID_ELN        INTEGER,
    VALUE1        BLOB SUB_TYPE TEXT,
    VALUE2        BLOB SUB_TYPE TEXT,
    VALUE3        BLOB SUB_TYPE TEXT,
    DESCRIPTION   VARCHAR(4000),
    CONSTRAINT PK_BD_ELN_LOG PRIMARY KEY (ID)
);
CREATE INDEX BD_ELN_LOG_IDX_ELN ON BD_ELN_LOG (ID_ELN);

SET TERM ^ ;

CREATE TRIGGER BD_ELN_LOG_BI FOR BD_ELN_LOG ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_ELN_LOG_ID, 1);
  new.idate = current_timestamp;
  select result from pr_audit_user into new.iuser;
end^

SET TERM ; ^

/* The benefit case editor: the norm valid on a date, the lists of its calculation rows, the
   child-care payment lines of a case, and the form-25 birth reference under the identifier the
   editor reads. */
UPDATE KL_REFERENCE_VIEW SET ID = 13 WHERE CODE = '25' AND ID = 5
    AND NOT EXISTS (SELECT 1 FROM BD_REFERENCE R WHERE R.ID_REFERENCE_VIEW = 5);

CREATE TABLE KL_REGION_KOEFF (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(255),
    VAL  DOUBLE PRECISION,
    CONSTRAINT PK_KL_REGION_KOEFF PRIMARY KEY (ID)
);
CREATE TABLE KL_TYPE_DOC_CHILD_BIRTHDAY (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_TYPE_DOC_CHILD_BIRTHDAY PRIMARY KEY (ID)
);
CREATE TABLE KL_RECALC_REASON (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_RECALC_REASON PRIMARY KEY (ID)
);
CREATE TABLE KL_RECALC_REASON174 (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_RECALC_REASON174 PRIMARY KEY (ID)
);
CREATE TABLE KL_STATUS_EMPLOYE (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_STATUS_EMPLOYE PRIMARY KEY (ID)
);
CREATE TABLE KL_OTHER_INFO_FOR_GRANT (
    ID   INTEGER NOT NULL,
    CODE VARCHAR(10),
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_OTHER_INFO_FOR_GRANT PRIMARY KEY (ID)
);

/* Child-care payment lines of a case by month: RYEAR and RMONTH the month paid, VAL the amount. */
CREATE GENERATOR GEN_BD_ALLOWANCE_STRINGS_ID;
CREATE TABLE BD_ALLOWANCE_STRINGS (
    ID     INTEGER NOT NULL,
    ID_HL  INTEGER,
    BDATE  DATE,
    EDATE  DATE,
    RYEAR  INTEGER,
    RMONTH INTEGER,
    VAL    NUMERIC(18,2),
    NOTE   VARCHAR(255),
    CONSTRAINT PK_BD_ALLOWANCE_STRINGS PRIMARY KEY (ID)
);
CREATE INDEX BD_ALLOWANCE_STRINGS_IDX1 ON BD_ALLOWANCE_STRINGS (ID_HL);

SET TERM ^ ;
/* The value of the norm CODE valid on DT (the latest period that holds the date): its number as
   text (whole numbers without decimals), or its text value when it has no number; null when no
   period holds the date. PARAM is not used. */
CREATE PROCEDURE GET_VAL_NORMATIV (DT DATE, CODE VARCHAR(50), PARAM INTEGER)
RETURNS (VAL VARCHAR(255)) AS
begin
  val = null;
  select first 1
         coalesce(iif(v.val = cast(v.val as bigint), cast(cast(v.val as bigint) as varchar(30)),
                      cast(cast(v.val as numeric(18,2)) as varchar(30))), v.valstr)
    from kl_normativ_val v
    join kl_normativ n on n.id = v.id_kl_normativ
   where n.code = :code and (v.bdate is null or v.bdate <= :dt) and (v.edate is null or v.edate >= :dt)
   order by v.bdate desc nulls last
    into :val;
  suspend;
end^
SET TERM ; ^

/* Report XML import: the insurer found or created, the executive bodies of the fund, unknown OKVED codes. */
CREATE GENERATOR GEN_KL_WRO_ID;
CREATE TABLE KL_WRO (
    ID   INTEGER NOT NULL,
    CODE INTEGER NOT NULL,
    NAME VARCHAR(255),
    CONSTRAINT PK_KL_WRO PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX KL_WRO_IDX_CODE ON KL_WRO (CODE);

SET TERM ^ ;

CREATE TRIGGER KL_WRO_BI FOR KL_WRO ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_KL_WRO_ID, 1);
end^

/* The insurer of a loaded report: the current (not expired) insurer with the registration number,
   and the additional code when one is given; otherwise a new insurer with these details. No
   registration number: null. */
CREATE OR ALTER PROCEDURE PR_INSERT_INSURED (
    REG_NUM VARCHAR(10), KPS_NUM VARCHAR(5), DOP_NUM VARCHAR(10), INN VARCHAR(12), KPP VARCHAR(50),
    OGRN VARCHAR(15), OKOPF VARCHAR(50), OKATO VARCHAR(11), OKPO VARCHAR(10), OKVED VARCHAR(8),
    NAME VARCHAR(255), CEO VARCHAR(64), CFO VARCHAR(64), CADDR VARCHAR(128), EMAIL VARCHAR(50))
RETURNS (ID_INSURED INTEGER) AS
begin
  id_insured = null;
  if (coalesce(reg_num, '') = '') then
  begin
    suspend;
    exit;
  end
  select first 1 i.id from bd_insureds_org i
    where i.reg_num = :reg_num and i.date_expiry is null
      and (:dop_num is null or coalesce(i.dop_num, '') = :dop_num)
    order by i.id
    into :id_insured;
  if (id_insured is null) then
  begin
    id_insured = gen_id(GEN_BD_INSUREDS_ORG_ID, 1);
    insert into bd_insureds_org (id, reg_num, kps_num, dop_num, inn, kpp, ogrn, okopf, okato, okpo,
                                 okved, name, ceo, cfo, caddr, email)
      values (:id_insured, :reg_num, :kps_num, :dop_num, :inn, :kpp, :ogrn, :okopf, :okato, :okpo,
              :okved, coalesce(:name, 'Нет названия'), :ceo, :cfo, :caddr, :email);
  end
  suspend;
end^

/* The executive body of the fund with the code, recorded when it is not known yet. */
CREATE OR ALTER PROCEDURE PR_INSERT_WRO (CODE INTEGER)
RETURNS (ID_WRO INTEGER) AS
begin
  id_wro = null;
  select w.id from kl_wro w where w.code = coalesce(:code, 0) into :id_wro;
  if (id_wro is null) then
  begin
    id_wro = gen_id(GEN_KL_WRO_ID, 1);
    insert into kl_wro (id, code) values (:id_wro, coalesce(:code, 0));
  end
  suspend;
end^

/* An OKVED code met in a loaded report (ID_F4; KIND 1 the code of the report's article 58
   details, 0 the main code): recorded in KL_OKVED when it is not there. RESULT is the code's row. */
CREATE OR ALTER PROCEDURE PR_INSERT_OKVED (ID_F4 INTEGER, CODE VARCHAR(20), KIND INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = null;
  if (coalesce(code, '') = '') then
  begin
    suspend;
    exit;
  end
  select first 1 k.id from kl_okved k where k.code = :code order by k.id into :result;
  if (result is null) then
  begin
    result = gen_id(GEN_KL_OKVED_ID, 1);
    insert into kl_okved (id, id_parent, code) values (:result, 0, :code);
  end
  suspend;
end^

SET TERM ; ^

-- The check of a payment order's date against the quarter of a reporting period.
SET TERM ^ ;
/* RESULT 1 when DT lies in the range, else 0 (also for a null DT or an unknown period). The range
   is BDATE to EDATE inclusive when both are given; otherwise, as the editors call it with two
   nulls, the quarter of the period ID_PERIOD (BD_PERIOD.YEAR_NUM, QUART_NUM). */
CREATE PROCEDURE PR_GET_BDAT_EDAT_PERIOD (BDATE DATE, EDATE DATE, ID_PERIOD INTEGER, DT DATE)
RETURNS (RESULT INTEGER) AS
declare variable y integer;
declare variable q integer;
begin
  result = 0;
  if (bdate is null or edate is null) then
  begin
    select year_num, quart_num from bd_period where id = :id_period into :y, :q;
    if (y is not null and q between 1 and 4) then
    begin
      bdate = dateadd((q - 1) * 3 month to cast(y || '-01-01' as date));
      edate = dateadd(-1 day to dateadd(3 month to bdate));
    end
  end
  if (dt is not null and bdate is not null and edate is not null and dt between bdate and edate) then
    result = 1;
  suspend;
end^
SET TERM ; ^

/* Benefit calculation: the recalculation reason's register code, the norms the calculation reads, the last calculation of each case and the procedure pr_calc_hl. */
ALTER TABLE KL_RECALC_REASON ADD INT_CODE INTEGER;

/* The last calculation of each case as pr_calc_hl answered it. */
CREATE GENERATOR GEN_BD_CALC_HL_ID;
CREATE TABLE BD_CALC_HL (
    ID           INTEGER NOT NULL,
    ID_HL        INTEGER NOT NULL,
    CALC_DATE    TIMESTAMP,
    CALC_USER    VARCHAR(50),
    RESULT       INTEGER,
    MSG          VARCHAR(500),
    PERCENT_PAID INTEGER,
    DAILY        NUMERIC(18,4),
    EMPL_PAYMENT NUMERIC(18,4),
    KRV_PAYMENT  NUMERIC(18,4),
    AVG_DAY      NUMERIC(18,4),
    DAY_HL       INTEGER,
    AVG_MONTH    NUMERIC(18,4),
    BASE_AVG_SAL NUMERIC(18,4),
    COUNT_BABY   INTEGER,
    CONSTRAINT PK_BD_CALC_HL PRIMARY KEY (ID)
);
CREATE INDEX BD_CALC_HL_IDX1 ON BD_CALC_HL (ID_HL);

SET TERM ^ ;

/* The number of the norm CODE valid on DT (the latest period that holds the date); null when no
   period holds it. */
CREATE PROCEDURE GET_NORMATIV_NUM (DT DATE, CODE VARCHAR(50))
RETURNS (VAL NUMERIC(18,2)) AS
begin
  val = null;
  select first 1 cast(v.val as numeric(18,2))
    from kl_normativ_val v
    join kl_normativ n on n.id = v.id_kl_normativ
   where n.code = :code and v.val is not null
     and (v.bdate is null or v.bdate <= :dt) and (v.edate is null or v.edate >= :dt)
   order by v.bdate desc nulls last
    into :val;
  suspend;
end^

/* Adds the norm CODE (named NAME when it is new) and its value from BDATE, unless the norm
   already has a value from that day: what the user has entered is kept. The initial norms carry
   no creation time, so that every database gets the same rows. */
CREATE PROCEDURE PR_PUT_NORMATIV_VAL (CODE VARCHAR(50), NAME VARCHAR(500), BDATE DATE, EDATE DATE,
    VAL DOUBLE PRECISION) AS
declare variable id_norm integer;
begin
  id_norm = null;
  select n.id from kl_normativ n where n.code = :code into :id_norm;
  if (id_norm is null) then
    insert into kl_normativ (code, name, create_user)
      values (:code, :name, current_user)
      returning id into :id_norm;
  if (not exists(select 1 from kl_normativ_val v where v.id_kl_normativ = :id_norm and v.bdate is not distinct from :bdate)) then
    insert into kl_normativ_val (id_kl_normativ, bdate, edate, val) values (:id_norm, :bdate, :edate, :val);
end^

/* The program's initial norms, each added where it is missing: the yearly maximum earnings base,
   the minimum wage, the lump sums for early registration in pregnancy and for the birth of a child,
   the minimum and maximum monthly child-care benefit and the monthly maximum insurance payment of
   the accident insurance. Later values are entered in the norms book. RESULT is 1. */
CREATE PROCEDURE PR_FILL_NORMATIV_TBL RETURNS (RESULT INTEGER) AS
declare variable n varchar(500);
begin
  n = 'Предельная величина базы для начисления страховых взносов на случай временной нетрудоспособности и в связи с материнством';
  /* ст. 8 Федерального закона от 24.07.2009 № 212-ФЗ (expert.byx.ru/ischislenie_strakhovye_vznosy_obyazatelnoe_pensionnoe_strakhovanie/16/215581) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2010-01-01', '2010-12-31', 415000);
  /* постановление Правительства РФ о предельной величине базы на 2011 год, индексация в 1,1164 раза (afga.ru/?p=1603) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2011-01-01', '2011-12-31', 463000);
  /* постановление Правительства РФ от 24.11.2011 № 974 (b-uchet.ru/article/164376.php) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2012-01-01', '2012-12-31', 512000);
  /* постановление Правительства РФ о предельной величине базы на 2013 год (zadolgo.ru/soworld467.htm: «находится на уровне 568 тысяч») */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2013-01-01', '2013-12-31', 568000);
  /* постановление Правительства РФ о предельной величине базы на 2014 год, индексация в 1,098 раза (zadolgo.ru/soworld467.htm) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2014-01-01', '2014-12-31', 624000);
  /* постановление Правительства РФ о предельной величине базы на 2015 год (m.ru24.net/mix/38065115: «вместо нынешних 670 тыс. рублей») */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2015-01-01', '2015-12-31', 670000);
  /* постановление Правительства РФ от 26.11.2015 № 1265 (m.ru24.net/mix/38065115) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2016-01-01', '2016-12-31', 718000);
  /* постановление Правительства РФ от 29.11.2016 № 1255 (ppt.ru/docs/postanovlenie/pravitelstvo/n-1255-25506) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2017-01-01', '2017-12-31', 755000);
  /* постановление Правительства РФ от 15.11.2017 № 1378 (abn.agency/2017/11/17/baza-straxovyx-vznosov-2018) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2018-01-01', '2018-12-31', 815000);
  /* постановление Правительства РФ от 28.11.2018 № 1426 (bavaria-s.ru/dengi-i-zakon/ystanovlena-predelnaia-velichina-bazy-dlia-nachisleniia-vznosov-na-2019-god.html) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2019-01-01', '2019-12-31', 865000);
  /* постановление Правительства РФ от 06.11.2019 № 1407 (buhguru.com/strahovie-vznosy/strahovye-vznosy-2020-predelnaya-baza-prevyshenie.html) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2020-01-01', '2020-12-31', 912000);
  /* постановление Правительства РФ от 26.11.2020 № 1935 (lk.usoft.ru/pol_document/pol_doc_20201207_1) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2021-01-01', '2021-12-31', 966000);
  /* постановление Правительства РФ о предельной величине базы на 2022 год (b-kontur.ru/enquiry/1053-predelnye-bazy-dlya-nachisleniya-vznosov) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2022-01-01', '2022-12-31', 1032000);
  /* постановление Правительства РФ № 2143 о единой предельной величине базы на 2023 год, п. 6 ст. 421 НК РФ (buhguru.com/strahovie-vznosy/baza-po-strahovym-vznosam-v-2024-godu.html) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2023-01-01', '2023-12-31', 1917000);
  /* постановление Правительства РФ от 10.11.2023 № 1883 о единой предельной величине базы на 2024 год (russianaudit.ru/bukhuchet/predelnaa-baza-strahovyh-vznosov-v-2024.html) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2024-01-01', '2024-12-31', 2225000);
  /* постановление Правительства РФ о единой предельной величине базы на 2025 год, п. 6 ст. 421 НК РФ (klerk.ru/buh/news/663088/: «в 2025 году предельная база по взносам составляет 2 759 000 руб.») */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2025-01-01', '2025-12-31', 2759000);
  /* постановление Правительства РФ от 31.10.2025 № 1701 (1cbo.ru/o_kompanii/novosti_i_aktsii/novosti/utverzhdena_predelnaya_baza_po_vznosam_na_2026_god) */
  execute procedure pr_put_normativ_val('МАКСБАЗА', :n, '2026-01-01', '2026-12-31', 2979000);

  n = 'Минимальный размер оплаты труда';
  /* Федеральный закон от 01.06.2011 № 106-ФЗ (lawedication.com/blog/2011/06/03/mrot/) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2011-06-01', '2012-12-31', 4611);
  /* Федеральный закон от 03.12.2012 № 232-ФЗ */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2013-01-01', '2013-12-31', 5205);
  /* Федеральный закон от 02.12.2013 № 336-ФЗ */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2014-01-01', '2014-12-31', 5554);
  /* Федеральный закон от 01.12.2014 № 408-ФЗ */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2015-01-01', '2015-12-31', 5965);
  /* Федеральный закон от 14.12.2015 № 376-ФЗ */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2016-01-01', '2016-06-30', 6204);
  /* Федеральный закон от 02.06.2016 № 164-ФЗ (alexadm63.ru/about/info/projects/?ELEMENT_ID=2253) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2016-07-01', '2017-06-30', 7500);
  /* Федеральный закон от 19.12.2016 № 460-ФЗ (alexadm63.ru/about/info/projects/?ELEMENT_ID=2253) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2017-07-01', '2017-12-31', 7800);
  /* Федеральный закон от 28.12.2017 № 421-ФЗ (pnp.ru/economics/mrot-povysili-do-prozhitochnogo-minimuma.html) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2018-01-01', '2018-04-30', 9489);
  /* Федеральный закон от 07.03.2018 № 41-ФЗ (adm-belorechensk.ru/trud/oxrana/9630/) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2018-05-01', '2018-12-31', 11163);
  /* Федеральный закон от 28.12.2017 № 421-ФЗ, приказ Минтруда России от 24.08.2018 № 550н (klerk.ru/buh/news/477743) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2019-01-01', '2019-12-31', 11280);
  /* Федеральный закон от 27.12.2019 № 463-ФЗ (kbk-control.ru/nalogi/6234-s-1-yanvarya-2020-goda-mrot-sostavlyaet-12130-rubley.html) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2020-01-01', '2020-12-31', 12130);
  /* Федеральный закон от 29.12.2020 № 473-ФЗ (government.ru/support_measures/measure/35/) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2021-01-01', '2021-12-31', 12792);
  /* Федеральный закон от 06.12.2021 № 406-ФЗ (sem.donland.ru/presscenter/news/90481) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2022-01-01', '2022-05-31', 13890);
  /* постановление Правительства РФ от 28.05.2022 № 973 (dzen.ru/b/Y5CNkFN_6g_v70zA: «увеличится с 15 279 до 16 242 рублей») */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2022-06-01', '2022-12-31', 15279);
  /* Федеральный закон от 19.12.2022 № 522-ФЗ (klerk.ru/doc/561256) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2023-01-01', '2023-12-31', 16242);
  /* Федеральный закон от 27.11.2023 № 548-ФЗ (pnp.ru/law/2023/11/27/federalnyy-zakon-548-fz.html) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2024-01-01', '2024-12-31', 19242);
  /* Федеральный закон от 29.10.2024 № 285-ФЗ (pharmvestnik.ru/content/news/minimalnyi-razmer-oplaty-truda-uvelichitsya-s-yanvarya.html) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2025-01-01', '2025-12-31', 22440);
  /* ст. 1 Федерального закона от 19.06.2000 № 82-ФЗ в редакции закона ноября 2025 года (kommersant.ru/doc/8247437) */
  execute procedure pr_put_normativ_val('МРОТ', :n, '2026-01-01', null, 27093);

  n = 'Единовременное пособие женщинам, вставшим на учет в медицинских организациях в ранние сроки беременности';
  /* Федеральный закон от 19.05.1995 № 81-ФЗ */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2015-01-01', '2016-01-31', 543.67);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2016 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2016-02-01', '2017-01-31', 581.73);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2017 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2017-02-01', '2018-01-31', 613.14);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2018 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2018-02-01', '2019-01-31', 628.47);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2019 года постановлением Правительства РФ (vestidv.ru/news/2019/02/01/23932/amp: 655 рублей) */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2019-02-01', '2020-01-31', 655.49);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2020 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2020-02-01', '2021-01-31', 675.15);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2021 года постановлением Правительства РФ (insideu.com.ua/skilki-platyat-za-rannyu-postanovku-na-oblik-u-zv-39-yazku-z-vagitnistyu.html: 708,23) */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2021-02-01', '2022-01-31', 708.23);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2022 года на 1,084
     (постановление Правительства РФ от 27.01.2022 № 57): 708,23 * 1,084; с 01.01.2023 пособие не назначается,
     его сменило единое пособие */
  execute procedure pr_put_normativ_val('ЕДПОС_УЧЕТ', :n, '2022-02-01', '2022-12-31', 767.72);

  n = 'Единовременное пособие при рождении ребенка';
  /* Федеральный закон от 19.05.1995 № 81-ФЗ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2015-01-01', '2016-01-31', 14497.80);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2016 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2016-02-01', '2017-01-31', 15512.65);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2017 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2017-02-01', '2018-01-31', 16350.33);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2018 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2018-02-01', '2019-01-31', 16759.09);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2019 года постановлением Правительства РФ (vestidv.ru/news/2019/02/01/23932/amp: 17 479 рублей) */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2019-02-01', '2020-01-31', 17479.73);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2020 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2020-02-01', '2021-01-31', 18004.12);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2021 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2021-02-01', '2022-01-31', 18886.32);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2022 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2022-02-01', '2023-01-31', 20472.77);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2023 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2023-02-01', '2024-01-31', 22909.03);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2024 года постановлением Правительства РФ
     (weeknewz.ru/2025/01/04: "до 31 января 2025 года пособие выплачивается в сумме 24 604 рубля 30 копеек") */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2024-02-01', '2025-01-31', 24604.30);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2025 года постановлением Правительства РФ
     (regions.ru/obschestvo/s-fevralya-2026-stalo-izvestno-skolko-sostavyat-vyplaty-pri-rozhdenii-rebenka: 26 941 в 2025 году) */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2025-02-01', '2026-01-31', 26940.71);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2026 года на 6,8 %: 26 940,71 * 1,068
     (news.mail.ru/society/69285197, сообщение Социального фонда: 28 773) */
  execute procedure pr_put_normativ_val('ЕДПОС_РОЖД', :n, '2026-02-01', null, 28772.68);

  n = 'Минимальный размер ежемесячного пособия по уходу за ребенком';
  /* Федеральный закон от 19.05.1995 № 81-ФЗ (shadowgold.ru/stock/kak-rasschitat-polozheny-li-detskie-posobiya-ezhemesyachnye-detskie.html: 2718,34) */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2015-01-01', '2016-01-31', 2718.34);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2016 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2016-02-01', '2017-01-31', 2908.62);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2017 года постановлением Правительства РФ (shadowgold.ru/stock/kak-rasschitat-polozheny-li-detskie-posobiya-ezhemesyachnye-detskie.html: 3065,69) */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2017-02-01', '2018-01-31', 3065.69);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2018 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2018-02-01', '2019-01-31', 3142.33);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2019 года постановлением Правительства РФ (vestidv.ru/news/2019/02/01/23932/amp: 3 277 рублей) */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2019-02-01', '2020-01-31', 3277.45);
  /* ст. 4.2 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2020 года постановлением Правительства РФ */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2020-02-01', '2020-05-31', 3375.77);
  /* Федеральный закон от 19.05.1995 № 81-ФЗ */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2020-06-01', '2021-01-31', 6752.00);
  /* ст. 15 Федерального закона от 19.05.1995 № 81-ФЗ, индексация с 1 февраля 2021 года на 1,049: 6752 * 1,049 */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2021-02-01', '2022-01-31', 7082.85);
  /* индексация с 1 февраля 2022 года на 1,084 (постановление Правительства РФ от 27.01.2022 № 57) */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2022-02-01', '2023-01-31', 7677.81);
  /* индексация с 1 февраля 2023 года на 1,119 */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2023-02-01', '2024-01-31', 8591.47);
  /* индексация с 1 февраля 2024 года на 1,074 (smi.today/ru_smi/3022072-v-tverskojj-oblasti-150-muzhchin.html: 9 227 рублей) */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2024-02-01', '2025-01-31', 9227.24);
  /* индексация с 1 февраля 2025 года на 1,095 (okkkkk.ru/profile/522989872772: 10 103,83) */
  execute procedure pr_put_normativ_val('УХОД_МИН', :n, '2025-02-01', null, 10103.83);

  n = 'Максимальный размер ежемесячного пособия по уходу за ребенком';
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2015-01-01', '2016-12-31', 21554.82);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2017-01-01', '2017-12-31', 23089.04);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2018-01-01', '2018-12-31', 24536.57);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2019-01-01', '2019-12-31', 26152.27);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2020-01-01', '2020-12-31', 27984.66);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2021-01-01', '2021-12-31', 29600.48);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2022-01-01', '2022-12-31', 31282.82);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2023-01-01', '2023-12-31', 33281.39);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 (smi.today/ru_smi/3022072-v-tverskojj-oblasti-150-muzhchin.html: 49 123 рубля) */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2024-01-01', '2024-12-31', 49123.35);
  /* ч. 3.3 ст. 14 и ч. 1 ст. 11.2 Федерального закона от 29.12.2006 № 255-ФЗ: 40 % от суммы предельных баз двух предыдущих лет / 730 * 30,4 (day24.ru/social/semyam-s-detmi-naznachayut-neskolko-vyplat/: 68 995 рублей) */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2025-01-01', '2025-12-31', 68995.48);
  /* ч. 3.3 ст. 14 Федерального закона от 29.12.2006 № 255-ФЗ: (2 225 000 + 2 759 000) / 730 * 30,4 * 40 %
     (novosti-saratova.ru/saratovczam-rasskazali-o-povyshenii-posobiya-po-uhodu-za-rebyonkom-do-15-let-s-1-fevralya/: 83 021,18) */
  execute procedure pr_put_normativ_val('УХОД_МАКС', :n, '2026-01-01', null, 83021.18);

  n = 'Максимальный размер ежемесячной страховой выплаты по страхованию от несчастных случаев на производстве';
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2015-01-01', '2016-01-31', 65231.20);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2016-02-01', '2017-01-31', 72290.40);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2017-02-01', '2018-01-31', 74619.00);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2018-02-01', '2019-01-31', 76786.00);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2019-02-01', '2020-01-31', 80553.60);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2020-02-01', '2021-01-31', 83011.20);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2021-02-01', '2022-01-31', 87000.00);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2022-02-01', '2023-01-31', 94018.00);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2023-02-01', '2024-01-31', 105206.00);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2024-02-01', '2025-01-31', 113014.00);
  /* ст. 12 Федерального закона от 24.07.1998 № 125-ФЗ, индексация с 1 февраля */
  execute procedure pr_put_normativ_val('МАКССТРАХ', :n, '2025-02-01', null, 123739.00);
  result = 1;
  suspend;
end^

/* Puts the normative classifier back to the program's initial set: every norm and value is
   removed, then the initial norms and their values are inserted. RESULT is 1 when done. */
CREATE OR ALTER PROCEDURE PR_REFRESH_NORMATIV_TBL RETURNS (RESULT INTEGER) AS
begin
  delete from kl_normativ_val;
  delete from kl_normativ;
  select f.result from pr_fill_normativ_tbl f into :result;
  suspend;
end^

/* The benefit of case ID, by the public rules of the benefit kinds (DOC_TYPE):
   - Earnings: method 1 (CALC_METHOD) takes the two years' BASE_SUM, each capped by that year's
     МАКСБАЗА (not for industrial cases: kind 6 or causes 04, 07); method 0 the entered
     BASE_AVG_SAL. avg_day is the earnings / 730 for kinds 1 and 6 (BASE_CALC_DAYS 289 or 654 at
     insurers whose KPS_NUM begins 91 or 92), / (BASE_CALC_DAYS less DAYS_2013_1..3) for kinds 2
     and 5 (method 0: / BASE_CALC_DAYS); at most the two caps' sum / 730 (not industrial), at least
     МРОТ of the first day * 24 / 730 * the regional coefficient * KF_SHORT_DAY; rounded half up to
     kopecks.
   - Kinds 1, 2 and 6: the daily benefit is 60, 80 or 100 % of avg_day for an insurance record
     under 5, 5 to under 8, 8 years or more (kind 1, care included), 100 % for kind 2 and
     industrial cases, rounded half up to kopecks. Care of a child under 8 (the relative's age of
     the case) is paid at 100 %; care of an older child at home (cause 09, no care row in
     hospital) by the record for the first 10 paid days and at 50 % from the 11th. Kind 1 (not
     industrial) pays a day at least МРОТ of the day's month * the coefficient * KF_SHORT_DAY / the
     month's days, so that a full month is never paid less than the minimum wage. Kinds 1 and 2
     with a record under 6 months, and from VT_DATE of a regime breach, pay at most one МРОТ * the
     coefficient per calendar month (a day at most МРОТ * coefficient / the month's days); care
     causes 09, 12 to 15 are not cut for the record; industrial cases pay at most 4 * МАКССТРАХ a
     month, all from the fund. day_hl is the days of BDATE_PERIOD to EDATE_PERIOD less
     get_hl_excl_days; the days of the excluded periods are not paid; the employer pays the first
     three paid days of an own illness or injury (causes 01, 02, 10, 11) on a first certificate,
     the fund the rest.
   - Kind 5: avg_month = avg_day * 30.4; a month pays per child 40 % of it within УХОД_МИН and
     УХОД_МАКС (norms of the month's first paid day); for COUNT_BABY children the sum, at most
     avg_month and at least COUNT_BABY * УХОД_МИН; a part month by its days; one
     BD_ALLOWANCE_STRINGS line per calendar month replaces the case's lines; all from the fund.
   - Kinds 3 and 4: the lump sum ЕДПОС_УЧЕТ or ЕДПОС_РОЖД of BDATE_PERIOD (or DATE_OUT) * the
     regional coefficient, for kind 4 once per child (COUNT_BABY).
   Amounts are exact (NUMERIC); the answer is written to BD_CALC_HL. RESULT is 1 on success; 0
   with MSG when the case cannot be calculated (a missing case, period, year or norm), and then
   nothing is written. The case's own amounts are never changed here. */
CREATE PROCEDURE PR_CALC_HL (ID INTEGER)
RETURNS (RESULT INTEGER, MSG VARCHAR(500), EMPL_PAYMENT NUMERIC(18,4), KRV_PAYMENT NUMERIC(18,4),
    AVG_DAY NUMERIC(18,4), DAY_HL INTEGER, AVG_MONTH NUMERIC(18,4), BASE_AVG_SAL NUMERIC(18,4),
    COUNT_BABY_OUT INTEGER) AS
declare variable found integer;
declare variable kind integer;
declare variable cause varchar(10);
declare variable isfirst integer;
declare variable rec_months integer;
declare variable bp date;
declare variable ep date;
declare variable date_out date;
declare variable y1 integer;
declare variable y2 integer;
declare variable s1 numeric(18,2);
declare variable s2 numeric(18,2);
declare variable method integer;
declare variable entered_base numeric(18,2);
declare variable calc_days integer;
declare variable days1 integer;
declare variable days2 integer;
declare variable days3 integer;
declare variable kf numeric(18,4);
declare variable coef numeric(18,4);
declare variable vt date;
declare variable id_vt integer;
declare variable kps varchar(20);
declare variable count_baby integer;
declare variable industrial smallint;
declare variable care smallint;
declare variable cap1 numeric(18,2);
declare variable cap2 numeric(18,2);
declare variable base numeric(18,2);
declare variable divisor integer;
declare variable raw numeric(18,10);
declare variable min_day numeric(18,10);
declare variable max_day numeric(18,10);
declare variable mrot numeric(18,2);
declare variable norm numeric(18,2);
declare variable norm_code varchar(50);
declare variable dt date;
declare variable pct integer;
declare variable daily numeric(18,2);
declare variable amt numeric(18,2);
declare variable short_record smallint;
declare variable breach_from date;
declare variable maxpay numeric(18,2);
declare variable empl_days integer;
declare variable n integer;
declare variable d date;
declare variable dim integer;
declare variable m_start date;
declare variable m_end date;
declare variable month40 numeric(18,2);
declare variable mn numeric(18,2);
declare variable mx numeric(18,2);
declare variable monthly numeric(18,2);
declare variable excl integer;
declare variable child_yy integer;
declare variable inpatient smallint;
declare variable half_from integer;
declare variable daily_half numeric(18,2);
declare variable mrot_day numeric(18,2);
declare variable mrot_month date;
declare variable floor_day numeric(18,2);
declare variable cap_day numeric(18,2);
declare variable children integer;
begin
  result = 0; msg = null; empl_payment = 0; krv_payment = 0; avg_day = 0; day_hl = 0; avg_month = 0;
  base_avg_sal = 0; count_baby_out = null;
  found = null;
  select h.id, cast(h.doc_type as integer),
         (select k.code from kl_cause_disability k where k.id = h.id_cause_disability1),
         coalesce(h.isfirst, 1), coalesce(h.age_year_insured, 0) * 12 + coalesce(h.age_month_insured, 0),
         h.bdate_period, h.edate_period, h.date_out, h.year1, h.year2,
         cast(h.base_sum1 as numeric(18,2)), cast(h.base_sum2 as numeric(18,2)), coalesce(h.calc_method, 1),
         cast(h.base_avg_sal as numeric(18,2)), h.base_calc_days, coalesce(h.days_2013_1, 0),
         coalesce(h.days_2013_2, 0), coalesce(h.days_2013_3, 0), cast(coalesce(h.kf_short_day, 1) as numeric(18,4)),
         cast(coalesce((select r.val from kl_region_koeff r where r.id = h.id_region_koeff), 1) as numeric(18,4)),
         h.vt_date, h.id_violation_treatment, i.kps_num, h.count_baby
    from bd_hl h
    left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
    left join bd_insureds_org i on i.id = ei.id_insureds_new
   where h.id = :id
    into :found, :kind, :cause, :isfirst, :rec_months, :bp, :ep, :date_out, :y1, :y2, :s1, :s2, :method,
         :entered_base, :calc_days, :days1, :days2, :days3, :kf, :coef, :vt, :id_vt, :kps, :count_baby;
  if (found is null) then
  begin
    msg = 'Случай не найден.';
    suspend;
    exit;
  end
  count_baby_out = count_baby;
  if (kind is null or kind not in (1, 2, 3, 4, 5, 6)) then
  begin
    msg = 'Расчет для вида пособия не предусмотрен.';
    suspend;
    exit;
  end

  /* Lump sums. */
  if (kind in (3, 4)) then
  begin
    norm_code = iif(kind = 3, 'ЕДПОС_УЧЕТ', 'ЕДПОС_РОЖД');
    dt = coalesce(bp, date_out, current_date);
    norm = null;
    select g.val from get_normativ_num(:dt, :norm_code) g into :norm;
    if (norm is null) then
    begin
      msg = 'Не задан норматив ' || norm_code || ' на ' || lpad(cast(extract(day from dt) as varchar(2)), 2, '0') || '.' ||
            lpad(cast(extract(month from dt) as varchar(2)), 2, '0') || '.' || extract(year from dt) || '.';
      suspend;
      exit;
    end
    /* One lump sum for every child born (COUNT_BABY, at least one). */
    krv_payment = round(norm * coef, 2) * maxvalue(coalesce(count_baby, 1), 1);
    result = 1;
  end
  else
  begin
    if (bp is null or ep is null or ep < bp) then
    begin
      msg = 'Не задан период выплаты пособия.';
      suspend;
      exit;
    end
    industrial = iif(kind = 6 or cause in ('04', '07'), 1, 0);
    care = iif(cause in ('09', '12', '13', '14', '15'), 1, 0);

    /* The earnings and the caps of their years. */
    cap1 = null;
    cap2 = null;
    if (y1 is not null) then
      select g.val from get_normativ_num(dateadd(year, :y1 - 2000, date '2000-01-01'), 'МАКСБАЗА') g into :cap1;
    if (y2 is not null) then
      select g.val from get_normativ_num(dateadd(year, :y2 - 2000, date '2000-01-01'), 'МАКСБАЗА') g into :cap2;
    if (method = 0) then
      base = coalesce(entered_base, 0);
    else
    begin
      if (y1 is null or y2 is null) then
      begin
        msg = 'Не заданы годы расчетного периода.';
        suspend;
        exit;
      end
      if (industrial = 0 and (cap1 is null or cap2 is null)) then
      begin
        msg = 'Не задан норматив МАКСБАЗА на ' || iif(cap1 is null, y1, y2) || ' год.';
        suspend;
        exit;
      end
      base = iif(industrial = 1, coalesce(s1, 0), minvalue(coalesce(s1, 0), cap1)) +
             iif(industrial = 1, coalesce(s2, 0), minvalue(coalesce(s2, 0), cap2));
    end
    base_avg_sal = base;

    if (kind in (1, 6)) then
      divisor = iif(method = 0 and calc_days is not null, calc_days,
                    iif((kps starting with '91' or kps starting with '92') and calc_days in (289, 654), calc_days, 730));
    else if (method = 0) then
      divisor = calc_days;
    else
      divisor = coalesce(calc_days,
                         datediff(day from dateadd(year, y1 - 2000, date '2000-01-01')
                                  to dateadd(year, y1 - 1999, date '2000-01-01')) +
                         datediff(day from dateadd(year, y2 - 2000, date '2000-01-01')
                                  to dateadd(year, y2 - 1999, date '2000-01-01')))
                - days1 - days2 - days3;
    if (divisor is null or divisor <= 0) then
    begin
      msg = 'Не задано количество календарных дней расчетного периода.';
      suspend;
      exit;
    end
    raw = cast(base as numeric(18,10)) / divisor;
    if (industrial = 0 and cap1 is not null and cap2 is not null) then
    begin
      max_day = cast(cap1 + cap2 as numeric(18,10)) / 730;
      raw = minvalue(raw, max_day);
    end
    mrot = null;
    select g.val from get_normativ_num(:bp, 'МРОТ') g into :mrot;
    if (mrot is null) then
    begin
      msg = 'Не задан норматив МРОТ на ' || lpad(cast(extract(day from bp) as varchar(2)), 2, '0') || '.' ||
            lpad(cast(extract(month from bp) as varchar(2)), 2, '0') || '.' || extract(year from bp) || '.';
      suspend;
      exit;
    end
    min_day = mrot * 24 * coef * kf / 730;
    raw = maxvalue(raw, min_day);
    avg_day = round(raw, 2);

    if (kind = 5) then
    begin
      children = maxvalue(coalesce(count_baby, 1), 1);
      avg_month = round(avg_day * 30.4, 2);
      month40 = round(avg_month * 0.4, 2);
      /* Every month's norms are there before anything is written. */
      m_start = bp;
      while (m_start <= ep) do
      begin
        mn = null;
        mx = null;
        select g.val from get_normativ_num(:m_start, 'УХОД_МИН') g into :mn;
        select g.val from get_normativ_num(:m_start, 'УХОД_МАКС') g into :mx;
        if (mn is null or mx is null) then
        begin
          msg = 'Не задан норматив ' || iif(mn is null, 'УХОД_МИН', 'УХОД_МАКС') || ' на ' ||
                lpad(cast(extract(day from m_start) as varchar(2)), 2, '0') || '.' || lpad(cast(extract(month from m_start) as varchar(2)), 2, '0') || '.' ||
                extract(year from m_start) || '.';
          avg_day = 0;
          avg_month = 0;
          base_avg_sal = 0;
          suspend;
          exit;
        end
        m_start = dateadd(1 month to dateadd(1 - extract(day from m_start) day to m_start));
      end
      delete from bd_allowance_strings a where a.id_hl = :id;
      m_start = bp;
      while (m_start <= ep) do
      begin
        select g.val from get_normativ_num(:m_start, 'УХОД_МИН') g into :mn;
        select g.val from get_normativ_num(:m_start, 'УХОД_МАКС') g into :mx;
        monthly = minvalue(maxvalue(month40, mn), mx);
        m_end = dateadd(-1 day to dateadd(1 month to dateadd(1 - extract(day from m_start) day to m_start)));
        dim = extract(day from m_end);
        if (m_end > ep) then
          m_end = ep;
        n = m_end - m_start + 1;
        /* Two or more children: the benefits per child are added up, at most the whole average
           monthly earnings and never less than the minimums added up. */
        if (children > 1) then
          monthly = maxvalue(minvalue(monthly * children, avg_month), mn * children);
        if (n = dim) then
          amt = monthly;
        else
          amt = round(cast(monthly * n as numeric(18,6)) / dim, 2);
        insert into bd_allowance_strings (id, id_hl, bdate, edate, ryear, rmonth, val)
          values (gen_id(gen_bd_allowance_strings_id, 1), :id, :m_start, :m_end, extract(year from :m_start),
                  extract(month from :m_start), :amt);
        krv_payment = krv_payment + amt;
        m_start = m_end + 1;
      end
      day_hl = ep - bp + 1;
      result = 1;
    end
    else
    begin
      pct = 100;
      if (kind = 1 and industrial = 0) then
        pct = iif(rec_months < 60, 60, iif(rec_months < 96, 80, 100));
      /* Care of a sick child: a child under 8 is paid at 100 % whatever the record; an older
         child (code 09) cared for at home is paid by the record for the first 10 days and at 50 %
         from the 11th; in hospital every day by the record. */
      half_from = null;
      if (kind = 1 and care = 1) then
      begin
        child_yy = null;
        select v.age_year_rel_1 from v_hl_record v where v.id = :id into :child_yy;
        inpatient = iif(exists(select 1 from db_serv s where s.id_doc = :id and s.type_doc = 0
                                  and s.treatment_type = 2), 1, 0);
        if (child_yy is not null and child_yy < 8) then
          pct = 100;
        else if (cause = '09' and inpatient = 0) then
          half_from = 11;
      end
      daily = round(avg_day * pct / 100, 2);
      daily_half = round(avg_day * 50 / 100, 2);
      short_record = iif(kind in (1, 2) and care = 0 and industrial = 0 and rec_months < 6, 1, 0);
      breach_from = iif(kind in (1, 2) and care = 0 and industrial = 0 and id_vt is not null, vt, null);
      maxpay = null;
      if (industrial = 1) then
      begin
        select g.val from get_normativ_num(:bp, 'МАКССТРАХ') g into :maxpay;
        if (maxpay is null) then
        begin
          msg = 'Не задан норматив МАКССТРАХ на ' || lpad(cast(extract(day from bp) as varchar(2)), 2, '0') || '.' ||
                lpad(cast(extract(month from bp) as varchar(2)), 2, '0') || '.' || extract(year from bp) || '.';
          avg_day = 0;
          base_avg_sal = 0;
          suspend;
          exit;
        end
      end
      empl_days = iif(kind = 1 and industrial = 0 and care = 0 and isfirst = 1 and cause in ('01', '02', '10', '11'), 3, 0);
      n = 0;
      d = bp;
      mrot_month = null;
      while (d <= ep) do
      begin
        if (not exists(select 1 from db_periods_excl p where p.id_hl = :id and p.bdate is not null
                       and p.edate is not null and :d between p.bdate and p.edate)) then
        begin
          n = n + 1;
          amt = iif(half_from is not null and n >= half_from, daily_half, daily);
          dim = extract(day from dateadd(-1 day to dateadd(1 month to dateadd(1 - extract(day from d) day to d))));
          /* The minimum wage of the day's month. */
          if (mrot_month is null or extract(year from d) <> extract(year from mrot_month)
              or extract(month from d) <> extract(month from mrot_month)) then
          begin
            mrot_month = d;
            mrot_day = null;
            select g.val from get_normativ_num(:d, 'МРОТ') g into :mrot_day;
            mrot_day = coalesce(mrot_day, mrot);
          end
          /* A temporary incapacity is paid for a full calendar month at least the minimum wage
             times the regional coefficient (for part-time work its share): a day at least that
             over the month's days. */
          if (kind = 1 and industrial = 0) then
          begin
            floor_day = round(cast(mrot_day * coef * kf as numeric(18,6)) / dim, 2);
            amt = maxvalue(amt, floor_day);
          end
          /* A record under 6 months, and the days from a regime breach, are paid for a full month
             at most the minimum wage times the coefficient. */
          if (short_record = 1 or (breach_from is not null and d >= breach_from)) then
          begin
            cap_day = round(cast(mrot_day * coef as numeric(18,6)) / dim, 2);
            amt = minvalue(amt, cap_day);
          end
          if (industrial = 1) then
            amt = minvalue(amt, round(cast(4 * maxpay as numeric(18,6)) / dim, 2));
          if (n <= empl_days) then
            empl_payment = empl_payment + amt;
          else
            krv_payment = krv_payment + amt;
        end
        d = d + 1;
      end
      excl = 0;
      select x.days from get_hl_excl_days(:id) x into :excl;
      day_hl = ep - bp + 1 - coalesce(excl, 0);
      result = 1;
    end
  end

  delete from bd_calc_hl c where c.id_hl = :id;
  insert into bd_calc_hl (id, id_hl, calc_date, calc_user, result, msg, percent_paid, daily, empl_payment,
                          krv_payment, avg_day, day_hl, avg_month, base_avg_sal, count_baby)
    values (gen_id(gen_bd_calc_hl_id, 1), :id, current_timestamp, current_user, :result, :msg, :pct, :daily,
            :empl_payment, :krv_payment, :avg_day, :day_hl, :avg_month, :base_avg_sal, :count_baby_out);
  suspend;
end^

SET TERM ; ^

SELECT RESULT FROM PR_FILL_NORMATIV_TBL;

-- Form 4a: the report's columns, the person of a loaded file, the new report and the print row.
/* The insurer and the person move to ID_INSUREDS_NEW and ID_EMPLOYES_NEW (the unique index
   BD_F4A_IDX1 follows them); a report may lose either link in the editor. */
SET TERM ^ ;
/* Freed from the old columns first; it is made anew below. */
CREATE OR ALTER PROCEDURE PR_INSERT_F4A (ID_EMPLOYE INTEGER, ID_INSURED INTEGER, YEAR_NUM INTEGER,
    PARAM4 INTEGER, PARAM5 INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = null;
  suspend;
end^
SET TERM ; ^
ALTER TABLE BD_F4A ALTER COLUMN ID_EMPLOYE TO ID_EMPLOYES_NEW;
ALTER TABLE BD_F4A ALTER COLUMN ID_INSURED TO ID_INSUREDS_NEW;
ALTER TABLE BD_F4A ALTER COLUMN ID_EMPLOYES_NEW DROP NOT NULL;
ALTER TABLE BD_F4A ALTER COLUMN ID_INSUREDS_NEW DROP NOT NULL;
ALTER TABLE BD_F4A
    ADD ID_INSUREDS INTEGER,
    ADD ID_EMPLOYES INTEGER,
    ADD CRE_DATE DATE,
    ADD WRO VARCHAR(50),
    ADD T1SSG DOUBLE PRECISION,
    ADD T1PD1 VARCHAR(255),
    ADD T1PD2 VARCHAR(255),
    ADD T1PD3 VARCHAR(255),
    ADD T1PD4 VARCHAR(255),
    ADD T1PD5 VARCHAR(255),
    ADD T1PD6 VARCHAR(255),
    ADD T1PD7 VARCHAR(255),
    ADD T1PD8 VARCHAR(255),
    ADD T1PD9 VARCHAR(255),
    ADD T1PD10 VARCHAR(255),
    ADD T1PD11 VARCHAR(255),
    ADD T1PD12 VARCHAR(255),
    ADD T1ND1 VARCHAR(255),
    ADD T1ND2 VARCHAR(255),
    ADD T1ND3 VARCHAR(255),
    ADD T1ND4 VARCHAR(255),
    ADD T1ND5 VARCHAR(255),
    ADD T1ND6 VARCHAR(255),
    ADD T1ND7 VARCHAR(255),
    ADD T1ND8 VARCHAR(255),
    ADD T1ND9 VARCHAR(255),
    ADD T1ND10 VARCHAR(255),
    ADD T1ND11 VARCHAR(255),
    ADD T1ND12 VARCHAR(255),
    ADD T1DD1 DATE,
    ADD T1DD2 DATE,
    ADD T1DD3 DATE,
    ADD T1DD4 DATE,
    ADD T1DD5 DATE,
    ADD T1DD6 DATE,
    ADD T1DD7 DATE,
    ADD T1DD8 DATE,
    ADD T1DD9 DATE,
    ADD T1DD10 DATE,
    ADD T1DD11 DATE,
    ADD T1DD12 DATE,
    ADD T1SD1 DOUBLE PRECISION,
    ADD T1SD2 DOUBLE PRECISION,
    ADD T1SD3 DOUBLE PRECISION,
    ADD T1SD4 DOUBLE PRECISION,
    ADD T1SD5 DOUBLE PRECISION,
    ADD T1SD6 DOUBLE PRECISION,
    ADD T1SD7 DOUBLE PRECISION,
    ADD T1SD8 DOUBLE PRECISION,
    ADD T1SD9 DOUBLE PRECISION,
    ADD T1SD10 DOUBLE PRECISION,
    ADD T1SD11 DOUBLE PRECISION,
    ADD T1SD12 DOUBLE PRECISION,
    ADD T2CNS1 INTEGER,
    ADD T2SD1 DOUBLE PRECISION,
    ADD T2SD2 DOUBLE PRECISION,
    ADD T2SD4 DOUBLE PRECISION,
    ADD T2SD5 DOUBLE PRECISION,
    ADD T2SD6 DOUBLE PRECISION,
    ADD T2SD7 DOUBLE PRECISION,
    ADD T2SD8 DOUBLE PRECISION,
    ADD NOTE VARCHAR(255),
    ADD TYPE_OBJECT INTEGER,
    ADD TYPE_OBJECT_INS INTEGER,
    ADD DATE_EXPIRY DATE,
    ADD CREATE_USER VARCHAR(50),
    ADD CREATE_DATE TIMESTAMP,
    ADD MODIFY_USER VARCHAR(50),
    ADD MODIFY_DATE TIMESTAMP;


SET TERM ^ ;
/* The person of type TYPE_CODE ("VLT": voluntarily insured) with the full name NAME, not expired;
   created with the telephone, e-mail and the address text CADDR (a registration address) when
   there is none. A type code the database does not know yet is recorded under the first free id
   (16 to 30) as a type of insured persons. The other arguments stand for the person's further
   details and are not used. No name: null. */
CREATE OR ALTER PROCEDURE PR_INSERT_EMPLOYE (
    SURNAME VARCHAR(64), FSTNAME VARCHAR(64), NAME VARCHAR(250), PATNAME VARCHAR(64), BIRTHDAY DATE,
    SEX SMALLINT, SNILS VARCHAR(14), INN_EMPLOYE VARCHAR(12), IS_RESIDENT SMALLINT, NOTE VARCHAR(255),
    IDENT_NUMBER VARCHAR(12), ID_DOC INTEGER, TYPE_CODE VARCHAR(3), PHONE VARCHAR(255), EMAIL VARCHAR(255),
    CADDR VARCHAR(500))
RETURNS (ID_EMPLOYE INTEGER) AS
declare variable type_id integer;
declare variable id_address integer;
declare variable n integer;
begin
  id_employe = null;
  if (coalesce(trim(name), '') = '') then
  begin
    suspend;
    exit;
  end
  type_code = coalesce(nullif(trim(type_code), ''), 'VLT');
  select k.id from kl_type_employe k where k.code = :type_code into :type_id;
  if (type_id is null) then
  begin
    n = 16;
    while (n <= 30 and type_id is null) do
    begin
      if (not exists (select 1 from kl_type_employe k where k.id = :n)) then
        type_id = n;
      n = n + 1;
    end
    if (type_id is not null) then
      insert into kl_type_employe (id, code, name, code_type_object)
        values (:type_id, :type_code, iif(:type_code = 'VLT', 'Добровольно застрахованное лицо', :type_code), 'ISR');
  end
  select first 1 e.id from bd_employes_insur e
    where upper(trim(e.name)) = upper(trim(:name))
      and coalesce(e.date_expiry, cast('01.01.2050' as date)) > cast('today' as date)
      and (:type_id is null or bin_and(bin_shr(coalesce(e.type_empl, 0), :type_id), 1) = 1)
    order by e.id
    into :id_employe;
  if (id_employe is null) then
  begin
    id_employe = gen_id(GEN_BD_EMPLOYES_INSUR_ID, 1);
    id_address = null;
    if (coalesce(trim(caddr), '') <> '') then
    begin
      id_address = gen_id(GEN_BD_ADDRESS_ID, 1);
      insert into bd_address (id, id_type_address, address) values (:id_address, 3, :caddr);
    end
    insert into bd_employes_insur (id, name, phone, email, is_resident, type_empl, id_address_main)
      values (:id_employe, trim(:name), :phone, :email, :is_resident,
              iif(:type_id is null, null, bin_shl(1, :type_id)), :id_address);
  end
  suspend;
end^

/* Creates a form 4a report of the person with the insurer for the year and returns its id. CRE_DATE
   is the date of submission as text (yyyy-mm-dd or dd.mm.yyyy; empty: none); NOTE the report's
   note (empty: none). */
CREATE OR ALTER PROCEDURE PR_INSERT_F4A (ID_EMPLOYE INTEGER, ID_INSURED INTEGER, YEAR_NUM INTEGER,
    CRE_DATE VARCHAR(30), NOTE VARCHAR(255))
RETURNS (RESULT INTEGER) AS
begin
  result = gen_id(GEN_BD_F4A_ID, 1);
  insert into bd_f4a (id, id_employes_new, id_insureds_new, year_num, cre_date, note)
    values (:result, :id_employe, :id_insured, :year_num, cast(nullif(trim(:cre_date), '') as date),
            nullif(:note, ''));
  suspend;
end^

/* The print row of a form 4a report: its values, the insurer's and the person's details, the
   numbers split into one character per box, the totals, and the marks of the form's first page
   (ISFIRST 1: a first report, ISCOPY 0: no copy, PN1..PN6 the page number 001 of 001 in boxes). */
CREATE OR ALTER PROCEDURE REP_FORMA_F4A (ID_F4A INTEGER)
RETURNS (
    CRE_DATE DATE,
    YEAR_NUM INTEGER,
    WRO VARCHAR(50),
    T1SSG DOUBLE PRECISION,
    T1PD1 VARCHAR(255),
    T1PD2 VARCHAR(255),
    T1PD3 VARCHAR(255),
    T1PD4 VARCHAR(255),
    T1PD5 VARCHAR(255),
    T1PD6 VARCHAR(255),
    T1PD7 VARCHAR(255),
    T1PD8 VARCHAR(255),
    T1PD9 VARCHAR(255),
    T1PD10 VARCHAR(255),
    T1PD11 VARCHAR(255),
    T1PD12 VARCHAR(255),
    T1ND1 VARCHAR(255),
    T1ND2 VARCHAR(255),
    T1ND3 VARCHAR(255),
    T1ND4 VARCHAR(255),
    T1ND5 VARCHAR(255),
    T1ND6 VARCHAR(255),
    T1ND7 VARCHAR(255),
    T1ND8 VARCHAR(255),
    T1ND9 VARCHAR(255),
    T1ND10 VARCHAR(255),
    T1ND11 VARCHAR(255),
    T1ND12 VARCHAR(255),
    T1DD1 DATE,
    T1DD2 DATE,
    T1DD3 DATE,
    T1DD4 DATE,
    T1DD5 DATE,
    T1DD6 DATE,
    T1DD7 DATE,
    T1DD8 DATE,
    T1DD9 DATE,
    T1DD10 DATE,
    T1DD11 DATE,
    T1DD12 DATE,
    T1SD1 DOUBLE PRECISION,
    T1SD2 DOUBLE PRECISION,
    T1SD3 DOUBLE PRECISION,
    T1SD4 DOUBLE PRECISION,
    T1SD5 DOUBLE PRECISION,
    T1SD6 DOUBLE PRECISION,
    T1SD7 DOUBLE PRECISION,
    T1SD8 DOUBLE PRECISION,
    T1SD9 DOUBLE PRECISION,
    T1SD10 DOUBLE PRECISION,
    T1SD11 DOUBLE PRECISION,
    T1SD12 DOUBLE PRECISION,
    T2CNS1 INTEGER,
    T2SD1 DOUBLE PRECISION,
    T2SD2 DOUBLE PRECISION,
    T2SD4 DOUBLE PRECISION,
    T2SD5 DOUBLE PRECISION,
    T2SD6 DOUBLE PRECISION,
    T2SD7 DOUBLE PRECISION,
    T2SD8 DOUBLE PRECISION,
    REG_NUM VARCHAR(10),
    KPS_NUM VARCHAR(5),
    DOP_NUM VARCHAR(10),
    INN VARCHAR(12),
    OGRN VARCHAR(15),
    NAME VARCHAR(250),
    PHONE VARCHAR(255),
    EMAIL VARCHAR(255),
    ADDRESS VARCHAR(500),
    REG_NUM1 CHAR(1),
    REG_NUM2 CHAR(1),
    REG_NUM3 CHAR(1),
    REG_NUM4 CHAR(1),
    REG_NUM5 CHAR(1),
    REG_NUM6 CHAR(1),
    REG_NUM7 CHAR(1),
    REG_NUM8 CHAR(1),
    REG_NUM9 CHAR(1),
    REG_NUM10 CHAR(1),
    KPS_NUM1 CHAR(1),
    KPS_NUM2 CHAR(1),
    KPS_NUM3 CHAR(1),
    KPS_NUM4 CHAR(1),
    KPS_NUM5 CHAR(1),
    INN1 CHAR(1),
    INN2 CHAR(1),
    INN3 CHAR(1),
    INN4 CHAR(1),
    INN5 CHAR(1),
    INN6 CHAR(1),
    INN7 CHAR(1),
    INN8 CHAR(1),
    INN9 CHAR(1),
    INN10 CHAR(1),
    INN11 CHAR(1),
    INN12 CHAR(1),
    OGRN1 CHAR(1),
    OGRN2 CHAR(1),
    OGRN3 CHAR(1),
    OGRN4 CHAR(1),
    OGRN5 CHAR(1),
    OGRN6 CHAR(1),
    OGRN7 CHAR(1),
    OGRN8 CHAR(1),
    OGRN9 CHAR(1),
    OGRN10 CHAR(1),
    OGRN11 CHAR(1),
    OGRN12 CHAR(1),
    OGRN13 CHAR(1),
    OGRN14 CHAR(1),
    OGRN15 CHAR(1),
    T1CALC13 DOUBLE PRECISION,
    T2CALC3 DOUBLE PRECISION,
    T2CALC9 DOUBLE PRECISION,
    ISFIRST SMALLINT,
    ISCOPY SMALLINT,
    PN1 CHAR(1),
    PN2 CHAR(1),
    PN3 CHAR(1),
    PN4 CHAR(1),
    PN5 CHAR(1),
    PN6 CHAR(1)) AS
begin
  for select f.cre_date, f.year_num, f.wro, f.t1ssg, f.t1pd1, f.t1pd2, f.t1pd3, f.t1pd4, f.t1pd5, f.t1pd6,
      f.t1pd7, f.t1pd8, f.t1pd9, f.t1pd10, f.t1pd11, f.t1pd12, f.t1nd1, f.t1nd2, f.t1nd3, f.t1nd4,
      f.t1nd5, f.t1nd6, f.t1nd7, f.t1nd8, f.t1nd9, f.t1nd10, f.t1nd11, f.t1nd12, f.t1dd1, f.t1dd2,
      f.t1dd3, f.t1dd4, f.t1dd5, f.t1dd6, f.t1dd7, f.t1dd8, f.t1dd9, f.t1dd10, f.t1dd11, f.t1dd12,
      f.t1sd1, f.t1sd2, f.t1sd3, f.t1sd4, f.t1sd5, f.t1sd6, f.t1sd7, f.t1sd8, f.t1sd9, f.t1sd10,
      f.t1sd11, f.t1sd12, f.t2cns1, f.t2sd1, f.t2sd2, f.t2sd4, f.t2sd5, f.t2sd6, f.t2sd7, f.t2sd8,
      i.reg_num, i.kps_num, i.dop_num, i.inn, i.ogrn, e.name, e.phone, e.email, a.address
    from bd_f4a f
    left join bd_insureds_org i on i.id = f.id_insureds_new
    left join bd_employes_insur e on e.id = f.id_employes_new
    left join bd_address a on a.id = e.id_address_main
    where f.id = :id_f4a
    into :cre_date, :year_num, :wro, :t1ssg, :t1pd1, :t1pd2, :t1pd3, :t1pd4, :t1pd5, :t1pd6, :t1pd7,
      :t1pd8, :t1pd9, :t1pd10, :t1pd11, :t1pd12, :t1nd1, :t1nd2, :t1nd3, :t1nd4, :t1nd5, :t1nd6,
      :t1nd7, :t1nd8, :t1nd9, :t1nd10, :t1nd11, :t1nd12, :t1dd1, :t1dd2, :t1dd3, :t1dd4, :t1dd5,
      :t1dd6, :t1dd7, :t1dd8, :t1dd9, :t1dd10, :t1dd11, :t1dd12, :t1sd1, :t1sd2, :t1sd3, :t1sd4,
      :t1sd5, :t1sd6, :t1sd7, :t1sd8, :t1sd9, :t1sd10, :t1sd11, :t1sd12, :t2cns1, :t2sd1, :t2sd2,
      :t2sd4, :t2sd5, :t2sd6, :t2sd7, :t2sd8, :reg_num, :kps_num, :dop_num, :inn, :ogrn, :name,
      :phone, :email, :address do
  begin
    reg_num1 = nullif(substring(coalesce(reg_num, '') from 1 for 1), '');
    reg_num2 = nullif(substring(coalesce(reg_num, '') from 2 for 1), '');
    reg_num3 = nullif(substring(coalesce(reg_num, '') from 3 for 1), '');
    reg_num4 = nullif(substring(coalesce(reg_num, '') from 4 for 1), '');
    reg_num5 = nullif(substring(coalesce(reg_num, '') from 5 for 1), '');
    reg_num6 = nullif(substring(coalesce(reg_num, '') from 6 for 1), '');
    reg_num7 = nullif(substring(coalesce(reg_num, '') from 7 for 1), '');
    reg_num8 = nullif(substring(coalesce(reg_num, '') from 8 for 1), '');
    reg_num9 = nullif(substring(coalesce(reg_num, '') from 9 for 1), '');
    reg_num10 = nullif(substring(coalesce(reg_num, '') from 10 for 1), '');
    kps_num1 = nullif(substring(coalesce(kps_num, '') from 1 for 1), '');
    kps_num2 = nullif(substring(coalesce(kps_num, '') from 2 for 1), '');
    kps_num3 = nullif(substring(coalesce(kps_num, '') from 3 for 1), '');
    kps_num4 = nullif(substring(coalesce(kps_num, '') from 4 for 1), '');
    kps_num5 = nullif(substring(coalesce(kps_num, '') from 5 for 1), '');
    inn1 = nullif(substring(coalesce(inn, '') from 1 for 1), '');
    inn2 = nullif(substring(coalesce(inn, '') from 2 for 1), '');
    inn3 = nullif(substring(coalesce(inn, '') from 3 for 1), '');
    inn4 = nullif(substring(coalesce(inn, '') from 4 for 1), '');
    inn5 = nullif(substring(coalesce(inn, '') from 5 for 1), '');
    inn6 = nullif(substring(coalesce(inn, '') from 6 for 1), '');
    inn7 = nullif(substring(coalesce(inn, '') from 7 for 1), '');
    inn8 = nullif(substring(coalesce(inn, '') from 8 for 1), '');
    inn9 = nullif(substring(coalesce(inn, '') from 9 for 1), '');
    inn10 = nullif(substring(coalesce(inn, '') from 10 for 1), '');
    inn11 = nullif(substring(coalesce(inn, '') from 11 for 1), '');
    inn12 = nullif(substring(coalesce(inn, '') from 12 for 1), '');
    ogrn1 = nullif(substring(coalesce(ogrn, '') from 1 for 1), '');
    ogrn2 = nullif(substring(coalesce(ogrn, '') from 2 for 1), '');
    ogrn3 = nullif(substring(coalesce(ogrn, '') from 3 for 1), '');
    ogrn4 = nullif(substring(coalesce(ogrn, '') from 4 for 1), '');
    ogrn5 = nullif(substring(coalesce(ogrn, '') from 5 for 1), '');
    ogrn6 = nullif(substring(coalesce(ogrn, '') from 6 for 1), '');
    ogrn7 = nullif(substring(coalesce(ogrn, '') from 7 for 1), '');
    ogrn8 = nullif(substring(coalesce(ogrn, '') from 8 for 1), '');
    ogrn9 = nullif(substring(coalesce(ogrn, '') from 9 for 1), '');
    ogrn10 = nullif(substring(coalesce(ogrn, '') from 10 for 1), '');
    ogrn11 = nullif(substring(coalesce(ogrn, '') from 11 for 1), '');
    ogrn12 = nullif(substring(coalesce(ogrn, '') from 12 for 1), '');
    ogrn13 = nullif(substring(coalesce(ogrn, '') from 13 for 1), '');
    ogrn14 = nullif(substring(coalesce(ogrn, '') from 14 for 1), '');
    ogrn15 = nullif(substring(coalesce(ogrn, '') from 15 for 1), '');
    t1calc13 = coalesce(t1sd1, 0) + coalesce(t1sd2, 0) + coalesce(t1sd3, 0) + coalesce(t1sd4, 0) + coalesce(t1sd5, 0) + coalesce(t1sd6, 0) + coalesce(t1sd7, 0) + coalesce(t1sd8, 0) + coalesce(t1sd9, 0) + coalesce(t1sd10, 0) + coalesce(t1sd11, 0) + coalesce(t1sd12, 0);
    t2calc3 = coalesce(t2sd4, 0) + coalesce(t2sd5, 0);
    t2calc9 = coalesce(t2sd1, 0) + coalesce(t2sd2, 0) + t2calc3 + coalesce(t2sd6, 0) + coalesce(t2sd7, 0)
      + coalesce(t2sd8, 0);
    isfirst = 1;
    iscopy = 0;
    pn1 = '0'; pn2 = '0'; pn3 = '1'; pn4 = '0'; pn5 = '0'; pn6 = '1';
    suspend;
  end
end^
SET TERM ; ^

-- Sick-leave certificates received from the fund: the certificate's columns, its treatment periods, correction reasons, states and the procedures of the store.
ALTER TABLE BD_ELN
    ADD ID_ADD_CAUSE_DISABILITY INTEGER,
    ADD ID_MO_ADDR INTEGER,
    ADD BDATE_PERMIT DATE,
    ADD EDATE_PERMIT DATE,
    ADD NUMBER_PERMIT VARCHAR(50),
    ADD ID_INSURED_SANATORIUM_NEW INTEGER,
    ADD ISEARLYPERIOD INTEGER DEFAULT 0,
    ADD BDATE_STACIONARY DATE,
    ADD EDATE_STACIONARY DATE,
    ADD DOUBLE_NUMBER VARCHAR(12),
    ADD ID_VIOLATION_TREATMENT INTEGER,
    ADD VT_DATE DATE,
    ADD DATE_IN_MSE DATE,
    ADD DATE_REG_MSE DATE,
    ADD DATE_VIEW_MSE DATE,
    ADD ISINVALIDCHANGE INTEGER DEFAULT 0,
    ADD BASE_AVG_SAL DOUBLE PRECISION,
    ADD AVG_DAY_SUMM DOUBLE PRECISION,
    ADD AGE_YEAR_INSURED INTEGER,
    ADD AGE_MONTH_INSURED INTEGER,
    ADD AGE_YEAR_NOTINSURED INTEGER,
    ADD AGE_MONTH_NOTINSURED INTEGER,
    ADD ID_CONDITION_CALCULUS1 INTEGER,
    ADD ID_CONDITION_CALCULUS2 INTEGER,
    ADD ID_CONDITION_CALCULUS3 INTEGER,
    ADD DATE_FORM_N1 DATE,
    ADD BDATE_WORK_INSURE DATE,
    ADD BDATE_PERIOD DATE,
    ADD EDATE_PERIOD DATE,
    ADD SUMM_INSURED DOUBLE PRECISION,
    ADD SUMM_KRV DOUBLE PRECISION,
    ADD ID_COR_REASON INTEGER,
    ADD CORRECTION_NOTE VARCHAR(1000),
    ADD LPU_EMPLOYER VARCHAR(255),
    ADD ISMAIN_LPU INTEGER,
    ADD BASE_NUMBER VARCHAR(12),
    ADD ISBOMG INTEGER DEFAULT 0,
    ADD ID_EMPLOYES_RELATION1_NEW INTEGER,
    ADD ID_EMPLOYES_RELATION2_NEW INTEGER,
    ADD AGE_YEAR_REL_1 INTEGER,
    ADD AGE_MONTH_REL_1 INTEGER,
    ADD AGE_YEAR_REL_2 INTEGER,
    ADD AGE_MONTH_REL_2 INTEGER,
    ADD ID_EMPLOYES_DOCTOR1_NEW INTEGER,
    ADD ID_EMPLOYES_DOCTOR2_NEW INTEGER,
    ADD ID_EMPLOYES_DOCTOR3_NEW INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN1_NEW INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN2_NEW INTEGER,
    ADD ID_EMPLOYES_CHAIRMAN3_NEW INTEGER,
    ADD DOC_DT1 DATE,
    ADD ID_VIEW_AID INTEGER,
    ADD BATCHNO VARCHAR(50),
    ADD ID_EMPLOYES_AUTHOR_NEW INTEGER,
    ADD LN_HASH VARCHAR(100);
CREATE INDEX BD_ELN_IDX_PARENT ON BD_ELN (ID_HL_PARENT);

/* The full name of a doctor as the fund wrote it. */
ALTER TABLE BD_EMPLOYES_DOC ADD FULLNAME VARCHAR(250);

/* Periods of release from work of a certificate, with the doctor and the chairman of the
   medical commission (the column is spelled as the fund's exchange knows it). */
CREATE GENERATOR GEN_BD_ELN_TREATS_ID;
CREATE TABLE BD_ELN_TREATS (
    ID                         INTEGER NOT NULL,
    ID_ELN                     INTEGER NOT NULL,
    NUM                        INTEGER,
    DT1                        DATE,
    DT2                        DATE,
    ID_BD_EMPLOYES_DOC         INTEGER,
    ID_BD_EMPLYES_DOC_CHAIRMAN INTEGER,
    CONSTRAINT PK_BD_ELN_TREATS PRIMARY KEY (ID)
);
CREATE INDEX BD_ELN_TREATS_IDX_ELN ON BD_ELN_TREATS (ID_ELN);

/* Reasons for correcting a certificate; the id is the fund's code. */
CREATE TABLE KL_CORRECTION_REASONS (ID INTEGER NOT NULL, CODE VARCHAR(20), NAME VARCHAR(255),
    CONSTRAINT PK_KL_CORRECTION_REASONS PRIMARY KEY (ID));
UPDATE OR INSERT INTO KL_CORRECTION_REASONS (ID, CODE, NAME) VALUES (1, '1', 'Исправление ошибки в данных работодателя') MATCHING (ID);
UPDATE OR INSERT INTO KL_CORRECTION_REASONS (ID, CODE, NAME) VALUES (2, '2', 'Перерасчет пособия') MATCHING (ID);
UPDATE OR INSERT INTO KL_CORRECTION_REASONS (ID, CODE, NAME) VALUES (3, '3', 'Иное') MATCHING (ID);

/* States of a certificate at the fund, beside the benefit register's draft; only missing rows. */
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 1, 'DFT', 'Черновик' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 1);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 6, '010', 'ЭЛН открыт' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 6);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 7, '020', 'ЭЛН продлен' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 7);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 8, '030', 'ЭЛН закрыт' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 8);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 9, '040', 'ЭЛН направление на МСЭ' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 9);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 10, '050', 'ЭЛН дополнен данными МСЭ' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 10);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 11, '060', 'ЭЛН заполнен страхователем' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 11);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 12, '070', 'ЭЛН заполнен страхователем, реестр направлен' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 12);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 13, '080', 'Пособие выплачено' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 13);
INSERT INTO KL_STATUS (ID, CODE, NAME) SELECT 14, '090', 'Действия прекращены' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM KL_STATUS WHERE ID = 14);

SET TERM ^ ;

CREATE TRIGGER BD_ELN_TREATS_BI FOR BD_ELN_TREATS ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_ELN_TREATS_ID, 1);
end^

/* Makes sure the medical organisation NAME with OGRN_CODE (and, when ADDRESS is given, its actual
   address of that text) exists: an organisation counts as the same when its trimmed OGRN is the
   OGRN and its name, without blanks, dots, commas and double quotes and in upper case, is the
   name so written. A different actual address of the organisation stops being actual. */
CREATE PROCEDURE PR_INSERT_ELNLPU_ADDRESS (NAME VARCHAR(255), OGRN_CODE VARCHAR(15), ADDRESS VARCHAR(500)) AS
declare variable id_org integer;
declare variable key_name varchar(255);
begin
  if (coalesce(trim(:ogrn_code), '') = '') then exit;
  key_name = upper(replace(replace(replace(trim(replace(coalesce(:name, ''), ' ', '')), '.', ''), ',', ''), '"', '') collate pxw_cyrl);
  select first 1 m.id from bd_med_org m
    where trim(m.ogrn) = trim(:ogrn_code)
      and upper(replace(replace(replace(replace(m.name, ' ', ''), '.', ''), ',', ''), '"', '') collate pxw_cyrl) = :key_name
    order by m.id desc into :id_org;
  if (id_org is null) then
  begin
    id_org = gen_id(GEN_BD_MED_ORG_ID, 1);
    insert into bd_med_org (id, ogrn, name) values (:id_org, trim(:ogrn_code), trim(coalesce(:name, '')));
  end
  if (coalesce(trim(:address), '') <> '' and not exists(select 1 from bd_address a
        where a.id_insured_new = :id_org and a.address = trim(:address) and a.isactual = 1 and a.date_expiry is null)) then
  begin
    update bd_address a set a.isactual = 0
      where a.id_insured_new = :id_org and a.type_object = 7 and a.id_type_address = 1 and a.isactual = 1;
    insert into bd_address (id_type_address, address, isactual, type_object, id_insured_new)
      values (1, trim(:address), 1, 7, :id_org);
  end
end^

/* The relative of the insured person ID_EMPL cared for under a certificate, found by SNILS (when
   given) or by names and birthday, else created with the ages given; the care link with the
   relation code is added when missing. RESULT 0 with MSG when a relative with that SNILS is known
   under other names; otherwise RESULT 1 and ID_EMPL_REL. MODE 1 for certificates, 0 for cases. */
CREATE PROCEDURE GET_EMPL_REL (ID_EMPL INTEGER, AGE_YY INTEGER, AGE_MM INTEGER, CODE_REL VARCHAR(10),
    SURNAME VARCHAR(64), FSTNAME VARCHAR(64), PATNAME VARCHAR(64), SNILS VARCHAR(14), BIRTHDAY DATE,
    MODE INTEGER)
RETURNS (RESULT INTEGER, MSG VARCHAR(1000), ID_EMPL_REL INTEGER) AS
declare variable known_surname varchar(64);
declare variable known_fstname varchar(64);
declare variable id_link integer;
begin
  result = 0;
  msg = '';
  id_empl_rel = null;
  if (coalesce(trim(:snils), '') <> '') then
  begin
    select first 1 r.id, r.surname, r.fstname from bd_employes_rel r
      where replace(replace(r.snils, '-', ''), ' ', '') = replace(replace(:snils, '-', ''), ' ', '')
        and r.date_expiry is null
      order by r.id desc into :id_empl_rel, :known_surname, :known_fstname;
    if (id_empl_rel is not null and (upper(replace(coalesce(known_surname, ''), ' ', '') collate pxw_cyrl) <> upper(replace(coalesce(:surname, ''), ' ', '') collate pxw_cyrl)
        or upper(replace(coalesce(known_fstname, ''), ' ', '') collate pxw_cyrl) <> upper(replace(coalesce(:fstname, ''), ' ', '') collate pxw_cyrl))) then
    begin
      msg = 'Родственник со СНИЛС ' || :snils || ' записан в справочнике как ' || coalesce(known_surname, '') || ' '
            || coalesce(known_fstname, '') || ', в ЭЛН: ' || coalesce(:surname, '') || ' ' || coalesce(:fstname, '');
      id_empl_rel = null;
      suspend;
      exit;
    end
  end
  else
    select first 1 r.id from bd_employes_rel r
      where upper(replace(coalesce(r.surname, ''), ' ', '') collate pxw_cyrl) = upper(replace(coalesce(:surname, ''), ' ', '') collate pxw_cyrl)
        and upper(replace(coalesce(r.fstname, ''), ' ', '') collate pxw_cyrl) = upper(replace(coalesce(:fstname, ''), ' ', '') collate pxw_cyrl)
        and upper(replace(coalesce(r.patname, ''), ' ', '') collate pxw_cyrl) = upper(replace(coalesce(:patname, ''), ' ', '') collate pxw_cyrl)
        and r.birthday is not distinct from :birthday and r.date_expiry is null
      order by r.id desc into :id_empl_rel;
  if (id_empl_rel is null) then
  begin
    id_empl_rel = gen_id(GEN_BD_EMPLOYES_REL_ID, 1);
    insert into bd_employes_rel (id, surname, fstname, patname, birthday, snils, age_yy, age_mm)
      values (:id_empl_rel, :surname, :fstname, :patname, :birthday, nullif(trim(:snils), ''), :age_yy, :age_mm);
  end
  if (id_empl is not null and not exists(select 1 from bd_link_parent_relat l
        where l.id_employe_par = :id_empl and l.id_employe_rel = :id_empl_rel)) then
  begin
    select first 1 k.id from kl_relative_link k where k.code = :code_rel into :id_link;
    insert into bd_link_parent_relat (id_employe_par, id_employe_rel, id_relative_link)
      values (:id_empl, :id_empl_rel, :id_link);
  end
  result = 1;
  suspend;
end^

/* Links the document ID (a certificate with MODE 1, a benefit case with MODE 0) to its previous
   document ID_PARENT with that NUMBER_PARENT where it has no previous one, or another one, yet.
   RESULT 1 when the link was written, 0 when it stood already or the document is missing. */
CREATE PROCEDURE CHECK_HL_PARENT (ID INTEGER, ID_PARENT INTEGER, NUMBER_PARENT VARCHAR(50), MODE INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  result = 0;
  if (id is null or id_parent is null or id = id_parent) then
  begin
    suspend;
    exit;
  end
  if (mode = 1) then
  begin
    update bd_eln set id_hl_parent = :id_parent, parent_number_hl = coalesce(:number_parent, parent_number_hl)
      where id = :id and id_hl_parent is distinct from :id_parent;
    if (row_count > 0) then result = 1;
  end
  else
  begin
    update bd_hl set id_hl_parent = :id_parent, parent_number_hl = coalesce(:number_parent, parent_number_hl)
      where id = :id and id_hl_parent is distinct from :id_parent;
    if (row_count > 0) then result = 1;
  end
  suspend;
end^

SET TERM ; ^

-- The references a benefit case picks: the kinds its lists filter by, the documents of a case, its earlier cases.
/* Kinds of orders and certificates that the case editor's lists select by code. '12W' is the
   certificate of early registration in pregnancy. */
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (5, 'CAR', 'Приказ о предоставлении отпуска по уходу за ребенком до 1,5 лет');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (6, 'POS', 'Приказ о замене послеродового отпуска на отпуск по уходу за ребенком');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (7, 'BER', 'Приказ о предоставлении отпуска по беременности и родам');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (8, 'PRE', 'Приказ о досрочном выходе из отпуска по уходу за ребенком');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (9, 'TER', 'Приказ о прекращении трудового договора');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (10, 'BR1', 'Документ о прекращении выплаты пособия (смерть ребенка)');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (11, 'BR2', 'Документ о прекращении выплаты пособия (лишение родительских прав)');
INSERT INTO KL_TYPE_ORDER (ID, CODE, NAME) VALUES (12, 'BR3', 'Документ о прекращении выплаты пособия (иное основание)');
SET GENERATOR GEN_KL_TYPE_ORDER_ID TO 12;

UPDATE KL_REFERENCE_VIEW SET NAME = 'Справка о постановке на учет в ранние сроки беременности' WHERE CODE = '12W';
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (20, '48', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 1') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (21, '49', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 2') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (22, '50', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 3') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (23, '51', 'Справка о рождении ребенка, выданная органами ЗАГС, формы 4') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (24, 'CON', 'Трудовой договор') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (25, '09', 'Решение об установлении опеки') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (26, '14', 'Решение суда об усыновлении') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (27, '15', 'Справка об усыновлении') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (28, '16', 'Договор о передаче ребенка в приемную семью') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (29, '22', 'Договор о приемной семье') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (30, 'FAT', 'Справка о неполучении пособия отцом') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (31, 'MOT', 'Справка о неполучении пособия матерью') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (32, 'OTH', 'Справка о неполучении пособия другим родителем') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (33, 'OTW', 'Справка о неполучении пособия по другим местам работы') MATCHING (CODE);
UPDATE OR INSERT INTO KL_REFERENCE_VIEW (ID, CODE, NAME) VALUES (34, 'NPM', 'Извещение/отказ в назначении пособия') MATCHING (CODE);

/* The object types of the documents a case links: certificates and orders. */
UPDATE OR INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('REF', 'BD_REFERENCE', 8) MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_OBJECT (CODE, NAME, INT_CODE) VALUES ('ORD', 'BD_ORDER', 9) MATCHING (CODE);

COMMIT;

/* The certificates and orders of the person that belong to a benefit case (for its printed
   forms): ID_OBJECT is the row of BD_REFERENCE or BD_ORDER by TYPE_OBJECT ('REF' or 'ORD'). */
CREATE GENERATOR GEN_BD_REF_ORD_TO_HL_ID;
CREATE TABLE BD_REF_ORD_TO_HL (
    ID          INTEGER NOT NULL,
    ID_HL       INTEGER NOT NULL,
    ID_OBJECT   INTEGER NOT NULL,
    TYPE_OBJECT INTEGER NOT NULL,
    CONSTRAINT PK_BD_REF_ORD_TO_HL PRIMARY KEY (ID),
    CONSTRAINT FK_BD_REF_ORD_TO_HL_1 FOREIGN KEY (ID_HL) REFERENCES BD_HL (ID) ON DELETE CASCADE
);
CREATE UNIQUE INDEX BD_REF_ORD_TO_HL_IDX1 ON BD_REF_ORD_TO_HL (ID_HL, ID_OBJECT, TYPE_OBJECT);

SET TERM ^ ;

CREATE TRIGGER BD_REF_ORD_TO_HL_BI FOR BD_REF_ORD_TO_HL ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_REF_ORD_TO_HL_ID, 1);
end^

/* Links (ISOK 1) or unlinks (ISOK 0) the document ID_OBJECT of the type TYPE_OBJECT to the case
   ID_HL; linking a linked document or unlinking an unlinked one changes nothing. RESULT 1. */
CREATE PROCEDURE SET_ISOK_DOC_HL (ID_OBJECT INTEGER, TYPE_OBJECT INTEGER, ID_HL INTEGER, ISOK INTEGER)
RETURNS (RESULT INTEGER) AS
begin
  if (isok = 1) then
  begin
    if (not exists(select 1 from bd_ref_ord_to_hl b where b.id_hl = :id_hl and b.id_object = :id_object
                   and b.type_object = :type_object)) then
      insert into bd_ref_ord_to_hl (id_hl, id_object, type_object) values (:id_hl, :id_object, :type_object);
  end
  else
    delete from bd_ref_ord_to_hl b where b.id_hl = :id_hl and b.id_object = :id_object
                                   and b.type_object = :type_object;
  result = 1;
  suspend;
end^

/* A date as text: MODE 1 gives dd.mm.yyyy, any other mode yyyy-mm-dd; a null date gives ''. */
CREATE PROCEDURE GET_DATE_TO_STR (DT DATE, MODE INTEGER)
RETURNS (RESULT VARCHAR(10)) AS
begin
  if (dt is null) then
    result = '';
  else if (mode = 1) then
    result = lpad(extract(day from dt), 2, '0') || '.' || lpad(extract(month from dt), 2, '0') || '.' ||
             extract(year from dt);
  else
    result = extract(year from dt) || '-' || lpad(extract(month from dt), 2, '0') || '-' ||
             lpad(extract(day from dt), 2, '0');
  suspend;
end^

/* A person's name from its parts: the surname, the name and the patronymic joined by single
   blanks, missing parts left out. SEP, when given, replaces the blank. */
CREATE PROCEDURE GET_NAME_EMPLOYE (NAME1 VARCHAR(100), NAME2 VARCHAR(100), NAME3 VARCHAR(100), SEP VARCHAR(5))
RETURNS (NAME VARCHAR(310)) AS
declare variable s varchar(5);
begin
  s = coalesce(sep, ' ');
  name = trim(coalesce(name1, ''));
  if (trim(coalesce(name2, '')) <> '') then
    name = iif(name = '', '', name || s) || trim(name2);
  if (trim(coalesce(name3, '')) <> '') then
    name = iif(name = '', '', name || s) || trim(name3);
  suspend;
end^

/* The cases that the case ID_HL of the person ID_EMPLOYES may continue: the person's other cases
   of the same kind of aid that no other case continues yet (a case the given one continues
   already is offered again). One ID a row. */
CREATE PROCEDURE GET_HL_FOR_PARENT (ID_HL INTEGER, ID_EMPLOYES INTEGER)
RETURNS (ID INTEGER) AS
declare variable aid integer;
begin
  select h.id_view_aid from bd_hl h where h.id = :id_hl into :aid;
  for select h.id from bd_hl h
       where h.id_employes_new = :id_employes and h.id <> :id_hl
         and (h.id_view_aid = :aid or (h.id_view_aid is null and :aid is null))
         and not exists(select 1 from bd_hl c where c.id_hl_parent = h.id and c.id <> :id_hl)
       order by h.date_out, h.id
      into :id do
    suspend;
end^

SET TERM ; ^

-- The benefit register export: the batch number each hand-out gives, the batch numbers in the register's own form and the export rows of the selected cases.
ALTER TABLE BD_BATCH_NO_EVERYDAY ADD BATCHNO VARCHAR(60);

SET TERM ^ ;

/* The batch number of the day as a register names it: the registration number, "_", the date as
   yyyy_mm_dd, "_", the day's number in 2 digits (limit 99) or 4 digits (limit 9999), and ":". A
   number beyond the limit is written as zeros. */
CREATE OR ALTER PROCEDURE PR_FORMAT_REGISTER_BATCH_NO (REG_NUM VARCHAR(20), NUM INTEGER, LIMIT_NUM INTEGER)
RETURNS (DATE_NUMBER VARCHAR(60)) AS
declare variable width integer;
begin
  width = iif(limit_num > 99, 4, 2);
  if (num > limit_num) then num = 0;
  date_number = coalesce(reg_num, '') || '_'
             || lpad(cast(extract(year from current_date) as varchar(4)), 4, '0') || '_'
             || lpad(cast(extract(month from current_date) as varchar(2)), 2, '0') || '_'
             || lpad(cast(extract(day from current_date) as varchar(2)), 2, '0') || '_'
             || lpad(cast(num as varchar(10)), width, '0') || ':';
  suspend;
end^

/* Hands out the next register number of the day for the registration number: one above the
   largest handed out today for it (1 for the first), recorded with the batch number it gives
   (without its final ":"), and returned as the batch number. */
CREATE OR ALTER PROCEDURE GET_NUMBER_BATCH_NO (REG_NUM VARCHAR(20), LIMIT_NUM INTEGER)
RETURNS (DATE_NUMBER VARCHAR(60)) AS
declare variable num integer;
begin
  select coalesce(max(b.number_int), 0) + 1 from bd_batch_no_everyday b
   where b.reg_num = :reg_num and cast(b.date_number as date) = current_date
    into :num;
  select date_number from pr_format_register_batch_no(:reg_num, :num, :limit_num) into :date_number;
  insert into bd_batch_no_everyday (reg_num, number_int, batchno)
    values (:reg_num, :num, substring(:date_number from 1 for char_length(:date_number) - 1));
  suspend;
end^

/* Makes NOMER + 1 the next register number of the day for the registration number: NOMER is
   recorded as handed out when it is above what was handed out today, otherwise nothing changes
   and the default next number stays. Returns the batch number the next register will carry. */
CREATE OR ALTER PROCEDURE GET_NUMBER_BATCH_NOMER (NOMER VARCHAR(10), REG_NUM VARCHAR(20), LIMIT_NUM INTEGER)
RETURNS (DATE_NUMBER VARCHAR(60)) AS
declare variable num integer;
declare variable given integer;
declare variable given_batch varchar(60);
begin
  given = cast(trim(nomer) as integer);
  select coalesce(max(b.number_int), 0) from bd_batch_no_everyday b
   where b.reg_num = :reg_num and cast(b.date_number as date) = current_date
    into :num;
  if (given > num) then
  begin
    select date_number from pr_format_register_batch_no(:reg_num, :given, :limit_num) into :given_batch;
    insert into bd_batch_no_everyday (reg_num, number_int, batchno)
      values (:reg_num, :given, substring(:given_batch from 1 for char_length(:given_batch) - 1));
    num = given;
  end
  select date_number from pr_format_register_batch_no(:reg_num, :num + 1, :limit_num) into :date_number;
  suspend;
end^

/* The rows of a benefit register: one per case whose id is in STR_ID (ids each followed by SEP,
   a text of any length), in the order of the list, with the values the register writes under
   their element names. Each case is read by its key. */
CREATE OR ALTER PROCEDURE PR_EXPORT_MULTI_HL_TO_XML (STR_ID BLOB SUB_TYPE TEXT, SEP VARCHAR(5))
RETURNS (
  RESULT INTEGER,
  ID INTEGER,
  DOC_TYPE INTEGER,
  PAYMENT_TYPE INTEGER,
  OWNER_FLAG INTEGER,
  CALC_METHOD INTEGER,
  BASE_CALC_DAYS INTEGER,
  YEAR_CHANGE_FLAG INTEGER,
  YEAR1_OLD INTEGER,
  YEAR2_OLD INTEGER,
  YEAR1 INTEGER,
  YEAR2 INTEGER,
  LIVE_COND_FLAG INTEGER,
  SERV1_DAYS INTEGER,
  SERV2_DAYS INTEGER,
  MSE_INVALID_DAYS INTEGER,
  CALC_DAYS INTEGER,
  CHILD_SER INTEGER,
  MN_OUT INTEGER,
  WARD_FLAG INTEGER,
  OTHER_CHILD_FLAG_BR INTEGER,
  OTHER_CHILD_FLAG_DT INTEGER,
  EMPL_FLAG INTEGER,
  INSUR_YY INTEGER,
  INSUR_MM INTEGER,
  NOT_INSUR_YY INTEGER,
  NOT_INSUR_MM INTEGER,
  PRIMARY_FLAG INTEGER,
  DUPLICATE_FLAG INTEGER,
  GENDER INTEGER,
  SERV1_AGE INTEGER,
  SERV1_MM INTEGER,
  SERV2_AGE INTEGER,
  SERV2_MM INTEGER,
  PREGN12W_FLAG INTEGER,
  MSE_INVALID_GROUP INTEGER,
  IS_RESIDENT INTEGER,
  ISINVALID INTEGER,
  RECALC_REASON_CODE INTEGER,
  TYPE_INFO INTEGER,
  MULTPATR INTEGER,
  CODE_NUCLEAR INTEGER,
  REASON_EMPL INTEGER,
  HOLID_TYPE INTEGER,
  LN_TYPE INTEGER,
  ROLE_WAGE DOUBLE PRECISION,
  BASE_AVG_SAL DOUBLE PRECISION,
  BASE_SUM1 DOUBLE PRECISION,
  BASE_SUM2 DOUBLE PRECISION,
  KF_SHORT_DAY DOUBLE PRECISION,
  PAYMENT DOUBLE PRECISION,
  BASE_AVG_DAILY_SAL DOUBLE PRECISION,
  EMPL_PAYMENT DOUBLE PRECISION,
  KRV_PAYMENT DOUBLE PRECISION,
  AVG_SAL DOUBLE PRECISION,
  DOC_DT1 DATE,
  CALC_MH_PERIOD_START DATE,
  CALC_MH_PERIOD_FINISH DATE,
  DOWNTIME_START DATE,
  DOWNTIME_FINISH DATE,
  DT2_FACT DATE,
  CALC_PERIOD DATE,
  BIRTHDAY DATE,
  ID_DT DATE,
  ID2_DT DATE,
  LN_DATE DATE,
  DATE1 DATE,
  DATE2 DATE,
  HOSPITAL_DT1 DATE,
  HOSPITAL_DT2 DATE,
  HOSPITAL_BREACH_DT DATE,
  MSE_DT1 DATE,
  MSE_DT2 DATE,
  MSE_DT3 DATE,
  TREAT1_DT1 DATE,
  TREAT1_DT2 DATE,
  TREAT2_DT1 DATE,
  TREAT2_DT2 DATE,
  TREAT3_DT1 DATE,
  TREAT3_DT2 DATE,
  OTHER_STATE_DT DATE,
  RETURN_DATE_LPU DATE,
  FORM1_DT DATE,
  RETURN_DATE_EMPL DATE,
  DT1 DATE,
  DT2 DATE,
  WORK_CONTRACT_START_DT DATE,
  WORK_CONTRACT_FINISH_DT DATE,
  CERT_DT DATE,
  CERT_BR DATE,
  CERT_DT_DATE DATE,
  REF_24_DT DATE,
  HOLID_ORD_DT DATE,
  HOLID_DT_ST DATE,
  HOLID_DT_FN DATE,
  HOLID_CH_ORD_DT DATE,
  WARD_REF_DT DATE,
  REF_FAMILY_DT DATE,
  REF_NPAY_FATHER_DT DATE,
  REF_NPAY_MOTHER_DT DATE,
  REF_NPAY_OTHER_DT DATE,
  REF_12WEEK_DT DATE,
  O_CERT_DT DATE,
  HOLID_DT DATE,
  RESP_DT DATE,
  HOLID_DT_EX DATE,
  REF_OTW_DT DATE,
  ID1_FN_DT DATE,
  ID3_DT DATE,
  MSG VARCHAR(250),
  KRV_DEPT_CODE VARCHAR(50),
  ACCOUNT_BIC VARCHAR(9),
  ACCOUNT_NAME VARCHAR(250),
  ACCOUNT VARCHAR(100),
  SNILS VARCHAR(100),
  INN_PERSON VARCHAR(12),
  SURNAME VARCHAR(64),
  NAME VARCHAR(250),
  PATRONIMIC VARCHAR(64),
  ID_TYPE VARCHAR(3),
  ID_NO VARCHAR(50),
  ID_DEPT VARCHAR(255),
  ADDR VARCHAR(500),
  POST_INDEX VARCHAR(10),
  ADDR_HOUSE VARCHAR(50),
  ADDR_BUILDING VARCHAR(50),
  ADDR_FLAT VARCHAR(50),
  SURNAME2 VARCHAR(64),
  NAME2 VARCHAR(250),
  PATRONIMIC2 VARCHAR(64),
  ID2_TYPE VARCHAR(3),
  ID2_NO VARCHAR(50),
  ID2_DEPT VARCHAR(255),
  ADDR2 VARCHAR(500),
  POST_INDEX2 VARCHAR(10),
  ADDR2_HOUSE VARCHAR(50),
  ADDR2_BUILDING VARCHAR(50),
  ADDR2_FLAT VARCHAR(50),
  EMPLOYER VARCHAR(255),
  EMPL_OGRN VARCHAR(15),
  EMPL_REG_NO VARCHAR(10),
  EMPL_PARENT_NO VARCHAR(5),
  EMPL_KPP VARCHAR(50),
  EMPL_INN VARCHAR(12),
  APPROVE1 VARCHAR(64),
  APPROVE1_ROLE VARCHAR(250),
  APPROVE2 VARCHAR(64),
  PHONE VARCHAR(50),
  EMAIL VARCHAR(50),
  LN_CODE VARCHAR(12),
  PREV_LN_CODE VARCHAR(12),
  LPU_NAME VARCHAR(255),
  LPU_OGRN VARCHAR(15),
  REASON1 VARCHAR(3),
  REASON2 VARCHAR(3),
  REASON3 VARCHAR(3),
  PARENT_CODE VARCHAR(12),
  VOUCHER_NO VARCHAR(50),
  VOUCHER_OGRN VARCHAR(15),
  SERV1_RELATION_CODE VARCHAR(3),
  SERV1_FIO VARCHAR(250),
  SERV2_RELATION_CODE VARCHAR(3),
  SERV2_FIO VARCHAR(250),
  HOSPITAL_BREACH_CODE VARCHAR(3),
  MSE_RESULT VARCHAR(3),
  TREAT1_DOCTOR_ROLE VARCHAR(250),
  TREAT1_DOCTOR VARCHAR(250),
  TREAT2_DOCTOR_ROLE VARCHAR(250),
  TREAT2_DOCTOR VARCHAR(250),
  TREAT3_DOCTOR_ROLE VARCHAR(250),
  TREAT3_DOCTOR VARCHAR(250),
  NEXT_LN_CODE VARCHAR(12),
  CALC_CONDITION1 VARCHAR(3),
  CALC_CONDITION2 VARCHAR(3),
  CALC_CONDITION3 VARCHAR(3),
  LIVE_COND VARCHAR(3),
  KF_REG VARCHAR(50),
  TREAT1_CHAIRMAN_VK VARCHAR(250),
  TREAT1_DOC_ID VARCHAR(12),
  TREAT2_CHAIRMAN_VK VARCHAR(250),
  TREAT2_DOC_ID VARCHAR(12),
  TREAT3_CHAIRMAN_VK VARCHAR(250),
  TREAT3_DOC_ID VARCHAR(12),
  CERT_TYPE VARCHAR(3),
  CERT_NO VARCHAR(250),
  CERT_SURNAME VARCHAR(50),
  CERT_NAME VARCHAR(50),
  CERT_PATRONIMIC VARCHAR(50),
  REF_24_NO VARCHAR(250),
  HOLID_ORD_NO VARCHAR(50),
  HOLID_CH_ORD_NO VARCHAR(50),
  WARD_REF_NO VARCHAR(250),
  REF_FAMILY_NO VARCHAR(250),
  REF_NPAY_FATHER_NO VARCHAR(250),
  REF_NPAY_MOTHER_NO VARCHAR(250),
  AUTHORNAME VARCHAR(250),
  AUTHORPHONE VARCHAR(255),
  AUTHOREMAIL VARCHAR(255),
  ADDR_KLADR VARCHAR(50),
  ADDR_A1 VARCHAR(50),
  ADDR_A2 VARCHAR(50),
  ADDR_A3 VARCHAR(50),
  ADDR_A4 VARCHAR(50),
  ADDR_A5 VARCHAR(50),
  ADDR2_KLADR VARCHAR(50),
  ADDR2_A1 VARCHAR(50),
  ADDR2_A2 VARCHAR(50),
  ADDR2_A3 VARCHAR(50),
  ADDR2_A4 VARCHAR(50),
  ADDR2_A5 VARCHAR(50),
  LPU_ADDRESS VARCHAR(500),
  LPU_ADDRESS_KLADR VARCHAR(50),
  LPU_ADDR_A1 VARCHAR(50),
  LPU_ADDR_A2 VARCHAR(50),
  LPU_ADDR_A3 VARCHAR(50),
  LPU_ADDR_A4 VARCHAR(50),
  LPU_ADDR_A5 VARCHAR(50),
  LPU_ADDR_POST_INDEX VARCHAR(10),
  LPU_ADDR_HOUSE VARCHAR(50),
  LPU_ADDR_BUILDING VARCHAR(50),
  LPU_ADDR_FLAT VARCHAR(50),
  TREAT1_DOCTOR2_ROLE VARCHAR(250),
  TREAT1_DOC2_ID VARCHAR(12),
  TREAT2_DOCTOR2_ROLE VARCHAR(250),
  TREAT2_DOC2_ID VARCHAR(12),
  TREAT3_DOCTOR2_ROLE VARCHAR(250),
  TREAT3_DOC2_ID VARCHAR(12),
  REF_NPAY_OTHER_NO VARCHAR(250),
  REF_12WEEK_NO VARCHAR(250),
  O_CERT_NO VARCHAR(250),
  RESIDENT_CODE VARCHAR(3),
  PAYCARD_NUM VARCHAR(19),
  PAYCARD_FLAG VARCHAR(1),
  HOLID_NO VARCHAR(36),
  RESP_NO VARCHAR(36),
  ADDR_GUID VARCHAR(36),
  ADDR2_GUID VARCHAR(36),
  LPU_ADDRESS_FIAS VARCHAR(36),
  REF_OTW_NO VARCHAR(101),
  ID3_TYPE VARCHAR(2),
  ID3_NO VARCHAR(100),
  ADDR_PLAN VARCHAR(100),
  ADDR2_PLAN VARCHAR(100),
  PERSON_PHONE VARCHAR(30),
  CHANGE_LN VARCHAR(12),
  EMPL_NOTE VARCHAR(300))
AS
declare variable list_id integer;
begin
  for select l.id from pr_split_ids(:str_id, :sep) l into :list_id do
  for select
      1,
      cast(h.id as integer),
      cast(coalesce(h.doc_type, (select k.code from kl_view_aid k where k.id = h.id_view_aid)) as integer),
      cast(h.payment_type as integer),
      cast(v.owner_flag as integer),
      cast(v.calc_method as integer),
      cast(v.base_calc_days as integer),
      cast(v.year_change_flag as integer),
      cast(v.year1_old as integer),
      cast(v.year2_old as integer),
      cast(v.year1 as integer),
      cast(v.year2 as integer),
      cast(v.live_cond_flag as integer),
      cast(v.serv1_days as integer),
      cast(v.serv2_days as integer),
      cast(v.mse_invalid_days as integer),
      cast(v.calc_days as integer),
      cast(v.child_ser as integer),
      cast(v.mn_out as integer),
      cast(v.ward_flag as integer),
      cast(v.other_child_flag_br as integer),
      cast(v.other_child_flag_dt as integer),
      cast(v.empl_flag as integer),
      cast(h.age_year_insured as integer),
      cast(h.age_month_insured as integer),
      cast(h.age_year_notinsured as integer),
      cast(h.age_month_notinsured as integer),
      cast(h.isfirst as integer),
      cast(h.iscopy as integer),
      cast(v.gender as integer),
      cast(v.age_year_rel_1 as integer),
      cast(v.age_month_rel_1 as integer),
      cast(v.age_year_rel_2 as integer),
      cast(v.age_month_rel_2 as integer),
      cast(h.isearlyperiod as integer),
      cast(h.isinvalidchange as integer),
      cast(v.is_resident as integer),
      cast(v.isinvalid as integer),
      cast((select k.code from kl_recalc_reason k where k.id = h.id_recalc_reason) as integer),
      cast(v.type_info as integer),
      cast(v.multpatr as integer),
      cast(v.code_nuclear as integer),
      cast(v.reason_empl as integer),
      cast(v.holid_type as integer),
      cast(coalesce(h.is_short_reestr, 0) as integer),
      cast(v.role_wage as double precision),
      cast(v.base_avg_sal as double precision),
      cast(v.base_sum1 as double precision),
      cast(v.base_sum2 as double precision),
      cast(v.kf_short_day as double precision),
      cast(h.summ_all_with_ndfl as double precision),
      cast(h.avg_day_summ as double precision),
      cast(v.empl_payment as double precision),
      cast(v.krv_payment as double precision),
      cast(v.avg_sal as double precision),
      cast(v.doc_dt1 as date),
      cast(v.calc_mh_period_start as date),
      cast(v.calc_mh_period_finish as date),
      cast(v.downtime_start as date),
      cast(v.downtime_finish as date),
      cast(v.dt2_fact as date),
      cast(v.calc_period as date),
      cast(v.birthday as date),
      cast(v.id_dt as date),
      cast(v.id2_dt as date),
      cast(h.date_out as date),
      cast(h.bdate_permit as date),
      cast(h.edate_permit as date),
      cast(h.bdate_stacionary as date),
      cast(h.edate_stacionary as date),
      cast(h.vt_date as date),
      cast(h.date_in_mse as date),
      cast(h.date_reg_mse as date),
      cast(h.date_view_mse as date),
      cast(h.bdate_liberation1 as date),
      cast(h.edate_liberation1 as date),
      cast(h.bdate_liberation2 as date),
      cast(h.edate_liberation2 as date),
      cast(h.bdate_liberation3 as date),
      cast(h.edate_liberation3 as date),
      cast(h.date_other as date),
      cast(h.date_work as date),
      cast(h.date_form_n1 as date),
      null,
      cast(h.bdate_period as date),
      cast(h.edate_period as date),
      cast(v.work_contract_start_dt as date),
      cast(v.work_contract_finish_dt as date),
      cast(v.cert_dt as date),
      cast(v.cert_br as date),
      cast(v.cert_dt_date as date),
      cast(v.ref_24_dt as date),
      cast(v.holid_ord_dt as date),
      cast(v.holid_dt_st as date),
      cast(v.holid_dt_fn as date),
      cast(v.holid_ch_ord_dt as date),
      cast(v.ward_ref_dt as date),
      cast(v.ref_family_dt as date),
      cast(v.ref_npay_father_dt as date),
      cast(v.ref_npay_mother_dt as date),
      cast(v.ref_npay_other_dt as date),
      cast(v.ref_12week_dt as date),
      (select r.date_issue from bd_reference r where r.id = h.id_reference_o),
      cast(v.holid_dt as date),
      cast(v.resp_dt as date),
      cast(v.holid_dt_ex as date),
      cast(v.ref_otw_dt as date),
      null,
      null,
      null,
      substring(cast(v.krv_dept_code as varchar(1000)) from 1 for 50),
      substring(cast(v.account_bic as varchar(1000)) from 1 for 9),
      substring(cast(v.account_name as varchar(1000)) from 1 for 250),
      substring(cast(v.account as varchar(1000)) from 1 for 100),
      substring(cast(v.snils as varchar(1000)) from 1 for 100),
      substring(cast(v.inn_employe as varchar(1000)) from 1 for 12),
      substring(cast(v.surname as varchar(1000)) from 1 for 64),
      substring(cast(v.name as varchar(1000)) from 1 for 250),
      substring(cast(v.patronimic as varchar(1000)) from 1 for 64),
      substring(cast(v.id_type as varchar(1000)) from 1 for 3),
      substring(cast(v.id_no as varchar(1000)) from 1 for 50),
      substring(cast(v.id_dept as varchar(1000)) from 1 for 255),
      substring(cast(coalesce(a1.addr_full, a1.address) as varchar(1000)) from 1 for 500),
      substring(cast(a1.a_index as varchar(1000)) from 1 for 10),
      substring(cast(a1.a_home as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_korp as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_flat as varchar(1000)) from 1 for 50),
      substring(cast(v.surname2 as varchar(1000)) from 1 for 64),
      substring(cast(v.name2 as varchar(1000)) from 1 for 250),
      substring(cast(v.patronimic2 as varchar(1000)) from 1 for 64),
      substring(cast(v.id2_type as varchar(1000)) from 1 for 3),
      substring(cast(v.id2_no as varchar(1000)) from 1 for 50),
      substring(cast(v.id2_dept as varchar(1000)) from 1 for 255),
      substring(cast(coalesce(a2.addr_full, a2.address) as varchar(1000)) from 1 for 500),
      substring(cast(a2.a_index as varchar(1000)) from 1 for 10),
      substring(cast(a2.a_home as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_korp as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_flat as varchar(1000)) from 1 for 50),
      substring(cast(v.employer as varchar(1000)) from 1 for 255),
      substring(cast(i.ogrn as varchar(1000)) from 1 for 15),
      substring(cast(i.reg_num as varchar(1000)) from 1 for 10),
      substring(cast(i.kps_num as varchar(1000)) from 1 for 5),
      substring(cast(i.kpp as varchar(1000)) from 1 for 50),
      substring(cast(i.inn as varchar(1000)) from 1 for 12),
      substring(cast(i.ceo as varchar(1000)) from 1 for 64),
      substring(cast(i.role_ceo as varchar(1000)) from 1 for 250),
      substring(cast(i.cfo as varchar(1000)) from 1 for 64),
      substring(cast(i.phones as varchar(1000)) from 1 for 50),
      substring(cast(i.email as varchar(1000)) from 1 for 50),
      substring(cast(h.number as varchar(1000)) from 1 for 12),
      substring(cast(v.parentnumber as varchar(1000)) from 1 for 12),
      substring(cast(v.lpu_name as varchar(1000)) from 1 for 255),
      substring(cast(v.lpu_ogrn as varchar(1000)) from 1 for 15),
      substring(cast(v.code1cdprt as varchar(1000)) from 1 for 3),
      substring(cast(v.codeadcdprt as varchar(1000)) from 1 for 3),
      substring(cast(v.code2cdprt as varchar(1000)) from 1 for 3),
      substring(cast(h.base_number as varchar(1000)) from 1 for 12),
      substring(cast(h.number_permit as varchar(1000)) from 1 for 50),
      substring(cast(v.ogrnsanatorium as varchar(1000)) from 1 for 15),
      substring(cast((select first 1 k.code from bd_link_parent_relat l join kl_relative_link k on k.id = l.id_relative_link where l.id_employe_par = h.id_employes_new and l.id_employe_rel = h.id_employes_relation1_new order by l.year_serv_days) as varchar(1000)) from 1 for 3),
      substring(cast(v.rel1name as varchar(1000)) from 1 for 250),
      substring(cast((select first 1 k.code from bd_link_parent_relat l join kl_relative_link k on k.id = l.id_relative_link where l.id_employe_par = h.id_employes_new and l.id_employe_rel = h.id_employes_relation2_new order by l.year_serv_days) as varchar(1000)) from 1 for 3),
      substring(cast(v.rel2name as varchar(1000)) from 1 for 250),
      substring(cast((select k.code from kl_violation_treatment k where k.id = h.id_violation_treatment) as varchar(1000)) from 1 for 3),
      substring(cast(v.codestatusprt as varchar(1000)) from 1 for 3),
      substring(cast((select first 1 coalesce(l.jobtitle, l.codetitle) from bd_employe_in_insured l where l.id = h.id_doctor_insured_1 or (h.id_doctor_insured_1 is null and l.id_employe_new = h.id_employes_doctor1_new and l.id_insureds_new = h.id_insured_med_new)) as varchar(1000)) from 1 for 250),
      substring(cast(iif(d1.id is null, null, trim(coalesce(d1.surname, '') || ' ' || coalesce(d1.fstname, '') || ' ' || coalesce(d1.patname, ''))) as varchar(1000)) from 1 for 250),
      substring(cast((select first 1 coalesce(l.jobtitle, l.codetitle) from bd_employe_in_insured l where l.id = h.id_doctor_insured_2 or (h.id_doctor_insured_2 is null and l.id_employe_new = h.id_employes_doctor2_new and l.id_insureds_new = h.id_insured_med_new)) as varchar(1000)) from 1 for 250),
      substring(cast(iif(d2.id is null, null, trim(coalesce(d2.surname, '') || ' ' || coalesce(d2.fstname, '') || ' ' || coalesce(d2.patname, ''))) as varchar(1000)) from 1 for 250),
      substring(cast((select first 1 coalesce(l.jobtitle, l.codetitle) from bd_employe_in_insured l where l.id = h.id_doctor_insured_3 or (h.id_doctor_insured_3 is null and l.id_employe_new = h.id_employes_doctor3_new and l.id_insureds_new = h.id_insured_med_new)) as varchar(1000)) from 1 for 250),
      substring(cast(iif(d3.id is null, null, trim(coalesce(d3.surname, '') || ' ' || coalesce(d3.fstname, '') || ' ' || coalesce(d3.patname, ''))) as varchar(1000)) from 1 for 250),
      substring(cast(v.next_ln_code as varchar(1000)) from 1 for 12),
      substring(cast((select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus1) as varchar(1000)) from 1 for 3),
      substring(cast((select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus2) as varchar(1000)) from 1 for 3),
      substring(cast((select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus3) as varchar(1000)) from 1 for 3),
      substring(cast((select k.code from kl_live_condition k where k.id = h.id_live_condition) as varchar(1000)) from 1 for 3),
      substring(cast((select k.code from kl_region_koeff k where k.id = h.id_region_koeff) as varchar(1000)) from 1 for 50),
      substring(cast(iif(c1.id is null, null, trim(coalesce(c1.surname, '') || ' ' || coalesce(c1.fstname, '') || ' ' || coalesce(c1.patname, ''))) as varchar(1000)) from 1 for 250),
      substring(cast(d1.ident_number as varchar(1000)) from 1 for 12),
      substring(cast(iif(c2.id is null, null, trim(coalesce(c2.surname, '') || ' ' || coalesce(c2.fstname, '') || ' ' || coalesce(c2.patname, ''))) as varchar(1000)) from 1 for 250),
      substring(cast(d2.ident_number as varchar(1000)) from 1 for 12),
      substring(cast(iif(c3.id is null, null, trim(coalesce(c3.surname, '') || ' ' || coalesce(c3.fstname, '') || ' ' || coalesce(c3.patname, ''))) as varchar(1000)) from 1 for 250),
      substring(cast(d3.ident_number as varchar(1000)) from 1 for 12),
      -- The kind of the child's birth document; without one picked in the case, the kind of its
      -- Form 24 reference, as a loaded register stores it there.
      substring(cast(coalesce((select k.code from kl_type_doc_child_birthday k where k.id = h.id_type_doc_child_birthday),
        (select k.code from bd_reference r join kl_reference_view k on k.id = r.id_reference_view where r.id = h.id_reference_f24)) as varchar(1000)) from 1 for 3),
      substring(cast(trim(v.cert_no) as varchar(1000)) from 1 for 250),
      substring(cast(v.cert_surname as varchar(1000)) from 1 for 50),
      substring(cast(v.cert_name as varchar(1000)) from 1 for 50),
      substring(cast(v.cert_patronimic as varchar(1000)) from 1 for 50),
      substring(cast(trim(v.ref_24_no) as varchar(1000)) from 1 for 250),
      substring(cast(v.holid_ord_no as varchar(1000)) from 1 for 50),
      substring(cast(v.holid_ch_ord_no as varchar(1000)) from 1 for 50),
      substring(cast(trim(v.ward_ref_no) as varchar(1000)) from 1 for 250),
      substring(cast(trim(v.ref_family_no) as varchar(1000)) from 1 for 250),
      substring(cast(trim(v.ref_npay_father_no) as varchar(1000)) from 1 for 250),
      substring(cast(trim(v.ref_npay_mother_no) as varchar(1000)) from 1 for 250),
      substring(cast(v.authorname as varchar(1000)) from 1 for 250),
      substring(cast(v.authorphone as varchar(1000)) from 1 for 255),
      substring(cast(v.authoremail as varchar(1000)) from 1 for 255),
      substring(cast(a1.addres_code_kladr as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_region as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_area as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_city as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_settlement as varchar(1000)) from 1 for 50),
      substring(cast(a1.a_street as varchar(1000)) from 1 for 50),
      substring(cast(a2.addres_code_kladr as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_region as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_area as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_city as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_settlement as varchar(1000)) from 1 for 50),
      substring(cast(a2.a_street as varchar(1000)) from 1 for 50),
      substring(cast(v.medaddr as varchar(1000)) from 1 for 500),
      substring(cast(am.addres_code_kladr as varchar(1000)) from 1 for 50),
      substring(cast(am.a_region as varchar(1000)) from 1 for 50),
      substring(cast(am.a_area as varchar(1000)) from 1 for 50),
      substring(cast(am.a_city as varchar(1000)) from 1 for 50),
      substring(cast(am.a_settlement as varchar(1000)) from 1 for 50),
      substring(cast(am.a_street as varchar(1000)) from 1 for 50),
      substring(cast(am.a_index as varchar(1000)) from 1 for 10),
      substring(cast(am.a_home as varchar(1000)) from 1 for 50),
      substring(cast(am.a_korp as varchar(1000)) from 1 for 50),
      substring(cast(am.a_flat as varchar(1000)) from 1 for 50),
      substring(cast((select first 1 coalesce(l.jobtitle, l.codetitle) from bd_employe_in_insured l where l.id_employe_new = h.id_employes_chairman1_new and l.id_insureds_new = h.id_insured_med_new) as varchar(1000)) from 1 for 250),
      substring(cast(c1.ident_number as varchar(1000)) from 1 for 12),
      substring(cast((select first 1 coalesce(l.jobtitle, l.codetitle) from bd_employe_in_insured l where l.id_employe_new = h.id_employes_chairman2_new and l.id_insureds_new = h.id_insured_med_new) as varchar(1000)) from 1 for 250),
      substring(cast(c2.ident_number as varchar(1000)) from 1 for 12),
      substring(cast((select first 1 coalesce(l.jobtitle, l.codetitle) from bd_employe_in_insured l where l.id_employe_new = h.id_employes_chairman3_new and l.id_insureds_new = h.id_insured_med_new) as varchar(1000)) from 1 for 250),
      substring(cast(c3.ident_number as varchar(1000)) from 1 for 12),
      substring(cast(trim(v.ref_npay_other_no) as varchar(1000)) from 1 for 250),
      substring(cast(trim(v.ref_12week_no) as varchar(1000)) from 1 for 250),
      substring(cast((select trim(coalesce(r.series, '') || ' ' || r.number) from bd_reference r where r.id = h.id_reference_o) as varchar(1000)) from 1 for 250),
      substring(cast(v.resident_code as varchar(1000)) from 1 for 3),
      substring(cast(v.paycard_num as varchar(1000)) from 1 for 19),
      substring(cast(v.paycard_flag as varchar(1000)) from 1 for 1),
      substring(cast(v.holid_no as varchar(1000)) from 1 for 36),
      substring(cast(v.resp_no as varchar(1000)) from 1 for 36),
      substring(cast(a1.addres_guid_fias as varchar(1000)) from 1 for 36),
      substring(cast(a2.addres_guid_fias as varchar(1000)) from 1 for 36),
      substring(cast(am.addres_guid_fias as varchar(1000)) from 1 for 36),
      substring(cast(trim(v.ref_otw_no) as varchar(1000)) from 1 for 101),
      null,
      null,
      substring(cast(a1.a_plan as varchar(1000)) from 1 for 100),
      substring(cast(a2.a_plan as varchar(1000)) from 1 for 100),
      substring(cast(e.phone as varchar(1000)) from 1 for 30),
      null,
      substring(cast(h.note as varchar(1000)) from 1 for 300)
    from bd_hl h
    join v_hl_record v on v.id = h.id
    left join bd_employes_insur e on e.id = h.id_employes_new
    left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
    left join bd_insureds_org i on i.id = ei.id_insureds_new
    left join bd_address a1 on a1.id = coalesce(e.id_address_postmail, e.id_address_main)
    left join bd_address a2 on a2.id = e.id_address_main
    left join bd_address am on am.id = h.id_mo_addr
    left join bd_employes_doc d1 on d1.id = h.id_employes_doctor1_new
    left join bd_employes_doc d2 on d2.id = h.id_employes_doctor2_new
    left join bd_employes_doc d3 on d3.id = h.id_employes_doctor3_new
    left join bd_employes_doc c1 on c1.id = h.id_employes_chairman1_new
    left join bd_employes_doc c2 on c2.id = h.id_employes_chairman2_new
    left join bd_employes_doc c3 on c3.id = h.id_employes_chairman3_new
   where h.id = :list_id
    into
      :RESULT,
      :ID,
      :DOC_TYPE,
      :PAYMENT_TYPE,
      :OWNER_FLAG,
      :CALC_METHOD,
      :BASE_CALC_DAYS,
      :YEAR_CHANGE_FLAG,
      :YEAR1_OLD,
      :YEAR2_OLD,
      :YEAR1,
      :YEAR2,
      :LIVE_COND_FLAG,
      :SERV1_DAYS,
      :SERV2_DAYS,
      :MSE_INVALID_DAYS,
      :CALC_DAYS,
      :CHILD_SER,
      :MN_OUT,
      :WARD_FLAG,
      :OTHER_CHILD_FLAG_BR,
      :OTHER_CHILD_FLAG_DT,
      :EMPL_FLAG,
      :INSUR_YY,
      :INSUR_MM,
      :NOT_INSUR_YY,
      :NOT_INSUR_MM,
      :PRIMARY_FLAG,
      :DUPLICATE_FLAG,
      :GENDER,
      :SERV1_AGE,
      :SERV1_MM,
      :SERV2_AGE,
      :SERV2_MM,
      :PREGN12W_FLAG,
      :MSE_INVALID_GROUP,
      :IS_RESIDENT,
      :ISINVALID,
      :RECALC_REASON_CODE,
      :TYPE_INFO,
      :MULTPATR,
      :CODE_NUCLEAR,
      :REASON_EMPL,
      :HOLID_TYPE,
      :LN_TYPE,
      :ROLE_WAGE,
      :BASE_AVG_SAL,
      :BASE_SUM1,
      :BASE_SUM2,
      :KF_SHORT_DAY,
      :PAYMENT,
      :BASE_AVG_DAILY_SAL,
      :EMPL_PAYMENT,
      :KRV_PAYMENT,
      :AVG_SAL,
      :DOC_DT1,
      :CALC_MH_PERIOD_START,
      :CALC_MH_PERIOD_FINISH,
      :DOWNTIME_START,
      :DOWNTIME_FINISH,
      :DT2_FACT,
      :CALC_PERIOD,
      :BIRTHDAY,
      :ID_DT,
      :ID2_DT,
      :LN_DATE,
      :DATE1,
      :DATE2,
      :HOSPITAL_DT1,
      :HOSPITAL_DT2,
      :HOSPITAL_BREACH_DT,
      :MSE_DT1,
      :MSE_DT2,
      :MSE_DT3,
      :TREAT1_DT1,
      :TREAT1_DT2,
      :TREAT2_DT1,
      :TREAT2_DT2,
      :TREAT3_DT1,
      :TREAT3_DT2,
      :OTHER_STATE_DT,
      :RETURN_DATE_LPU,
      :FORM1_DT,
      :RETURN_DATE_EMPL,
      :DT1,
      :DT2,
      :WORK_CONTRACT_START_DT,
      :WORK_CONTRACT_FINISH_DT,
      :CERT_DT,
      :CERT_BR,
      :CERT_DT_DATE,
      :REF_24_DT,
      :HOLID_ORD_DT,
      :HOLID_DT_ST,
      :HOLID_DT_FN,
      :HOLID_CH_ORD_DT,
      :WARD_REF_DT,
      :REF_FAMILY_DT,
      :REF_NPAY_FATHER_DT,
      :REF_NPAY_MOTHER_DT,
      :REF_NPAY_OTHER_DT,
      :REF_12WEEK_DT,
      :O_CERT_DT,
      :HOLID_DT,
      :RESP_DT,
      :HOLID_DT_EX,
      :REF_OTW_DT,
      :ID1_FN_DT,
      :ID3_DT,
      :MSG,
      :KRV_DEPT_CODE,
      :ACCOUNT_BIC,
      :ACCOUNT_NAME,
      :ACCOUNT,
      :SNILS,
      :INN_PERSON,
      :SURNAME,
      :NAME,
      :PATRONIMIC,
      :ID_TYPE,
      :ID_NO,
      :ID_DEPT,
      :ADDR,
      :POST_INDEX,
      :ADDR_HOUSE,
      :ADDR_BUILDING,
      :ADDR_FLAT,
      :SURNAME2,
      :NAME2,
      :PATRONIMIC2,
      :ID2_TYPE,
      :ID2_NO,
      :ID2_DEPT,
      :ADDR2,
      :POST_INDEX2,
      :ADDR2_HOUSE,
      :ADDR2_BUILDING,
      :ADDR2_FLAT,
      :EMPLOYER,
      :EMPL_OGRN,
      :EMPL_REG_NO,
      :EMPL_PARENT_NO,
      :EMPL_KPP,
      :EMPL_INN,
      :APPROVE1,
      :APPROVE1_ROLE,
      :APPROVE2,
      :PHONE,
      :EMAIL,
      :LN_CODE,
      :PREV_LN_CODE,
      :LPU_NAME,
      :LPU_OGRN,
      :REASON1,
      :REASON2,
      :REASON3,
      :PARENT_CODE,
      :VOUCHER_NO,
      :VOUCHER_OGRN,
      :SERV1_RELATION_CODE,
      :SERV1_FIO,
      :SERV2_RELATION_CODE,
      :SERV2_FIO,
      :HOSPITAL_BREACH_CODE,
      :MSE_RESULT,
      :TREAT1_DOCTOR_ROLE,
      :TREAT1_DOCTOR,
      :TREAT2_DOCTOR_ROLE,
      :TREAT2_DOCTOR,
      :TREAT3_DOCTOR_ROLE,
      :TREAT3_DOCTOR,
      :NEXT_LN_CODE,
      :CALC_CONDITION1,
      :CALC_CONDITION2,
      :CALC_CONDITION3,
      :LIVE_COND,
      :KF_REG,
      :TREAT1_CHAIRMAN_VK,
      :TREAT1_DOC_ID,
      :TREAT2_CHAIRMAN_VK,
      :TREAT2_DOC_ID,
      :TREAT3_CHAIRMAN_VK,
      :TREAT3_DOC_ID,
      :CERT_TYPE,
      :CERT_NO,
      :CERT_SURNAME,
      :CERT_NAME,
      :CERT_PATRONIMIC,
      :REF_24_NO,
      :HOLID_ORD_NO,
      :HOLID_CH_ORD_NO,
      :WARD_REF_NO,
      :REF_FAMILY_NO,
      :REF_NPAY_FATHER_NO,
      :REF_NPAY_MOTHER_NO,
      :AUTHORNAME,
      :AUTHORPHONE,
      :AUTHOREMAIL,
      :ADDR_KLADR,
      :ADDR_A1,
      :ADDR_A2,
      :ADDR_A3,
      :ADDR_A4,
      :ADDR_A5,
      :ADDR2_KLADR,
      :ADDR2_A1,
      :ADDR2_A2,
      :ADDR2_A3,
      :ADDR2_A4,
      :ADDR2_A5,
      :LPU_ADDRESS,
      :LPU_ADDRESS_KLADR,
      :LPU_ADDR_A1,
      :LPU_ADDR_A2,
      :LPU_ADDR_A3,
      :LPU_ADDR_A4,
      :LPU_ADDR_A5,
      :LPU_ADDR_POST_INDEX,
      :LPU_ADDR_HOUSE,
      :LPU_ADDR_BUILDING,
      :LPU_ADDR_FLAT,
      :TREAT1_DOCTOR2_ROLE,
      :TREAT1_DOC2_ID,
      :TREAT2_DOCTOR2_ROLE,
      :TREAT2_DOC2_ID,
      :TREAT3_DOCTOR2_ROLE,
      :TREAT3_DOC2_ID,
      :REF_NPAY_OTHER_NO,
      :REF_12WEEK_NO,
      :O_CERT_NO,
      :RESIDENT_CODE,
      :PAYCARD_NUM,
      :PAYCARD_FLAG,
      :HOLID_NO,
      :RESP_NO,
      :ADDR_GUID,
      :ADDR2_GUID,
      :LPU_ADDRESS_FIAS,
      :REF_OTW_NO,
      :ID3_TYPE,
      :ID3_NO,
      :ADDR_PLAN,
      :ADDR2_PLAN,
      :PERSON_PHONE,
      :CHANGE_LN,
      :EMPL_NOTE
  do
    suspend;
end^

SET TERM ; ^

/* Print rows of the benefit cases: the certificate form, the registers, the recalculation request and the inventory. */
SET TERM ^ ;

/* One row of the certificate form for the case ID, each column one group of the form's cells,
   dates as ddmmyyyy; OUT_PARAM is PARAM (0 all sections, 1 the doctor's, 2 the employer's).
   No row when the case does not exist. */
CREATE PROCEDURE REP_LN (ID INTEGER, PARAM INTEGER)
RETURNS (OUT_PARAM INTEGER, ISFIRST VARCHAR(1), ISCOPY VARCHAR(1), NUMBER VARCHAR(12),
         PARENT_NUMBER VARCHAR(12), DATE_OUT VARCHAR(8), MEDNAME VARCHAR(255), NAME1 VARCHAR(64),
         NAME2 VARCHAR(64), NAME3 VARCHAR(64), BIRTHDAY VARCHAR(8), SEX_M VARCHAR(1), SEX_F VARCHAR(1),
         CAUSE1 VARCHAR(20), BDATE_PERIOD VARCHAR(8), EDATE_PERIOD VARCHAR(8), DATE_WORK VARCHAR(8),
         DOCTOR VARCHAR(64), NAMEINS VARCHAR(255), ISMAIN VARCHAR(1), ISPART VARCHAR(1),
         REG_NUM VARCHAR(10), KPS VARCHAR(5), INN_EMPLOYE VARCHAR(12), SNILS VARCHAR(11),
         YEAR1 VARCHAR(4), YEAR2 VARCHAR(4), BASE_SUM1 VARCHAR(12), BASE_SUM2 VARCHAR(12),
         AVG_DAY_SUMM VARCHAR(12), SUMM_INSURED VARCHAR(12), SUMM_KRV VARCHAR(12), SUMM_ALL VARCHAR(12))
AS
declare variable found integer;
declare variable sex smallint;
declare variable main smallint;
declare function d8 (d date) returns varchar(8) as
begin
  if (d is null) then return null;
  return lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || lpad(extract(year from d), 4, '0');
end
declare function m12 (v numeric(18,2)) returns varchar(12) as
begin
  if (v is null) then return null;
  return replace(cast(v as varchar(20)), '.', '-');
end
begin
  out_param = param;
  found = null;
  select h.id, iif(coalesce(h.isfirst, 1) = 1, 'X', ''), iif(coalesce(h.iscopy, 0) = 1, 'X', ''), h.number,
         h.parent_number_hl, d8(h.date_out), m.name, e.surname, e.fstname, e.patname, d8(e.birthday), e.sex,
         (select c.code from kl_cause_disability c where c.id = h.id_cause_disability1), d8(h.bdate_period),
         d8(h.edate_period), d8(h.date_work),
         (select trim(d.surname) || ' ' || coalesce(left(d.fstname, 1) || '.', '') || coalesce(left(d.patname, 1) || '.', '')
            from bd_employes_doc d where d.id = h.id_employes_doctor1_new),
         i.name, h.ismain, i.reg_num, i.kps_num, e.inn_employe, replace(replace(e.snils, '-', ''), ' ', ''),
         h.year1, h.year2, m12(h.base_sum1), m12(h.base_sum2), m12(h.avg_day_summ), m12(h.summ_insured),
         m12(h.summ_krv), m12(h.summ_all_with_ndfl)
    from bd_hl h
    left join bd_employes_insur e on e.id = h.id_employes_new
    left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
    left join bd_insureds_org i on i.id = ei.id_insureds_new
    left join bd_med_org m on m.id = h.id_insured_med_new
   where h.id = :id
    into :found, :isfirst, :iscopy, :number, :parent_number, :date_out, :medname, :name1, :name2, :name3,
         :birthday, :sex, :cause1, :bdate_period, :edate_period, :date_work, :doctor, :nameins, :main,
         :reg_num, :kps, :inn_employe, :snils, :year1, :year2, :base_sum1, :base_sum2, :avg_day_summ,
         :summ_insured, :summ_krv, :summ_all;
  if (found is null) then exit;
  sex_m = iif(sex = 1, 'X', '');
  sex_f = iif(sex = 2, 'X', '');
  ismain = iif(coalesce(main, 1) = 1, 'X', '');
  ispart = iif(coalesce(main, 1) = 1, '', 'X');
  suspend;
end^

/* The register rows of the listed cases (ids each followed by SEP) whose document kind is one of
   PAR1 to PAR4, in the order of the list. Dates are written dd.mm.yyyy; a "_STR" column is the
   value as the register prints it (periods "с ... по ...", yes/no marks "Да"/"Нет", codes with
   their names), empty when the case has nothing for it.
   - the person: the identity document (SER_DOC, NUM_DOC, DATE_DOC_EMPLOYE_STR), the registration
     and postal addresses, and a second document of a person who is not a resident (the "_NERF"
     columns); the insurer's numbers;
   - the certificate: NUMBER, PARENT_NUMBER, the cause (REASON), the relative cared for
     (RELATION1), the hospital stay, the periods of release (DATE_LIBERATION_STR, up to three),
     the day to start work, the expert commission's dates, the regime violation;
   - the calculation: the insurance record and the non-insurance periods (years and months), the
     short labour contract (DATE_WORK_DOG6_STR), the calculation conditions, the start of work
     with the insurer (WORK_PERIOD1_STR) and the calculation period (WORK_PERIOD2_STR), the
     earnings, the salary (ROLE_WAGE), the share of a part-time rate (KF_SHORT_DAY), the downtime
     (DOWNTIME1_STR the case's, DOWNTIME2_STR its downtime rows), the living conditions and the
     radiation cause (MAYAK_STR);
   - child benefits: the care leave order (ORDER_CORE_STR), the order replacing the leave after
     birth (ORDER_POST_STR), the child cared for (CHILDREN_CORE_STR), the number of children born
     (CHILDREN_CORE4_STR), the birth certificate (CHILD_BIR_STR), the documents the benefit is
     granted on (DOC_FOR_GRANT_STR), the mother deprived of her rights (MOTHER_EHIDNA_STR), the
     early registration in pregnancy and its reference (REF_12W_*);
   - the payment: its way (PAYMENT_TYPE_STR), the bank (ACCOUNT_KS the correspondent account of
     the person's account the case keeps), the card, the other organisation (OTHER_ADDR stays
     empty: the organisations kept have no address), the other information ticked in the case
     (OTHER_INFO_BIT_REF_STR, names in the order of the book) and the case's notes (OTHER_INFO). */
CREATE PROCEDURE REP_REGISTR_HL_155 (STRID BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PAR1 VARCHAR(5), PAR2 VARCHAR(5),
    PAR3 VARCHAR(5), PAR4 VARCHAR(5))
RETURNS (SNILS VARCHAR(14), INN_EMPLOYE VARCHAR(12), NAME_EMPLOYE VARCHAR(250), NAME_INSURED VARCHAR(255),
         INN_INSURED VARCHAR(12), KPP_INSURED VARCHAR(50), OGRN_INSURED VARCHAR(15), REGNUM_INSURED VARCHAR(10),
         KPS_INSURED VARCHAR(5), DOPNUM_INSURED VARCHAR(10), DATE_DOC_EMPLOYE_STR VARCHAR(10),
         ADDRESS_REG VARCHAR(500), NOTE VARCHAR(255), NUMBER VARCHAR(12), PARENT_NUMBER VARCHAR(50),
         DATE_OUT_STR VARCHAR(10), REASON VARCHAR(20), RELATION1 VARCHAR(400), DATE_STACIONARI_STR VARCHAR(30),
         DATE_LIBERATION_STR VARCHAR(100), DATE_WORK_STR VARCHAR(10), DATE_REG_MSE_STR VARCHAR(120),
         ISINVALIDCHANGE_STR VARCHAR(3), ISEARLYPERIOD_STR VARCHAR(3), VIOLATION_STR VARCHAR(300),
         AGE_INSURED_STR VARCHAR(30), AGE_NOTINSURED_STR VARCHAR(30), DATE_WORK_DOG6_STR VARCHAR(30),
         CALC_CONDITION_STR VARCHAR(70), BDATE_PERIOD_STR VARCHAR(10), EDATE_PERIOD_STR VARCHAR(10),
         WORK_PERIOD1_STR VARCHAR(30), WORK_PERIOD2_STR VARCHAR(30), BASE_AVG_SAL NUMERIC(18,2),
         OTHER_INFO VARCHAR(1000), ACCOUNT_NAME VARCHAR(255), ACCOUNT VARCHAR(50), ACCOUNT_BIC VARCHAR(50),
         ADDRESS_POST VARCHAR(500), MAYAK_STR VARCHAR(60), ORDER_CORE_STR VARCHAR(150), CHILDREN_CORE_STR VARCHAR(300),
         MOTHER_EHIDNA_STR VARCHAR(3), ORDER_POST_STR VARCHAR(100), SER_DOC VARCHAR(20), NUM_DOC VARCHAR(25),
         SER_DOC_NERF VARCHAR(20), NUM_DOC_NERF VARCHAR(25), NAME_DOC_NERF VARCHAR(200),
         DATE_DOC_EMPLOYE_NERF_STR VARCHAR(10), NAME1 VARCHAR(64), NAME2 VARCHAR(64), NAME3 VARCHAR(64),
         BIRTHDAY DATE, REF_12W_DAT_STR VARCHAR(10), REF_12W_NUM_STR VARCHAR(250), DOWNTIME1_STR VARCHAR(30),
         DOWNTIME2_STR VARCHAR(500), ROLE_WAGE_STR VARCHAR(30), KF_SHORT_DAY_STR VARCHAR(30),
         KF_SHORT_DAY DOUBLE PRECISION, ACCOUNT_KS VARCHAR(50), PHONE VARCHAR(255), EMAIL VARCHAR(255),
         STATUS_EMPLOYE VARCHAR(255), LIVE_COND_CODE_STR VARCHAR(300), DOC_FOR_GRANT_STR VARCHAR(1000),
         OTHER_INFO_BIT_REF_STR VARCHAR(2000), CHILD_BIR_STR VARCHAR(300), CHILDREN_CORE4_STR VARCHAR(10),
         PAYCARD_NUM VARCHAR(19), PAYMENT_TYPE_STR VARCHAR(50), AVG_SAL NUMERIC(18,2), ROLE_WAGE NUMERIC(18,2),
         Y1 INTEGER, Y2 INTEGER, B_SUM1 NUMERIC(18,2), B_SUM2 NUMERIC(18,2), LN_TYPE INTEGER,
         OTHER_NAME VARCHAR(255), OTHER_BIC VARCHAR(9), OTHER_INN VARCHAR(12), OTHER_ADDR VARCHAR(500),
         DOC_TYPE VARCHAR(20))
AS
declare variable id integer;
declare variable found integer;
declare variable person integer;
declare variable resident smallint;
declare variable main_doc integer;
declare variable bits integer;
declare variable pos integer;
declare variable info_name varchar(255);
declare variable payment_type integer;
declare variable nuclear integer;
declare variable live_flag integer;
declare variable live_name varchar(255);
declare variable b1 date; declare variable e1 date;
declare variable b2 date; declare variable e2 date;
declare variable b3 date; declare variable e3 date;
declare variable mse1 date; declare variable mse2 date; declare variable mse3 date;
declare variable vt_code varchar(20); declare variable vt_name varchar(255); declare variable vt_date date;
declare variable iy integer; declare variable im integer; declare variable ny integer; declare variable nm integer;
declare variable cond1 varchar(20); declare variable cond2 varchar(20); declare variable cond3 varchar(20);
declare variable dog_b date; declare variable dog_e date; declare variable work_b date;
declare variable calc_b date; declare variable calc_e date; declare variable down_b date; declare variable down_e date;
declare variable ord_no varchar(50); declare variable ord_dt date; declare variable ord_b date; declare variable ord_e date;
declare variable post_no varchar(50); declare variable post_dt date;
declare variable cert_no varchar(250); declare variable cert_dt date; declare variable cert_br date;
declare variable cert_f varchar(50); declare variable cert_i varchar(50); declare variable cert_o varchar(50);
declare variable child_ser integer; declare variable count_baby integer; declare variable mn_out integer;
declare variable f24_no varchar(250); declare variable f24_dt date;
declare variable ward_no varchar(250); declare variable ward_dt date;
declare variable fam_no varchar(250); declare variable fam_dt date;
declare variable npf_no varchar(250); declare variable npf_dt date;
declare variable npm_no varchar(250); declare variable npm_dt date;
declare variable npo_no varchar(250); declare variable npo_dt date;
declare variable otw_no varchar(250); declare variable otw_dt date;
declare variable r12_dt date; declare variable early integer; declare variable invchange integer;
declare variable rel_code varchar(300); declare variable rel_name varchar(250);
declare variable rel_y integer; declare variable rel_m integer;
declare variable stac_b date; declare variable stac_e date; declare variable work_dt date;
declare variable sdate date; declare variable edate date; declare variable avg_down double precision;
declare function d10 (d date) returns varchar(10) as
begin
  if (d is null) then return null;
  return lpad(extract(day from d), 2, '0') || '.' || lpad(extract(month from d), 2, '0') || '.' || lpad(extract(year from d), 4, '0');
end
declare function per_str (b varchar(10), e varchar(10)) returns varchar(30) as
begin
  if (b is null and e is null) then return null;
  return trim(iif(b is null, '', 'с ' || b) || iif(e is null, '', ' по ' || e));
end
declare function yn (v integer) returns varchar(3) as
begin
  return iif(coalesce(v, 0) = 1, 'Да', 'Нет');
end
declare function ym (y integer, m integer) returns varchar(30) as
begin
  if (y is null and m is null) then return null;
  return coalesce(y, 0) || ' лет ' || coalesce(m, 0) || ' мес.';
end
declare function money (v double precision) returns varchar(30) as
begin
  if (v is null) then return null;
  return replace(cast(cast(v as numeric(18,2)) as varchar(30)), '.', ',');
end
declare function doc (title varchar(100), num varchar(250), dt varchar(10)) returns varchar(400) as
begin
  if (num is null and dt is null) then return null;
  return title || iif(num is null, '', ' № ' || trim(num)) || iif(dt is null, '', ' от ' || dt);
end
declare function joined (a varchar(1000), b varchar(1000)) returns varchar(1000) as
begin
  if (a is null or a = '') then return b;
  if (b is null or b = '') then return a;
  return a || '; ' || b;
end
begin
  for select id from pr_split_ids(:strid, :sep) into :id do
  begin
    found = null;
    select h.id, e.snils, e.inn_employe, trim(coalesce(e.surname, '') || ' ' || coalesce(e.fstname, '') || ' ' || coalesce(e.patname, '')),
           i.name, i.inn, i.kpp, i.ogrn, i.reg_num, i.kps_num, i.dop_num, h.note, h.number, h.parent_number_hl,
           d10(h.date_out), d10(h.bdate_period), d10(h.edate_period), e.surname, e.fstname, e.patname, e.birthday,
           h.base_avg_sal, h.avg_sal, h.role_wage, h.year1, h.year2, h.base_sum1, h.base_sum2, h.account,
           h.account_bic, h.account_name, h.paycard_num, e.phone, e.email, h.is_short_reestr,
           (select c.code from kl_cause_disability c where c.id = h.id_cause_disability1), h.doc_type,
           e.id, e.is_resident, e.id_doc_employes,
           (select coalesce(a.addr_full, a.address) from bd_address a where a.id = e.id_address_main),
           (select coalesce(a.addr_full, a.address) from bd_address a where a.id = coalesce(e.id_address_postmail, e.id_address_main)),
           h.notes, h.other_info_bit_intf, h.payment_type, h.code_nuclear, h.live_cond_flag,
           (select k.code || ' ' || k.name from kl_live_condition k where k.id = h.id_live_condition),
           h.bdate_liberation1, h.edate_liberation1, h.bdate_liberation2, h.edate_liberation2,
           h.bdate_liberation3, h.edate_liberation3, h.date_in_mse, h.date_reg_mse, h.date_view_mse,
           (select k.code from kl_violation_treatment k where k.id = h.id_violation_treatment),
           (select k.name from kl_violation_treatment k where k.id = h.id_violation_treatment), h.vt_date,
           h.age_year_insured, h.age_month_insured, h.age_year_notinsured, h.age_month_notinsured,
           (select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus1),
           (select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus2),
           (select k.code from kl_condition_calculus k where k.id = h.id_condition_calculus3),
           v.work_contract_start_dt, v.work_contract_finish_dt, h.bdate_work_insure, h.calc_mh_period_start,
           h.calc_mh_period_finish, h.downtime_start, h.downtime_finish, h.kf_short_day,
           (select a.account_ks from bd_account a where a.id = h.id_emp_account),
           (select k.name from kl_status_employe k where k.id = h.id_status_employe),
           v.holid_ord_no, v.holid_ord_dt, v.holid_dt_st, v.holid_dt_fn, v.holid_ch_ord_no, v.holid_ch_ord_dt,
           v.cert_no, v.cert_dt, v.cert_br, v.cert_surname, v.cert_name, v.cert_patronimic, h.child_ser,
           h.count_baby, h.mn_out, v.ref_24_no, v.ref_24_dt, v.ward_ref_no, v.ward_ref_dt, v.ref_family_no,
           v.ref_family_dt, v.ref_npay_father_no, v.ref_npay_father_dt, v.ref_npay_mother_no, v.ref_npay_mother_dt,
           v.ref_npay_other_no, v.ref_npay_other_dt, v.ref_otw_no, v.ref_otw_dt, v.ref_12week_no, v.ref_12week_dt,
           h.isearlyperiod, h.isinvalidchange, v.code1rel, v.rel1name, v.age_year_rel_1, v.age_month_rel_1,
           h.bdate_stacionary, h.edate_stacionary, h.date_work, h.other_name, h.other_bic, h.other_inn
      from bd_hl h
      join v_hl_record v on v.id = h.id
      left join bd_employes_insur e on e.id = h.id_employes_new
      left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
      left join bd_insureds_org i on i.id = ei.id_insureds_new
     where h.id = :id and h.doc_type in (:par1, :par2, :par3, :par4)
      into :found, :snils, :inn_employe, :name_employe, :name_insured, :inn_insured, :kpp_insured, :ogrn_insured,
           :regnum_insured, :kps_insured, :dopnum_insured, :note, :number, :parent_number, :date_out_str,
           :bdate_period_str, :edate_period_str, :name1, :name2, :name3, :birthday, :base_avg_sal, :avg_sal,
           :role_wage, :y1, :y2, :b_sum1, :b_sum2, :account, :account_bic, :account_name, :paycard_num, :phone,
           :email, :ln_type, :reason, :doc_type,
           :person, :resident, :main_doc, :address_reg, :address_post, :other_info, :bits, :payment_type,
           :nuclear, :live_flag, :live_name, :b1, :e1, :b2, :e2, :b3, :e3, :mse1, :mse2, :mse3, :vt_code,
           :vt_name, :vt_date, :iy, :im, :ny, :nm, :cond1, :cond2, :cond3, :dog_b, :dog_e, :work_b, :calc_b,
           :calc_e, :down_b, :down_e, :kf_short_day, :account_ks, :status_employe, :ord_no, :ord_dt, :ord_b,
           :ord_e, :post_no, :post_dt, :cert_no, :cert_dt, :cert_br, :cert_f, :cert_i, :cert_o, :child_ser,
           :count_baby, :mn_out, :f24_no, :f24_dt, :ward_no, :ward_dt, :fam_no, :fam_dt, :npf_no, :npf_dt,
           :npm_no, :npm_dt, :npo_no, :npo_dt, :otw_no, :otw_dt, :ref_12w_num_str, :r12_dt, :early, :invchange,
           :rel_code, :rel_name, :rel_y, :rel_m, :stac_b, :stac_e, :work_dt, :other_name, :other_bic, :other_inn;
    if (found is not null) then
    begin
      /* the person's identity document and, for a person who is not a resident, the other one */
      ser_doc = null; num_doc = null; date_doc_employe_str = null;
      select d.ser_doc, d.num_doc, d10(d.datedoc) from bd_doc_employes d where d.id = :main_doc
        into :ser_doc, :num_doc, :date_doc_employe_str;
      ser_doc_nerf = null; num_doc_nerf = null; name_doc_nerf = null; date_doc_employe_nerf_str = null;
      if (resident = 0) then
        select first 1 d.ser_doc, d.num_doc, k.name, d10(d.datedoc)
          from bd_doc_employes d
          left join kl_view_doc_employe k on k.id = d.id_view_doc_employe
         where d.id_employes_new = :person and d.type_object = 1 and coalesce(d.is_actual, 1) = 1
           and d.id is distinct from :main_doc
         order by d.id
          into :ser_doc_nerf, :num_doc_nerf, :name_doc_nerf, :date_doc_employe_nerf_str;
      relation1 = null;
      if (rel_code is not null or rel_name is not null) then
        relation1 = trim(coalesce(rel_code, '') || ' ' || coalesce(rel_name, '')) ||
                    coalesce(', ' || ym(rel_y, rel_m), '');
      date_stacionari_str = per_str(d10(stac_b), d10(stac_e));
      date_liberation_str = joined(joined(per_str(d10(b1), d10(e1)), per_str(d10(b2), d10(e2))), per_str(d10(b3), d10(e3)));
      date_work_str = d10(work_dt);
      date_reg_mse_str = joined(joined(iif(mse1 is null, null, 'направлен ' || d10(mse1)),
                                       iif(mse2 is null, null, 'зарегистрирован ' || d10(mse2))),
                                iif(mse3 is null, null, 'освидетельствован ' || d10(mse3)));
      isinvalidchange_str = yn(invchange);
      isearlyperiod_str = yn(early);
      violation_str = iif(vt_code is null and vt_date is null, null,
                          trim(coalesce(vt_code, '') || ' ' || coalesce(vt_name, '') || coalesce(' от ' || d10(vt_date), '')));
      age_insured_str = ym(iy, im);
      age_notinsured_str = ym(ny, nm);
      date_work_dog6_str = per_str(d10(dog_b), d10(dog_e));
      calc_condition_str = nullif(trim(coalesce(cond1, '') || coalesce(', ' || cond2, '') || coalesce(', ' || cond3, '')), '');
      if (calc_condition_str starting with ',') then calc_condition_str = trim(substring(calc_condition_str from 2));
      work_period1_str = per_str(d10(work_b), null);
      work_period2_str = per_str(d10(calc_b), d10(calc_e));
      mayak_str = decode(nuclear, 1, 'ЧАЭС', 2, 'Семипалатинск', 3, 'Маяк', 4, 'Граждане из подразделений особого риска');
      order_core_str = iif(ord_no is null and ord_dt is null, null,
                           doc('Приказ', ord_no, d10(ord_dt)) || coalesce(', отпуск ' || per_str(d10(ord_b), d10(ord_e)), ''));
      order_post_str = doc('Приказ', post_no, d10(post_dt));
      children_core_str = iif(cert_f is null and cert_i is null and cert_o is null and cert_br is null and child_ser is null, null,
                              trim(trim(coalesce(cert_f, '') || ' ' || coalesce(cert_i, '') || ' ' || coalesce(cert_o, '')) ||
                                   coalesce(', ' || d10(cert_br), '') || coalesce(', ' || child_ser || '-й ребенок', '')));
      if (children_core_str starting with ',') then children_core_str = trim(substring(children_core_str from 2));
      children_core4_str = count_baby;
      child_bir_str = doc('Свидетельство о рождении', cert_no, d10(cert_dt));
      mother_ehidna_str = yn(mn_out);
      doc_for_grant_str = joined(joined(joined(doc('Справка о рождении', f24_no, d10(f24_dt)),
                                               doc('Справка об усыновлении или опеке', ward_no, d10(ward_dt))),
                                        joined(doc('Договор о приемной семье', fam_no, d10(fam_dt)),
                                               doc('Справка о неполучении пособия отцом', npf_no, d10(npf_dt)))),
                                 joined(joined(doc('Справка о неполучении пособия матерью', npm_no, d10(npm_dt)),
                                               doc('Справка о неполучении пособия другим родителем', npo_no, d10(npo_dt))),
                                        doc('Справка о неполучении пособия по другому месту работы', otw_no, d10(otw_dt))));
      ref_12w_dat_str = d10(r12_dt);
      downtime1_str = per_str(d10(down_b), d10(down_e));
      downtime2_str = null;
      for select start_date, end_date, idle_average from bd_downtime where id_hl = :id order by start_date, id
          into :sdate, :edate, :avg_down do
        downtime2_str = joined(downtime2_str, coalesce(per_str(d10(sdate), d10(edate)), '') || coalesce(', ' || money(avg_down), ''));
      role_wage_str = money(role_wage);
      kf_short_day_str = iif(kf_short_day is null, null,
                             replace(trim(trailing '.' from trim(trailing '0' from cast(cast(kf_short_day as numeric(18,4)) as varchar(30)))), '.', ','));
      live_cond_code_str = iif(live_name is null, null,
                               decode(live_flag, 1, 'Проживает: ', 2, 'Работает: ', '') || live_name);
      other_info_bit_ref_str = null;
      if (coalesce(bits, 0) <> 0) then
      begin
        pos = 0;
        for select k.name from kl_other_info_for_grant k order by k.name into :info_name do
        begin
          if (pos < 31 and bin_and(bits, bin_shl(1, pos)) <> 0) then
            other_info_bit_ref_str = joined(other_info_bit_ref_str, info_name);
          pos = pos + 1;
        end
      end
      payment_type_str = decode(payment_type, 0, 'Почтовый перевод', 1, 'Банковский счет (расчетный счет)',
                                2, 'Банковский счет (карта МИР)', 3, 'Через иную организацию');
      other_addr = null;
      suspend;
    end
  end
end^

/* One request per listed case (for a benefit, or for the recalculation of one paid), every value
   as the form writes it one character a box: dates ddmmyyyy (8 boxes) or ddmmyy (6 boxes), amounts
   as roubles and kopecks, years by their last two digits. PARAM is reserved.
   - the fund's branch (ORGKRVNAME, the case's branch code), the insurer (OTNAME1 to OTNAME3, its
     name in lines of 27; INSUR_NAME whole), the reason of the recalculation, the date (ZAYAVL_DAT);
   - the applicant: name, birthday, SNILS, INN, phone (ZPHONE); the passport (kind 21), the
     temporary identity card (kind 14, VUDL_*), the residence permit (kind 12, VIDLIV_*), the
     temporary residence permit (kind 15, VREMLIV_*) and another document (OTHDOC_*); the
     registration address (REG_*, the main one) and the address of living (LIV_*, the postal one);
   - the bank details the case keeps;
   - the documents: the certificate (HL_* for temporary disability and the other kinds, HLBER_* for
     pregnancy and birth; a case without one carries the number 000000000000), the early
     registration reference, the birth reference with its form (F24_FL, F25_FL, F26_FL: "X"), the
     birth certificate (CHILDBIR_* for the birth grant, CHILDBIRUHOD_* for child care), the other
     child's documents (ISDOCCHILD_FL, DEATHCHILD_FL: "X"; no number is kept for them), the
     references of non-payment (OTHPAR_* the other parent's for the birth grant, NOTPOSOB1_* the
     father's and NOTPOSOB2_* the mother's for child care, OTHERWORK_* another employer's), the
     guardianship or adoption (by WARD_FLAG 1 or 2) and the foster family contract;
   - the calculation: the replaced years (OTHYEAR*), the calculation period and its days
     (PERIOD2010_*), the part-time share (STAVKA), the salary (OKLAD_*), the average earnings
     (PERIOD_AVG_*), the care leave order (ORDERUHOD_*), two downtime periods (the case's rows of
     downtime, or its own dates) and the two periods without benefit (NOTPOSOB1_BDAT ...);
   - the signatory (the case's proxy, JOB_PROXY its position) and the insurer's phone and e-mail. */
CREATE PROCEDURE REP_REQUEST_WORD (STR_ID BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PARAM INTEGER)
RETURNS (ID_HL INTEGER, ORGKRVNAME VARCHAR(255), OTNAME1 VARCHAR(27), OTNAME2 VARCHAR(27), OTNAME3 VARCHAR(27),
         RECALC_REASON VARCHAR(255), ZNAME1 VARCHAR(64), ZNAME2 VARCHAR(64), ZNAME3 VARCHAR(64),
         ZBIRTHDAY VARCHAR(8), ZAYAVL_DAT VARCHAR(6), ZSNILS VARCHAR(11), JOB_PROXY VARCHAR(250),
         INAME1 VARCHAR(64), INAME2 VARCHAR(64), INAME3 VARCHAR(64), INSPHONE VARCHAR(50), INSEMAIL VARCHAR(50),
         NUMBER VARCHAR(12), REGNUM VARCHAR(10),
         ACCOUNT_NAME VARCHAR(250), ACCOUNT_BIC VARCHAR(9), ACCOUNT VARCHAR(50), ZINN VARCHAR(12), ZPHONE VARCHAR(255),
         PSP_SER VARCHAR(20), PSP_NUM VARCHAR(25), PSP_DAT VARCHAR(8), PSP_WHOM VARCHAR(255),
         VUDL_NUM VARCHAR(25), VUDL_DAT VARCHAR(6), OTHDOC_SER VARCHAR(20), OTHDOC_NUM VARCHAR(25), OTHDOC_DAT VARCHAR(6),
         VIDLIV_SER VARCHAR(20), VIDLIV_NUM VARCHAR(25), VIDLIV_DAT VARCHAR(8),
         VREMLIV_SER VARCHAR(20), VREMLIV_NUM VARCHAR(25), VREMLIV_DAT VARCHAR(8),
         REG_IND VARCHAR(10), REG_REG VARCHAR(50), REG_RAI VARCHAR(50), REG_NAS VARCHAR(101), REG_UL VARCHAR(50),
         REG_DOM VARCHAR(50), REG_KORP VARCHAR(50), REG_STR VARCHAR(10), REG_KVA VARCHAR(50),
         LIV_IND VARCHAR(10), LIV_REG VARCHAR(50), LIV_RAI VARCHAR(50), LIV_NAS VARCHAR(101), LIV_UL VARCHAR(50),
         LIV_DOM VARCHAR(50), LIV_KORP VARCHAR(50), LIV_STR VARCHAR(10), LIV_KVA VARCHAR(50),
         HL_NUM VARCHAR(12), HL_DATEOUT VARCHAR(6), HLBER_NUM VARCHAR(12), HLBER_DATEOUT VARCHAR(6),
         EARLYBER_NUM VARCHAR(250), EARLYBER_DAT VARCHAR(6), F24_NUM VARCHAR(250), F24_DAT VARCHAR(6),
         F24_FL VARCHAR(1), F25_FL VARCHAR(1), F26_FL VARCHAR(1),
         CHILDBIR_SER VARCHAR(50), CHILDBIR_NUM VARCHAR(50), CHILDBIR_DAT VARCHAR(8),
         OTHBIR_NUM VARCHAR(50), OTHBIR_DAT VARCHAR(8), ISDOCCHILD_FL VARCHAR(1), DEATHCHILD_FL VARCHAR(1),
         OTHPAR_NUM VARCHAR(250), OTHPAR_DAT VARCHAR(6), OPEK_NUM VARCHAR(250), OPEK_DAT VARCHAR(8),
         USINOVL_NUM VARCHAR(250), USINOVL_DAT VARCHAR(8), OTHFAM_NUM VARCHAR(250), OTHFAM_DAT VARCHAR(8),
         CHILDBIRUHOD_SER VARCHAR(50), CHILDBIRUHOD_NUM VARCHAR(50), CHILDBIRUHOD_DAT VARCHAR(8),
         OTHBIRUHOD_NUM VARCHAR(50), OTHBIRUHOD_DAT VARCHAR(8), OPEKUHOD_NUM VARCHAR(250), OPEKUHOD_DAT VARCHAR(8),
         NOTPOSOB1_NUM VARCHAR(250), NOTPOSOB1_DAT VARCHAR(6), NOTPOSOB2_NUM VARCHAR(250), NOTPOSOB2_DAT VARCHAR(6),
         OTHERWORK_NUM VARCHAR(250), OTHERWORK_DAT VARCHAR(6), INSUR_NAME VARCHAR(255),
         OTHYEAR1 VARCHAR(2), OTHYEARNA1 VARCHAR(2), OTHYEAR2 VARCHAR(2), OTHYEARNA2 VARCHAR(2),
         PERIOD2010_BDAT VARCHAR(6), PERIOD2010_EDAT VARCHAR(6), PERIOD2010_DAYS VARCHAR(10), STAVKA VARCHAR(10),
         OKLAD_RUB VARCHAR(20), OKLAD_KOP VARCHAR(2), PERIOD_AVG_RUB VARCHAR(20), PERIOD_AVG_KOP VARCHAR(2),
         ORDERUHOD_NUM VARCHAR(50), ORDERUHOD_DAT VARCHAR(6), ORDERUHOD_BDAT VARCHAR(6), ORDERUHOD_EDAT VARCHAR(6),
         DOWNTIME1_BDAT VARCHAR(6), DOWNTIME1_EDAT VARCHAR(6), DOWNTIME1_AVG_RUB VARCHAR(20), DOWNTIME1_AVG_KOP VARCHAR(2),
         DOWNTIME2_BDAT VARCHAR(6), DOWNTIME2_EDAT VARCHAR(6), DOWNTIME2_AVG_RUB VARCHAR(20), DOWNTIME2_AVG_KOP VARCHAR(2),
         NOTPOSOB1_BDAT VARCHAR(6), NOTPOSOB1_EDAT VARCHAR(6), NOTPOSOB2_BDAT VARCHAR(6), NOTPOSOB2_EDAT VARCHAR(6),
         DOC_TYPE VARCHAR(20))
AS
declare variable id integer;
declare variable org varchar(255);
declare variable id_org integer;
declare variable id_proxy integer;
declare variable bday date;
declare variable person integer;
declare variable addr_main integer;
declare variable addr_live integer;
declare variable dt_out date;
declare variable ward integer;
declare variable n integer;
declare variable sdate date;
declare variable edate date;
declare variable avg_down double precision;
declare variable v_f24_dt date; declare variable v_f24_kind varchar(20);
declare variable v_cert_ser varchar(50); declare variable v_cert_num varchar(50); declare variable v_cert_dt date;
declare variable v_ward_no varchar(250); declare variable v_ward_dt date;
declare variable v_year_change integer; declare variable v_y1o integer; declare variable v_y2o integer;
declare variable v_y1 integer; declare variable v_y2 integer;
declare variable v_calc_b date; declare variable v_calc_e date; declare variable v_calc_days integer;
declare variable v_kf double precision; declare variable v_wage double precision; declare variable v_avg double precision;
declare variable v_ord_dt date; declare variable v_ord_b date; declare variable v_ord_e date;
declare variable v_down_b date; declare variable v_down_e date;
declare variable v_na_b1 date; declare variable v_na_e1 date; declare variable v_na_b2 date; declare variable v_na_e2 date;
declare variable v_br integer; declare variable v_dt integer;
declare variable v_12w_dt date; declare variable v_fam_dt date; declare variable v_npo_dt date;
declare variable v_npf_dt date; declare variable v_npm_dt date; declare variable v_otw_dt date;
declare variable doc_code varchar(10); declare variable doc_ser varchar(20); declare variable doc_num varchar(25);
declare variable doc_date date; declare variable doc_dept varchar(255);
declare function d6 (d date) returns varchar(6) as
begin
  if (d is null) then return null;
  return lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || right(extract(year from d), 2);
end
declare function d8 (d date) returns varchar(8) as
begin
  if (d is null) then return null;
  return lpad(extract(day from d), 2, '0') || lpad(extract(month from d), 2, '0') || lpad(extract(year from d), 4, '0');
end
declare function rub (v double precision) returns varchar(20) as
begin
  if (v is null) then return null;
  return cast(trunc(cast(v as numeric(18,2))) as bigint);
end
declare function kop (v double precision) returns varchar(2) as
begin
  if (v is null) then return null;
  return lpad(cast(mod(cast(cast(v as numeric(18,2)) * 100 as bigint), 100) as integer), 2, '0');
end
declare function yy (y integer) returns varchar(2) as
begin
  if (y is null) then return null;
  return right(lpad(y, 4, '0'), 2);
end
begin
  zayavl_dat = d6(current_date);
  for select id from pr_split_ids(:str_id, :sep) into :id do
  begin
    id_hl = null;
    select h.id, h.krv_dept_code, i.name, i.id, (select r.name from kl_recalc_reason r where r.id = h.id_recalc_reason),
           e.surname, e.fstname, e.patname, e.birthday, replace(replace(e.snils, '-', ''), ' ', ''),
           h.id_employes_proxy_new, i.phones, i.email, h.number, i.reg_num,
           h.account_name, h.account_bic, h.account, e.inn_employe, e.phone, e.id, e.id_address_main,
           coalesce(e.id_address_postmail, e.id_address_main), h.date_out, h.doc_type, h.ward_flag,
           v.ref_12week_no, v.ref_12week_dt, v.ref_24_no, v.ref_24_dt,
           (select k.code from bd_reference r join kl_reference_view k on k.id = r.id_reference_view where r.id = h.id_reference_f24),
           (select r.series from bd_reference r where r.id = h.id_reference_base),
           (select r.number from bd_reference r where r.id = h.id_reference_base), v.cert_dt,
           v.ward_ref_no, v.ward_ref_dt, v.ref_family_no, v.ref_family_dt, v.ref_npay_other_no, v.ref_npay_other_dt,
           v.ref_npay_father_no, v.ref_npay_father_dt, v.ref_npay_mother_no, v.ref_npay_mother_dt,
           v.ref_otw_no, v.ref_otw_dt, h.year_change_flag, h.year1_old, h.year2_old, h.year1, h.year2,
           h.calc_mh_period_start, h.calc_mh_period_finish, h.base_calc_days, h.kf_short_day, h.role_wage,
           h.base_avg_sal, v.holid_ord_no, v.holid_ord_dt, v.holid_dt_st, v.holid_dt_fn, h.downtime_start,
           h.downtime_finish, h.not_appoint_bdate1, h.not_appoint_edate1, h.not_appoint_bdate2,
           h.not_appoint_edate2, h.other_child_flag_br, h.other_child_flag_dt
      from bd_hl h
      join v_hl_record v on v.id = h.id
      left join bd_employes_insur e on e.id = h.id_employes_new
      left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured
      left join bd_insureds_org i on i.id = ei.id_insureds_new
     where h.id = :id
      into :id_hl, :orgkrvname, :org, :id_org, :recalc_reason, :zname1, :zname2, :zname3, :bday, :zsnils, :id_proxy,
           :insphone, :insemail, :number, :regnum,
           :account_name, :account_bic, :account, :zinn, :zphone, :person, :addr_main, :addr_live, :dt_out,
           :doc_type, :ward, :earlyber_num, :v_12w_dt, :f24_num, :v_f24_dt, :v_f24_kind, :v_cert_ser,
           :v_cert_num, :v_cert_dt, :v_ward_no, :v_ward_dt, :othfam_num, :v_fam_dt, :othpar_num, :v_npo_dt,
           :notposob1_num, :v_npf_dt, :notposob2_num, :v_npm_dt, :otherwork_num, :v_otw_dt, :v_year_change,
           :v_y1o, :v_y2o, :v_y1, :v_y2, :v_calc_b, :v_calc_e, :v_calc_days, :v_kf, :v_wage, :v_avg,
           :orderuhod_num, :v_ord_dt, :v_ord_b, :v_ord_e, :v_down_b, :v_down_e, :v_na_b1, :v_na_e1, :v_na_b2,
           :v_na_e2, :v_br, :v_dt;
    if (id_hl is not null) then
    begin
      otname1 = substring(coalesce(org, '') from 1 for 27);
      otname2 = substring(coalesce(org, '') from 28 for 27);
      otname3 = substring(coalesce(org, '') from 55 for 27);
      insur_name = org;
      zbirthday = d8(bday);
      iname1 = null;
      iname2 = null;
      iname3 = null;
      job_proxy = null;
      select p.surname, p.fstname, p.patname from bd_employes_insur p where p.id = :id_proxy
        into :iname1, :iname2, :iname3;
      if (id_proxy is not null) then
        select jobtitle from get_jobtittle_empl(:id_proxy, :id_org, 0, null) into :job_proxy;

      /* identity documents by their kind, the latest of each */
      psp_ser = null; psp_num = null; psp_dat = null; psp_whom = null;
      vudl_num = null; vudl_dat = null;
      vidliv_ser = null; vidliv_num = null; vidliv_dat = null;
      vremliv_ser = null; vremliv_num = null; vremliv_dat = null;
      othdoc_ser = null; othdoc_num = null; othdoc_dat = null;
      for select coalesce(k.code, ''), d.ser_doc, d.num_doc, d.datedoc, d.dept from bd_doc_employes d
            left join kl_view_doc_employe k on k.id = d.id_view_doc_employe
           where d.id_employes_new = :person and d.type_object = 1 and coalesce(d.is_actual, 1) = 1
           order by d.datedoc desc nulls last, d.id desc
            into :doc_code, :doc_ser, :doc_num, :doc_date, :doc_dept do
      begin
        if (doc_code = '21' and psp_num is null) then
        begin
          psp_ser = doc_ser; psp_num = doc_num; psp_dat = d8(doc_date); psp_whom = doc_dept;
        end
        else if (doc_code = '14' and vudl_num is null) then
        begin
          vudl_num = doc_num; vudl_dat = d6(doc_date);
        end
        else if (doc_code = '12' and vidliv_num is null) then
        begin
          vidliv_ser = doc_ser; vidliv_num = doc_num; vidliv_dat = d8(doc_date);
        end
        else if (doc_code = '15' and vremliv_num is null) then
        begin
          vremliv_ser = doc_ser; vremliv_num = doc_num; vremliv_dat = d8(doc_date);
        end
        else if (doc_code not in ('21', '14', '12', '15') and othdoc_num is null) then
        begin
          othdoc_ser = doc_ser; othdoc_num = doc_num; othdoc_dat = d6(doc_date);
        end
      end

      /* the registration address (the main one) and the address of living (the postal one) */
      select r.a_index, r.a_region, r.a_area,
             nullif(trim(coalesce(r.a_city, '') || iif(r.a_city is not null and r.a_settlement is not null, ' ', '') ||
                         coalesce(r.a_settlement, '')), ''),
             r.a_street, r.a_home, r.a_korp, r.a_build, r.a_flat,
             l.a_index, l.a_region, l.a_area,
             nullif(trim(coalesce(l.a_city, '') || iif(l.a_city is not null and l.a_settlement is not null, ' ', '') ||
                         coalesce(l.a_settlement, '')), ''),
             l.a_street, l.a_home, l.a_korp, l.a_build, l.a_flat
        from rdb$database
        left join bd_address r on r.id = :addr_main
        left join bd_address l on l.id = :addr_live
        into :reg_ind, :reg_reg, :reg_rai, :reg_nas, :reg_ul, :reg_dom, :reg_korp, :reg_str, :reg_kva,
             :liv_ind, :liv_reg, :liv_rai, :liv_nas, :liv_ul, :liv_dom, :liv_korp, :liv_str, :liv_kva;

      /* the documents the benefit is granted on */
      hl_num = null; hl_dateout = null; hlber_num = null; hlber_dateout = null;
      if (doc_type = '2') then
      begin
        hlber_num = number;
        hlber_dateout = d6(dt_out);
      end
      else
      begin
        hl_num = number;
        hl_dateout = d6(dt_out);
      end
      earlyber_dat = d6(v_12w_dt);
      f24_dat = d6(v_f24_dt);
      f24_fl = iif(v_f24_kind = '24', 'X', null);
      f25_fl = iif(v_f24_kind = '25', 'X', null);
      f26_fl = iif(v_f24_kind = '26', 'X', null);
      childbir_ser = null; childbir_num = null; childbir_dat = null;
      childbiruhod_ser = null; childbiruhod_num = null; childbiruhod_dat = null;
      if (doc_type = '5') then
      begin
        childbiruhod_ser = v_cert_ser; childbiruhod_num = v_cert_num; childbiruhod_dat = d8(v_cert_dt);
      end
      else
      begin
        childbir_ser = v_cert_ser; childbir_num = v_cert_num; childbir_dat = d8(v_cert_dt);
      end
      othbir_num = null; othbir_dat = null; othbiruhod_num = null; othbiruhod_dat = null;
      isdocchild_fl = iif(v_br = 1, 'X', null);
      deathchild_fl = iif(v_dt = 1, 'X', null);
      othpar_dat = d6(v_npo_dt);
      opek_num = null; opek_dat = null; usinovl_num = null; usinovl_dat = null;
      opekuhod_num = null; opekuhod_dat = null;
      if (ward = 2) then
      begin
        usinovl_num = v_ward_no; usinovl_dat = d8(v_ward_dt);
      end
      else if (ward = 1 and doc_type = '5') then
      begin
        opekuhod_num = v_ward_no; opekuhod_dat = d8(v_ward_dt);
      end
      else if (ward = 1) then
      begin
        opek_num = v_ward_no; opek_dat = d8(v_ward_dt);
      end
      othfam_dat = d8(v_fam_dt);
      notposob1_dat = d6(v_npf_dt);
      notposob2_dat = d6(v_npm_dt);
      otherwork_dat = d6(v_otw_dt);

      /* the calculation */
      othyear1 = null; othyearna1 = null; othyear2 = null; othyearna2 = null;
      if (v_year_change = 1) then
      begin
        othyear1 = yy(v_y1o); othyearna1 = yy(v_y1); othyear2 = yy(v_y2o); othyearna2 = yy(v_y2);
      end
      period2010_bdat = d6(v_calc_b);
      period2010_edat = d6(v_calc_e);
      period2010_days = v_calc_days;
      stavka = iif(v_kf is null, null,
                   replace(trim(trailing '.' from trim(trailing '0' from cast(cast(v_kf as numeric(18,2)) as varchar(30)))), '.', ','));
      oklad_rub = rub(v_wage); oklad_kop = kop(v_wage);
      period_avg_rub = rub(v_avg); period_avg_kop = kop(v_avg);
      orderuhod_dat = d6(v_ord_dt); orderuhod_bdat = d6(v_ord_b); orderuhod_edat = d6(v_ord_e);
      downtime1_bdat = null; downtime1_edat = null; downtime1_avg_rub = null; downtime1_avg_kop = null;
      downtime2_bdat = null; downtime2_edat = null; downtime2_avg_rub = null; downtime2_avg_kop = null;
      n = 0;
      for select first 2 start_date, end_date, idle_average from bd_downtime where id_hl = :id order by start_date, id
          into :sdate, :edate, :avg_down do
      begin
        n = n + 1;
        if (n = 1) then
        begin
          downtime1_bdat = d6(sdate); downtime1_edat = d6(edate);
          downtime1_avg_rub = rub(avg_down); downtime1_avg_kop = kop(avg_down);
        end
        else
        begin
          downtime2_bdat = d6(sdate); downtime2_edat = d6(edate);
          downtime2_avg_rub = rub(avg_down); downtime2_avg_kop = kop(avg_down);
        end
      end
      if (n = 0) then
      begin
        downtime1_bdat = d6(v_down_b); downtime1_edat = d6(v_down_e);
      end
      notposob1_bdat = d6(v_na_b1); notposob1_edat = d6(v_na_e1);
      notposob2_bdat = d6(v_na_b2); notposob2_edat = d6(v_na_e2);
      suspend;
    end
  end
end^

/* The insurers of the listed cases, one row each, with the list itself (OSTR_ID, OSEP) for the
   cases of the insurer. PARAM is reserved. */
CREATE PROCEDURE REP_INVENTORY_WORD (STR_ID BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PARAM INTEGER)
RETURNS (ID_INSURED INTEGER, OSTR_ID BLOB SUB_TYPE TEXT, OSEP VARCHAR(5), ORGKRVNAME VARCHAR(255), REGNUM VARCHAR(10),
         DOPNUM VARCHAR(10), KPS VARCHAR(5), INN VARCHAR(12), KPP VARCHAR(50), NAME_INSUR VARCHAR(255),
         PHONE VARCHAR(50), PARENT_NUM VARCHAR(10), EMAIL VARCHAR(50))
AS
begin
  ostr_id = str_id;
  osep = sep;
  for select i.id, min(h.krv_dept_code), i.reg_num, i.dop_num, i.kps_num, i.inn, i.kpp, i.name, i.phones,
             i.parent_num, i.email
        from rep_inventory_word_all(:str_id, :sep, 0) a
        join bd_insureds_org i on i.id = a.id_insured
        join bd_hl h on h.id = a.id_hl
       group by i.id, i.reg_num, i.dop_num, i.kps_num, i.inn, i.kpp, i.name, i.phones, i.parent_num, i.email
       order by i.name
        into :id_insured, :orgkrvname, :regnum, :dopnum, :kps, :inn, :kpp, :name_insur, :phone, :parent_num, :email do
    suspend;
end^

/* The listed cases of the insurer ID_INSURED for the inventory's table, in the order of the list:
   the person's surname, name and patronymic upper-cased one character a column (F1 to F20, I1 to
   I20 and O1 to O20, the boxes of the form; a longer name is cut, the columns past its end are
   empty), the kind of aid and the certificate, and
   the first five documents linked to the case for its printed forms (certificates first, then
   orders): DOCn the document (its kind, number and date), PGn1 and PGn2 the tens and the units of
   its number of sheets, one box each (a document without a count is one sheet). */
CREATE PROCEDURE REP_INVENTORY_WORD_EMPL (STR_ID BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PARAM INTEGER, ID_INSURED INTEGER)
RETURNS (ID_HL INTEGER, F1 VARCHAR(1), F2 VARCHAR(1), F3 VARCHAR(1), F4 VARCHAR(1), F5 VARCHAR(1), F6 VARCHAR(1),
         F7 VARCHAR(1), F8 VARCHAR(1), F9 VARCHAR(1), F10 VARCHAR(1), F11 VARCHAR(1), F12 VARCHAR(1),
         F13 VARCHAR(1), F14 VARCHAR(1), F15 VARCHAR(1), F16 VARCHAR(1), F17 VARCHAR(1), F18 VARCHAR(1),
         F19 VARCHAR(1), F20 VARCHAR(1), I1 VARCHAR(1), I2 VARCHAR(1), I3 VARCHAR(1), I4 VARCHAR(1),
         I5 VARCHAR(1), I6 VARCHAR(1), I7 VARCHAR(1), I8 VARCHAR(1), I9 VARCHAR(1), I10 VARCHAR(1),
         I11 VARCHAR(1), I12 VARCHAR(1), I13 VARCHAR(1), I14 VARCHAR(1), I15 VARCHAR(1), I16 VARCHAR(1),
         I17 VARCHAR(1), I18 VARCHAR(1), I19 VARCHAR(1), I20 VARCHAR(1), O1 VARCHAR(1), O2 VARCHAR(1),
         O3 VARCHAR(1), O4 VARCHAR(1), O5 VARCHAR(1), O6 VARCHAR(1), O7 VARCHAR(1), O8 VARCHAR(1), O9 VARCHAR(1),
         O10 VARCHAR(1), O11 VARCHAR(1), O12 VARCHAR(1), O13 VARCHAR(1), O14 VARCHAR(1), O15 VARCHAR(1),
         O16 VARCHAR(1), O17 VARCHAR(1), O18 VARCHAR(1), O19 VARCHAR(1), O20 VARCHAR(1),
         CODE_VIEW_AID VARCHAR(20), NUMBER VARCHAR(12),
         SNILS VARCHAR(14), DOC1 VARCHAR(400), DOC2 VARCHAR(400), DOC3 VARCHAR(400), DOC4 VARCHAR(400),
         DOC5 VARCHAR(400), PG11 VARCHAR(10), PG12 VARCHAR(1), PG21 VARCHAR(10), PG22 VARCHAR(1), PG31 VARCHAR(10),
         PG32 VARCHAR(1), PG41 VARCHAR(10), PG42 VARCHAR(1), PG51 VARCHAR(10), PG52 VARCHAR(1))
AS
declare variable ins integer;
declare variable f varchar(64);
declare variable i varchar(64);
declare variable o varchar(64);
declare variable n integer;
declare variable doc varchar(400);
declare variable sheets integer;
declare variable tens varchar(10);
declare variable units varchar(1);
begin
  for select a.id_hl, a.id_insured, a.number, a.snils, a.view_aid from rep_inventory_word_all(:str_id, :sep, 0) a
        into :id_hl, :ins, :number, :snils, :code_view_aid do
    if (ins is not distinct from id_insured) then
    begin
      f = null; i = null; o = null;
      select upper(e.surname), upper(e.fstname), upper(e.patname)
        from bd_hl h join bd_employes_insur e on e.id = h.id_employes_new
       where h.id = :id_hl into :f, :i, :o;
      f1 = substring(f from 1 for 1); f2 = substring(f from 2 for 1); f3 = substring(f from 3 for 1); f4 = substring(f from 4 for 1); f5 = substring(f from 5 for 1);
      f6 = substring(f from 6 for 1); f7 = substring(f from 7 for 1); f8 = substring(f from 8 for 1); f9 = substring(f from 9 for 1); f10 = substring(f from 10 for 1);
      f11 = substring(f from 11 for 1); f12 = substring(f from 12 for 1); f13 = substring(f from 13 for 1); f14 = substring(f from 14 for 1); f15 = substring(f from 15 for 1);
      f16 = substring(f from 16 for 1); f17 = substring(f from 17 for 1); f18 = substring(f from 18 for 1); f19 = substring(f from 19 for 1); f20 = substring(f from 20 for 1);
      i1 = substring(i from 1 for 1); i2 = substring(i from 2 for 1); i3 = substring(i from 3 for 1); i4 = substring(i from 4 for 1); i5 = substring(i from 5 for 1);
      i6 = substring(i from 6 for 1); i7 = substring(i from 7 for 1); i8 = substring(i from 8 for 1); i9 = substring(i from 9 for 1); i10 = substring(i from 10 for 1);
      i11 = substring(i from 11 for 1); i12 = substring(i from 12 for 1); i13 = substring(i from 13 for 1); i14 = substring(i from 14 for 1); i15 = substring(i from 15 for 1);
      i16 = substring(i from 16 for 1); i17 = substring(i from 17 for 1); i18 = substring(i from 18 for 1); i19 = substring(i from 19 for 1); i20 = substring(i from 20 for 1);
      o1 = substring(o from 1 for 1); o2 = substring(o from 2 for 1); o3 = substring(o from 3 for 1); o4 = substring(o from 4 for 1); o5 = substring(o from 5 for 1);
      o6 = substring(o from 6 for 1); o7 = substring(o from 7 for 1); o8 = substring(o from 8 for 1); o9 = substring(o from 9 for 1); o10 = substring(o from 10 for 1);
      o11 = substring(o from 11 for 1); o12 = substring(o from 12 for 1); o13 = substring(o from 13 for 1); o14 = substring(o from 14 for 1); o15 = substring(o from 15 for 1);
      o16 = substring(o from 16 for 1); o17 = substring(o from 17 for 1); o18 = substring(o from 18 for 1); o19 = substring(o from 19 for 1); o20 = substring(o from 20 for 1);
      doc1 = null; doc2 = null; doc3 = null; doc4 = null; doc5 = null;
      pg11 = null; pg12 = null; pg21 = null; pg22 = null; pg31 = null;
      pg32 = null; pg41 = null; pg42 = null; pg51 = null; pg52 = null;
      n = 0;
      for select d.doc, d.sheets from (
              select 1 kind, coalesce(k.name, '') || ' (№ ' || trim(coalesce(r.series, '') || ' ' || r.number) ||
                     ' от ' || (select result from get_date_to_str(r.date_issue, 1)) || ')' doc,
                     coalesce(r.pagess, 1) sheets, r.date_issue dt, r.id id
                from bd_ref_ord_to_hl b
                join bd_reference r on r.id = b.id_object
                left join kl_reference_view k on k.id = r.id_reference_view
               where b.id_hl = :id_hl and b.type_object = (select int_code from kl_type_object where code = 'REF')
              union all
              select 2 kind, coalesce(ko.name, '') || ' (№ ' || ro.number || ' от ' ||
                     (select result from get_date_to_str(ro.date_order, 1)) || ')' doc,
                     1 sheets, ro.date_order dt, ro.id id
                from bd_ref_ord_to_hl b
                join bd_order ro on ro.id = b.id_object
                left join kl_type_order ko on ko.id = ro.id_type_order
               where b.id_hl = :id_hl and b.type_object = (select int_code from kl_type_object where code = 'ORD')) d
           order by d.kind, d.dt, d.id
            into :doc, :sheets do
      begin
        n = n + 1;
        tens = iif(sheets >= 10, cast(sheets / 10 as varchar(10)), '');
        units = mod(sheets, 10);
        if (n = 1) then begin doc1 = doc; pg11 = tens; pg12 = units; end
        else if (n = 2) then begin doc2 = doc; pg21 = tens; pg22 = units; end
        else if (n = 3) then begin doc3 = doc; pg31 = tens; pg32 = units; end
        else if (n = 4) then begin doc4 = doc; pg41 = tens; pg42 = units; end
        else if (n = 5) then begin doc5 = doc; pg51 = tens; pg52 = units; end
        if (n >= 5) then leave;
      end
      suspend;
    end
end^

SET TERM ; ^

/* The benefit cases that come in as transfer lines (a scanned 2D code, a register file): the lines
   are in TEMP1, each "NAME~value~table~lookup table~column~lookup column~kind~" with every field
   escaped as PR_TEMP1_FIELD reads it. PR_INSERT_TEMP1 makes one case for the lines from each
   BATCH_NO line to the next. Where a value lands is decided here, from the element name alone:
   the table and column fields of a line are never read. */
CREATE EXCEPTION E_TEMP1_VALUE 'Ошибка в данных загрузки';

SET TERM ^ ;

/* Where an element of a case line goes: a column of BD_HL (COL), looked up in LOOKUP_TBL by
   LOOKUP_COL when that is given, the value converted by KIND ("I" integer, "N" number, "D" date,
   else text); or a reference or order of the case (REF_COL, the column of BD_HL that refers to
   it, and REF_LOOKUP_COL, its column the value fills). Null for the elements that make persons,
   documents, addresses, organisations, doctors and relatives, and for unknown names. */
CREATE OR ALTER PROCEDURE PR_TEMP1_TARGET (NM VARCHAR(100))
RETURNS (COL VARCHAR(31), LOOKUP_TBL VARCHAR(31), LOOKUP_COL VARCHAR(31), KIND CHAR(1),
         REF_COL VARCHAR(31), REF_LOOKUP_COL VARCHAR(31)) AS
declare variable target varchar(200);
declare variable p integer;
begin
  /* One row per element: "column;lookup table;lookup column;kind;" for a value of the case,
     "=reference column;its column;" for a reference or an order. */
  target = case nm
    when 'INFO' then 'INFO;;;I;'
    when 'TYPE_INFO' then 'TYPE_INFO;;;I;'
    when 'RECALC_REASON_CODE' then 'ID_RECALC_REASON;KL_RECALC_REASON;INT_CODE;I;'
    when 'AVG_SAL' then 'AVG_SAL;;;N;'
    when 'MULTPATR' then 'MULTPATR;;;I;'
    when 'CODE_NUCLEAR' then 'CODE_NUCLEAR;;;I;'
    when 'REF_12WEEK_NO' then '=ID_REFERENCE_12WEEK;SERIES;'
    when 'REF_12WEEK_DT' then '=ID_REFERENCE_12WEEK;DATE_ISSUE;'
    when 'KRV_DEPT_CODE' then 'KRV_DEPT_CODE;;;S;'
    when 'DOC_TYPE' then 'ID_VIEW_AID;KL_VIEW_AID;CODE;Z;'
    when 'DOC_DT1' then 'DOC_DT1;;;D;'
    when 'OWNER_FLAG' then 'OWNER_FLAG;;;I;'
    when 'PAYMENT_TYPE' then 'PAYMENT_TYPE;;;I;'
    when 'ACCOUNT_BIC' then 'ACCOUNT_BIC;;;S;'
    when 'ACCOUNT' then 'ACCOUNT;;;S;'
    when 'ACCOUNT_NAME' then 'ACCOUNT_NAME;;;S;'
    when 'PAYCARD_FLAG' then 'PAYCARD_FLAG;;;S;'
    when 'PAYCARD_NUM' then 'PAYCARD_NUM;;;S;'
    when 'BASE_CALC_DAYS' then 'BASE_CALC_DAYS;;;I;'
    when 'BASE_AVG_SAL' then 'BASE_AVG_SAL;;;N;'
    when 'BASE_AVG_DAILY_SAL' then 'AVG_DAY_SUMM;;;N;'
    when 'YEAR_CHANGE_FLAG' then 'YEAR_CHANGE_FLAG;;;I;'
    when 'YEAR1_OLD' then 'YEAR1_OLD;;;I;'
    when 'YEAR2_OLD' then 'YEAR2_OLD;;;I;'
    when 'YEAR1' then 'YEAR1;;;I;'
    when 'YEAR2' then 'YEAR2;;;I;'
    when 'BASE_SUM1' then 'BASE_SUM1;;;N;'
    when 'BASE_SUM2' then 'BASE_SUM2;;;N;'
    when 'KF_SHORT_DAY' then 'KF_SHORT_DAY;;;N;'
    when 'KF_REG' then 'ID_REGION_KOEFF;KL_REGION_KOEFF;CODE;N;'
    when 'LIVE_COND_FLAG' then 'LIVE_COND_FLAG;;;I;'
    when 'LIVE_COND' then 'ID_LIVE_CONDITION;KL_LIVE_CONDITION;CODE;I;'
    when 'CALC_MH_PERIOD_FINISH' then 'CALC_MH_PERIOD_FINISH;;;D;'
    when 'CALC_MH_PERIOD_START' then 'CALC_MH_PERIOD_START;;;D;'
    when 'INSUR_YY' then 'AGE_YEAR_INSURED;;;I;'
    when 'INSUR_MM' then 'AGE_MONTH_INSURED;;;I;'
    when 'NOT_INSUR_YY' then 'AGE_YEAR_NOTINSURED;;;I;'
    when 'NOT_INSUR_MM' then 'AGE_MONTH_NOTINSURED;;;I;'
    when 'LN_CODE' then 'NUMBER;;;Z;'
    when 'PREV_LN_CODE' then 'ID_HL_PARENT;BD_HL;NUMBER;Z;'
    when 'LN_TYPE' then 'IS_SHORT_REESTR;;;I;'
    when 'PRIMARY_FLAG' then 'ISFIRST;;;I;'
    when 'DUPLICATE_FLAG' then 'ISCOPY;;;I;'
    when 'CHANGE_LN' then 'DOUBLE_NUMBER;;;S;'
    when 'LN_DATE' then 'DATE_OUT;;;D;'
    when 'REASON1' then 'ID_CAUSE_DISABILITY1;KL_CAUSE_DISABILITY;CODE;I;'
    when 'REASON2' then 'ID_ADD_CAUSE_DISABILITY;KL_ADD_CAUSE_DISABILITY;CODE;I;'
    when 'REASON3' then 'ID_CAUSE_DISABILITY2;KL_CAUSE_DISABILITY;CODE;I;'
    when 'PARENT_CODE' then 'BASE_NUMBER;;;S;'
    when 'DATE1' then 'BDATE_PERMIT;;;D;'
    when 'DATE2' then 'EDATE_PERMIT;;;D;'
    when 'VOUCHER_NO' then 'NUMBER_PERMIT;;;S;'
    when 'SERV1_DAYS' then 'SERV1_DAYS;;;Z;'
    when 'SERV2_DAYS' then 'SERV2_DAYS;;;Z;'
    when 'PREGN12W_FLAG' then 'ISEARLYPERIOD;;;I;'
    when 'HOSPITAL_DT1' then 'BDATE_STACIONARY;;;D;'
    when 'HOSPITAL_DT2' then 'EDATE_STACIONARY;;;D;'
    when 'HOSPITAL_BREACH_CODE' then 'ID_VIOLATION_TREATMENT;KL_VIOLATION_TREATMENT;CODE;I;'
    when 'HOSPITAL_BREACH_DT' then 'VT_DATE;;;D;'
    when 'MSE_DT1' then 'DATE_IN_MSE;;;D;'
    when 'MSE_DT2' then 'DATE_REG_MSE;;;D;'
    when 'MSE_DT3' then 'DATE_VIEW_MSE;;;D;'
    when 'MSE_INVALID_GROUP' then 'ISINVALIDCHANGE;;;I;'
    when 'MSE_INVALID_DAYS' then 'MSE_INVALID_DAYS;;;I;'
    when 'MSE_RESULT' then 'ID_STATUS_DISABILITY;KL_STATUS_DISABILITY;CODE;I;'
    when 'TREAT1_DT1' then 'BDATE_LIBERATION1;;;D;'
    when 'TREAT1_DT2' then 'EDATE_LIBERATION1;;;D;'
    when 'TREAT2_DT1' then 'BDATE_LIBERATION2;;;D;'
    when 'TREAT2_DT2' then 'EDATE_LIBERATION2;;;D;'
    when 'TREAT3_DT1' then 'BDATE_LIBERATION3;;;D;'
    when 'TREAT3_DT2' then 'EDATE_LIBERATION3;;;D;'
    when 'OTHER_STATE_DT' then 'DATE_OTHER;;;D;'
    when 'RETURN_DATE_LPU' then 'DATE_WORK;;;D;'
    when 'CALC_METHOD' then 'CALC_METHOD;;;I;'
    when 'CALC_CONDITION1' then 'ID_CONDITION_CALCULUS1;KL_CONDITION_CALCULUS;CODE;I;'
    when 'CALC_CONDITION2' then 'ID_CONDITION_CALCULUS2;KL_CONDITION_CALCULUS;CODE;I;'
    when 'CALC_CONDITION3' then 'ID_CONDITION_CALCULUS3;KL_CONDITION_CALCULUS;CODE;I;'
    when 'FORM1_DT' then 'DATE_FORM_N1;;;D;'
    when 'RETURN_DATE_EMPL' then 'BDATE_WORK_INSURE;;;D;'
    when 'DT1' then 'BDATE_PERIOD;;;D;'
    when 'DT2' then 'EDATE_PERIOD;;;D;'
    when 'CALC_DAYS' then 'CALC_DAYS;;;I;'
    when 'EMPL_PAYMENT' then 'SUMM_INSURED;;;N;'
    when 'KRV_PAYMENT' then 'SUMM_KRV;;;N;'
    when 'WORK_CONTRACT_START_DT' then '=ID_REFERENCE_CONTRACT;BDATE;'
    when 'WORK_CONTRACT_FINISH_DT' then '=ID_REFERENCE_CONTRACT;EDATE;'
    when 'ROLE_WAGE' then 'ROLE_WAGE;;;N;'
    when 'CERT_NO' then '=ID_REFERENCE_BASE;SERIES;'
    when 'CERT_DT' then '=ID_REFERENCE_BASE;DATE_ISSUE;'
    when 'CERT_BR' then '=ID_REFERENCE_BASE;BDATE;'
    when 'CERT_DT_DATE' then '=ID_REFERENCE_BASE;EDATE;'
    when 'CERT_SURNAME' then '=ID_REFERENCE_BASE;NAME1;'
    when 'CERT_NAME' then '=ID_REFERENCE_BASE;NAME2;'
    when 'CERT_PATRONIMIC' then '=ID_REFERENCE_BASE;NAME3;'
    when 'REF_24_NO' then '=ID_REFERENCE_F24;SERIES;'
    when 'REF_24_DT' then '=ID_REFERENCE_F24;DATE_ISSUE;'
    when 'O_CERT_NO' then '=ID_REFERENCE_O;SERIES;'
    when 'O_CERT_DT' then '=ID_REFERENCE_O;DATE_ISSUE;'
    when 'HOLID_ORD_NO' then '=ID_ORDER_CARE;NUMBER;'
    when 'HOLID_ORD_DT' then '=ID_ORDER_CARE;DATE_ORDER;'
    when 'HOLID_DT_ST' then '=ID_ORDER_CARE;BDATE;'
    when 'HOLID_DT_FN' then '=ID_ORDER_CARE;EDATE;'
    when 'HOLID_CH_ORD_NO' then '=ID_ORDER_POST;NUMBER;'
    when 'HOLID_CH_ORD_DT' then '=ID_ORDER_POST;DATE_ORDER;'
    when 'HOLID_TYPE' then 'HOLID_TYPE;;;I;'
    when 'HOLID_NO' then '=ID_ORDER_PRE;NUMBER;'
    when 'HOLID_DT' then '=ID_ORDER_PRE;DATE_ORDER;'
    when 'HOLID_DT_EX' then '=ID_ORDER_PRE;BDATE;'
    when 'WARD_REF_NO' then '=ID_REFERENCE_ADOPTION;SERIES;'
    when 'WARD_REF_DT' then '=ID_REFERENCE_ADOPTION;DATE_ISSUE;'
    when 'RESP_NO' then '=ID_REFERENCE_RES;NUMBER;'
    when 'RESP_DT' then '=ID_REFERENCE_RES;DATE_ISSUE;'
    when 'REF_FAMILY_NO' then '=ID_REFERENCE_FAMILY;SERIES;'
    when 'REF_FAMILY_DT' then '=ID_REFERENCE_FAMILY;DATE_ISSUE;'
    when 'REF_NPAY_FATHER_NO' then '=ID_REFERENCE_NOT_F;SERIES;'
    when 'REF_NPAY_FATHER_DT' then '=ID_REFERENCE_NOT_F;DATE_ISSUE;'
    when 'REF_NPAY_MOTHER_NO' then '=ID_REFERENCE_NOT_M;SERIES;'
    when 'REF_NPAY_MOTHER_DT' then '=ID_REFERENCE_NOT_M;DATE_ISSUE;'
    when 'CHILD_SER' then 'CHILD_SER;;;I;'
    when 'MH_OUT' then 'MN_OUT;;;I;'
    when 'OTHER_CHILD_FLAG_DT' then 'OTHER_CHILD_FLAG_DT;;;I;'
    when 'OTHER_CHILD_FLAG_BR' then 'OTHER_CHILD_FLAG_BR;;;I;'
    when 'WARD_FLAG' then 'WARD_FLAG;;;I;'
    when 'DT2_FACT' then 'DT2_FACT;;;D;'
    when 'CALC_PERIOD' then 'CALC_PERIOD;;;D;'
    when 'REF_NPAY_OTHER_NO' then '=ID_REFERENCE_NPAY_OTHER;SERIES;'
    when 'REF_NPAY_OTHER_DT' then '=ID_REFERENCE_NPAY_OTHER;DATE_ISSUE;'
    when 'REF_NPAY_WORK_NO' then '=ID_REFERENCE_OTW;SERIES;'
    when 'REF_NPAY_WORK_DT' then '=ID_REFERENCE_OTW;DATE_ISSUE;'
    when 'REASON_EMPL' then 'REASON_EMPL;;;I;'
    when 'EMPL_NOTE' then 'NOTES;;;S;'
    else null end;
  col = null; lookup_tbl = null; lookup_col = null; kind = null; ref_col = null; ref_lookup_col = null;
  if (target starting with '=') then
  begin
    p = position(';' in target);
    ref_col = substring(target from 2 for p - 2);
    ref_lookup_col = substring(target from p + 1 for char_length(target) - p - 1);
  end
  else if (target is not null) then
  begin
    p = position(';' in target);
    col = substring(target from 1 for p - 1);
    target = substring(target from p + 1);
    p = position(';' in target);
    lookup_tbl = nullif(substring(target from 1 for p - 1), '');
    target = substring(target from p + 1);
    p = position(';' in target);
    lookup_col = nullif(substring(target from 1 for p - 1), '');
    kind = substring(target from p + 1 for 1);
  end
  suspend;
end^

/* The last value of the element NM among the TEMP1 lines FIRST_LINE to LAST_LINE, unescaped and
   trimmed; null when the element is missing or empty. Names hold no "~" or "\", so a line of the
   element starts with the name and its separator. */
CREATE OR ALTER PROCEDURE PR_TEMP1_CASE_VALUE (FIRST_LINE BIGINT, LAST_LINE BIGINT, NM VARCHAR(100))
RETURNS (RESULT VARCHAR(4000)) AS
declare variable line varchar(4000);
begin
  result = null;
  line = null;
  select first 1 t.text0 from temp1 t
    where t.line_no between :first_line and :last_line and t.text0 starting with :nm || '~'
    order by t.line_no desc into :line;
  if (line is not null) then
    select nullif(trim(result), '') from pr_temp1_field(:line, 2) into :result;
  suspend;
end^

/* A date value of the element NM, or the error that names the element. */
CREATE OR ALTER PROCEDURE PR_TEMP1_DATE (NM VARCHAR(100), V VARCHAR(4000))
RETURNS (RESULT DATE) AS
begin
  result = null;
  if (v is not null) then
  begin
    result = cast(v as date);
    when any do
      exception e_temp1_value 'Неверная дата в элементе ' || nm || ': ' || substring(v from 1 for 100);
  end
  suspend;
end^

/* The doctor of a case: found by the identification number IDENT when given, else by the name
   FIO, else made with FIO split into surname, name and patronymic; with the place of work at the
   medical organisation MED_ORG, where the role goes into JOBTITLE or CODETITLE (ROLE_COLUMN). */
CREATE OR ALTER PROCEDURE PR_TEMP1_DOCTOR (FIO VARCHAR(250), IDENT VARCHAR(12), MED_ORG INTEGER,
    ROLE_TEXT VARCHAR(250), ROLE_COLUMN VARCHAR(10))
RETURNS (ID INTEGER, ID_LINK INTEGER) AS
declare variable rest varchar(250);
declare variable p integer;
declare variable surname varchar(64);
declare variable fstname varchar(64);
declare variable patname varchar(64);
begin
  id = null;
  id_link = null;
  if (fio is null and ident is null) then
  begin
    suspend;
    exit;
  end
  if (ident is not null) then
    select first 1 d.id from bd_employes_doc d where d.ident_number = :ident and d.date_expiry is null
      order by d.id into :id;
  if (id is null and fio is not null) then
    select first 1 d.id from bd_employes_doc d
      where (d.shortname = :fio or trim(coalesce(d.surname, '') || ' ' || coalesce(d.fstname, '') || ' '
             || coalesce(d.patname, '')) = :fio)
        and d.date_expiry is null
        and (:ident is null or d.ident_number is null)
      order by d.id into :id;
  if (id is null) then
  begin
    rest = trim(coalesce(fio, ''));
    p = position(' ' in rest);
    surname = iif(p > 0, substring(rest from 1 for p - 1), rest);
    rest = iif(p > 0, trim(substring(rest from p + 1)), '');
    p = position(' ' in rest);
    fstname = nullif(iif(p > 0, substring(rest from 1 for p - 1), rest), '');
    patname = nullif(iif(p > 0, trim(substring(rest from p + 1)), ''), '');
    insert into bd_employes_doc (surname, fstname, patname, shortname, name, ident_number)
      values (nullif(:surname, ''), :fstname, :patname, :fio, :fio, :ident)
      returning id into :id;
  end
  else if (ident is not null) then
    update bd_employes_doc d set d.ident_number = :ident where d.id = :id and d.ident_number is null;
  if (med_org is not null) then
  begin
    select first 1 l.id from bd_employe_in_insured l
      where l.id_employe_new = :id and l.id_insureds_new = :med_org and l.type_object = 2
        and l.type_object_ins = 7 and l.date_expiry is null
      order by l.id into :id_link;
    if (id_link is null) then
      insert into bd_employe_in_insured (id_insureds_new, id_employe_new, type_object, type_object_ins, ismain)
        values (:med_org, :id, 2, 7, 0)
        returning id into :id_link;
    if (role_text is not null and role_column = 'JOBTITLE') then
      update bd_employe_in_insured l set l.jobtitle = :role_text where l.id = :id_link;
    else if (role_text is not null) then
      update bd_employe_in_insured l set l.codetitle = :role_text where l.id = :id_link;
  end
  suspend;
end^

/* One case from the TEMP1 lines FIRST_LINE (its BATCH_NO line) to LAST_LINE. LAST_TYPE is the
   benefit type of the latest DOC_TYPE read before, kept from case to case; it chooses the order
   column of the HOLID_ORD_ elements (ID_ORDER_BER for type 2, else ID_ORDER_CARE) and comes back
   updated in DOC_TYPE. The person is found by SNILS (or, without one, by name and birthday) or
   made, with the identity documents (ID_, ID3_), the addresses (ADDR, ADDR2), the insurer and the
   place of work, the medical organisation, doctors, chairmen, relatives, references, orders and
   periods; a value that cannot be converted raises E_TEMP1_VALUE naming its element. The lines
   are read twice, each once: for the elements of the person and of what the case refers to, and
   then in their order for every other element; every statement is static, so that the procedure
   is compiled once and a case costs the same however many lines the import carries. */
CREATE OR ALTER PROCEDURE PR_INSERT_TEMP1_CASE (FIRST_LINE BIGINT, LAST_LINE BIGINT, LAST_TYPE VARCHAR(10))
RETURNS (ID INTEGER, DOC_TYPE VARCHAR(10)) AS
declare variable line varchar(4000);
declare variable nm varchar(100);
declare variable v varchar(4000);
declare variable col varchar(31);
declare variable lookup_tbl varchar(31);
declare variable lookup_col varchar(31);
declare variable kind char(1);
declare variable ref_col varchar(31);
declare variable ref_lookup_col varchar(31);
declare variable iv bigint;
declare variable nv numeric(18, 4);
declare variable dv date;
declare variable lid integer;
declare variable ref_id integer;
declare variable id_view_aid integer;
declare variable ln_type smallint;
declare variable person integer;
declare variable snils varchar(20);
declare variable i integer;
declare variable surname varchar(64);
declare variable fstname varchar(64);
declare variable patname varchar(64);
declare variable birthday date;
declare variable sex smallint;
declare variable doc integer;
declare variable addr_main integer;
declare variable addr_post integer;
declare variable employer varchar(255);
declare variable reg_no varchar(10);
declare variable empl_flag smallint;
declare variable org integer;
declare variable place integer;
declare variable med_org integer;
declare variable med_addr integer;
declare variable lpu_name varchar(255);
declare variable lpu_ogrn varchar(15);
declare variable lpu_address varchar(500);
declare variable n integer;
declare variable p varchar(20);
declare variable t1 varchar(4000);
declare variable t2 varchar(4000);
declare variable t3 varchar(4000);
declare variable a_kladr varchar(50);
declare variable a1 varchar(50);
declare variable a2 varchar(50);
declare variable a3 varchar(50);
declare variable a4 varchar(50);
declare variable a5 varchar(50);
declare variable a_index varchar(10);
declare variable a_house varchar(50);
declare variable a_building varchar(50);
declare variable a_flat varchar(50);
declare variable a_parent varchar(5);
declare variable a_kpp varchar(50);
declare variable a_inn varchar(12);
declare variable a_ogrn varchar(15);
declare variable approve1 varchar(64);
declare variable approve2 varchar(64);
declare variable approve1_role varchar(250);
declare variable doctor integer;
declare variable doctor_link integer;
declare variable rel integer;
declare variable rel_msg varchar(1000);
declare variable rel_ok integer;
declare variable fio varchar(250);
declare variable period_k varchar(20);
declare variable cur_k varchar(20);
declare variable cur_list varchar(20);
declare variable item varchar(100);
declare variable d1 date;
declare variable d2 date;
declare variable idle numeric(18, 4);
declare variable vid integer;
declare variable series varchar(50);
declare variable sep integer;
declare variable key varchar(4000);
/* The elements of the person and of what the case refers to, as PR_TEMP1_FIELD gives their values. */
declare variable e_doc_type varchar(4000);
declare variable e_ln_type varchar(4000);
declare variable e_snils varchar(4000);
declare variable e_surname varchar(4000);
declare variable e_name varchar(4000);
declare variable e_patronimic varchar(4000);
declare variable e_birthday varchar(4000);
declare variable e_gender varchar(4000);
declare variable e_inn_person varchar(4000);
declare variable e_person_phone varchar(4000);
declare variable e_resident_flag varchar(4000);
declare variable e_resident_code varchar(4000);
declare variable e_id_dt varchar(4000);
declare variable e_id_type varchar(4000);
declare variable e_id_no varchar(4000);
declare variable e_id_dept varchar(4000);
declare variable e_id1_fn_dt varchar(4000);
declare variable e_id3_dt varchar(4000);
declare variable e_id3_type varchar(4000);
declare variable e_id3_no varchar(4000);
declare variable e_employer varchar(4000);
declare variable e_empl_reg_no varchar(4000);
declare variable e_empl_flag varchar(4000);
declare variable e_empl_ogrn varchar(4000);
declare variable e_empl_parent_no varchar(4000);
declare variable e_empl_kpp varchar(4000);
declare variable e_empl_inn varchar(4000);
declare variable e_approve1 varchar(4000);
declare variable e_approve2 varchar(4000);
declare variable e_approve1_role varchar(4000);
declare variable e_lpu_name varchar(4000);
declare variable e_lpu_ogrn varchar(4000);
declare variable e_lpu_address varchar(4000);
declare variable e_addr1 varchar(4000);
declare variable e_addr1_kladr varchar(4000);
declare variable e_addr1_a1 varchar(4000);
declare variable e_addr1_a2 varchar(4000);
declare variable e_addr1_a3 varchar(4000);
declare variable e_addr1_a4 varchar(4000);
declare variable e_addr1_a5 varchar(4000);
declare variable e_addr1_post_index varchar(4000);
declare variable e_addr1_house varchar(4000);
declare variable e_addr1_building varchar(4000);
declare variable e_addr1_flat varchar(4000);
declare variable e_addr1_guid varchar(4000);
declare variable e_addr1_plan varchar(4000);
declare variable e_addr2 varchar(4000);
declare variable e_addr2_kladr varchar(4000);
declare variable e_addr2_a1 varchar(4000);
declare variable e_addr2_a2 varchar(4000);
declare variable e_addr2_a3 varchar(4000);
declare variable e_addr2_a4 varchar(4000);
declare variable e_addr2_a5 varchar(4000);
declare variable e_addr2_post_index varchar(4000);
declare variable e_addr2_house varchar(4000);
declare variable e_addr2_building varchar(4000);
declare variable e_addr2_flat varchar(4000);
declare variable e_addr2_guid varchar(4000);
declare variable e_addr2_plan varchar(4000);
declare variable e_treat1_doctor varchar(4000);
declare variable e_treat1_doc_id varchar(4000);
declare variable e_treat1_doctor_role varchar(4000);
declare variable e_treat1_chairman_vk varchar(4000);
declare variable e_treat1_doc2_id varchar(4000);
declare variable e_treat1_doctor2_role varchar(4000);
declare variable e_treat2_doctor varchar(4000);
declare variable e_treat2_doc_id varchar(4000);
declare variable e_treat2_doctor_role varchar(4000);
declare variable e_treat2_chairman_vk varchar(4000);
declare variable e_treat2_doc2_id varchar(4000);
declare variable e_treat2_doctor2_role varchar(4000);
declare variable e_treat3_doctor varchar(4000);
declare variable e_treat3_doc_id varchar(4000);
declare variable e_treat3_doctor_role varchar(4000);
declare variable e_treat3_chairman_vk varchar(4000);
declare variable e_treat3_doc2_id varchar(4000);
declare variable e_treat3_doctor2_role varchar(4000);
declare variable e_serv1_fio varchar(4000);
declare variable e_serv1_age varchar(4000);
declare variable e_serv1_mm varchar(4000);
declare variable e_serv1_relation_code varchar(4000);
declare variable e_serv2_fio varchar(4000);
declare variable e_serv2_age varchar(4000);
declare variable e_serv2_mm varchar(4000);
declare variable e_serv2_relation_code varchar(4000);
  /* Field N (from 1) of a line as PR_TEMP1_FIELD reads it: the text before the N-th "~", null
     when the line has fewer; a field holding an escape is unescaped by PR_TEMP1_FIELD itself. */
  declare function line_field (line varchar(4000), n integer) returns varchar(4000) as
  declare variable p integer;
  declare variable q integer;
  declare variable i integer;
  declare variable raw varchar(4000);
  begin
    if (line is null) then return null;
    p = 0;
    i = 1;
    while (i < n) do
    begin
      p = position('~', line, p + 1);
      if (p = 0) then return null;
      i = i + 1;
    end
    q = position('~', line, p + 1);
    if (q = 0) then return null;
    raw = substring(line from p + 1 for q - p - 1);
    if (position('\' in raw) > 0) then
      select result from pr_temp1_field(:line, :n) into :raw;
    return raw;
  end
  /* Column COL of the case HL gets VAL: one of these for each kind of value, each naming the
     columns that the elements of that kind fill. */
  declare procedure set_hl_int (col varchar(31), hl integer, val bigint) as
  begin
    if (col = 'AGE_MONTH_INSURED') then update bd_hl set age_month_insured = :val where id = :hl;
    else if (col = 'AGE_MONTH_NOTINSURED') then update bd_hl set age_month_notinsured = :val where id = :hl;
    else if (col = 'AGE_YEAR_INSURED') then update bd_hl set age_year_insured = :val where id = :hl;
    else if (col = 'AGE_YEAR_NOTINSURED') then update bd_hl set age_year_notinsured = :val where id = :hl;
    else if (col = 'BASE_CALC_DAYS') then update bd_hl set base_calc_days = :val where id = :hl;
    else if (col = 'CALC_DAYS') then update bd_hl set calc_days = :val where id = :hl;
    else if (col = 'CALC_METHOD') then update bd_hl set calc_method = :val where id = :hl;
    else if (col = 'CHILD_SER') then update bd_hl set child_ser = :val where id = :hl;
    else if (col = 'CODE_NUCLEAR') then update bd_hl set code_nuclear = :val where id = :hl;
    else if (col = 'HOLID_TYPE') then update bd_hl set holid_type = :val where id = :hl;
    else if (col = 'INFO') then update bd_hl set info = :val where id = :hl;
    else if (col = 'ISCOPY') then update bd_hl set iscopy = :val where id = :hl;
    else if (col = 'ISEARLYPERIOD') then update bd_hl set isearlyperiod = :val where id = :hl;
    else if (col = 'ISFIRST') then update bd_hl set isfirst = :val where id = :hl;
    else if (col = 'ISINVALIDCHANGE') then update bd_hl set isinvalidchange = :val where id = :hl;
    else if (col = 'LIVE_COND_FLAG') then update bd_hl set live_cond_flag = :val where id = :hl;
    else if (col = 'MN_OUT') then update bd_hl set mn_out = :val where id = :hl;
    else if (col = 'MSE_INVALID_DAYS') then update bd_hl set mse_invalid_days = :val where id = :hl;
    else if (col = 'MULTPATR') then update bd_hl set multpatr = :val where id = :hl;
    else if (col = 'OTHER_CHILD_FLAG_BR') then update bd_hl set other_child_flag_br = :val where id = :hl;
    else if (col = 'OTHER_CHILD_FLAG_DT') then update bd_hl set other_child_flag_dt = :val where id = :hl;
    else if (col = 'OWNER_FLAG') then update bd_hl set owner_flag = :val where id = :hl;
    else if (col = 'PAYMENT_TYPE') then update bd_hl set payment_type = :val where id = :hl;
    else if (col = 'REASON_EMPL') then update bd_hl set reason_empl = :val where id = :hl;
    else if (col = 'TYPE_INFO') then update bd_hl set type_info = :val where id = :hl;
    else if (col = 'WARD_FLAG') then update bd_hl set ward_flag = :val where id = :hl;
    else if (col = 'YEAR1') then update bd_hl set year1 = :val where id = :hl;
    else if (col = 'YEAR1_OLD') then update bd_hl set year1_old = :val where id = :hl;
    else if (col = 'YEAR2') then update bd_hl set year2 = :val where id = :hl;
    else if (col = 'YEAR2_OLD') then update bd_hl set year2_old = :val where id = :hl;
    else if (col = 'YEAR_CHANGE_FLAG') then update bd_hl set year_change_flag = :val where id = :hl;
    else exception e_temp1_value 'Нет столбца ' || col || ' в BD_HL';
  end
  declare procedure set_hl_id (col varchar(31), hl integer, val integer) as
  begin
    if (col = 'ID_ADD_CAUSE_DISABILITY') then update bd_hl set id_add_cause_disability = :val where id = :hl;
    else if (col = 'ID_CAUSE_DISABILITY1') then update bd_hl set id_cause_disability1 = :val where id = :hl;
    else if (col = 'ID_CAUSE_DISABILITY2') then update bd_hl set id_cause_disability2 = :val where id = :hl;
    else if (col = 'ID_CONDITION_CALCULUS1') then update bd_hl set id_condition_calculus1 = :val where id = :hl;
    else if (col = 'ID_CONDITION_CALCULUS2') then update bd_hl set id_condition_calculus2 = :val where id = :hl;
    else if (col = 'ID_CONDITION_CALCULUS3') then update bd_hl set id_condition_calculus3 = :val where id = :hl;
    else if (col = 'ID_HL_PARENT') then update bd_hl set id_hl_parent = :val where id = :hl;
    else if (col = 'ID_LIVE_CONDITION') then update bd_hl set id_live_condition = :val where id = :hl;
    else if (col = 'ID_ORDER_BER') then update bd_hl set id_order_ber = :val where id = :hl;
    else if (col = 'ID_ORDER_CARE') then update bd_hl set id_order_care = :val where id = :hl;
    else if (col = 'ID_ORDER_POST') then update bd_hl set id_order_post = :val where id = :hl;
    else if (col = 'ID_ORDER_PRE') then update bd_hl set id_order_pre = :val where id = :hl;
    else if (col = 'ID_RECALC_REASON') then update bd_hl set id_recalc_reason = :val where id = :hl;
    else if (col = 'ID_REFERENCE_12WEEK') then update bd_hl set id_reference_12week = :val where id = :hl;
    else if (col = 'ID_REFERENCE_ADOPTION') then update bd_hl set id_reference_adoption = :val where id = :hl;
    else if (col = 'ID_REFERENCE_BASE') then update bd_hl set id_reference_base = :val where id = :hl;
    else if (col = 'ID_REFERENCE_CONTRACT') then update bd_hl set id_reference_contract = :val where id = :hl;
    else if (col = 'ID_REFERENCE_F24') then update bd_hl set id_reference_f24 = :val where id = :hl;
    else if (col = 'ID_REFERENCE_FAMILY') then update bd_hl set id_reference_family = :val where id = :hl;
    else if (col = 'ID_REFERENCE_NOT_F') then update bd_hl set id_reference_not_f = :val where id = :hl;
    else if (col = 'ID_REFERENCE_NOT_M') then update bd_hl set id_reference_not_m = :val where id = :hl;
    else if (col = 'ID_REFERENCE_NPAY_OTHER') then update bd_hl set id_reference_npay_other = :val where id = :hl;
    else if (col = 'ID_REFERENCE_O') then update bd_hl set id_reference_o = :val where id = :hl;
    else if (col = 'ID_REFERENCE_OTW') then update bd_hl set id_reference_otw = :val where id = :hl;
    else if (col = 'ID_REFERENCE_RES') then update bd_hl set id_reference_res = :val where id = :hl;
    else if (col = 'ID_REGION_KOEFF') then update bd_hl set id_region_koeff = :val where id = :hl;
    else if (col = 'ID_STATUS_DISABILITY') then update bd_hl set id_status_disability = :val where id = :hl;
    else if (col = 'ID_VIOLATION_TREATMENT') then update bd_hl set id_violation_treatment = :val where id = :hl;
    else exception e_temp1_value 'Нет столбца ' || col || ' в BD_HL';
  end
  declare procedure set_hl_num (col varchar(31), hl integer, val numeric(18, 4)) as
  begin
    if (col = 'AVG_DAY_SUMM') then update bd_hl set avg_day_summ = :val where id = :hl;
    else if (col = 'AVG_SAL') then update bd_hl set avg_sal = :val where id = :hl;
    else if (col = 'BASE_AVG_SAL') then update bd_hl set base_avg_sal = :val where id = :hl;
    else if (col = 'BASE_SUM1') then update bd_hl set base_sum1 = :val where id = :hl;
    else if (col = 'BASE_SUM2') then update bd_hl set base_sum2 = :val where id = :hl;
    else if (col = 'KF_SHORT_DAY') then update bd_hl set kf_short_day = :val where id = :hl;
    else if (col = 'ROLE_WAGE') then update bd_hl set role_wage = :val where id = :hl;
    else if (col = 'SUMM_INSURED') then update bd_hl set summ_insured = :val where id = :hl;
    else if (col = 'SUMM_KRV') then update bd_hl set summ_krv = :val where id = :hl;
    else exception e_temp1_value 'Нет столбца ' || col || ' в BD_HL';
  end
  declare procedure set_hl_date (col varchar(31), hl integer, val date) as
  begin
    if (col = 'BDATE_LIBERATION1') then update bd_hl set bdate_liberation1 = :val where id = :hl;
    else if (col = 'BDATE_LIBERATION2') then update bd_hl set bdate_liberation2 = :val where id = :hl;
    else if (col = 'BDATE_LIBERATION3') then update bd_hl set bdate_liberation3 = :val where id = :hl;
    else if (col = 'BDATE_PERIOD') then update bd_hl set bdate_period = :val where id = :hl;
    else if (col = 'BDATE_PERMIT') then update bd_hl set bdate_permit = :val where id = :hl;
    else if (col = 'BDATE_STACIONARY') then update bd_hl set bdate_stacionary = :val where id = :hl;
    else if (col = 'BDATE_WORK_INSURE') then update bd_hl set bdate_work_insure = :val where id = :hl;
    else if (col = 'CALC_MH_PERIOD_FINISH') then update bd_hl set calc_mh_period_finish = :val where id = :hl;
    else if (col = 'CALC_MH_PERIOD_START') then update bd_hl set calc_mh_period_start = :val where id = :hl;
    else if (col = 'CALC_PERIOD') then update bd_hl set calc_period = :val where id = :hl;
    else if (col = 'DATE_FORM_N1') then update bd_hl set date_form_n1 = :val where id = :hl;
    else if (col = 'DATE_IN_MSE') then update bd_hl set date_in_mse = :val where id = :hl;
    else if (col = 'DATE_OTHER') then update bd_hl set date_other = :val where id = :hl;
    else if (col = 'DATE_OUT') then update bd_hl set date_out = :val where id = :hl;
    else if (col = 'DATE_REG_MSE') then update bd_hl set date_reg_mse = :val where id = :hl;
    else if (col = 'DATE_VIEW_MSE') then update bd_hl set date_view_mse = :val where id = :hl;
    else if (col = 'DATE_WORK') then update bd_hl set date_work = :val where id = :hl;
    else if (col = 'DOC_DT1') then update bd_hl set doc_dt1 = :val where id = :hl;
    else if (col = 'DT2_FACT') then update bd_hl set dt2_fact = :val where id = :hl;
    else if (col = 'EDATE_LIBERATION1') then update bd_hl set edate_liberation1 = :val where id = :hl;
    else if (col = 'EDATE_LIBERATION2') then update bd_hl set edate_liberation2 = :val where id = :hl;
    else if (col = 'EDATE_LIBERATION3') then update bd_hl set edate_liberation3 = :val where id = :hl;
    else if (col = 'EDATE_PERIOD') then update bd_hl set edate_period = :val where id = :hl;
    else if (col = 'EDATE_PERMIT') then update bd_hl set edate_permit = :val where id = :hl;
    else if (col = 'EDATE_STACIONARY') then update bd_hl set edate_stacionary = :val where id = :hl;
    else if (col = 'VT_DATE') then update bd_hl set vt_date = :val where id = :hl;
    else exception e_temp1_value 'Нет столбца ' || col || ' в BD_HL';
  end
  declare procedure set_hl_text (col varchar(31), hl integer, val varchar(4000)) as
  begin
    if (col = 'ACCOUNT') then update bd_hl set account = :val where id = :hl;
    else if (col = 'ACCOUNT_BIC') then update bd_hl set account_bic = :val where id = :hl;
    else if (col = 'ACCOUNT_NAME') then update bd_hl set account_name = :val where id = :hl;
    else if (col = 'BASE_NUMBER') then update bd_hl set base_number = :val where id = :hl;
    else if (col = 'DOUBLE_NUMBER') then update bd_hl set double_number = :val where id = :hl;
    else if (col = 'KRV_DEPT_CODE') then update bd_hl set krv_dept_code = :val where id = :hl;
    else if (col = 'NOTES') then update bd_hl set notes = :val where id = :hl;
    else if (col = 'NUMBER') then update bd_hl set number = :val where id = :hl;
    else if (col = 'NUMBER_PERMIT') then update bd_hl set number_permit = :val where id = :hl;
    else if (col = 'PAYCARD_FLAG') then update bd_hl set paycard_flag = :val where id = :hl;
    else if (col = 'PAYCARD_NUM') then update bd_hl set paycard_num = :val where id = :hl;
    else if (col = 'SERV1_DAYS') then update bd_hl set serv1_days = :val where id = :hl;
    else if (col = 'SERV2_DAYS') then update bd_hl set serv2_days = :val where id = :hl;
    else exception e_temp1_value 'Нет столбца ' || col || ' в BD_HL';
  end
  /* The reference or order that the column COL of the case HL names. */
  declare function hl_ref (col varchar(31), hl integer) returns integer as
  declare variable ref_id integer;
  begin
    select decode(:col,
                  'ID_ORDER_CARE', h.id_order_care, 'ID_ORDER_BER', h.id_order_ber,
                  'ID_ORDER_POST', h.id_order_post, 'ID_ORDER_PRE', h.id_order_pre,
                  'ID_REFERENCE_12WEEK', h.id_reference_12week, 'ID_REFERENCE_ADOPTION', h.id_reference_adoption,
                  'ID_REFERENCE_BASE', h.id_reference_base, 'ID_REFERENCE_CONTRACT', h.id_reference_contract,
                  'ID_REFERENCE_F24', h.id_reference_f24, 'ID_REFERENCE_FAMILY', h.id_reference_family,
                  'ID_REFERENCE_NOT_F', h.id_reference_not_f, 'ID_REFERENCE_NOT_M', h.id_reference_not_m,
                  'ID_REFERENCE_NPAY_OTHER', h.id_reference_npay_other, 'ID_REFERENCE_O', h.id_reference_o,
                  'ID_REFERENCE_OTW', h.id_reference_otw, 'ID_REFERENCE_RES', h.id_reference_res)
      from bd_hl h where h.id = :hl into :ref_id;
    return ref_id;
  end
  /* The first row of the classifier TBL whose code is V, as a code of its column's type. */
  declare procedure kl_code (tbl varchar(31), v varchar(4000)) returns (lid integer) as
  begin
    lid = null;
    if (tbl = 'KL_RECALC_REASON') then
      select first 1 id from kl_recalc_reason where int_code = cast(:v as type of column kl_recalc_reason.int_code) into :lid;
    else if (tbl = 'KL_REGION_KOEFF') then
      select first 1 id from kl_region_koeff where code = cast(:v as type of column kl_region_koeff.code) into :lid;
    else if (tbl = 'KL_LIVE_CONDITION') then
      select first 1 id from kl_live_condition where code = cast(:v as type of column kl_live_condition.code) into :lid;
    else if (tbl = 'KL_CAUSE_DISABILITY') then
      select first 1 id from kl_cause_disability where code = cast(:v as type of column kl_cause_disability.code) into :lid;
    else if (tbl = 'KL_ADD_CAUSE_DISABILITY') then
      select first 1 id from kl_add_cause_disability where code = cast(:v as type of column kl_add_cause_disability.code) into :lid;
    else if (tbl = 'KL_VIOLATION_TREATMENT') then
      select first 1 id from kl_violation_treatment where code = cast(:v as type of column kl_violation_treatment.code) into :lid;
    else if (tbl = 'KL_STATUS_DISABILITY') then
      select first 1 id from kl_status_disability where code = cast(:v as type of column kl_status_disability.code) into :lid;
    else if (tbl = 'KL_CONDITION_CALCULUS') then
      select first 1 id from kl_condition_calculus where code = cast(:v as type of column kl_condition_calculus.code) into :lid;
    else exception e_temp1_value 'Нет классификатора ' || tbl;
  end
  /* The first row of the classifier TBL, by id, whose code without its leading zeros is DIGITS. */
  declare procedure kl_digits (tbl varchar(31), digits varchar(4000)) returns (lid integer) as
  begin
    lid = null;
    if (tbl = 'KL_RECALC_REASON') then
      select first 1 id from kl_recalc_reason where trim(leading '0' from int_code) = :digits order by id into :lid;
    else if (tbl = 'KL_REGION_KOEFF') then
      select first 1 id from kl_region_koeff where trim(leading '0' from code) = :digits order by id into :lid;
    else if (tbl = 'KL_LIVE_CONDITION') then
      select first 1 id from kl_live_condition where trim(leading '0' from code) = :digits order by id into :lid;
    else if (tbl = 'KL_CAUSE_DISABILITY') then
      select first 1 id from kl_cause_disability where trim(leading '0' from code) = :digits order by id into :lid;
    else if (tbl = 'KL_ADD_CAUSE_DISABILITY') then
      select first 1 id from kl_add_cause_disability where trim(leading '0' from code) = :digits order by id into :lid;
    else if (tbl = 'KL_VIOLATION_TREATMENT') then
      select first 1 id from kl_violation_treatment where trim(leading '0' from code) = :digits order by id into :lid;
    else if (tbl = 'KL_STATUS_DISABILITY') then
      select first 1 id from kl_status_disability where trim(leading '0' from code) = :digits order by id into :lid;
    else if (tbl = 'KL_CONDITION_CALCULUS') then
      select first 1 id from kl_condition_calculus where trim(leading '0' from code) = :digits order by id into :lid;
    else exception e_temp1_value 'Нет классификатора ' || tbl;
  end
begin
  /* The elements the case is made of, each the value of the last line of its name (unescaped,
     trimmed, null when missing or empty), taken in one reading of the case's lines. A line of
     an element starts with the name and its separator, as no name holds "~" or "\". */
  for select t.text0 from temp1 t where t.line_no between :first_line and :last_line
      order by t.line_no into :line do
  begin
    sep = position('~' in line);
    if (sep > 1) then
    begin
      key = substring(line from 1 for sep);
      v = nullif(trim(line_field(line, 2)), '');
      if (key starting with 'ADDR' or key starting with 'POST_INDEX') then
      begin
        if (key = 'ADDR~') then e_addr1 = v;
        else if (key = 'ADDR_KLADR~') then e_addr1_kladr = v;
        else if (key = 'ADDR_A1~') then e_addr1_a1 = v;
        else if (key = 'ADDR_A2~') then e_addr1_a2 = v;
        else if (key = 'ADDR_A3~') then e_addr1_a3 = v;
        else if (key = 'ADDR_A4~') then e_addr1_a4 = v;
        else if (key = 'ADDR_A5~') then e_addr1_a5 = v;
        else if (key = 'POST_INDEX~') then e_addr1_post_index = v;
        else if (key = 'ADDR_HOUSE~') then e_addr1_house = v;
        else if (key = 'ADDR_BUILDING~') then e_addr1_building = v;
        else if (key = 'ADDR_FLAT~') then e_addr1_flat = v;
        else if (key = 'ADDR_GUID~') then e_addr1_guid = v;
        else if (key = 'ADDR_PLAN~') then e_addr1_plan = v;
        else if (key = 'ADDR2~') then e_addr2 = v;
        else if (key = 'ADDR2_KLADR~') then e_addr2_kladr = v;
        else if (key = 'ADDR2_A1~') then e_addr2_a1 = v;
        else if (key = 'ADDR2_A2~') then e_addr2_a2 = v;
        else if (key = 'ADDR2_A3~') then e_addr2_a3 = v;
        else if (key = 'ADDR2_A4~') then e_addr2_a4 = v;
        else if (key = 'ADDR2_A5~') then e_addr2_a5 = v;
        else if (key = 'POST_INDEX2~') then e_addr2_post_index = v;
        else if (key = 'ADDR2_HOUSE~') then e_addr2_house = v;
        else if (key = 'ADDR2_BUILDING~') then e_addr2_building = v;
        else if (key = 'ADDR2_FLAT~') then e_addr2_flat = v;
        else if (key = 'ADDR2_GUID~') then e_addr2_guid = v;
        else if (key = 'ADDR2_PLAN~') then e_addr2_plan = v;
      end
      else if (key starting with 'TREAT') then
      begin
        if (key = 'TREAT1_DOCTOR~') then e_treat1_doctor = v;
        else if (key = 'TREAT1_DOC_ID~') then e_treat1_doc_id = v;
        else if (key = 'TREAT1_DOCTOR_ROLE~') then e_treat1_doctor_role = v;
        else if (key = 'TREAT1_CHAIRMAN_VK~') then e_treat1_chairman_vk = v;
        else if (key = 'TREAT1_DOC2_ID~') then e_treat1_doc2_id = v;
        else if (key = 'TREAT1_DOCTOR2_ROLE~') then e_treat1_doctor2_role = v;
        else if (key = 'TREAT2_DOCTOR~') then e_treat2_doctor = v;
        else if (key = 'TREAT2_DOC_ID~') then e_treat2_doc_id = v;
        else if (key = 'TREAT2_DOCTOR_ROLE~') then e_treat2_doctor_role = v;
        else if (key = 'TREAT2_CHAIRMAN_VK~') then e_treat2_chairman_vk = v;
        else if (key = 'TREAT2_DOC2_ID~') then e_treat2_doc2_id = v;
        else if (key = 'TREAT2_DOCTOR2_ROLE~') then e_treat2_doctor2_role = v;
        else if (key = 'TREAT3_DOCTOR~') then e_treat3_doctor = v;
        else if (key = 'TREAT3_DOC_ID~') then e_treat3_doc_id = v;
        else if (key = 'TREAT3_DOCTOR_ROLE~') then e_treat3_doctor_role = v;
        else if (key = 'TREAT3_CHAIRMAN_VK~') then e_treat3_chairman_vk = v;
        else if (key = 'TREAT3_DOC2_ID~') then e_treat3_doc2_id = v;
        else if (key = 'TREAT3_DOCTOR2_ROLE~') then e_treat3_doctor2_role = v;
      end
      else if (key starting with 'SERV') then
      begin
        if (key = 'SERV1_FIO~') then e_serv1_fio = v;
        else if (key = 'SERV1_AGE~') then e_serv1_age = v;
        else if (key = 'SERV1_MM~') then e_serv1_mm = v;
        else if (key = 'SERV1_RELATION_CODE~') then e_serv1_relation_code = v;
        else if (key = 'SERV2_FIO~') then e_serv2_fio = v;
        else if (key = 'SERV2_AGE~') then e_serv2_age = v;
        else if (key = 'SERV2_MM~') then e_serv2_mm = v;
        else if (key = 'SERV2_RELATION_CODE~') then e_serv2_relation_code = v;
      end
      else if (key = 'DOC_TYPE~') then e_doc_type = v;
      else if (key = 'LN_TYPE~') then e_ln_type = v;
      else if (key = 'SNILS~') then e_snils = v;
      else if (key = 'SURNAME~') then e_surname = v;
      else if (key = 'NAME~') then e_name = v;
      else if (key = 'PATRONIMIC~') then e_patronimic = v;
      else if (key = 'BIRTHDAY~') then e_birthday = v;
      else if (key = 'GENDER~') then e_gender = v;
      else if (key = 'INN_PERSON~') then e_inn_person = v;
      else if (key = 'PERSON_PHONE~') then e_person_phone = v;
      else if (key = 'RESIDENT_FLAG~') then e_resident_flag = v;
      else if (key = 'RESIDENT_CODE~') then e_resident_code = v;
      else if (key = 'ID_DT~') then e_id_dt = v;
      else if (key = 'ID_TYPE~') then e_id_type = v;
      else if (key = 'ID_NO~') then e_id_no = v;
      else if (key = 'ID_DEPT~') then e_id_dept = v;
      else if (key = 'ID1_FN_DT~') then e_id1_fn_dt = v;
      else if (key = 'ID3_DT~') then e_id3_dt = v;
      else if (key = 'ID3_TYPE~') then e_id3_type = v;
      else if (key = 'ID3_NO~') then e_id3_no = v;
      else if (key = 'EMPLOYER~') then e_employer = v;
      else if (key = 'EMPL_REG_NO~') then e_empl_reg_no = v;
      else if (key = 'EMPL_FLAG~') then e_empl_flag = v;
      else if (key = 'EMPL_OGRN~') then e_empl_ogrn = v;
      else if (key = 'EMPL_PARENT_NO~') then e_empl_parent_no = v;
      else if (key = 'EMPL_KPP~') then e_empl_kpp = v;
      else if (key = 'EMPL_INN~') then e_empl_inn = v;
      else if (key = 'APPROVE1~') then e_approve1 = v;
      else if (key = 'APPROVE2~') then e_approve2 = v;
      else if (key = 'APPROVE1_ROLE~') then e_approve1_role = v;
      else if (key = 'LPU_NAME~') then e_lpu_name = v;
      else if (key = 'LPU_OGRN~') then e_lpu_ogrn = v;
      else if (key = 'LPU_ADDRESS~') then e_lpu_address = v;
    end
  end

  doc_type = last_type;
  /* The benefit type and the kind of certificate. */
  v = e_doc_type;
  if (v is not null) then doc_type = v;
  id_view_aid = null;
  select first 1 k.id from kl_view_aid k where k.code = :doc_type into :id_view_aid;
  if (id_view_aid is null) then
    exception e_temp1_value 'Неизвестный тип пособия в элементе DOC_TYPE: ' || coalesce(:doc_type, '');
  v = e_ln_type;
  ln_type = 0;
  if (v is not null) then
  begin
    ln_type = cast(v as smallint);
    when any do exception e_temp1_value 'Неверное значение элемента LN_TYPE: ' || substring(v from 1 for 100);
  end

  /* The person. */
  snils = e_snils;
  surname = e_surname;
  fstname = e_name;
  patname = e_patronimic;
  v = e_birthday;
  select result from pr_temp1_date('BIRTHDAY', :v) into :birthday;
  v = e_gender;
  sex = case when upper(v) in ('Ж', 'F', '1') then 1 when upper(v) in ('М', 'M', '0') then 0 else null end;
  select result from pr_format_snils(:snils) into :snils;
  person = null;
  if (snils is not null) then
    select first 1 e.id from bd_employes_insur e
      where (case when e.date_expiry is null then e.snils else '#' || e.id end) = :snils into :person;
  else if (surname is not null) then
    select first 1 e.id from bd_employes_insur e
      where e.date_expiry is null and e.surname = :surname and e.fstname is not distinct from :fstname
        and e.patname is not distinct from :patname and e.birthday is not distinct from :birthday
      order by e.id into :person;
  if (person is null) then
    insert into bd_employes_insur (snils, surname, fstname, patname, birthday, sex, is_resident,
                                   insur_yy, insur_mm, insur_date_record, sname)
      values (:snils, :surname, :fstname, :patname, :birthday, :sex, 1, 0, 0, current_date,
              trim(coalesce(:surname, '') || ' ' || coalesce(:fstname, '') || ' ' || coalesce(:patname, '')))
      returning id into :person;
  else
    update bd_employes_insur e set
      e.surname = coalesce(:surname, e.surname), e.fstname = coalesce(:fstname, e.fstname),
      e.patname = coalesce(:patname, e.patname), e.birthday = coalesce(:birthday, e.birthday),
      e.sex = coalesce(:sex, e.sex)
    where e.id = :person;
  v = e_inn_person;
  if (v is not null) then update bd_employes_insur e set e.inn_employe = :v where e.id = :person;
  v = e_person_phone;
  if (v is not null) then update bd_employes_insur e set e.phone = :v where e.id = :person;
  v = e_resident_flag;
  if (v is not null) then
  begin
    update bd_employes_insur e set e.is_resident = cast(:v as smallint) where e.id = :person;
    when any do exception e_temp1_value 'Неверное значение элемента RESIDENT_FLAG: ' || substring(v from 1 for 100);
  end
  v = e_resident_code;
  if (v is not null) then
  begin
    lid = null;
    select first 1 k.id from kl_countrys k where k.iso_dig = :v into :lid;
    if (lid is null) then
      exception e_temp1_value 'Неизвестный код страны в элементе RESIDENT_CODE: ' || substring(v from 1 for 100);
    update bd_employes_insur e set e.id_country = :lid where e.id = :person;
  end

  /* The identity documents: the first is the person's main one. */
  v = e_id_dt;
  select result from pr_temp1_date('ID_DT', :v) into :dv;
  t1 = e_id_type;
  t2 = e_id_no;
  t3 = e_id_dept;
  select d.id_row from pr_import_empl_doc(:person, :t1, :t2, :dv, :t3) d into :doc;
  if (doc is not null) then
  begin
    update bd_employes_insur e set e.id_doc_employes = :doc where e.id = :person;
    v = e_id1_fn_dt;
    select result from pr_temp1_date('ID1_FN_DT', :v) into :dv;
    if (dv is not null) then update bd_doc_employes d set d.datecontinue = :dv where d.id = :doc;
  end
  v = e_id3_dt;
  select result from pr_temp1_date('ID3_DT', :v) into :dv;
  t1 = e_id3_type;
  t2 = e_id3_no;
  select d.id_row from pr_import_empl_doc(:person, :t1, :t2, :dv, null) d into :lid;

  /* The addresses: ADDR2 is the registration address when the case has it, and ADDR the postal
     one; a case with ADDR alone has it as the registration address. */
  addr_main = null;
  addr_post = null;
  n = 2;
  while (n >= 1) do
  begin
    /* trim: iif gives a CHAR of the longer text's length, blank-padded. */
    p = trim(iif(n = 2, 'ADDR2', 'ADDR'));
    t1 = iif(n = 2, e_addr2, e_addr1);
    a_kladr = iif(n = 2, e_addr2_kladr, e_addr1_kladr);
    a1 = iif(n = 2, e_addr2_a1, e_addr1_a1);
    a2 = iif(n = 2, e_addr2_a2, e_addr1_a2);
    a3 = iif(n = 2, e_addr2_a3, e_addr1_a3);
    a4 = iif(n = 2, e_addr2_a4, e_addr1_a4);
    a5 = iif(n = 2, e_addr2_a5, e_addr1_a5);
    a_index = iif(n = 2, e_addr2_post_index, e_addr1_post_index);
    a_house = iif(n = 2, e_addr2_house, e_addr1_house);
    a_building = iif(n = 2, e_addr2_building, e_addr1_building);
    a_flat = iif(n = 2, e_addr2_flat, e_addr1_flat);
    t2 = iif(n = 2, e_addr2_guid, e_addr1_guid);
    t3 = iif(n = 2, e_addr2_plan, e_addr1_plan);
    lid = null;
    if (t1 is not null or a_kladr is not null or a1 is not null or a_house is not null or a_index is not null
        or t2 is not null) then
      select a.id_row from pr_import_empl_addr(:person, iif(:n = 2 or :addr_main is null, 1, 0), :t1, :a_kladr,
          :a1, :a2, :a3, :a4, :a5, :a_index, :a_house, :a_building, :a_flat) a into :lid;
    if (lid is not null) then
    begin
      update bd_address a set a.addres_guid_fias = coalesce(:t2, a.addres_guid_fias), a.a_plan = coalesce(:t3, a.a_plan)
      where a.id = :lid;
      if (addr_main is null) then addr_main = lid; else addr_post = lid;
    end
    n = n - 1;
  end
  if (addr_main is not null) then
    update bd_employes_insur e set e.id_address_main = :addr_main where e.id = :person;
  if (addr_post is not null) then
    update bd_employes_insur e set e.id_address_postmail = :addr_post where e.id = :person;

  /* The insurer, by registration number, else by name, and the place of work there. */
  employer = e_employer;
  reg_no = e_empl_reg_no;
  v = e_empl_flag;
  empl_flag = case when v in ('1', 'Y', 'Д', 'да', 'true') then 1 when v is null then null else 0 end;
  if (reg_no is null and employer is not null) then
    select first 1 i.reg_num from bd_insureds_org i where i.name = :employer and i.date_expiry is null
      order by i.id into :reg_no;
  a_ogrn = e_empl_ogrn;
  a_parent = e_empl_parent_no;
  a_kpp = e_empl_kpp;
  a_inn = e_empl_inn;
  approve1 = e_approve1;
  approve2 = e_approve2;
  approve1_role = e_approve1_role;
  execute procedure pr_import_empl_org(:person, :employer, :empl_flag, :a_ogrn, :reg_no, :a_parent, :a_kpp,
      :a_inn, :approve1, :approve2, :approve1_role);
  org = null;
  place = null;
  if (reg_no is not null) then
    select first 1 i.id from bd_insureds_org i where i.reg_num = :reg_no and i.date_expiry is null
      order by i.id into :org;
  if (org is null and employer is not null) then
    select first 1 i.id from bd_insureds_org i where i.name = :employer and i.date_expiry is null
      order by i.id desc into :org;
  if (org is not null) then
  begin
    select first 1 ei.id from bd_employe_in_insured ei
      where ei.id_employe_new = :person and ei.id_insureds_new = :org and ei.type_object = 1
        and ei.type_object_ins = 5 and ei.date_expiry is null
      order by ei.id into :place;
    if (empl_flag is not null) then
      update bd_employe_in_insured ei set ei.ismain = :empl_flag where ei.id = :place;
  end

  /* The medical organisation and its address. */
  lpu_name = e_lpu_name;
  lpu_ogrn = e_lpu_ogrn;
  lpu_address = e_lpu_address;
  med_org = null;
  med_addr = null;
  if (lpu_name is not null or lpu_ogrn is not null) then
  begin
    if (lpu_ogrn is not null) then
      execute procedure pr_insert_elnlpu_address(:lpu_name, :lpu_ogrn, :lpu_address);
    select first 1 m.id from bd_med_org m
      where (:lpu_ogrn is null or trim(m.ogrn) = :lpu_ogrn) and (:lpu_name is null or m.name = :lpu_name)
        and m.date_expiry is null
      order by m.id desc into :med_org;
    if (med_org is null) then
    begin
      insert into bd_med_org (ogrn, name) values (coalesce(:lpu_ogrn, ''), coalesce(:lpu_name, ''))
        returning id into :med_org;
      if (lpu_address is not null) then
        insert into bd_address (id_type_address, address, isactual, type_object, id_insured_new)
          values (1, :lpu_address, 1, 7, :med_org);
    end
    select first 1 a.id from bd_address a
      where a.id_insured_new = :med_org and a.type_object = 7 and a.isactual = 1 and a.date_expiry is null
        and (:lpu_address is null or a.address = :lpu_address)
      order by a.id desc into :med_addr;
  end
  /* A paper certificate of temporary disability, pregnancy or care names its medical
     organisation; an electronic one may leave it to the fund. */
  if (med_org is null and ln_type = 0 and doc_type in ('1', '2', '6')) then
    exception e_temp1_value 'Не определено Мед. учреждение';

  select result from pr_insert_hl(:person, :med_org, :place, :id_view_aid, :ln_type) into :id;
  if (med_addr is not null) then update bd_hl h set h.id_mo_addr = :med_addr where h.id = :id;

  /* Doctors and chairmen, at the medical organisation. */
  n = 1;
  while (n <= 3) do
  begin
    p = 'TREAT' || n;
    fio = decode(n, 1, e_treat1_doctor, 2, e_treat2_doctor, e_treat3_doctor);
    t1 = decode(n, 1, e_treat1_doc_id, 2, e_treat2_doc_id, e_treat3_doc_id);
    t2 = decode(n, 1, e_treat1_doctor_role, 2, e_treat2_doctor_role, e_treat3_doctor_role);
    doctor = null;
    doctor_link = null;
    if (fio is not null or t1 is not null or t2 is not null) then
      select d.id, d.id_link from pr_temp1_doctor(:fio, :t1, :med_org, :t2, iif(:n = 1, 'CODETITLE', 'JOBTITLE')) d
        into :doctor, :doctor_link;
    if (doctor is not null) then
    begin
      if (n = 1) then update bd_hl set id_employes_doctor1_new = :doctor, id_doctor_insured_1 = :doctor_link where id = :id;
      else if (n = 2) then update bd_hl set id_employes_doctor2_new = :doctor, id_doctor_insured_2 = :doctor_link where id = :id;
      else update bd_hl set id_employes_doctor3_new = :doctor, id_doctor_insured_3 = :doctor_link where id = :id;
    end
    fio = decode(n, 1, e_treat1_chairman_vk, 2, e_treat2_chairman_vk, e_treat3_chairman_vk);
    t1 = decode(n, 1, e_treat1_doc2_id, 2, e_treat2_doc2_id, e_treat3_doc2_id);
    t2 = decode(n, 1, e_treat1_doctor2_role, 2, e_treat2_doctor2_role, e_treat3_doctor2_role);
    doctor = null;
    if (fio is not null or t1 is not null or t2 is not null) then
      select d.id from pr_temp1_doctor(:fio, :t1, :med_org, :t2, 'CODETITLE') d into :doctor;
    if (doctor is not null) then
    begin
      if (n = 1) then update bd_hl set id_employes_chairman1_new = :doctor where id = :id;
      else if (n = 2) then update bd_hl set id_employes_chairman2_new = :doctor where id = :id;
      else update bd_hl set id_employes_chairman3_new = :doctor where id = :id;
    end
    n = n + 1;
  end

  /* The relatives cared for. */
  n = 1;
  while (n <= 2) do
  begin
    p = 'SERV' || n;
    fio = iif(n = 1, e_serv1_fio, e_serv2_fio);
    if (fio is not null) then
    begin
      surname = fio;
      fstname = null;
      patname = null;
      i = position(' ' in fio);
      if (i > 0) then
      begin
        surname = substring(fio from 1 for i - 1);
        fstname = trim(substring(fio from i + 1));
        i = position(' ' in fstname);
        if (i > 0) then
        begin
          patname = trim(substring(fstname from i + 1));
          fstname = substring(fstname from 1 for i - 1);
        end
      end
      v = iif(n = 1, e_serv1_age, e_serv2_age);
      iv = null;
      if (v is not null) then
      begin
        iv = cast(v as integer);
        when any do exception e_temp1_value 'Неверное значение элемента ' || :p || '_AGE: ' || substring(v from 1 for 100);
      end
      v = iif(n = 1, e_serv1_mm, e_serv2_mm);
      i = null;
      if (v is not null) then
      begin
        i = cast(v as integer);
        when any do exception e_temp1_value 'Неверное значение элемента ' || :p || '_MM: ' || substring(v from 1 for 100);
      end
      v = iif(n = 1, e_serv1_relation_code, e_serv2_relation_code);
      if (v is not null and not exists(select 1 from kl_relative_link k where k.code = :v)) then
        exception e_temp1_value 'Неизвестный код родства в элементе ' || :p || '_RELATION_CODE: ' || substring(v from 1 for 100);
      select r.result, r.msg, r.id_empl_rel from get_empl_rel(:person, :iv, :i, :v, :surname, :fstname,
          :patname, null, null, 0) r into :rel_ok, :rel_msg, :rel;
      if (rel is not null) then
      begin
        if (n = 1) then update bd_hl set id_employes_relation1_new = :rel where id = :id;
        else update bd_hl set id_employes_relation2_new = :rel where id = :id;
      end
    end
    n = n + 1;
  end

  /* Every other element by its own target: a column of the case, a classifier looked up, a
     reference or order of the case; then the periods. */
  cur_k = null;
  cur_list = null;
  for select t.text0 from temp1 t where t.line_no between :first_line and :last_line
      order by t.line_no into :line do
  begin
    nm = line_field(line, 1);
    v = nullif(trim(line_field(line, 2)), '');
    if (nm in ('PERIODS', 'PERIODS_EXCL')) then
    begin
      period_k = v;
      if (cur_k is not null and (period_k is distinct from cur_k or nm is distinct from cur_list)) then
      begin
        if (cur_list = 'PERIODS') then
          insert into bd_downtime (id_hl, start_date, end_date, idle_average) values (:id, :d1, :d2, :idle);
        else
          insert into db_periods_excl (id_hl, id_vid_excl, bdate, edate) values (:id, :vid, :d1, :d2);
        cur_k = null;
      end
      if (cur_k is null) then
      begin
        cur_k = period_k;
        cur_list = nm;
        d1 = null; d2 = null; idle = null; vid = null;
      end
      item = line_field(line, 4);
      v = nullif(trim(line_field(line, 5)), '');
      if (item in ('START_DATE', 'START_DATE_EXCL')) then
        select result from pr_temp1_date(:nm || ' ' || :item, :v) into :d1;
      else if (item in ('END_DATE', 'END_DATE_EXCL')) then
        select result from pr_temp1_date(:nm || ' ' || :item, :v) into :d2;
      else if (item = 'IDLE_AVERAGE' and v is not null) then
      begin
        idle = cast(replace(v, ',', '.') as numeric(18, 4));
        when any do exception e_temp1_value 'Неверное число в элементе ' || nm || ' ' || item || ': ' || substring(v from 1 for 100);
      end
      else if (item = 'TYPE_EXCL' and v is not null) then
      begin
        vid = null;
        select first 1 k.id from kl_vid_excl k where k.num = :v into :vid;
        if (vid is null) then
          exception e_temp1_value 'Неизвестный вид периода в элементе PERIODS_EXCL TYPE_EXCL: ' || substring(v from 1 for 100);
      end
    end
    else
    begin
      select col, lookup_tbl, lookup_col, kind, ref_col, ref_lookup_col from pr_temp1_target(:nm)
        into :col, :lookup_tbl, :lookup_col, :kind, :ref_col, :ref_lookup_col;
      if (nm = 'DOC_TYPE') then doc_type = coalesce(v, doc_type);
      if (ref_col = 'ID_ORDER_CARE' and nm in ('HOLID_ORD_NO', 'HOLID_ORD_DT', 'HOLID_DT_ST', 'HOLID_DT_FN')) then
        ref_col = iif(doc_type = '2', 'ID_ORDER_BER', 'ID_ORDER_CARE');
      if (col is not null and lookup_tbl is null and nm not in ('DOC_TYPE', 'LN_TYPE')) then
      begin
        /* A value of the case itself, converted by its kind. */
        if (v is null) then
        begin
          if (kind = 'I') then execute procedure set_hl_int(:col, :id, null);
          else if (kind = 'N') then execute procedure set_hl_num(:col, :id, null);
          else if (kind = 'D') then execute procedure set_hl_date(:col, :id, null);
          else execute procedure set_hl_text(:col, :id, null);
        end
        else if (kind = 'I') then
        begin
          iv = cast(v as bigint);
          execute procedure set_hl_int(:col, :id, :iv);
          when any do exception e_temp1_value 'Неверное значение элемента ' || nm || ': ' || substring(v from 1 for 100);
        end
        else if (kind = 'N') then
        begin
          nv = cast(replace(v, ',', '.') as numeric(18, 4));
          execute procedure set_hl_num(:col, :id, :nv);
          when any do exception e_temp1_value 'Неверное число в элементе ' || nm || ': ' || substring(v from 1 for 100);
        end
        else if (kind = 'D') then
        begin
          select result from pr_temp1_date(:nm, :v) into :dv;
          execute procedure set_hl_date(:col, :id, :dv);
        end
        else
        begin
          execute procedure set_hl_text(:col, :id, :v);
          when any do exception e_temp1_value 'Неверное значение элемента ' || nm || ': ' || substring(v from 1 for 100);
        end
      end
      else if (col is not null and v is not null and lookup_tbl is not null and nm <> 'DOC_TYPE') then
      begin
        /* A classifier's row, or the previous case, found by the value. */
        lid = null;
        if (lookup_tbl = 'BD_HL') then
          select first 1 h.id from bd_hl h where h.number = :v and h.id <> :id order by h.id desc into :lid;
        else
        begin
          execute procedure kl_code(:lookup_tbl, :v) returning_values :lid;
          when any do lid = null;
        end
        /* A code of digits may come without the leading zeros its classifier keeps: "17" is the
           additional cause "017", "9" the cause "09". */
        if (lid is null and kind = 'I' and lookup_tbl <> 'BD_HL' and v similar to '[0-9]+') then
        begin
          execute procedure kl_digits(:lookup_tbl, trim(leading '0' from :v)) returning_values :lid;
          when any do lid = null;
        end
        if (lid is null and nm = 'KF_REG') then
        begin
          select first 1 k.id from kl_region_koeff k where k.val = cast(replace(:v, ',', '.') as numeric(18, 4)) into :lid;
          when any do lid = null;
        end
        if (lid is null and lookup_tbl <> 'BD_HL') then
          exception e_temp1_value 'Неизвестный код в элементе ' || nm || ': ' || substring(v from 1 for 100);
        if (lid is not null) then
          execute procedure set_hl_id(:col, :id, :lid);
      end
      else if (ref_col is not null and v is not null) then
      begin
        /* A reference or an order of the case: the first of its elements makes it. */
        ref_id = null;
        ref_id = hl_ref(ref_col, id);
        if (ref_id is null) then
        begin
          if (ref_col starting with 'ID_ORDER_') then
            insert into bd_order (id_type_order, id_object_new, type_object, number, date_order)
              values ((select first 1 k.id from kl_type_order k where k.code =
                         decode(:ref_col, 'ID_ORDER_CARE', 'CAR', 'ID_ORDER_POST', 'POS', 'ID_ORDER_BER', 'BER', 'PRE')),
                      :person, 1, '', current_date)
              returning id into :ref_id;
          else
            insert into bd_reference (id_reference_view, id_object_new, type_object, number, date_issue)
              values ((select first 1 k.id from kl_reference_view k where k.code =
                         decode(:ref_col, 'ID_REFERENCE_12WEEK', '12W', 'ID_REFERENCE_F24', '24',
                                'ID_REFERENCE_BASE', 'BIR', 'ID_REFERENCE_O', '35', 'ID_REFERENCE_CONTRACT', 'CON',
                                'ID_REFERENCE_ADOPTION', '09', 'ID_REFERENCE_FAMILY', '16',
                                'ID_REFERENCE_NOT_F', 'FAT', 'ID_REFERENCE_NOT_M', 'MOT',
                                'ID_REFERENCE_NPAY_OTHER', 'OTH', 'ID_REFERENCE_OTW', 'OTW',
                                'ID_REFERENCE_RES', 'NPM')),
                      :person, 1, '', current_date)
              returning id into :ref_id;
          execute procedure set_hl_id(:ref_col, :id, :ref_id);
        end
        if (ref_lookup_col in ('DATE_ISSUE', 'DATE_ORDER', 'BDATE', 'EDATE')) then
        begin
          select result from pr_temp1_date(:nm, :v) into :dv;
          if (ref_col starting with 'ID_ORDER_' and ref_lookup_col = 'DATE_ORDER') then
            update bd_order o set o.date_order = :dv where o.id = :ref_id;
          else if (ref_col starting with 'ID_ORDER_' and ref_lookup_col = 'BDATE') then
            update bd_order o set o.bdate = :dv where o.id = :ref_id;
          else if (ref_col starting with 'ID_ORDER_' and ref_lookup_col = 'EDATE') then
            update bd_order o set o.edate = :dv where o.id = :ref_id;
          else if (ref_col starting with 'ID_ORDER_') then
            exception e_temp1_value 'Нет столбца ' || ref_lookup_col || ' в BD_ORDER';
          else if (ref_lookup_col = 'DATE_ISSUE') then
            update bd_reference r set r.date_issue = :dv where r.id = :ref_id;
          else if (ref_lookup_col = 'BDATE') then
            update bd_reference r set r.bdate = :dv where r.id = :ref_id;
          else if (ref_lookup_col = 'EDATE') then
            update bd_reference r set r.edate = :dv where r.id = :ref_id;
          else
            exception e_temp1_value 'Нет столбца ' || ref_lookup_col || ' в BD_REFERENCE';
        end
        else if (ref_lookup_col = 'SERIES') then
        begin
          /* "series number": the number after the last blank, the series before it. */
          i = char_length(v);
          while (i > 0 and substring(v from i for 1) <> ' ') do i = i - 1;
          series = iif(i > 0, trim(substring(v from 1 for i - 1)), null);
          update bd_reference r set r.series = :series, r.number = substring(:v from :i + 1) where r.id = :ref_id;
          when any do exception e_temp1_value 'Неверное значение элемента ' || nm || ': ' || substring(v from 1 for 100);
        end
        else
        begin
          if (ref_col starting with 'ID_ORDER_' and ref_lookup_col = 'NUMBER') then
            update bd_order o set o.number = :v where o.id = :ref_id;
          else if (ref_col starting with 'ID_ORDER_') then
            exception e_temp1_value 'Нет столбца ' || ref_lookup_col || ' в BD_ORDER';
          else if (ref_lookup_col = 'NUMBER') then
            update bd_reference r set r.number = :v where r.id = :ref_id;
          else if (ref_lookup_col = 'NAME1') then
            update bd_reference r set r.name1 = :v where r.id = :ref_id;
          else if (ref_lookup_col = 'NAME2') then
            update bd_reference r set r.name2 = :v where r.id = :ref_id;
          else if (ref_lookup_col = 'NAME3') then
            update bd_reference r set r.name3 = :v where r.id = :ref_id;
          else
            exception e_temp1_value 'Нет столбца ' || ref_lookup_col || ' в BD_REFERENCE';
          when any do exception e_temp1_value 'Неверное значение элемента ' || nm || ': ' || substring(v from 1 for 100);
        end
      end
      else if (nm in ('CERT_TYPE', 'REF_TYPE') and v is not null) then
      begin
        /* The kind of the birth document: of the base reference, or of the form 24 one. */
        update bd_reference r set r.id_reference_view = coalesce(
            (select first 1 k.id from kl_reference_view k where k.name = :v or k.code = :v), r.id_reference_view)
          where r.id = (select iif(:nm = 'CERT_TYPE', h.id_reference_base, h.id_reference_f24) from bd_hl h where h.id = :id);
        /* The versions 1.7.2 to 1.7.6 write the kind under the name REF_TYPE. */
        lid = null;
        select first 1 k.id from kl_type_doc_child_birthday k where k.code = :v into :lid;
        if (lid is not null) then
          update bd_hl h set h.id_type_doc_child_birthday = :lid where h.id = :id;
      end
      else if (nm = 'VOUCHER_OGRN' and v is not null) then
      begin
        lid = null;
        select first 1 m.id from bd_med_org m where trim(m.ogrn) = :v and m.date_expiry is null
          order by m.id into :lid;
        if (lid is null) then
          insert into bd_med_org (ogrn, name) values (:v, :v) returning id into :lid;
        update bd_hl h set h.id_insured_sanatorium_new = :lid where h.id = :id;
      end
    end
  end
  if (cur_k is not null) then
  begin
    if (cur_list = 'PERIODS') then
      insert into bd_downtime (id_hl, start_date, end_date, idle_average) values (:id, :d1, :d2, :idle);
    else
      insert into db_periods_excl (id_hl, id_vid_excl, bdate, edate) values (:id, :vid, :d1, :d2);
  end
  suspend;
end^

/* Turns the lines in TEMP1 into benefit cases: the lines from each BATCH_NO line up to the next
   one make one case, in the order the lines were stored; lines before the first BATCH_NO (the
   header of a register file) make none. RESULT is the id of the last case made, null when the
   lines hold none. An error stops the whole conversion; the caller rolls back.
   Only the lines numbered from the session's TEMP1_FIRST_LINE on are read (all when it is not
   set): the program's store of transfer lines sets it to the first line it writes, so that the
   lines of earlier imports of the session, and what their removal leaves behind until the
   transaction ends, are never read again. */
CREATE OR ALTER PROCEDURE PR_INSERT_TEMP1
RETURNS (RESULT INTEGER) AS
declare variable line varchar(4000);
declare variable line_no bigint;
declare variable nm varchar(100);
declare variable first_line bigint;
declare variable last_line bigint;
declare variable last_type varchar(10);
declare variable id integer;
declare variable low bigint;
declare variable sep integer;
declare variable field varchar(4000);
begin
  result = null;
  first_line = null;
  last_line = null;
  last_type = null;
  low = coalesce(cast(rdb$get_context('USER_SESSION', 'TEMP1_FIRST_LINE') as bigint), 0);
  for select t.text0, t.line_no from temp1 t
       where t.line_no >= :low
       order by t.line_no
      into :line, :line_no do
  begin
    /* The element name, the first field; PR_TEMP1_FIELD unescapes it when it holds an escape. */
    sep = position('~' in line);
    field = iif(sep > 0, substring(line from 1 for sep - 1), null);
    if (position('\' in field) > 0) then
      select result from pr_temp1_field(:line, 1) into :field;
    nm = field;
    if (nm = 'BATCH_NO') then
    begin
      if (first_line is not null) then
      begin
        select c.id, c.doc_type from pr_insert_temp1_case(:first_line, :last_line, :last_type) c into :id, :last_type;
        result = id;
      end
      first_line = line_no;
    end
    last_line = line_no;
  end
  /* The end of the lines closes the last case. */
  if (first_line is not null) then
  begin
    select c.id, c.doc_type from pr_insert_temp1_case(:first_line, :last_line, :last_type) c into :id, :last_type;
    result = id;
  end
  suspend;
end^

SET TERM ; ^

-- Sick-leave certificates copied into the benefit register and written as envelope files: the care rows of a copied case, the generator catch-up and the certificate number of a file name.
SET TERM ^ ;

/* Copies the care rows of the certificate ID_ELN (DB_SERV, TYPE_DOC 1) to the benefit case ID_HL
   (TYPE_DOC 0) in their order, in place of the rows the case had. */
CREATE PROCEDURE PR_INSERT_SERV (ID_ELN INTEGER, ID_HL INTEGER) AS
begin
  if (id_eln is null or id_hl is null) then exit;
  delete from db_serv where type_doc = 0 and id_doc = :id_hl;
  insert into db_serv (id_doc, type_doc, num, vers, start_date, end_date, id_employes_rel, code_rel,
                       treatment_type, id_cause_disability, age_yy, age_mm)
    select :id_hl, 0, s.num, s.vers, s.start_date, s.end_date, s.id_employes_rel, s.code_rel,
           s.treatment_type, s.id_cause_disability, s.age_yy, s.age_mm
      from db_serv s
     where s.type_doc = 1 and s.id_doc = :id_eln
     order by s.num, s.id;
end^

/* Brings the generator GEN_NAME up to the greatest ID of the table TABLE_NAME, so that the next
   value it hands out is above every stored id; a generator already beyond it stays. Both names
   must be a table and a generator of this database (compared in upper case); otherwise nothing
   happens. */
CREATE PROCEDURE UPDATE_GEN_ID (TABLE_NAME VARCHAR(63), GEN_NAME VARCHAR(63)) AS
declare variable tbl varchar(63);
declare variable gen varchar(63);
declare variable max_id bigint;
declare variable cur bigint;
begin
  select trim(r.rdb$relation_name) from rdb$relations r
   where r.rdb$relation_name = upper(trim(:table_name)) into :tbl;
  select trim(g.rdb$generator_name) from rdb$generators g
   where g.rdb$generator_name = upper(trim(:gen_name)) into :gen;
  if (tbl is null or gen is null) then exit;
  execute statement 'select coalesce(max(id), 0) from "' || tbl || '"' into :max_id;
  execute statement 'select gen_id("' || gen || '", 0) from rdb$database' into :cur;
  if (max_id > cur) then
    execute statement 'select gen_id("' || gen || '", ' || (max_id - cur) || ') from rdb$database' into :cur;
end^

/* The certificate number as a file name carries it: the number without the blanks around it;
   null for an empty number. */
CREATE PROCEDURE GET_NUMBER_ELN_NOMER (NUM VARCHAR(30)) RETURNS (NUMBER_STR VARCHAR(30)) AS
begin
  number_str = nullif(trim(:num), '');
  suspend;
end^

SET TERM ; ^

/* Person types of insured persons (the insured-persons book's type list offers the rows of the
   object kind 'ISR'; their ID is the bit number in TYPE_EMPL): an employee, and the voluntary
   insured of form 4a, whose code "VLT" the form 4a list, its import and the new-record wizard
   read. */
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (2, 'WRK', 'Работник', 'ISR') MATCHING (CODE);
UPDATE OR INSERT INTO KL_TYPE_EMPLOYE (ID, CODE, NAME, CODE_TYPE_OBJECT) VALUES (3, 'VLT', 'Добровольно застрахованное лицо', 'ISR') MATCHING (CODE);
COMMIT;

/* Reporting periods: every quarter of every year from 2011 (the first edition of the report) to
   the year after the one in which this script runs. Periods already there stay as they are; the
   generator first passes the identifiers a database in use already holds. */
EXECUTE PROCEDURE UPDATE_GEN_ID('BD_PERIOD', 'GEN_BD_PERIOD_ID');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE y INTEGER;
  DECLARE q INTEGER;
begin
  y = 2011;
  while (y <= extract(year from current_date) + 1) do
  begin
    q = 1;
    while (q <= 4) do
    begin
      if (not exists (select 1 from bd_period p where p.year_num = :y and p.quart_num = :q)) then
        insert into bd_period (year_num, quart_num) values (:y, :q);
      q = q + 1;
    end
    y = y + 1;
  end
end^
SET TERM ; ^
COMMIT;

/* Deletes that keep the database whole. The person, place-of-work and address rows name their
   owner by an object kind and an ID (KL_TYPE_OBJECT: 1 insured person, 2 doctor, 3 relative,
   4 other person, 5 insured organisation, 7 medical organisation), so no foreign key can hold
   them: triggers do. Deleting an owner deletes its own rows (places of work, addresses,
   identity documents, certificates, orders, bank accounts, cards, other organisations); deleting
   an owner that documents refer to (benefit cases, reports) is refused with E_DELETE_REFUSED,
   which the error translation shows as the refusal of the book the delete came from.
   Rows that already point at nothing are removed first, each one written into BD_UPDATE_LOG. */
CREATE EXCEPTION E_DELETE_REFUSED 'Отмена Удаления. В базе имеются ссылки на удаляемую запись.';

CREATE GENERATOR GEN_BD_UPDATE_LOG_ID;
/* What a version script changed in the user's data: one row per row it removed or altered. */
CREATE TABLE BD_UPDATE_LOG (
    ID         INTEGER NOT NULL,
    VER        INTEGER,
    LOG_DATE   TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    TABLE_NAME VARCHAR(63),
    ROW_ID     INTEGER,
    NOTE       VARCHAR(500),
    CONSTRAINT PK_BD_UPDATE_LOG PRIMARY KEY (ID)
);

SET TERM ^ ;
CREATE TRIGGER BD_UPDATE_LOG_BI FOR BD_UPDATE_LOG ACTIVE BEFORE INSERT POSITION 0 AS
begin
  if (new.id is null) then new.id = gen_id(GEN_BD_UPDATE_LOG_ID, 1);
end^

/* 1 when the owner of kind TYPE_OBJECT with the ID exists (or the kind is none of the owners
   above, or the ID is null), 0 otherwise. */
CREATE PROCEDURE PR_OWNER_EXISTS (TYPE_OBJECT INTEGER, ID INTEGER) RETURNS (RESULT SMALLINT) AS
begin
  result = 1;
  if (id is null) then
    begin suspend; exit; end
  if (type_object in (1, 11)) then
    result = iif(exists (select 1 from bd_employes_insur e where e.id = :id), 1, 0);
  else if (type_object = 2) then
    result = iif(exists (select 1 from bd_employes_doc e where e.id = :id), 1, 0);
  else if (type_object = 3) then
    result = iif(exists (select 1 from bd_employes_rel e where e.id = :id), 1, 0);
  else if (type_object = 4) then
    result = iif(exists (select 1 from bd_employes_other e where e.id = :id), 1, 0);
  else if (type_object = 5) then
    result = iif(exists (select 1 from bd_insureds_org e where e.id = :id), 1, 0);
  else if (type_object = 7) then
    result = iif(exists (select 1 from bd_med_org e where e.id = :id), 1, 0);
  suspend;
end^

/* The rows of a person of kind KIND (1-4) or an organisation of kind KIND (5, 7) that belong to
   it alone. */
CREATE PROCEDURE PR_DELETE_OWNED_ROWS (KIND INTEGER, ID INTEGER) AS
begin
  if (kind in (1, 2, 3, 4)) then
  begin
    delete from bd_employe_in_insured ei where ei.id_employe_new = :id and ei.type_object = :kind;
    delete from bd_address a where a.id_employe_new = :id and a.type_object = :kind;
    delete from bd_doc_employes d where d.id_employes_new = :id
      and (d.type_object = :kind or (:kind = 1 and d.type_object = 11));
    if (kind = 1) then
    begin
      delete from bd_reference r where r.id_object_new = :id and r.type_object = 1;
      delete from bd_order o where o.id_object_new = :id and o.type_object = 1;
      delete from bd_account a where a.id_employes_new = :id and a.type_object = 1;
      delete from bd_paycard c where c.id_employes_new = :id and c.type_object = 1;
      delete from bd_other_org o where o.id_employes_new = :id and o.type_object = 1;
    end
  end
  else
  begin
    delete from bd_employe_in_insured ei where ei.id_insureds_new = :id and ei.type_object_ins = :kind;
    delete from bd_address a where a.id_insured_new = :id and a.type_object = :kind;
  end
end^

/* Rows that already point at nothing: removed and logged. Benefit cases that name a place of
   work that is gone lose only that link. */
EXECUTE BLOCK AS
  DECLARE id INTEGER;
  DECLARE note VARCHAR(500);
begin
  for select ei.id, 'место работы: физлицо ' || ei.type_object || '/' || ei.id_employe_new ||
             ', организация ' || ei.type_object_ins || '/' || ei.id_insureds_new
        from bd_employe_in_insured ei
        where (select result from pr_owner_exists(ei.type_object, ei.id_employe_new)) = 0
           or (select result from pr_owner_exists(ei.type_object_ins, ei.id_insureds_new)) = 0
        into :id, :note do
  begin
    insert into bd_update_log (ver, table_name, row_id, note) values (133, 'BD_EMPLOYE_IN_INSURED', :id, :note);
    delete from bd_employe_in_insured where id = :id;
  end
  for select a.id, 'адрес ' || coalesce(a.address, '') || ' владельца ' || a.type_object || '/' ||
             coalesce(iif(a.type_object in (5, 7), a.id_insured_new, a.id_employe_new), '')
        from bd_address a
        where (select result from pr_owner_exists(a.type_object,
                 iif(a.type_object in (5, 7), a.id_insured_new, a.id_employe_new))) = 0
        into :id, :note do
  begin
    insert into bd_update_log (ver, table_name, row_id, note) values (133, 'BD_ADDRESS', :id, :note);
    delete from bd_address where id = :id;
  end
  for select d.id, 'документ ' || coalesce(d.num, '') || ' физлица ' || d.type_object || '/' || d.id_employes_new
        from bd_doc_employes d
        where (select result from pr_owner_exists(d.type_object, d.id_employes_new)) = 0
        into :id, :note do
  begin
    insert into bd_update_log (ver, table_name, row_id, note) values (133, 'BD_DOC_EMPLOYES', :id, :note);
    delete from bd_doc_employes where id = :id;
  end
  for select h.id, 'листок ' || coalesce(h.number, '') || ': место работы ' || h.id_employe_in_insured || ' отсутствует'
        from bd_hl h
        where h.id_employe_in_insured is not null
          and not exists (select 1 from bd_employe_in_insured ei where ei.id = h.id_employe_in_insured)
        into :id, :note do
  begin
    insert into bd_update_log (ver, table_name, row_id, note) values (133, 'BD_HL', :id, :note);
    update bd_hl set id_employe_in_insured = null where id = :id;
  end
end^

CREATE TRIGGER BD_EMPLOYES_INSUR_BD FOR BD_EMPLOYES_INSUR ACTIVE BEFORE DELETE POSITION 10 AS
begin
  if (exists (select 1 from bd_hl h where h.id_employes_new = old.id)
      or exists (select 1 from bd_f4a f where f.id_employes_new = old.id)
      or exists (select 1 from bd_eln n where n.id_employes_new = old.id)) then
    exception e_delete_refused;
end^
CREATE TRIGGER BD_EMPLOYES_INSUR_AD FOR BD_EMPLOYES_INSUR ACTIVE AFTER DELETE POSITION 10 AS
begin
  execute procedure pr_delete_owned_rows(1, old.id);
end^
CREATE TRIGGER BD_EMPLOYES_DOC_AD FOR BD_EMPLOYES_DOC ACTIVE AFTER DELETE POSITION 10 AS
begin
  execute procedure pr_delete_owned_rows(2, old.id);
end^
CREATE TRIGGER BD_EMPLOYES_REL_AD FOR BD_EMPLOYES_REL ACTIVE AFTER DELETE POSITION 10 AS
begin
  execute procedure pr_delete_owned_rows(3, old.id);
end^
CREATE TRIGGER BD_EMPLOYES_OTHER_AD FOR BD_EMPLOYES_OTHER ACTIVE AFTER DELETE POSITION 10 AS
begin
  execute procedure pr_delete_owned_rows(4, old.id);
end^
/* A place of work that a benefit case or a certificate names stays. */
CREATE TRIGGER BD_EMPLOYE_IN_INSURED_BD FOR BD_EMPLOYE_IN_INSURED ACTIVE BEFORE DELETE POSITION 10 AS
begin
  if (exists (select 1 from bd_hl h where h.id_employe_in_insured = old.id)
      or exists (select 1 from bd_eln n where n.id_employe_in_insured = old.id)) then
    exception e_delete_refused;
end^
/* An insurer that reports, benefit cases or certificates name stays. */
CREATE TRIGGER BD_INSUREDS_ORG_BD FOR BD_INSUREDS_ORG ACTIVE BEFORE DELETE POSITION 10 AS
begin
  if (exists (select 1 from bd_f4 f where f.id_insureds_new = old.id)
      or exists (select 1 from bd_f4a f where f.id_insureds_new = old.id)) then
    exception e_delete_refused;
end^
CREATE TRIGGER BD_INSUREDS_ORG_AD FOR BD_INSUREDS_ORG ACTIVE AFTER DELETE POSITION 10 AS
begin
  execute procedure pr_delete_owned_rows(5, old.id);
end^
/* A medical organisation that benefit cases or certificates name stays. */
CREATE TRIGGER BD_MED_ORG_BD FOR BD_MED_ORG ACTIVE BEFORE DELETE POSITION 10 AS
begin
  if (exists (select 1 from bd_hl h where h.id_insured_med_new = old.id)
      or exists (select 1 from bd_eln n where n.id_insured_med_new = old.id)) then
    exception e_delete_refused;
end^
CREATE TRIGGER BD_MED_ORG_AD FOR BD_MED_ORG ACTIVE AFTER DELETE POSITION 10 AS
begin
  execute procedure pr_delete_owned_rows(7, old.id);
end^
SET TERM ; ^
COMMIT;
/* Benefit-case classifiers a new database carries whole: the additional causes and regime
   breaches of a sick-leave certificate, the kinds of excluded periods, the regional coefficients
   and the conditions of calculation, each row matched by its id. */

/* Additional cause of incapacity and breach of the regime: the codes of the certificate as the
   order of the Ministry of Health of 23.11.2021 No. 1089н gives them. */
UPDATE OR INSERT INTO KL_ADD_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (17, '017', 'Лечение в специализированном санатории') MATCHING (ID);
UPDATE OR INSERT INTO KL_ADD_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (18, '018', 'Санаторно-курортное лечение в связи с несчастным случаем на производстве в период временной нетрудоспособности (до направления на МСЭ)') MATCHING (ID);
UPDATE OR INSERT INTO KL_ADD_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (19, '019', 'Лечение в клинике научно-исследовательского учреждения (института) курортологии, физиотерапии и реабилитации') MATCHING (ID);
UPDATE OR INSERT INTO KL_ADD_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (20, '020', 'Дополнительный отпуск по беременности и родам') MATCHING (ID);
UPDATE OR INSERT INTO KL_ADD_CAUSE_DISABILITY (ID, CODE, NAME) VALUES (21, '021', 'Заболевание или травма, наступившие вследствие алкогольного, наркотического, токсического опьянения или действий, связанных с таким опьянением') MATCHING (ID);
UPDATE OR INSERT INTO KL_VIOLATION_TREATMENT (ID, CODE, NAME) VALUES (23, '23', 'Несоблюдение предписанного режима, самовольный уход из стационара, выезд на лечение в другой административный район без разрешения лечащего врача') MATCHING (ID);
UPDATE OR INSERT INTO KL_VIOLATION_TREATMENT (ID, CODE, NAME) VALUES (24, '24', 'Несвоевременная явка на прием к врачу') MATCHING (ID);
UPDATE OR INSERT INTO KL_VIOLATION_TREATMENT (ID, CODE, NAME) VALUES (25, '25', 'Выход на работу без выписки') MATCHING (ID);
UPDATE OR INSERT INTO KL_VIOLATION_TREATMENT (ID, CODE, NAME) VALUES (26, '26', 'Отказ от направления в учреждение медико-социальной экспертизы') MATCHING (ID);
UPDATE OR INSERT INTO KL_VIOLATION_TREATMENT (ID, CODE, NAME) VALUES (27, '27', 'Несвоевременная явка в учреждение медико-социальной экспертизы') MATCHING (ID);
UPDATE OR INSERT INTO KL_VIOLATION_TREATMENT (ID, CODE, NAME) VALUES (28, '28', 'Другие нарушения') MATCHING (ID);

/* Periods for which no temporary-incapacity benefit is granted, numbered as part 1 of article 9
   of the Federal Law of 29.12.2006 No. 255-ФЗ lists them. */
UPDATE OR INSERT INTO KL_VID_EXCL (ID, NUM, NAME) VALUES (1, '1', 'Период освобождения от работы с полным или частичным сохранением заработной платы или без оплаты') MATCHING (ID);
UPDATE OR INSERT INTO KL_VID_EXCL (ID, NUM, NAME) VALUES (2, '2', 'Период отстранения от работы, если за этот период не начисляется заработная плата') MATCHING (ID);
UPDATE OR INSERT INTO KL_VID_EXCL (ID, NUM, NAME) VALUES (3, '3', 'Период заключения под стражу или административного ареста') MATCHING (ID);
UPDATE OR INSERT INTO KL_VID_EXCL (ID, NUM, NAME) VALUES (4, '4', 'Период проведения судебно-медицинской экспертизы') MATCHING (ID);
UPDATE OR INSERT INTO KL_VID_EXCL (ID, NUM, NAME) VALUES (5, '5', 'Период простоя') MATCHING (ID);

/* Regional coefficients to wages (article 316 of the Labour Code; the values the government's
   decisions set for the regions of the North and of the East), the code as the register writes it. */
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (1, '1.1', 'Районный коэффициент 1,1', 1.1) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (2, '1.15', 'Районный коэффициент 1,15', 1.15) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (3, '1.2', 'Районный коэффициент 1,2', 1.2) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (4, '1.25', 'Районный коэффициент 1,25', 1.25) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (5, '1.3', 'Районный коэффициент 1,3', 1.3) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (6, '1.4', 'Районный коэффициент 1,4', 1.4) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (7, '1.5', 'Районный коэффициент 1,5', 1.5) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (8, '1.6', 'Районный коэффициент 1,6', 1.6) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (9, '1.7', 'Районный коэффициент 1,7', 1.7) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (10, '1.8', 'Районный коэффициент 1,8', 1.8) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (11, '2', 'Районный коэффициент 2,0', 2) MATCHING (ID);
UPDATE OR INSERT INTO KL_REGION_KOEFF (ID, CODE, NAME, VAL) VALUES (12, '1', 'Без районного коэффициента', 1) MATCHING (ID);

/* Conditions of calculation of the certificate's employer part, codes of the certificate form of
   the order of the Ministry of Health of 23.11.2021 No. 1089н. */
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (43, '43', 'Право на льготы лицам, пострадавшим от радиационного воздействия') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (45, '45', 'Инвалидность') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (46, '46', 'Трудовой договор заключен на срок менее 6 месяцев') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (47, '47', 'Заболевание или травма наступили в течение 30 календарных дней после прекращения работы') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (48, '48', 'Уважительная причина нарушения режима') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (49, '49', 'Заболевание или травма, продолжающиеся свыше 4 месяцев подряд') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (50, '50', 'Заболевание или травма, продолжающиеся свыше 5 месяцев в календарном году') MATCHING (ID);
UPDATE OR INSERT INTO KL_CONDITION_CALCULUS (ID, CODE, NAME) VALUES (51, '51', 'Работа на условиях неполного рабочего времени') MATCHING (ID);

SET TERM ^ ;
/* The data of the print of a person's details: one row per id of STR_ID (ids each followed by
   SEP), in list order; ids of no actual person give no row. PARAM is reserved (0). Dates are
   digits only (ddmmyyyy, or ddmmyy for the six-box dates), SNILS its eleven digits. The insurer
   is that of the person's main place of work, else of any actual one; its head (CEO, "Surname
   Name Patronymic") is the representative. OTNAME1..3 are the words of the name the person was
   imported under (SNAME). Documents: PSP passport of a citizen (21), VUDL temporary identity card
   (14), OTHDOC another document (91), VIDLIV residence permit (12), VREMLIV temporary residence
   permit (15). Addresses: REG registration, LIV residence, SHIP postal. */
CREATE OR ALTER PROCEDURE REP_INFO_EMPLINS_WORD (STR_ID BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PARAM INTEGER)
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
declare variable ceo varchar(64);
declare variable sname varchar(250);
declare variable d date;
begin
  if (coalesce(sep, '') = '') then sep = '~';
  for select id from pr_split_ids(:str_id, :sep) into :id do
  begin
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
SET TERM ; ^

SET TERM ^ ;
/* The status change of GET_FLTR_STATUS_HL (mode -1) for every listed case (ids each followed by
   SEP), in one call; RESULT is the number of cases changed. */
CREATE OR ALTER PROCEDURE PR_SET_STATUS_LIST (IDS BLOB SUB_TYPE TEXT, SEP VARCHAR(5), CODE VARCHAR(20))
RETURNS (RESULT INTEGER) AS
declare variable id integer;
declare variable one integer;
begin
  result = 0;
  for select id from pr_split_ids(:ids, :sep) into :id do
  begin
    one = 0;
    /* A case whose change fails is passed over, as a call of its own would leave it. */
    begin
      select first 1 s.result from get_fltr_status_hl(:id, :code, -1) s into :one;
      when any do one = 0;
    end
    result = result + coalesce(one, 0);
  end
  suspend;
end^

/* SET_BATCHNO_TO_HL for every listed case (ids each followed by SEP): the n-th case (from 1) gets
   the batch number PREFIX followed by n; a case whose marking fails is passed over. RESULT is the
   number of cases marked. */
CREATE OR ALTER PROCEDURE PR_SET_BATCHNO_LIST (IDS BLOB SUB_TYPE TEXT, SEP VARCHAR(5), PREFIX VARCHAR(50))
RETURNS (RESULT INTEGER) AS
declare variable id integer;
declare variable n integer;
declare variable one integer;
begin
  result = 0;
  n = 0;
  for select id from pr_split_ids(:ids, :sep) into :id do
  begin
    n = n + 1;
    one = 0;
    /* What SET_BATCHNO_TO_HL does for the case, its number passed as that procedure takes it. */
    begin
      update bd_hl set batchno = cast(:prefix || :n as varchar(50)) where id = :id;
      one = row_count;
      when any do one = 0;
    end
    result = result + coalesce(one, 0);
  end
  suspend;
end^
SET TERM ; ^

/* A person's main identity document and main address are kept by the database, for a person typed
   in the persons book as for an imported one: the link stays on a document (an address) that is still
   current, and when that one is deleted, no longer current or expired, the latest current one takes
   its place (for the address, a registration address first). */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE PR_EMPL_MAIN_LINKS (ID_PERSON INTEGER, WHICH SMALLINT) AS
declare variable cur integer;
declare variable pick integer;
declare variable id_reg integer;
begin
  /* WHICH: 1 the document, 2 the address, 3 both. */
  if (id_person is null) then exit;
  if (bin_and(which, 1) = 1) then
  begin
    cur = null;
    select e.id_doc_employes from bd_employes_insur e where e.id = :id_person into :cur;
    pick = null;
    select first 1 d.id from bd_doc_employes d
      where d.id_employes_new = :id_person and d.type_object = 1 and coalesce(d.is_actual, 1) = 1
        and (d.date_expiry is null or d.date_expiry > current_date)
      order by case when d.id = :cur then 0 else 1 end, d.datedoc desc nulls last, d.id desc
      into :pick;
    if (pick is distinct from cur) then
      update bd_employes_insur e set e.id_doc_employes = :pick where e.id = :id_person;
  end
  if (bin_and(which, 2) = 0) then exit;

  cur = null;
  select e.id_address_main from bd_employes_insur e where e.id = :id_person into :cur;
  id_reg = null;
  select first 1 k.id from kl_type_address k where k.code = 'REG' into :id_reg;
  pick = null;
  select first 1 a.id from bd_address a
    where a.id_employe_new = :id_person and a.type_object = 1 and a.isactual = 1
      and (a.date_expiry is null or a.date_expiry > current_date)
    order by case when a.id = :cur then 0 else 1 end,
             case when a.id_type_address = :id_reg then 0 else 1 end, a.id desc
    into :pick;
  if (pick is distinct from cur) then
    update bd_employes_insur e set e.id_address_main = :pick where e.id = :id_person;
end^

CREATE OR ALTER TRIGGER BD_DOC_EMPLOYES_MAIN_LINK FOR BD_DOC_EMPLOYES ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
begin
  if (not deleting) then
    if (new.type_object = 1) then execute procedure pr_empl_main_links(new.id_employes_new, 1);
  if (not inserting) then
    if (old.type_object = 1 and (deleting or old.id_employes_new is distinct from new.id_employes_new)) then
      execute procedure pr_empl_main_links(old.id_employes_new, 1);
end^

CREATE OR ALTER TRIGGER BD_ADDRESS_MAIN_LINK FOR BD_ADDRESS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20 AS
begin
  if (not deleting) then
    if (new.type_object = 1) then execute procedure pr_empl_main_links(new.id_employe_new, 2);
  if (not inserting) then
    if (old.type_object = 1 and (deleting or old.id_employe_new is distinct from new.id_employe_new)) then
      execute procedure pr_empl_main_links(old.id_employe_new, 2);
end^
SET TERM ; ^

/* Persons typed before the links were kept get theirs. */
SET TERM ^ ;
EXECUTE BLOCK AS
declare variable id integer;
declare variable which smallint;
begin
  for select e.id, iif(e.id_doc_employes is null, 1, 0) + iif(e.id_address_main is null, 2, 0)
      from bd_employes_insur e
      where e.id_doc_employes is null or e.id_address_main is null into :id, :which do
    execute procedure pr_empl_main_links(:id, :which);
end^
SET TERM ; ^

/* The version marker is the script's last statement: a run that stops anywhere before it leaves
   the database reading its old version, so that the update is tried again. */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = 133;   suspend; end^
SET TERM ; ^
