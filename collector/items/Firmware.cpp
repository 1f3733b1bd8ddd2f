// The machine as its firmware describes it: the system, its BIOS, board and
// chassis, and the memory modules.  Sources in turn: the SMBIOS tables
// (GetSystemFirmwareTable), WMI, then on NT the registry's
// HARDWARE\DESCRIPTION\System.
#include <cctype>
#include <cinttypes>
#include <cstdlib>

#include "Items.h"
#include "Machine.h"
#include "RegKey.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace machine {

namespace {

// The firmware section's labels, by FirmwareValue.
const char* const kFirmwareLabels[] = {
    "メーカ",          "製品名",           "バージョン",           "シリアル番号",   "UUID",
    "SKU",             "ファミリ",         "ＢＩＯＳのベンダー",   "ＢＩＯＳのバージョン", "ＢＩＯＳの日付",
    "ボードのメーカ",  "ボードの製品名",   "ボードのシリアル番号", "筐体の種類",     "資産タグ",
};
// Checks the count but not the order: AppendFirmware indexes the labels by FirmwareValue, so a
// value inserted in the middle of the enum needs its label at the same place here.
static_assert(sizeof kFirmwareLabels / sizeof kFirmwareLabels[0] == kFirmwareValues, "a label for every value");

// The strings of the SMBIOS structures: the structure's type, the offset of
// its string number, the value.
struct SmbiosString {
    unsigned char type;
    // Offset of the byte that holds the string's number, not of the text. The text itself is
    // looked up by that number.
    unsigned char offset;
    FirmwareValue value;
};
// Holds string values alone. The UUID (16 raw bytes) and the chassis kind (a numeric byte) are
// read separately in FirmwareFromSmbios.
const SmbiosString kSmbiosStrings[] = {
    {smbios::kBios, 0x04, kBiosVendor},    {smbios::kBios, 0x05, kBiosVersion},  {smbios::kBios, 0x08, kBiosDate},
    {smbios::kSystem, 0x04, kMaker},       {smbios::kSystem, 0x05, kProduct},    {smbios::kSystem, 0x06, kVersion},
    {smbios::kSystem, 0x07, kSerial},      {smbios::kSystem, 0x19, kSku},        {smbios::kSystem, 0x1A, kFamily},
    {smbios::kBoard, 0x04, kBoardMaker},   {smbios::kBoard, 0x05, kBoardProduct}, {smbios::kBoard, 0x07, kBoardSerial},
    {smbios::kChassis, 0x08, kAssetTag},
};

// WMI's classes of the firmware and the properties read of each.
const char* const kFirmwareClasses[] = {"Win32_ComputerSystem", "Win32_ComputerSystemProduct", "Win32_BIOS",
                                        "Win32_BaseBoard", "Win32_SystemEnclosure"};
// The rows' order carries meaning twice: it ranks the sources of a repeated value, as with kSerial
// from class 1 before class 2, and it fixes each property's position within its class's request.
// FirmwareRequests and FirmwareFromWmi both walk this table, which keeps those positions in step.
struct WmiProperty {
    // Must stay below the number of classes, as it indexes the requests and the answers unchecked.
    unsigned char request;  // of kFirmwareClasses
    const char* name;
    FirmwareValue value;
};
// A value named twice is taken from the first that has it.
const WmiProperty kFirmwareProperties[] = {
    {0, "Manufacturer", kMaker},           {0, "Model", kProduct},
    {1, "Version", kVersion},              {1, "IdentifyingNumber", kSerial},
    {2, "SerialNumber", kSerial},          {1, "UUID", kUuid},
    {0, "SystemSKUNumber", kSku},          {0, "SystemFamily", kFamily},
    {2, "Manufacturer", kBiosVendor},      {2, "SMBIOSBIOSVersion", kBiosVersion},
    {2, "ReleaseDate", kBiosDate},         {3, "Manufacturer", kBoardMaker},
    {3, "Product", kBoardProduct},         {3, "SerialNumber", kBoardSerial},
    {4, "ChassisTypes", kChassis},         {4, "SMBIOSAssetTag", kAssetTag},
};

// The registry's values under HARDWARE\DESCRIPTION\System: those of its
// BIOS key (written by Windows 10 and later) first, then its own.
struct RegistryValue {
    const char* subKey;  // "" for the key itself
    const char* name;
    FirmwareValue value;
};
// No row gives the serial number, UUID, board serial, chassis kind or asset tag, so on its own the
// registry cannot make a Firmware complete. kBiosVersion and kBiosDate come twice, the BIOS key's
// more specific rows ahead of the older values.
const RegistryValue kFirmwareRegistry[] = {
    {"BIOS", "SystemManufacturer", kMaker},
    {"BIOS", "SystemProductName", kProduct},
    {"BIOS", "SystemVersion", kVersion},
    {"BIOS", "SystemSKU", kSku},
    {"BIOS", "SystemFamily", kFamily},
    {"BIOS", "BIOSVendor", kBiosVendor},
    {"BIOS", "BIOSVersion", kBiosVersion},
    {"BIOS", "BIOSReleaseDate", kBiosDate},
    {"BIOS", "BaseBoardManufacturer", kBoardMaker},
    {"BIOS", "BaseBoardProduct", kBoardProduct},
    {"", "SystemBiosVersion", kBiosVersion},
    {"", "SystemBiosDate", kBiosDate},
};

// A value as a source gives it, in the report's form.
void Offer(Firmware* firmware, FirmwareValue value, const std::string& text)
{
    // Dates and chassis kinds are put in one form here so that they read alike from each source.
    // The chassis text must begin with its decimal number; text without one counts as kind 0.
    if (value == kBiosDate)
        firmware->values[value].Offer(BiosDate(text));
    else if (value == kChassis)
        firmware->values[value].Offer(ChassisText(static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10))));
    else
        firmware->values[value].Offer(text);
}

