#pragma once

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QStringList>

#include <string>

namespace Testing {

// The schema of a database and the rows of its tables as lines of text, for comparing two
// databases: tables and columns (type, length, scale, nullability, default, character set),
// indexes (uniqueness, segments or expression), procedures (parameters, source), triggers,
// generators with their values, views (source), exceptions (message), check constraints (source),
// foreign keys (segments, referenced table, update and delete rules), grants, and every row of
// every table. The updater's own objects (SYS$...) are left out, and
// names the engine makes up (RDB$...) are replaced by what they stand for.
inline QStringList SchemaSnapshot(const Platform::Db::ConnectParams &params) {
    Platform::Db::Attachment att;
    att.connect(params);
    Platform::Db::Transaction tr(att);
    QStringList lines;
    auto query = [&](const QString &prefix, const QString &sql) {
        Platform::Db::Statement st(tr, sql);
        for (st.execute(); !st.eof(); st.next()) {
            QStringList values;
            for (int i = 0; i < st.columnCount(); ++i)
                values << st.value(i).toString().trimmed();
            lines << prefix + values.join(QLatin1Char('|'));
        }
        st.close();
    };
    const QString userRelations = QStringLiteral(
        "coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$relation_name not starting with 'SYS$'");
    query(QStringLiteral("column "),
          QStringLiteral("select rf.rdb$relation_name, rf.rdb$field_name, rf.rdb$field_position, f.rdb$field_type, "
                         "coalesce(f.rdb$field_sub_type, 0), f.rdb$field_length, f.rdb$field_scale, coalesce(f.rdb$field_precision, 0), "
                         "f.rdb$character_length, coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), "
                         "coalesce(rf.rdb$default_source, f.rdb$default_source), "
                         "coalesce(rf.rdb$collation_id, f.rdb$collation_id), f.rdb$character_set_id, "
                         "case when rf.rdb$field_source starting with 'RDB$' then '' else rf.rdb$field_source end, "
                         "f.rdb$computed_source "
                         "from rdb$relation_fields rf join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                         "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where ") +
              userRelations + QStringLiteral(" order by 1, 2"));
    query(QStringLiteral("index "),
          QStringLiteral("select i.rdb$relation_name, "
                         "case when i.rdb$index_name starting with 'RDB$' then '' else i.rdb$index_name end, "
                         "coalesce(i.rdb$unique_flag, 0), coalesce(i.rdb$index_type, 0), i.rdb$expression_source, "
                         "(select list(trim(s.rdb$field_name), ',') from (select s2.rdb$field_name from "
                         "rdb$index_segments s2 where s2.rdb$index_name = i.rdb$index_name order by "
                         "s2.rdb$field_position) s), coalesce(i.rdb$index_inactive, 0) "
                         "from rdb$indices i join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name where ") +
              userRelations + QStringLiteral(" order by 1, 2, 6, 5"));
    query(QStringLiteral("procedure "),
          QStringLiteral("select p.rdb$procedure_name, p.rdb$procedure_source from rdb$procedures p "
                         "where coalesce(p.rdb$system_flag, 0) = 0 and p.rdb$procedure_name not starting with 'SYS$' "
                         "order by 1"));
    query(QStringLiteral("parameter "),
          QStringLiteral("select pp.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number, "
                         "pp.rdb$parameter_name, f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), f.rdb$field_length, "
                         "f.rdb$field_scale, f.rdb$character_set_id, coalesce(pp.rdb$null_flag, 0) "
                         "from rdb$procedure_parameters pp join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
                         "where coalesce(pp.rdb$system_flag, 0) = 0 and pp.rdb$procedure_name not starting with 'SYS$' "
                         "order by 1, 2, 3"));
    query(QStringLiteral("trigger "),
          QStringLiteral("select t.rdb$trigger_name, t.rdb$relation_name, t.rdb$trigger_type, t.rdb$trigger_sequence, "
                         "coalesce(t.rdb$trigger_inactive, 0), t.rdb$trigger_source from rdb$triggers t "
                         "where coalesce(t.rdb$system_flag, 0) = 0 and coalesce(t.rdb$relation_name, '') not starting "
                         "with 'SYS$' order by 1"));
    QStringList generators;
    {
        Platform::Db::Statement st(tr, QStringLiteral(
            "select trim(g.rdb$generator_name) from rdb$generators g where coalesce(g.rdb$system_flag, 0) = 0 "
            "and g.rdb$generator_name not starting with 'SYS$' and g.rdb$generator_name not starting "
            "with 'RDB$' order by 1"));
        for (st.execute(); !st.eof(); st.next())
            generators << st.value(0).toString();
    }
    for (const QString &g : std::as_const(generators))
        query(QStringLiteral("generator ") + g + QLatin1Char(' '),
              QStringLiteral("select gen_id(\"%1\", 0) from rdb$database").arg(g));
    query(QStringLiteral("view "),
          QStringLiteral("select r.rdb$relation_name, r.rdb$view_source from rdb$relations r where ") + userRelations +
              QStringLiteral(" and r.rdb$view_blr is not null order by 1"));
    query(QStringLiteral("exception "),
          QStringLiteral("select e.rdb$exception_name, e.rdb$message from rdb$exceptions e "
                         "where coalesce(e.rdb$system_flag, 0) = 0 order by 1"));
    query(QStringLiteral("check "),
          QStringLiteral("select rc.rdb$relation_name, "
                         "case when rc.rdb$constraint_name starting with 'INTEG_' then '' else rc.rdb$constraint_name end, "
                         "t.rdb$trigger_source from rdb$relation_constraints rc "
                         "join rdb$check_constraints cc on cc.rdb$constraint_name = rc.rdb$constraint_name "
                         "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name and t.rdb$trigger_type = 1 "
                         "where rc.rdb$constraint_type = 'CHECK' and rc.rdb$relation_name not starting with 'SYS$' "
                         "order by 1, 3, 2"));
    query(QStringLiteral("foreign key "),
          QStringLiteral("select rc.rdb$relation_name, "
                         "case when rc.rdb$constraint_name starting with 'INTEG_' then '' else rc.rdb$constraint_name end, "
                         "(select list(trim(s.rdb$field_name), ',') from (select s2.rdb$field_name from rdb$index_segments "
                         "s2 where s2.rdb$index_name = rc.rdb$index_name order by s2.rdb$field_position) s), "
                         "uq.rdb$relation_name, ref.rdb$update_rule, ref.rdb$delete_rule "
                         "from rdb$relation_constraints rc "
                         "join rdb$ref_constraints ref on ref.rdb$constraint_name = rc.rdb$constraint_name "
                         "join rdb$relation_constraints uq on uq.rdb$constraint_name = ref.rdb$const_name_uq "
                         "where rc.rdb$relation_name not starting with 'SYS$' order by 1, 3, 2"));
    query(QStringLiteral("grant "),
          QStringLiteral("select p.rdb$user, p.rdb$user_type, p.rdb$privilege, coalesce(p.rdb$grant_option, 0), "
                         "p.rdb$relation_name, p.rdb$object_type, coalesce(p.rdb$field_name, '') from rdb$user_privileges p "
                         "where p.rdb$relation_name not starting with 'RDB$' and p.rdb$relation_name not starting with "
                         "'MON$' and p.rdb$relation_name not starting with 'SEC$' and p.rdb$relation_name not starting "
                         "with 'SYS$' and p.rdb$user not starting with 'SYS$' order by 1, 2, 3, 4, 5, 6, 7"));
    QStringList tables;
    {
        Platform::Db::Statement st(tr, QStringLiteral("select trim(r.rdb$relation_name) from rdb$relations r where ") +
                                           userRelations + QStringLiteral(" and r.rdb$view_blr is null order by 1"));
        for (st.execute(); !st.eof(); st.next())
            tables << st.value(0).toString();
    }
    for (const QString &table : std::as_const(tables)) {
        QStringList rows;
        Platform::Db::Statement st(tr, QStringLiteral("select * from \"%1\"").arg(table));
        for (st.execute(); !st.eof(); st.next()) {
            QStringList values;
            for (int i = 0; i < st.columnCount(); ++i)
                values << st.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        for (const QString &r : std::as_const(rows))
            lines << QStringLiteral("row ") + table + QLatin1Char(' ') + r;
    }
    tr.commit();
    return lines;
}

// The lines of one snapshot missing from the other and those it has extra (the first 20 of each),
// as a failure message; empty when the two hold the same lines.
inline std::string SnapshotDifference(const QStringList &actual, const QStringList &expected) {
    QStringList missing, extra;
    for (const QString &l : expected)
        if (!actual.contains(l))
            missing << l;
    for (const QString &l : actual)
        if (!expected.contains(l))
            extra << l;
    if (missing.isEmpty() && extra.isEmpty())
        return {};
    const QString text = QStringLiteral("missing:\n") + missing.mid(0, 20).join(QLatin1Char('\n')) +
                         QStringLiteral("\nextra:\n") + extra.mid(0, 20).join(QLatin1Char('\n'));
    return text.toStdString();
}

} // namespace Testing
