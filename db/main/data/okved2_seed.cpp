// Turns the published OKVED2 classifier (okved2.csv: "section";"code";"name" per line, UTF-8) into
// the SQL that seeds the classifier's second edition: one insert per line with the tree's ID,
// ID_PARENT and LEVELS, then the copy into the edition with risk classes.
//
//   okved2_seed <input.csv> <output.sql>

#include <db/main/data/seed_csv.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using SeedCsv::splitLine;
using SeedCsv::sqlLiteral;

namespace {

std::string trim(const std::string &s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The parent of "01.11.1" is "01.11", of "01.1" is "01"; a two-digit class hangs on its section.
std::string parentCode(const std::string &code) {
    std::string p = code.substr(0, code.size() - 1);
    while (!p.empty() && p.back() == '.')
        p.pop_back();
    return p;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: okved2_seed <input.csv> <output.sql>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream sql;
    sql << "/* The classifier of economic activities, edition 2, as published. */\n";
    std::map<std::string, int> idOfCode;    // codes of the classes and their sub-items
    std::map<std::string, int> idOfSection; // section letters
    std::map<int, int> levelOfId;
    std::string line;
    std::vector<std::string> fields;
    int id = 0;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!splitLine(line, fields) || fields.size() != 3) {
            std::cerr << argv[1] << ":" << lineNo << ": not three quoted fields\n";
            return 1;
        }
        const std::string section = trim(fields[0]);
        const std::string code = trim(fields[1]);
        const std::string &name = fields[2];
        ++id;
        int parent = 0;
        int level = 0;
        std::string shownCode = code;
        if (code.empty()) {
            idOfSection[section] = id;
            shownCode = section;
        } else {
            const std::string p = parentCode(code);
            const auto found = p.size() >= 2 ? idOfCode.find(p) : idOfCode.end();
            if (found != idOfCode.end())
                parent = found->second;
            else if (idOfSection.count(section))
                parent = idOfSection[section];
            level = parent ? levelOfId[parent] + 1 : 0;
            idOfCode[code] = id;
        }
        levelOfId[id] = level;
        sql << "INSERT INTO KL_OKVED2 (ID, ID_PARENT, LEVELS, CODE, NAME) VALUES (" << id << ", "
            << parent << ", " << level << ", " << sqlLiteral(shownCode) << ", " << sqlLiteral(name)
            << ");\n";
    }
    sql << "SET GENERATOR GEN_KL_OKVED2_ID TO " << id << ";\n"
        << "INSERT INTO KL_OKVED22 (ID, ID_PARENT, LEVELS, CODE, NAME)\n"
        << "    SELECT ID, ID_PARENT, LEVELS, CODE, NAME FROM KL_OKVED2;\n"
        << "SET GENERATOR GEN_KL_OKVED22_ID TO " << id << ";\n";

    return SeedCsv::writeReplacing(argv[2], sql.str());
}
