// ZKR.ini as the editor reads and writes it: the file is a list of lines,
// and a key's value is found in the first line that names it.
#pragma once
#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace zkrset {

class SettingsLines {
public:
    SettingsLines() = default;
    // Lines end at CR, LF or CR LF; text after the last line end is a line.
    explicit SettingsLines(const std::string& text);
    // Raises EFileError when the file cannot be opened or read.
    static SettingsLines Read(const std::string& path);
    // No lines when nothing is at path.
    static SettingsLines ReadIfExists(const std::string& path);

    size_t Count() const { return lines.size(); }
    // Whether a line has a name: the text before its first "=".
    bool HasName(size_t index) const;
    std::string Name(size_t index) const;
    // The text after the first "=" of the first line whose name is key,
    // letters compared without regard to case; empty when no line names it.
    std::string Value(const std::string& key) const;

private:
    void Index();
    std::vector<std::string> lines;
    // The first line of each name, the name's letters folded to capitals:
    // a file of thousands of entries is looked up once per line.
    std::unordered_map<std::string, size_t> firstLine;
};

// A signed decimal number of 32 bits, with blanks allowed before it; raises
// EConvertError for any other text.
int StrToInt(const std::string& text);

// Replaces the file at path with bytes in one step: the bytes go to a new
// file beside it, which then takes the old one's place.  On failure the old
// file is untouched, the new one removed, and call and error say what failed.
bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& call,
                     DWORD& error);

}  // namespace zkrset
