// The printers with the default one marked, and the dial-up phone-book
// entries: each a sorted list under its heading.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

const char kDefaultMark[] = "：通常使うプリンタ";

// The RASENTRYNAMEA of Windows 95 and NT 4.0: a 32-bit size and a name of
// 257 bytes, 264 bytes in all.  Later systems accept this size too.
struct RasEntryName {
    DWORD dwSize;
    char szEntryName[257];
};
static_assert(sizeof(RasEntryName) == 264, "the old systems take 264-byte records");

using RasEnumEntriesFunction = DWORD(WINAPI*)(LPCSTR, LPCSTR, RasEntryName*, LPDWORD, LPDWORD);

const DWORD kRasFirstEntries = 20;
const DWORD kRasBufferTooSmall = 603;  // ERROR_BUFFER_TOO_SMALL of the remote-access library

// The local printers' level-5 records, however many: the system says how
// much it needs (its own count, which may exceed what the ANSI data takes),
// and a printer added between the calls makes it ask once more.
std::vector<PRINTER_INFO_5A> LocalPrinters(std::vector<BYTE>& storage)
{
    DWORD needed = 0, returned = 0;
    storage.assign(400, 0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, storage.data(), static_cast<DWORD>(storage.size()),
                          &needed, &returned)) {
            const PRINTER_INFO_5A* records = reinterpret_cast<const PRINTER_INFO_5A*>(storage.data());
            return std::vector<PRINTER_INFO_5A>(records, records + returned);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= storage.size())
            break;
        storage.assign(needed, 0);
    }
    return {};
}

bool IsListed(const PRINTER_INFO_5A& printer)
{
    return !(printer.Attributes & PRINTER_ATTRIBUTE_HIDDEN) && printer.pPrinterName;
}

// The system's default printer setting ("name,driver,port"), up to its
// first comma; empty when none is set.
std::string DefaultPrinterSetting()
{
    char device[1024] = {};
    GetProfileStringA("windows", "device", "", device, sizeof device);
    const char* comma = FindCharacter(device, ',');
    return comma ? std::string(device, static_cast<size_t>(comma - device)) : std::string(device);
}

// The listed text: the name, cut so that the mark, when given, stays whole
// within the 259 bytes of a line's buffer.
std::string PrinterText(const char* name, bool isDefault)
{
    const size_t room = MAX_PATH - 1 - (isDefault ? std::strlen(kDefaultMark) : 0);
    std::string text(name, CutLength(name, std::strlen(name), room));
    return isDefault ? text + kDefaultMark : text;
}

}  // namespace

void SurveyContext::CollectPrinter()
{
    WorkList.Clear();
    report.Append("プリンタ情報\n");

    std::vector<BYTE> storage;
    std::vector<PRINTER_INFO_5A> printers = LocalPrinters(storage);

    // Windows NT and later never set the default attribute; there the
    // default printer is the one the system's setting names.
    bool attributeMarks = false;
    for (const PRINTER_INFO_5A& printer : printers)
        attributeMarks = attributeMarks || (printer.Attributes & PRINTER_ATTRIBUTE_DEFAULT);
    const std::string setting = attributeMarks ? std::string() : DefaultPrinterSetting();

    for (const PRINTER_INFO_5A& printer : printers) {
        if (!IsListed(printer))
            continue;
        bool isDefault = attributeMarks ? (printer.Attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0
                                        : !setting.empty() && lstrcmpiA(printer.pPrinterName, setting.c_str()) == 0;
        WorkList.Add(OneLine(PrinterText(printer.pPrinterName, isDefault)).c_str());
    }
    for (int i = 0; i < WorkList.count(); ++i)
        report.Append("  ").Append(WorkList[i]).Append("\n");
    report.Append("\n");
}

namespace {


// The default phone book's entry names, however many: on a buffer too
// small, once more with the size the library reports.
std::vector<std::string> PhoneBookEntries(RasEnumEntriesFunction enumEntries)
{
    std::vector<RasEntryName> records(kRasFirstEntries);
    for (int attempt = 0; attempt < 4; ++attempt) {
        for (RasEntryName& record : records) {
            std::memset(&record, 0, sizeof record);
            record.dwSize = sizeof record;
        }
        DWORD size = static_cast<DWORD>(records.size() * sizeof(RasEntryName));
        DWORD entries = static_cast<DWORD>(records.size());
        DWORD result = enumEntries(nullptr, nullptr, records.data(), &size, &entries);
        if (result == 0) {
            std::vector<std::string> names;
            for (DWORD i = 0; i < entries && i < records.size(); ++i) {
                records[i].szEntryName[sizeof records[i].szEntryName - 1] = '\0';
                names.push_back(records[i].szEntryName);
            }
            return names;
        }
        size_t wanted = size / sizeof(RasEntryName) + (size % sizeof(RasEntryName) ? 1 : 0);
        if (result != kRasBufferTooSmall || wanted <= records.size())
            break;
        records.resize(wanted);
    }
    return {};
}

}  // namespace

void SurveyContext::CollectRas()
{
    WorkList.Clear();
    report.Append("ダイアルアップネットワーク情報\n");
    {
        SystemLibrary library(systemDir, RunTimeFunction::RasEntries);
        if (auto enumEntries = library.Get<RasEnumEntriesFunction>(RunTimeFunction::RasEntries)) {
            for (const std::string& name : PhoneBookEntries(enumEntries))
                WorkList.Add(OneLine(name).c_str());
        }
    }
    for (int i = 0; i < WorkList.count(); ++i)
        report.Append("  ").Append(WorkList[i]).Append("\n");
    report.Append("\n");
}

}  // namespace zkr
