#include "Cpuid.h"

#include <cpuid.h>

#include <cstring>

namespace zkr {

namespace cpuid {

namespace {

const unsigned kHyperThreading = 1u << 28;  // leaf 1, EDX: the logical count is told
const unsigned kLongMode = 1u << 29;        // leaf 0x80000001, EDX

}  // namespace

Signature SignatureOf(std::uint32_t eax)
{
    Signature s;
    s.stepping = eax & 0xF;
    unsigned model = (eax >> 4) & 0xF, family = (eax >> 8) & 0xF;
    unsigned extendedModel = (eax >> 16) & 0xF, extendedFamily = (eax >> 20) & 0xFF;
    s.family = family == 0xF ? family + extendedFamily : family;
    s.model = family == 0x6 || family == 0xF ? extendedModel << 4 | model : model;
    return s;
}

bool Read(Processor* processor)
{
    // 0 when the processor lacks the instruction (its EFLAGS' ID bit stays).
    unsigned top = __get_cpuid_max(0, nullptr);
    if (top == 0)
        return false;
    Processor p;
    unsigned a, b, c, d;
    __cpuid(0, a, b, c, d);
    char vendor[13] = {};
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    p.vendor = vendor;
    if (top >= 1) {
        __cpuid(1, a, b, c, d);
        p.signature = SignatureOf(a);
        if (d & kHyperThreading)
            p.logicalPerPackage = (b >> 16) & 0xFF;
    }
    unsigned extended = __get_cpuid_max(0x80000000u, nullptr);
    if (extended >= 0x80000001u) {
        __cpuid(0x80000001u, a, b, c, d);
        p.x64 = (d & kLongMode) != 0;
    }
    if (extended >= 0x80000004u) {
        char brand[49] = {};
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            __cpuid(0x80000002u + leaf, a, b, c, d);
            unsigned words[4] = {a, b, c, d};
            std::memcpy(brand + 16 * leaf, words, 16);
        }
        std::string text(brand);
        size_t first = text.find_first_not_of(' ');
        size_t last = text.find_last_not_of(' ');
        p.brand = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }
    *processor = p;
    return true;
}

}  // namespace cpuid

}  // namespace zkr
