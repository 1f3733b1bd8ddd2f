#include "RegKey.h"

#include <vector>

namespace zkr {

namespace {

// Past this a buffer stops growing: far above any name or value Windows keeps.
const DWORD kMaxName = 65536;
const DWORD kMaxData = 64u << 20;

}  // namespace

LONG RegKey::Open(HKEY parent, const char* subKey, REGSAM access)
{
    Close();
    LONG result = RegOpenKeyExA(parent, subKey && *subKey ? subKey : nullptr, 0, access, &key);
    if (result != ERROR_SUCCESS)
        key = nullptr;
    return result;
}

void RegKey::Close()
{
    if (key)
        RegCloseKey(key);
    key = nullptr;
}

LONG RegKey::QueryInfo(Info& info) const
{
    info = Info();
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &info.subKeys, &info.maxSubKeyLength,
                            nullptr, &info.values, &info.maxValueNameLength, &info.maxValueLength,
                            nullptr, nullptr);
}

LONG RegKey::EnumKey(DWORD index, std::string& name) const
{
    for (DWORD size = 256;; size *= 2) {
        std::vector<char> buffer(size + 1, '\0');
        DWORD length = size;
        LONG result = RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr,
                                    nullptr);
        if (result == ERROR_MORE_DATA && size < kMaxName)
            continue;
        name.assign(buffer.data(), result == ERROR_SUCCESS ? length : 0);
        return result;
    }
}

LONG RegKey::EnumValue(DWORD index, Value& value) const
{
    // The name's length is not told on ERROR_MORE_DATA, the data's may be:
    // whichever fell short grows.
    DWORD nameSize = 256, dataSize = 1024;
    for (;;) {
        std::vector<char> name(nameSize + 1, '\0');
        std::vector<char> data(dataSize + 1, '\0');
        DWORD nameLength = nameSize, dataLength = dataSize;
        DWORD type = REG_NONE;
        LONG result = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &dataLength);
        if (result == ERROR_MORE_DATA && (nameSize < kMaxName || dataSize < kMaxData)) {
            if (nameLength >= nameSize && nameSize < kMaxName)
                nameSize *= 4;
            if (dataLength > dataSize)
                dataSize = dataLength;
            else if (dataSize < kMaxData)
                dataSize *= 4;
            continue;
        }
        if (result != ERROR_SUCCESS) {
            value = Value();
            return result;
        }
        value.name.assign(name.data(), nameLength);
        value.type = type;
        value.data.assign(data.data(), dataLength);
        return result;
    }
}

LONG RegKey::QueryValue(const char* name, std::string& data, DWORD* type) const
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        LONG result = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (result != ERROR_SUCCESS) {
            data.clear();
            return result;
        }
        std::vector<char> buffer(size + 1, '\0');
        DWORD got = size;
        result = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (result == ERROR_MORE_DATA)
            continue;  // the value grew between the two calls
        data.assign(buffer.data(), result == ERROR_SUCCESS ? got : 0);
        return result;
    }
    data.clear();
    return ERROR_MORE_DATA;
}

LONG RegKey::QueryValueSize(const char* name, DWORD* size) const
{
    DWORD got = 0;
    LONG result = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &got);
    if (size)
        *size = got;
    return result;
}

std::string RegKey::ReadText(const char* name) const
{
    std::string data;
    if (QueryValue(name, data) != ERROR_SUCCESS)
        return std::string();
    return std::string(data.c_str());  // up to the first terminator, if any
}

}  // namespace zkr