bool AllDigits(const std::string& text, size_t at, size_t count)
{
    // A range past the end is simply "not digits", which lets BiosDate test short texts without
    // checking their length first.
    if (at + count > text.size())
        return false;
    // The cast matters: isdigit is undefined for a negative char, which a byte above 0x7F can be.
    for (size_t i = at; i < at + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// For ranges already checked to be digits, at most four here, so nothing overflows. A start beyond
// the end of the text would make substr throw.
unsigned Number(const std::string& text, size_t at, size_t count)
{
    return static_cast<unsigned>(std::strtoul(text.substr(at, count).c_str(), nullptr, 10));
}

// The digits of a date's part: one or two.
bool Part(const std::string& text, size_t* at, char separator, unsigned* value)
{
    // Works on copies: *at and *value change on success alone. With "7/4/99" and a '/' separator,
    // the first call gives 7 and moves *at to 2, the second gives 4 and moves it to 4.
    size_t start = *at, end = start;
    // Scans up to three digits, one more than allowed, so that "123/" is seen as too long and
    // refused instead of being read as 12.
    while (end < text.size() && end - start < 3 && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == start || end - start > 2 || (separator && (end >= text.size() || text[end] != separator)))
        return false;
    *value = Number(text, start, end - start);
    *at = end + (separator ? 1 : 0);
    return true;
}

// Pads with zeros, so 1999, 7 and 4 become "1999/07/04", whichever form the source used.
std::string DateText(unsigned year, unsigned month, unsigned day)
{
    return Format("%04u/%02u/%02u", year, month, day);
}

// A range check, not a calendar: it tells a date from other digits and accepts day 31 in every
// month.
bool Plausible(unsigned month, unsigned day) { return month >= 1 && month <= 12 && day >= 1 && day <= 31; }

// The pointer may lead into the field's own text, so it is good while the field lives unchanged.
const char* Shown(const Field& field) { return field.known ? field.text.c_str() : kUnavailable; }

}  // namespace

// A single unknown value makes this false, and CollectFirmware then goes on to its next source.
bool Firmware::Complete() const
{
    for (const Field& field : values)
        if (!field.known)
            return false;
    return true;
}

// Tries the forms from strictest to loosest and falls through when one does not fit. "2019-07-04",
// "20190704000000.000000+000" (25 characters) and "7/4/2019" all give "2019/07/04".
std::string BiosDate(const std::string& text)
{
    // Blank text must be caught here: find_first_not_of gives npos for it, and substr would throw
    // on that start.
    size_t first = text.find_first_not_of(' ');
    std::string date =
        first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    // yyyy/mm/dd, yyyy-mm-dd.
    if (AllDigits(date, 0, 4) && date.size() == 10 && (date[4] == '/' || date[4] == '-') && date[7] == date[4] &&
        AllDigits(date, 5, 2) && AllDigits(date, 8, 2) && Plausible(Number(date, 5, 2), Number(date, 8, 2)))
        return DateText(Number(date, 0, 4), Number(date, 5, 2), Number(date, 8, 2));
    // CIM's datetime: yyyymmddHHMMSS.mmmmmm+UUU.
    if (AllDigits(date, 0, 8) && (date.size() == 8 || date.size() == 25) &&
        Plausible(Number(date, 4, 2), Number(date, 6, 2)))
        return DateText(Number(date, 0, 4), Number(date, 4, 2), Number(date, 6, 2));
    // mm/dd/yyyy, mm/dd/yy (a year before 80 in this century).
    size_t at = 0;
    unsigned month = 0, day = 0;
    if (Part(date, &at, '/', &month) && Part(date, &at, '/', &day) && Plausible(month, day)) {
        // What is left after the second slash must be the year and nothing else, so "07/04/1999 A"
        // is refused. In "07/04/99" at is 6, which leaves two digits.
        size_t digits = date.size() - at;
        if ((digits == 4 || digits == 2) && AllDigits(date, at, digits)) {
            unsigned year = Number(date, at, digits);
            // 79 becomes 2079 and 80 becomes 1980; four-digit years are kept as they are.
            if (digits == 2)
                year += year < 80 ? 2000 : 1900;
            return DateText(year, month, day);
        }
    }
    // An unrecognised date is reported as the source gave it, surrounding blanks included, rather
    // than dropped.
    return text;
}

// A kind without a name takes that of kind 2, which is "Unknown" in SMBIOS. ChassisName(2) must
// therefore not be null, as a std::string is built from it.
std::string ChassisText(unsigned kind)
{
    const char* name = smbios::ChassisName(kind);
    return name ? name : smbios::ChassisName(2);
}

bool FirmwareFromSmbios(const smbios::Table& table, Firmware* firmware)
{
    // One structure of the four types is enough to count as an answer. Without any, firmware is
    // left untouched and the next source can put its name in the report.
    bool answered = false;
    for (unsigned char type : {smbios::kBios, smbios::kSystem, smbios::kBoard, smbios::kChassis})
        answered = answered || table.First(type);
    if (!answered)
        return false;
    // The source is the first that answered; later ones may fill gaps without being named.
    if (firmware->source.empty())
        firmware->source = Format("SMBIOS %u.%u", table.major, table.minor);
    for (const SmbiosString& s : kSmbiosStrings) {
        const smbios::Structure* structure = table.First(s.type);
        // A string number of 0 is a string the firmware does not give.
        if (structure && structure->Byte(s.offset) != 0)
            Offer(firmware, s.value, structure->String(s.offset));
    }
    // The UUID is 16 bytes at offset 8. Structures of early SMBIOS versions end before it, hence
    // the length check.
    if (const smbios::Structure* system = table.First(smbios::kSystem)) {
        if (system->Holds(8, 16))
            firmware->values[kUuid].Offer(smbios::UuidText(*system, table.major, table.minor));
    }
    // The kind is a number already, so it goes straight to ChassisText; Offer would parse it as
    // decimal text.
    if (const smbios::Structure* chassis = table.First(smbios::kChassis)) {
        if (chassis->Holds(5, 1))
            firmware->values[kChassis].Offer(ChassisText(chassis->Byte(5)));
    }
    return true;
}

// One request per class, in the order of kFirmwareClasses, so that WmiProperty::request indexes
// requests and answers alike. Class 1, for example, gets Version, IdentifyingNumber and UUID as
// its properties 0, 1 and 2.
std::vector<wmi::Request> FirmwareRequests()
{
    std::vector<wmi::Request> requests;
    for (const char* name : kFirmwareClasses)
        requests.push_back({name, {}});
    for (const WmiProperty& p : kFirmwareProperties)
        requests[p.request].properties.push_back(p.name);
    return requests;
}

bool FirmwareFromWmi(const std::vector<wmi::Answer>& answers, Firmware* firmware)
{
    bool answered = false;
    for (const wmi::Answer& answer : answers)
        answered = answered || !answer.objects.empty();
    // The number of answers must match the classes before any is indexed by p.request below.
    if (!answered || answers.size() != sizeof kFirmwareClasses / sizeof kFirmwareClasses[0])
        return false;
    if (firmware->source.empty())
        firmware->source = "WMI";
    // The next property to read in each class. It advances for every row, whether or not a text is
    // found; skipping the step for a missing value would shift all later properties of that class.
    size_t index[sizeof kFirmwareClasses / sizeof kFirmwareClasses[0]] = {};
    for (const WmiProperty& p : kFirmwareProperties) {
        std::string text;
        if (wmi::FirstText(answers[p.request], index[p.request]++, &text))
            Offer(firmware, p.value, text);
    }
    return true;
}

// key is HARDWARE\DESCRIPTION\System, already open. Either of the two opens below may fail; the
// rows that need that key are then passed over.
bool FirmwareFromRegistry(HKEY key, Firmware* firmware)
{
    RegKey system, bios;
    system.Open(key, nullptr);
    bios.Open(key, "BIOS");
    bool answered = false;
    for (const RegistryValue& r : kFirmwareRegistry) {
        const RegKey& from = *r.subKey ? bios : system;
        // The size query tests whether the value exists, so a missing one is neither offered nor
        // counted as an answer.
        if (!from.isOpen() || from.QueryValueSize(r.name) != ERROR_SUCCESS)
            continue;
        Offer(firmware, r.value, from.ReadText(r.name));
        answered = true;
    }
    if (answered && firmware->source.empty())
        firmware->source = "レジストリ";
    return answered;
}

// Prefers the UUID, then the serial number, and passes over placeholders that do not tell machines
// apart. Such placeholders still appear on their own lines in AppendFirmware.
std::string Identity(const Firmware& firmware)
{
    const Field& uuid = firmware.values[kUuid];
    if (uuid.known && !smbios::UuidTextIsPlaceholder(uuid.text))
        return "UUID " + uuid.text;
    const Field& serial = firmware.values[kSerial];
    if (serial.known && !smbios::IsPlaceholder(serial.text))
        return "シリアル番号 " + serial.text;
    return "なし";
}

void AppendFirmware(const Firmware& firmware, ReportBuffer& report)
{
    report.Append("本体とＢＩＯＳの情報\n");
    report.Append("  取得元：").AppendValue(firmware.source.empty() ? kUnavailable : firmware.source).Append("\n");
    for (int i = 0; i < kFirmwareValues; ++i)
        report.Append("  ").Append(kFirmwareLabels[i]).Append("：").AppendValue(Shown(firmware.values[i])).Append("\n");
    // Without a source the identifier is "unavailable"; "なし" is kept for firmware that answered
    // but gave nothing usable.
    report.Append("  識別子：").AppendValue(firmware.source.empty() ? kUnavailable : Identity(firmware)).Append("\n\n");
}

// The memory modules.

namespace {

// Win32_PhysicalMemory's properties, in the order read.
enum ModuleProperty { kLocator, kCapacity, kSmbiosType, kWmiType, kSpeed, kModuleMaker, kPart, kModuleSerial };
// ModulesFromWmi picks properties by ModuleProperty, so this list and that enum must be changed
// together.
const char* const kModuleProperties[] = {"DeviceLocator", "Capacity",     "SMBIOSMemoryType", "MemoryType",
                                         "Speed",         "Manufacturer", "PartNumber",       "SerialNumber"};

// Win32_PhysicalMemory's MemoryType, which numbers the kinds its own way.
struct WmiMemoryType {
    unsigned number;
    const char* name;
};
// Not interchangeable with the SMBIOS numbers: 18 is SGRAM here but DDR there. Numbers missing
// from the table end as "Unknown" in ModulesFromWmi.
const WmiMemoryType kWmiMemoryTypes[] = {
    {2, "DRAM"},  {3, "SDRAM"}, {7, "VRAM"},  {8, "SRAM"},  {9, "RAM"},   {10, "ROM"},
    {11, "FLASH"}, {17, "SDRAM"}, {18, "SGRAM"}, {19, "RDRAM"}, {20, "DDR"}, {21, "DDR2"},
    {22, "DDR2 FB-DIMM"}, {24, "DDR3"}, {25, "FBD2"}, {26, "DDR4"},
};

std::string KindText(unsigned smbiosKind)
{
    const char* name = smbios::MemoryTypeName(smbiosKind);
    return name ? name : "Unknown";
}

// A property's number; 0 when it is absent.
unsigned NumberOf(const wmi::Property& property)
{
    return property.present ? static_cast<unsigned>(std::strtoul(property.text.c_str(), nullptr, 10)) : 0;
}

// Sets the number and its text together, because AppendModules adds up megabytes for modules whose
// sizeMB is known.
void OfferSize(Module* module, std::uint64_t megabytes)
{
    module->megabytes = megabytes;
    module->sizeMB.Offer(Format("%" PRIu64 "MB", megabytes));
}

}  // namespace

bool ModulesFromSmbios(const smbios::Table& table, Memory* memory)
{
    std::vector<const smbios::Structure*> devices = table.All(smbios::kMemoryDevice);
    // False sends CollectMemoryModules to WMI. Once a memory device structure exists the answer is
    // true, even if every slot proves empty.
    if (devices.empty())
        return false;
    memory->answered = true;
    for (const smbios::Structure* device : devices) {
        std::uint64_t kb = smbios::ModuleSizeKB(*device);
        if (kb == 0)
            continue;  // an empty slot
        Module module;
        if (device->Byte(0x10) != 0)
            module.slot.Offer(device->String(0x10));
        // A module of unknown size is still listed, just without its capacity. 8388608 KB gives
        // 8192MB.
        if (kb != smbios::kUnknownSize)
            OfferSize(&module, kb / 1024);
        if (device->Holds(0x12, 1))
            module.kind.Offer(KindText(device->Byte(0x12)));
        // In SMBIOS a speed of 0 means unknown, and 0xFFFF means that the value does not fit this
        // field.
        if (device->Word(0x15) != 0 && device->Word(0x15) != 0xFFFF)
            module.speedMHz.Offer(Format("%uMHz", device->Word(0x15)));
        // Pairs each string number's offset with the field it fills, so one loop serves all three.
        const struct {
            unsigned offset;
            Field Module::*field;
        } strings[] = {{0x17, &Module::maker}, {0x1A, &Module::part}, {0x18, &Module::serial}};
        for (const auto& s : strings)
            if (device->Byte(s.offset) != 0)  // 0: no string
                (module.*s.field).Offer(device->String(s.offset));
        memory->modules.push_back(std::move(module));
    }
    return true;
}

std::vector<wmi::Request> ModuleRequests()
{
    wmi::Request request{"Win32_PhysicalMemory", {}};
    for (const char* name : kModuleProperties)
        request.properties.push_back(name);
    return {request};
}

bool ModulesFromWmi(const std::vector<wmi::Answer>& answers, Memory* memory)
{
    if (answers.size() != 1 || answers[0].objects.empty())
        return false;
    memory->answered = true;
    for (const wmi::Object& object : answers[0].objects) {
        // An object with another number of properties cannot be indexed by ModuleProperty.
        if (object.size() != sizeof kModuleProperties / sizeof kModuleProperties[0])
            continue;
        Module module;
        if (object[kLocator].present)
            module.slot.Offer(object[kLocator].text);
        // Capacity is in bytes: 8589934592 >> 20 is 8192. Empty text is left unknown, as it would
        // otherwise read as 0MB.
        if (object[kCapacity].present && !object[kCapacity].text.empty())
            OfferSize(&module, std::strtoull(object[kCapacity].text.c_str(), nullptr, 10) >> 20);
        unsigned smbiosKind = NumberOf(object[kSmbiosType]);
        unsigned wmiKind = NumberOf(object[kWmiType]);
        // SMBIOS kinds 1 and 2 are "Other" and "Unknown", and 0 stands for an absent property
        // here; in these cases the older MemoryType may still tell the kind.
        if (smbiosKind > 2) {
            module.kind.Offer(KindText(smbiosKind));
        } else {
            for (const WmiMemoryType& t : kWmiMemoryTypes)
                if (t.number == wmiKind)
                    module.kind.Offer(t.name);
            // Offered after the table's name, so this relies on a field keeping the first text it
            // is given. When WMI gave neither property, the kind stays unavailable.
            if (object[kWmiType].present || object[kSmbiosType].present)
                module.kind.Offer("Unknown");
        }
        if (object[kSpeed].present && std::strtoul(object[kSpeed].text.c_str(), nullptr, 10) != 0)
            module.speedMHz.Offer(object[kSpeed].text + "MHz");
        const struct {
            ModuleProperty property;
            Field Module::*field;
        } texts[] = {{kModuleMaker, &Module::maker}, {kPart, &Module::part}, {kModuleSerial, &Module::serial}};
        for (const auto& t : texts)
            if (object[t.property].present)
                (module.*t.field).Offer(object[t.property].text);
        memory->modules.push_back(std::move(module));
    }
    return true;
}

void AppendModules(const Memory& memory, ReportBuffer& report)
{
    report.Append("メモリモジュールの情報\n");
    std::uint64_t total = 0;
    bool anySize = false;
    for (const Module& module : memory.modules) {
        report.Append("  スロット：").AppendValue(Shown(module.slot)).Append("\n");
        const struct {
            const char* label;
            const Field& field;
        } lines[] = {{"容量", module.sizeMB},  {"種類", module.kind}, {"速度", module.speedMHz},
                     {"メーカ", module.maker}, {"部品番号", module.part}, {"シリアル番号", module.serial}};
        for (const auto& line : lines)
            report.Append("    ").Append(line.label).Append("：").AppendValue(Shown(line.field)).Append("\n");
        // Modules of unknown size are left out, so the total covers the known ones and is
        // unavailable if there are none.
        if (module.sizeMB.known) {
            total += module.megabytes;
            anySize = true;
        }
    }
    // Printed when no source answered. If one did but listed no modules, there is no slot line at
    // all.
    if (memory.modules.empty() && !memory.answered)
        report.Append("  スロット：").Append(kUnavailable).Append("\n");
    report.Append("  モジュールの合計：")
        .Append(anySize ? Format("%" PRIu64 "MB", total) : std::string(kUnavailable))
        .Append("\n");
    report.Append("  システムのメモリ：").Append(Format("%" PRIu64 "MB", memory.systemBytes >> 20)).Append("\n\n");
}

}  // namespace machine

