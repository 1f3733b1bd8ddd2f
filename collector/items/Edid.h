// A monitor's EDID (its first block of 128 bytes, as the registry keeps it
// under the monitor's Device Parameters): who made it, its model and serial
// number, its size and the year it was made.
#pragma once
#include <string>

namespace zkr {

namespace edid {

struct Monitor {
    std::string maker;   // the PNP id's maker as the report names it, else the id itself ("DEL")
    std::string id;      // the PNP id: three letters
    unsigned product = 0;
    std::string model;   // the name descriptor's text; "" without one
    std::string serial;  // the serial descriptor's text, else the serial number's digits; "" without either
    unsigned tenthsOfInch = 0;  // the diagonal of the image, from its size in cm; 0 when not told
    unsigned year = 0;          // the year made (or the model's year); 0 when not told
};

// The monitor of an EDID block; false for bytes that are no EDID (too short,
// another header, a checksum that fails).
bool Parse(const std::string& bytes, Monitor* monitor);

// The maker of a PNP id, as the report names it ("DEL" → "Dell"); null for
// an id the table does not know.
const char* MakerOf(const std::string& id);

}  // namespace edid

}  // namespace zkr
