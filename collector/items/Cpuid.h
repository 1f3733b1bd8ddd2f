// What the processor tells of itself through CPUID, where it has the
// instruction (a 486 of Windows 95's time may not): its maker's name, its
// brand string, its family, model and stepping, how many logical
// processors a package has, and whether it runs 64-bit code.
#pragma once
#include <cstdint>
#include <string>

namespace zkr {

namespace cpuid {

// Family, model and stepping as the makers count them, from leaf 1's EAX:
// the extended family added to family 15, the extended model before the
// model of families 6 and 15.
struct Signature {
    unsigned family = 0, model = 0, stepping = 0;
};
Signature SignatureOf(std::uint32_t eax);

struct Processor {
    std::string vendor;  // "GenuineIntel", "AuthenticAMD", …
    std::string brand;   // "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"; "" where the processor has none
    Signature signature;
    unsigned logicalPerPackage = 0;  // 0 when not told
    bool x64 = false;                // long mode
};

// The processor this runs on; false when it has no CPUID.
bool Read(Processor* processor);

}  // namespace cpuid

}  // namespace zkr
