// The item sections of ZKR.ini as the editor writes them, made from the rows
// of an item table (each with its section and key): a section's header
// before its first key, then "key=" and value(key), each line ended by CR LF.
#pragma once
#include <string>

template <class Rows, class Value>
std::string ItemSections(const Rows& rows, Value value)
{
    std::string text, section;
    for (const auto& row : rows) {
        if (section != row.section) {
            section = row.section;
            text += "[" + section + "]\r\n";
        }
        text += std::string(row.key) + "=" + value(row.key) + "\r\n";
    }
    return text;
}
