// Prints the values' table (values::kRows) for the tests that walk it: a
// line of JSON per row, in the rows' order, in the report's code page.
//   {"id": ..., "name": ..., "read": ..., "store": ..., "cached": ...,
//    "header": ..., "fact": ..., "compareSection": ..., "compare": ...,
//    "change": ..., "ownChange": ..., "table": ...,
//    "before": {"lines": ..., "shown": ...}, "after": {...}}
// A view the row is not shown in is "" (its examples: null).
#include <cstdio>
#include <string>

#include "report/ReportValues.h"

using namespace zkrsum;
using values::Id;

namespace {

const char* const kIdNames[] = {
    "Source", "Date", "DateKey", "Line", "UnrealDate", "Complete", "Doubtful", "Misplaced", "ProgramsPassedOver",
    "CutValues", "CutValueCount", "Manufacturer", "Model", "OsKind", "Windows", "Version", "Service", "IeRelease", "Ie",
    "IeVersion", "ComputerName", "UserName", "Screen", "Memory", "HasDrives", "Drives", "HasPrinters", "DefaultPrinter",
    "PrinterCount", "Printers", "HasDialUp", "DialUps", "HasWinsock", "HostName", "HostAddresses", "HasAdapters",
    "Adapters", "HasPrograms", "Programs", "ProgramCount", "FirmwareSource", "SystemMaker", "SystemProduct",
    "SystemVersion", "SystemSerial", "SystemUuid", "SystemSku", "SystemFamily", "BiosVendor", "BiosVersion", "BiosDate",
    "BoardMaker", "BoardProduct", "BoardSerial", "Chassis", "AssetTag", "HardwareId", "ProcessorName", "ProcessorMaker",
    "ProcessorClock", "ProcessorPackages", "ProcessorCores", "ProcessorThreads", "ProcessorLongMode", "Modules",
    "ModuleCount", "ModuleTotal", "SystemMemory", "ModuleSet", "Disks", "DiskCount", "DiskTotal", "DiskSet", "Monitors",
    "MonitorCount", "VideoAdapters", "VideoAdapterCount", "MonitorModels", "MonitorSet", "NetAdapters",
    "NetAdapterCount", "NetAdapterSet", "Identity", "IdentitySource",
};
static_assert(std::size(kIdNames) == static_cast<size_t>(Id::Count), "a name per id");

const char* const kReads[] = {"Own", "Line", "Heading", "Parts", "Listed", "Joined", "Made"};
const char* const kStores[] = {"None", "Text", "Optional", "Flag", "Count", "Number", "Key", "Texts", "Drives",
                               "CutValues", "Source"};

// A JSON string of Shift-JIS bytes: quotes, backslashes and control bytes
// escaped, a double-byte character as it is (its second byte may be a
// backslash's: 能 is 94 5C).
std::string Json(const char* text)
{
    if (!text)
        return "null";
    std::string json = "\"";
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && p[1]) {
            json.append(p, 2);
            ++p;
        } else if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}
std::string Json(const std::string& text) { return Json(text.c_str()); }

std::string Field(const char* name, const std::string& json)
{
    return std::string(", ") + Json(name) + ": " + json;
}

}  // namespace

int main()
{
    for (const values::Row& row : values::kRows) {
        std::string line = "{" + Json("id") + ": " + Json(kIdNames[static_cast<size_t>(row.id)]);
        line += Field("name", Json(row.name));
        line += Field("read", Json(kReads[static_cast<size_t>(row.read)]));
        line += Field("store", Json(kStores[static_cast<size_t>(row.store)]));
        line += Field("cached", row.cached ? "true" : "false");
        line += Field("header", Json(row.column ? row.Header() : ""));
        line += Field("fact", Json(row.fact ? row.FactLabel() : ""));
        line += Field("compareSection", Json(row.compared ? values::Title(row) : std::string()));
        line += Field("compare", Json(row.compared ? row.CompareLabel() : ""));
        line += Field("change", Json(row.change ? row.ChangeItem() : ""));
        line += Field("ownChange", row.changed ? "true" : "false");
        line += Field("table", Json(values::ListedOnPage(row) ? values::TableTitle(row) : ""));
        for (const char* version : {"before", "after"}) {
            const values::Sample& s = *version == 'b' ? row.before : row.after;
            line += Field(version, s.lines ? "{" + Json("lines") + ": " + Json(s.lines) + ", " + Json("shown") + ": " +
                                                 Json(s.shown) + "}"
                                           : "null");
        }
        line += "}\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}
