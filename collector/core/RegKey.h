// The collector's registry reader: one open key, closed when it goes out of
// scope.  Every call returns the system's result, so that the caller can
// report it under the call's name (NoteErrorCode).  Names and data are read
// whole: the buffers grow until the system has nothing more to give.
#pragma once
#include <windows.h>

#include <string>

namespace zkr {

class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // RegOpenKeyExA of parent\subKey (subKey may be null or empty: the
    // parent itself); a key open before is closed first.
    LONG Open(HKEY parent, const char* subKey, REGSAM access = KEY_READ);
    // Opens a sub-key of this open key.
    LONG OpenIn(const RegKey& parent, const char* subKey, REGSAM access = KEY_READ)
    {
        return Open(parent.get(), subKey, access);
    }
    void Close();
    HKEY get() const { return key; }
    bool isOpen() const { return key != nullptr; }

    // RegQueryInfoKeyA: counts and maxima as the system reports them (Wine
    // counts the maxima in UTF-16 units, so they are hints only).
    struct Info {
        DWORD subKeys = 0, maxSubKeyLength = 0;
        DWORD values = 0, maxValueNameLength = 0, maxValueLength = 0;
    };
    LONG QueryInfo(Info& info) const;
    // RegEnumKeyExA: the name of the sub-key at index.
    LONG EnumKey(DWORD index, std::string& name) const;
    // RegEnumValueA: the value at index, its data exactly the stored bytes.
    struct Value {
        std::string name;
        DWORD type = REG_NONE;
        std::string data;
    };
    LONG EnumValue(DWORD index, Value& value) const;
    // RegQueryValueExA: the data of a value exactly as stored.
    LONG QueryValue(const char* name, std::string& data, DWORD* type = nullptr) const;
    // RegQueryValueExA without data: whether the value exists, and its size.
    LONG QueryValueSize(const char* name, DWORD* size = nullptr) const;
    // A value's data taken as text whatever its type, up to its first
    // terminator; empty when the value is missing.
    std::string ReadText(const char* name) const;

private:
    HKEY key = nullptr;
};

}  // namespace zkr
