#include "Edid.h"

#include <cmath>
#include <cstring>

namespace zkr {

namespace edid {

namespace {

const size_t kBlock = 128;
const unsigned char kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// The four descriptors of 18 bytes, and the tags of those that hold text.
const size_t kDescriptors[] = {54, 72, 90, 108};
const unsigned kSerialTag = 0xFF, kNameTag = 0xFC;

// Makers by their PNP id, as they write themselves, or in Japanese.
const struct {
    const char* id;
    const char* maker;
} kMakers[] = {
    {"ACR", "Acer"},          {"AOC", "AOC"},          {"APP", "Apple"},        {"AUO", "AU Optronics"},
    {"AUS", "ASUS"},          {"BNQ", "BenQ"},         {"BOE", "BOE"},          {"CMN", "Chimei Innolux"},
    {"DEL", "Dell"},          {"EIZ", "EIZO"},         {"ENC", "EIZO"},         {"NAN", "EIZO"},
    {"FUS", "富士通"},        {"GSM", "LG"},           {"LGD", "LG Display"},   {"HWP", "HP"},
    {"HPQ", "HP"},            {"IVM", "iiyama"},       {"LEN", "Lenovo"},       {"MEI", "パナソニック"},
    {"MEL", "三菱電機"},      {"NEC", "NEC"},          {"PHL", "Philips"},      {"SAM", "Samsung"},
    {"SHP", "シャープ"},      {"SNY", "ソニー"},       {"TSB", "東芝"},         {"VSC", "ViewSonic"},
};

unsigned Byte(const std::string& b, size_t at)
{
    return static_cast<unsigned char>(b[at]);
}

// A descriptor's text: up to 13 bytes, ended by a line feed, blanks after.
std::string DescriptorText(const std::string& b, size_t at)
{
    std::string text;
    for (size_t i = at + 5; i < at + 18; ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c == 0x0A || c == 0x00)
            break;
        text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';  // printable ASCII only
    }
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

const char* MakerOf(const std::string& id)
{
    for (const auto& m : kMakers)
        if (id == m.id)
            return m.maker;
    return nullptr;
}

bool Parse(const std::string& b, Monitor* monitor)
{
    if (b.size() < kBlock || std::memcmp(b.data(), kHeader, sizeof kHeader) != 0)
        return false;
    unsigned sum = 0;
    for (size_t i = 0; i < kBlock; ++i)
        sum += Byte(b, i);
    if (sum % 256 != 0)
        return false;
    Monitor m;
    // Three letters of 5 bits each (1 = 'A'), big-endian, the top bit 0.
    unsigned packed = Byte(b, 8) << 8 | Byte(b, 9);
    for (int shift = 10; shift >= 0; shift -= 5) {
        unsigned letter = (packed >> shift) & 0x1F;
        m.id += letter >= 1 && letter <= 26 ? static_cast<char>('A' + letter - 1) : '?';
    }
    const char* maker = MakerOf(m.id);
    m.maker = maker ? maker : m.id;
    m.product = Byte(b, 10) | Byte(b, 11) << 8;
    unsigned long number = Byte(b, 12) | Byte(b, 13) << 8 | Byte(b, 14) << 16 | static_cast<unsigned long>(Byte(b, 15)) << 24;
    for (size_t at : kDescriptors) {
        // A display descriptor begins with two zero bytes (a timing does not).
        if (Byte(b, at) != 0 || Byte(b, at + 1) != 0)
            continue;
        if (Byte(b, at + 3) == kNameTag && m.model.empty())
            m.model = DescriptorText(b, at);
        else if (Byte(b, at + 3) == kSerialTag && m.serial.empty())
            m.serial = DescriptorText(b, at);
    }
    if (m.serial.empty() && number != 0)
        m.serial = std::to_string(number);
    unsigned width = Byte(b, 21), height = Byte(b, 22);
    if (width && height)
        m.tenthsOfInch = static_cast<unsigned>(std::lround(std::sqrt(double(width * width + height * height)) / 2.54 * 10));
    if (Byte(b, 17) != 0)
        m.year = 1990 + Byte(b, 17);
    *monitor = m;
    return true;
}

}  // namespace edid

}  // namespace zkr