namespace machine {

namespace {

using GetSystemFirmwareTableFunction = UINT(WINAPI*)(DWORD, DWORD, PVOID, DWORD);

// 'RSMB', the raw SMBIOS tables.
const DWORD kRawSmbios = 0x52534D42;

}  // namespace

// Any failure gives an empty Table, so callers need no separate error path. Each call reads the
// tables afresh.
smbios::Table ReadFirmwareTables()
{
    // Looked up at run time because older Windows versions do not export the function.
    auto get = LookUpLoaded<GetSystemFirmwareTableFunction>(RunTimeFunction::FirmwareTable);
    if (!get)
        return smbios::Table();
    // The first call, with no buffer, asks for the size; the second fetches the data.
    UINT size = get(kRawSmbios, 0, nullptr, 0);
    // Refuses sizes above 16 MB before allocating for them.
    if (size == 0 || size > (1u << 24))
        return smbios::Table();
    std::string bytes(size, '\0');
    UINT got = get(kRawSmbios, 0, &bytes[0], size);
    // A result larger than the buffer is the size needed, not the bytes written, so the contents
    // cannot be used.
    if (got == 0 || got > size)
        return smbios::Table();
    bytes.resize(got);
    return smbios::Parse(bytes);
}

std::vector<wmi::Answer> AskWmi(SurveyContext& survey, const std::vector<wmi::Request>& requests)
{
    // The wait for the query's thread goes through the survey's WaitAnswering. The callback holds
    // survey by reference and must not outlive it.
    return wmi::Query(requests, wmi::kTimeoutMs, [&survey](HANDLE thread, DWORD timeoutMs) {
        return survey.WaitAnswering(thread, timeoutMs);
    });
}

}  // namespace machine

