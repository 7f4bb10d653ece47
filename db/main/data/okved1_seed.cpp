// Turns the first edition of the classifier of economic activities (okved1.csv: a header line,
// then "section";"code";"name";"subsection";"parent";"actual" per line, UTF-8) into the SQL that
// seeds KL_OKVED, the edition the reports of 2011-2016 pick their codes from: one insert per line
// with the tree's ID, ID_PARENT and LEVELS. Section headings carry their letter as the code,
// subsection headings their two letters; a division hangs on its subsection, every other code on
// the code one level up. Codes the amendments withdrew stay, since old reports may carry them.
//
//   okved1_seed <input.csv> <output.sql>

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

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: okved1_seed <input.csv> <output.sql>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream sql;
    sql << "/* The classifier of economic activities, edition 1 (OK 029-2001) with its amendments. */\n";
    std::map<std::string, int> idOfCode;       // codes, section letters and subsection letters
    std::map<int, int> levelOfId;
    std::string line;
    std::vector<std::string> fields;
    int id = 0;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || lineNo == 1)
            continue;
        if (!splitLine(line, fields) || fields.size() != 6) {
            std::cerr << argv[1] << ":" << lineNo << ": not six quoted fields\n";
            return 1;
        }
        const std::string &section = fields[0];
        const std::string &code = fields[1];
        const std::string &name = fields[2];
        const std::string &subsection = fields[3];
        const std::string &parentCode = fields[4];
        ++id;
        std::string shownCode;
        int parent = 0;
        if (code.empty() && subsection.empty()) {
            shownCode = section;
        } else if (code.empty()) {
            shownCode = subsection;
            parent = idOfCode.count(section) ? idOfCode[section] : 0;
        } else {
            shownCode = code;
            const std::string &up = parentCode.empty() ? subsection : parentCode;
            const auto found = idOfCode.find(up);
            if (found == idOfCode.end()) {
                std::cerr << argv[1] << ":" << lineNo << ": the code " << code << " has no row above it\n";
                return 1;
            }
            parent = found->second;
        }
        if (idOfCode.count(shownCode)) {
            std::cerr << argv[1] << ":" << lineNo << ": " << shownCode << " twice\n";
            return 1;
        }
        idOfCode[shownCode] = id;
        const int level = parent ? levelOfId[parent] + 1 : 0;
        levelOfId[id] = level;
        sql << "INSERT INTO KL_OKVED (ID, ID_PARENT, LEVELS, CODE, NAME) VALUES (" << id << ", " << parent
            << ", " << level << ", " << sqlLiteral(shownCode) << ", " << sqlLiteral(name) << ");\n";
    }
    sql << "SET GENERATOR GEN_KL_OKVED_ID TO " << id << ";\n";

    return SeedCsv::writeReplacing(argv[2], sql.str());
}
