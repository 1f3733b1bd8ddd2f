// The processor: its name, maker, clock and counts.  Sources in turn:
// CPUID, the registry's CentralProcessor\0, GetLogicalProcessorInformation,
// the SMBIOS tables' processors, WMI's Win32_Processor, GetSystemInfo.
#include <cstdlib>

#include "Cpuid.h"
#include "Items.h"
#include "Machine.h"
#include "RegKey.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace machine {

namespace {

// GetLogicalProcessorInformation's record, as the system lays it out.
struct Relation {
    ULONG_PTR processorMask;
    DWORD relationship;  // 0 a core, 3 a package
    unsigned char rest[16];
};
const DWORD kRelationCore = 0, kRelationPackage = 3;

// Win32_Processor's properties, in the order read.
enum ProcessorProperty { kName, kVendor, kClock, kCores, kLogical };
const char* const kProcessorProperties[] = {"Name", "Manufacturer", "CurrentClockSpeed", "NumberOfCores",
                                            "NumberOfLogicalProcessors"};

std::string Number(unsigned long value) { return Format("%lu", value); }

unsigned Bits(ULONG_PTR mask)
{
    unsigned n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

const char* Shown(const Field& field) { return field.known ? field.text.c_str() : kUnavailable; }

}  // namespace

void ProcessorFromCpuid(const CpuidFacts& facts, Processor* processor)
{
    if (!facts.present)
        return;
    if (!facts.brand.empty())
        processor->name.Offer(facts.brand);
    if (!facts.vendor.empty())
        processor->vendor.Offer(facts.vendor);
    processor->x64.Offer(facts.x64 ? "あり" : "なし");
}

// The name CPUID's signature makes, when neither the brand string nor the
// registry gave one.
void ProcessorNameFromSignature(const CpuidFacts& facts, Processor* processor)
{
    if (facts.present)
        processor->name.Offer(Format("%s Family %u Model %u Stepping %u", facts.vendor.c_str(), facts.family,
                                     facts.model, facts.stepping));
}

void ProcessorFromRegistry(HKEY key, Processor* processor)
{
    RegKey cpu;
    if (cpu.Open(key, nullptr) != ERROR_SUCCESS)
        return;
    std::string name = cpu.ReadText("ProcessorNameString");
    size_t first = name.find_first_not_of(' ');
    if (first != std::string::npos)
        processor->name.Offer(name.substr(first, name.find_last_not_of(' ') - first + 1));
    std::string vendor = cpu.ReadText("VendorIdentifier");
    if (!vendor.empty())
        processor->vendor.Offer(vendor);
    std::string mhz;
    DWORD type = REG_NONE;
    if (cpu.QueryValue("~MHz", mhz, &type) == ERROR_SUCCESS && type == REG_DWORD && mhz.size() == 4) {
        DWORD value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(mhz[i]);
        if (value)
            processor->clockMHz.Offer(Number(value) + "MHz");
    }
}

void ProcessorFromRelations(const void* records, size_t bytes, Processor* processor)
{
    const Relation* relation = static_cast<const Relation*>(records);
    unsigned packages = 0, cores = 0, logical = 0;
    for (size_t i = 0; i < bytes / sizeof(Relation); ++i) {
        if (relation[i].relationship == kRelationPackage) {
            ++packages;
        } else if (relation[i].relationship == kRelationCore) {
            ++cores;
            logical += Bits(relation[i].processorMask);
        }
    }
    if (packages)
        processor->packages.Offer(Number(packages));
    if (cores) {
        processor->cores.Offer(Number(cores));
        processor->logical.Offer(Number(logical));
    }
}

void ProcessorFromSmbios(const smbios::Table& table, Processor* processor)
{
    unsigned packages = 0, cores = 0, threads = 0, clock = 0;
    bool coresTold = true, threadsTold = true;
    for (const smbios::Structure* p : table.All(smbios::kProcessor)) {
        if (!(p->Byte(0x18) & 0x40))
            continue;  // an empty socket
        ++packages;
        if (!clock)
            clock = p->Word(0x16);
        unsigned c = p->Byte(0x23), t = p->Byte(0x25);
        if (c == 0xFF && p->Holds(0x2A, 2))
            c = p->Word(0x2A);
        if (t == 0xFF && p->Holds(0x2E, 2))
            t = p->Word(0x2E);
        coresTold = coresTold && c != 0;
        threadsTold = threadsTold && t != 0;
        cores += c;
        threads += t;
    }
    if (clock)
        processor->clockMHz.Offer(Number(clock) + "MHz");
    if (!packages)
        return;
    processor->packages.Offer(Number(packages));
    if (coresTold)
        processor->cores.Offer(Number(cores));
    if (threadsTold)
        processor->logical.Offer(Number(threads));
}

std::vector<wmi::Request> ProcessorRequests()
{
    wmi::Request request{"Win32_Processor", {}};
    for (const char* name : kProcessorProperties)
        request.properties.push_back(name);
    return {request};
}

void ProcessorFromWmi(const std::vector<wmi::Answer>& answers, Processor* processor)
{
    if (answers.size() != 1 || answers[0].objects.empty())
        return;
    const wmi::Answer& answer = answers[0];
    std::string text;
    if (wmi::FirstText(answer, kName, &text) && !text.empty())
        processor->name.Offer(text);
    if (wmi::FirstText(answer, kVendor, &text) && !text.empty())
        processor->vendor.Offer(text);
    if (wmi::FirstText(answer, kClock, &text) && std::strtoul(text.c_str(), nullptr, 10))
        processor->clockMHz.Offer(text + "MHz");
    processor->packages.Offer(Number(answer.objects.size()));
    const struct {
        ProcessorProperty property;
        Field Processor::*field;
    } sums[] = {{kCores, &Processor::cores}, {kLogical, &Processor::logical}};
    for (const auto& sum : sums) {
        unsigned long total = 0;
        bool told = true;
        for (const wmi::Object& object : answer.objects) {
            told = told && sum.property < object.size() && object[sum.property].present;
            if (told)
                total += std::strtoul(object[sum.property].text.c_str(), nullptr, 10);
        }
        if (told && total)
            (processor->*sum.field).Offer(Number(total));
    }
}

void AppendProcessor(const Processor& processor, ReportBuffer& report)
{
    report.Append("プロセッサの情報\n");
    const struct {
        const char* label;
        const Field& field;
    } lines[] = {{"名前", processor.name},          {"メーカ", processor.vendor}, {"クロック", processor.clockMHz},
                 {"パッケージ数", processor.packages}, {"コア数", processor.cores}, {"論理プロセッサ数", processor.logical},
                 {"64ビット対応", processor.x64}};
    for (const auto& line : lines)
        report.Append("  ").Append(line.label).Append("：").AppendValue(Shown(line.field)).Append("\n");
    report.Append("\n");
}

}  // namespace machine