// The sources add to one Firmware in turn, and each later one is asked only while some value is
// still unknown. WMI, which can take up to its timeout, is thus spared when the tables tell
// everything.
void SurveyContext::CollectFirmware()
{
    machine::Firmware firmware;
    machine::FirmwareFromSmbios(machine::ReadFirmwareTables(), &firmware);
    if (!firmware.Complete())
        machine::FirmwareFromWmi(machine::AskWmi(*this, machine::FirmwareRequests()), &firmware);
    if (!firmware.Complete() && IsNTPlatform(osVersion)) {
        RegKey system;
        if (system.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System") == ERROR_SUCCESS)
            machine::FirmwareFromRegistry(system.get(), &firmware);
    }
    if (firmware.source.empty())
        firmware = machine::Firmware();  // no source: every value unknown
    machine::AppendFirmware(firmware, report);
}

void SurveyContext::CollectMemoryModules()
{
    machine::Memory memory;
    // Here the sources are alternatives and are not merged, since modules from both would be
    // listed twice. If WMI fails too, memory.answered stays false and AppendModules reports that.
    if (!machine::ModulesFromSmbios(machine::ReadFirmwareTables(), &memory))
        machine::ModulesFromWmi(machine::AskWmi(*this, machine::ModuleRequests()), &memory);
    // Independent of the modules, so it is shown even when neither source answered.
    memory.systemBytes = TotalPhysicalMemory();
    machine::AppendModules(memory, report);
}

}  // namespace zkr
