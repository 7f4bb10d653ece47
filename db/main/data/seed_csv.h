#pragma once
// What the seed tools of the published classifier files share: reading a line of quoted fields,
// quoting a text for SQL, and writing the script beside its final name and renaming it into place,
// so that a failed run leaves no half-written script for the schema build.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace SeedCsv {

// Splits one line of double-quoted fields separated by ';' ("" inside a field is a quote).
inline bool splitLine(const std::string &line, std::vector<std::string> &fields) {
    fields.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '"')
            return false;
        std::string value;
        ++i;
        for (;;) {
            if (i >= line.size())
                return false;
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    value += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += line[i++];
        }
        fields.push_back(value);
        if (i < line.size()) {
            if (line[i] != ';')
                return false;
            ++i;
        }
    }
    return true;
}

inline std::string sqlLiteral(const std::string &s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// Writes text to target through target + ".tmp"; returns the tool's exit code.
inline int writeReplacing(const std::string &target, const std::string &text) {
    const std::string tmp = target + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::cerr << "cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        std::cerr << "cannot rename " << tmp << "\n";
        return 1;
    }
    return 0;
}

} // namespace SeedCsv