namespace {

using GetLogicalProcessorInformationFunction = BOOL(WINAPI*)(void*, PDWORD);

machine::CpuidFacts AskCpuid()
{
    machine::CpuidFacts facts;
    cpuid::Processor p;
    if (cpuid::Read(&p)) {
        facts.present = true;
        facts.vendor = p.vendor;
        facts.brand = p.brand;
        facts.family = p.signature.family;
        facts.model = p.signature.model;
        facts.stepping = p.signature.stepping;
        facts.x64 = p.x64;
    }
    return facts;
}

void AskRelations(machine::Processor* processor)
{
    auto get = LookUpLoaded<GetLogicalProcessorInformationFunction>(RunTimeFunction::LogicalProcessorInfo);
    if (!get)
        return;
    DWORD bytes = 0;
    get(nullptr, &bytes);
    if (bytes == 0 || bytes > (1u << 20))
        return;
    std::vector<char> records(bytes);
    if (get(records.data(), &bytes) && bytes <= records.size())
        machine::ProcessorFromRelations(records.data(), bytes, processor);
}

}  // namespace

void SurveyContext::CollectProcessor()
{
    machine::Processor processor;
    machine::CpuidFacts facts = AskCpuid();
    machine::ProcessorFromCpuid(facts, &processor);
    RegKey cpu;
    if (cpu.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0") == ERROR_SUCCESS) {
        if (IsNTPlatform(osVersion)) {
            machine::ProcessorFromRegistry(cpu.get(), &processor);
        } else {
            // 9x writes no clock there: only the name and the maker.
            machine::Processor named;
            machine::ProcessorFromRegistry(cpu.get(), &named);
            if (named.name.known)
                processor.name.Offer(named.name.text);
            if (named.vendor.known)
                processor.vendor.Offer(named.vendor.text);
        }
    }
    machine::ProcessorNameFromSignature(facts, &processor);
    AskRelations(&processor);
    machine::ProcessorFromSmbios(machine::ReadFirmwareTables(), &processor);
    if (!processor.name.known || !processor.vendor.known || !processor.clockMHz.known || !processor.packages.known ||
        !processor.cores.known)
        machine::ProcessorFromWmi(machine::AskWmi(*this, machine::ProcessorRequests()), &processor);
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    if (system.dwNumberOfProcessors)
        processor.logical.Offer(Format("%lu", static_cast<unsigned long>(system.dwNumberOfProcessors)));
    machine::AppendProcessor(processor, report);
}

}  // namespace zkr
