// Licences counted against what was bought.  The administrator keeps
// licenses.csv in the tables' folder: a product a row, the licences owned,
// and optionally a pattern of the program names that are the product.
// license-check.csv then gives, for each product, the machines that have
// it and the balance; the overview and each program's page show the same.
//
// licenses.csv is what Excel writes: Shift-JIS, or UTF-8 with its mark (or
// without one, told by the header), cells quoted as Excel quotes them.  A
// row that cannot be used is named and passed over; a file without the two
// columns it needs, or one beyond the bounds below, is named and no check
// is written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>


namespace zkrsum {

namespace licences {

inline constexpr char kSheetName[] = "licenses.csv";
inline constexpr char kCheckName[] = "license-check.csv";

// The bounds of licenses.csv: whatever stands in it, reading it and
// matching its patterns against every program name stay small.
const unsigned long kMaxSheetBytes = 4ul * 1024 * 1024;
const size_t kMaxProducts = 10000;
const size_t kMaxCharacters = 256;  // of a product's name and of its pattern

struct Product {
    std::string name;         // 製品
    std::string pattern;      // 照合; empty: the product's own name, exactly
    unsigned long owned = 0;  // 保有数
};

// What licenses.csv gave.
struct Sheet {
    bool present = false;             // the file is there
    std::string fault;                // why no check is written, as the console says it
    std::vector<Product> products;    // its sound rows, in its order
    std::vector<std::string> skipped;  // a console line for each row passed over
    bool usable() const { return present && fault.empty(); }
};

// The sheet from the file at path: not present, saying nothing, when there
// is no such file.
Sheet ReadSheet(const std::string& path);
// The same from the file's bytes; path names the file in what is said.
Sheet ParseSheet(const std::string& bytes, const std::string& path);

// Whether a program name matches a pattern: `*` stands for any run of
// characters, `?` for one (a double-byte character is one), every other
// character for itself, ASCII letters in either case.  At worst the time
// of the pattern's length times the name's, never more (no pattern of
// stars can make it grow faster).
bool Matches(const std::string& pattern, const std::string& name);
// Whether the program is the product: its pattern matches, or, without
// one, the program's name is the product's (ASCII case ignored).
bool IsProduct(const Product& product, const std::string& programName);

// A row of license-check.csv.
struct Line {
    Product product;
    unsigned long installed = 0;  // machines with at least one of its programs
    // 過不足: owned less installed; below zero, licences are short.
    long long balance() const { return static_cast<long long>(product.owned) - installed; }
};
using Check = std::vector<Line>;  // in licenses.csv's order

// Counts each product's machines: a machine counts once for a product,
// however many of its programs are the product.
class Counter {
public:
    // programNames: the names that the machines' program ids index.
    Counter(const std::vector<Product>& products, const std::vector<std::string>& programNames);
    void AddMachine(const std::vector<std::uint32_t>& programIds);
    const Check& check() const { return lines; }

private:
    Check lines;
    std::vector<std::vector<std::uint32_t>> productsOf;  // per program id, the products it is
    std::vector<size_t> countedAt;  // per product, the machine that counted last (from 1)
    size_t machine = 0;
};

// license-check.csv's rows, header first; false at the first row the sink
// refuses.
bool WriteCheck(const Check& check, const std::function<bool(const std::vector<std::string>&)>& row);
// The check's rows whose product the program is: for the program's page.
Check ForProgram(const Check& check, const std::string& programName);
// The products that are short of licences.
size_t ShortCount(const Check& check);
// The check's rows as license-check.csv has them, header first, for the
// pages: the products short of licences first, the most short first, then
// the others in their order.
std::vector<std::vector<std::string>> ShortFirst(const Check& check);

}  // namespace licences

}  // namespace zkrsum
