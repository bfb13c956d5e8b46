// The shipped ISO 286 tables: complete for the zones the dialogs offer, consistent with ISO 286-1,
// equal to the published ISO 286-2 values, and what the generator writes.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "test_support/files.h"
#include "tolerance/gc_update.h"
#include "tolerance/tolerance_table.h"
#include "resources/orsel/zone_fit_buttons.h"

namespace {

using orsel::GC_UPDATE;
using orsel::LookupTolerance;
using orsel::ToleranceButton;
using orsel::ToleranceRowEntry;
using orsel::ToleranceTable;
using test_support::ReadFile;
using tol_test::IsoFolder;

// One main size range of ISO 286-1 in millimetres, with both bounds given; a table row belongs to
// it when the row's range lies inside it.
struct Range {
  double lower, upper;
};

// The tables are laid out by hand, as published.
// clang-format off
// ISO 286-1, table 1: standard tolerance values IT1..IT13 (micrometres) for nominal sizes to 500 mm.
const Range kMainRanges[] = {{0, 3}, {3, 6}, {6, 10}, {10, 18}, {18, 30}, {30, 50}, {50, 80},
                             {80, 120}, {120, 180}, {180, 250}, {250, 315}, {315, 400}, {400, 500}};
// Rows are the 13 main ranges in kMainRanges order (0–3 up to 400–500) and columns are IT1..IT13,
// so the index is [range][grade - 1]; for example, 18–30 mm (row 4) at IT7 (column 6) gives 21,
// the same value as the published h7 hole at 25 mm.
const double kIt[13][13] = {
    {0.8, 1.2, 2, 3, 4, 6, 10, 14, 25, 40, 60, 100, 140},
    {1, 1.5, 2.5, 4, 5, 8, 12, 18, 30, 48, 75, 120, 180},
    {1, 1.5, 2.5, 4, 6, 9, 15, 22, 36, 58, 90, 150, 220},
    {1.2, 2, 3, 5, 8, 11, 18, 27, 43, 70, 110, 180, 270},
    {1.5, 2.5, 4, 6, 9, 13, 21, 33, 52, 84, 130, 210, 330},
    {1.5, 2.5, 4, 7, 11, 16, 25, 39, 62, 100, 160, 250, 390},
    {2, 3, 5, 8, 13, 19, 30, 46, 74, 120, 190, 300, 460},
    {2.5, 4, 6, 10, 15, 22, 35, 54, 87, 140, 220, 350, 540},
    {3.5, 5, 8, 12, 18, 25, 40, 63, 100, 160, 250, 400, 630},
    {4.5, 7, 10, 14, 20, 29, 46, 72, 115, 185, 290, 460, 720},
    {6, 8, 12, 16, 23, 32, 52, 81, 130, 210, 320, 520, 810},
    {7, 9, 13, 18, 25, 36, 57, 89, 140, 230, 360, 570, 890},
    {8, 10, 15, 20, 27, 40, 63, 97, 155, 250, 400, 630, 970},
};

// The main range that holds a whole row range; -1 when none does.
int MainRangeOf(double lower, double upper) {
    // Each row range is matched to the first main range that contains it whole. A split
    // intermediate range such as 18–24 lands in 18–30 (index 4), and 3–6 matches only {3, 6},
    // because 0–3 does not reach 6. The lower < upper check turns away empty or inverted ranges.
    for (int i = 0; i < 13; ++i) {
        if (kMainRanges[i].lower <= lower && upper <= kMainRanges[i].upper && lower < upper) return i;
    }
    // Reached when the row crosses a main bound, lies past 500 mm, or is empty; the tests treat
    // this as a failure.
    return -1;
}

// A zone code split like the dialogs split it: its letters in lower case (the table name) and its
// grade.
struct ZoneCode {
    // Lower-cased letters, for example "js" for both JS7 and js7; this is the part of the table
    // file name after "hole_" or "shaft_".
    std::string letters;
    // Made from every digit of the code, so 0 when the code has none.
    int grade;
};

// For example, "JS7" splits into letters "js" and grade 7, and "H6" splits into "h" and 6. Digits
// are collected wherever they stand, and every other character goes to the letters.
ZoneCode SplitCode(const std::string& code) {
    ZoneCode z{"", 0};
    std::string digits;
    for (char c : code) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else {
            // tolower is given the character as unsigned char, which keeps negative char values
            // out of its domain.
            z.letters.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    z.grade = std::atoi(digits.c_str());
    return z;
}

// The fit buttons of both fit dialogs.
std::vector<ToleranceButton> FitButtons() {
    // Hole-basis buttons come first and shaft-basis buttons are appended after them. Both arrays
    // are copied into one vector so callers can walk every fit caption in a single loop.
    std::vector<ToleranceButton> all(std::begin(orsel::kHoleBasisFitButtons), std::end(orsel::kHoleBasisFitButtons));
    all.insert(all.end(), std::begin(orsel::kShaftBasisFitButtons), std::end(orsel::kShaftBasisFitButtons));
    return all;
}

// Every zone that a zone or fit button names: letters -> grades. A letter's hole and shaft tables
// hold the same grades.
std::map<std::string, std::set<int>> DialogZones() {
    // Hole and shaft codes fall into one key because SplitCode lower-cases them, and the set drops
    // a grade that several buttons name.
    std::map<std::string, std::set<int>> zones;
    auto add = [&zones](const std::string& code) {
        const ZoneCode z = SplitCode(code);
        zones[z.letters].insert(z.grade);
    };
    // A zone button caption is one code, for example "H7".
    for (const ToleranceButton& b : orsel::kZoneButtons) add(b.caption);
    for (const ToleranceButton& b : FitButtons()) {
        const std::string caption = b.caption;
        // A fit caption such as "H7/g6" gives its hole code "H7" from before the slash and its
        // shaft code "g6" from after it, so both sides count as dialog zones.
        add(caption.substr(0, caption.find('/')));
        add(caption.substr(caption.find('/') + 1));
    }
    return zones;
}

// For example, kind "hole" and letters "js" give IsoFolder() + "/hole_js.ttl".
std::string TablePath(const char* kind, const std::string& letters) {
    return IsoFolder() + "/" + kind + "_" + letters + ".ttl";
}

// A failed load is recorded with its kind and letters, but the table is still returned so the
// calling test can go on and report more failures.
ToleranceTable Load(const char* kind, const std::string& letters) {
    ToleranceTable t;
    EXPECT_TRUE(t.Load(TablePath(kind, letters).c_str())) << kind << " " << letters;
    return t;
}

TEST(Iso286Tables, EveryZoneHasItsGradesUpTo500mm) {
    for (const char* kind : {"hole", "shaft"}) {
        // Both kinds are checked against the same set of letters and grades, which follows from a
        // letter's hole and shaft tables holding the same grades.
        for (const auto& [letters, grades] : DialogZones()) {
            SCOPED_TRACE(std::string(kind) + "_" + letters);
            const ToleranceTable t = Load(kind, letters);
            // The set is already sorted ascending, so the table's grade list must hold exactly
            // these grades in that order, with none missing and none extra.
            const std::vector<std::optional<int>> expected(grades.begin(), grades.end());
            EXPECT_EQ(t.grades, expected);
            // Every grade reaches 500 mm (j8 is published up to 3 mm only), and rows follow each
            // other without gaps or overlaps.
            for (const auto& [grade, rows] : t.rowsByGrade) {
                // An empty grade would make rows.back() invalid, so it stops the test here.
                ASSERT_FALSE(rows.empty());
                const bool j8 = std::string(kind) == "shaft" && letters == "j" && grade == 8;
                // Only shaft j8 ends at 3 mm; every other grade's last row must end at 500.
                EXPECT_DOUBLE_EQ(rows.back().upperSize, j8 ? 3 : 500) << "grade " << grade;
                for (std::size_t i = 1; i < rows.size(); ++i) {
                    // Each row starts where the previous one ends, so a size that sits on a shared
                    // bound falls into one of the two rows with nothing left between them.
                    EXPECT_DOUBLE_EQ(rows[i].lowerSize, rows[i - 1].upperSize) << "grade " << grade;
                }
                for (const ToleranceRowEntry& r : rows) {
                    // Keeping every row inside one main range is what lets the next test find that
                    // row's IT value.
                    EXPECT_GE(MainRangeOf(r.lowerSize, r.upperSize), 0)
                        << "grade " << grade << " range " << r.lowerSize << " - " << r.upperSize;
                }
            }
        }
    }
}

TEST(Iso286Tables, UpperMinusLowerIsTheStandardTolerance) {
    for (const char* kind : {"hole", "shaft"}) {
        for (const auto& [letters, grades] : DialogZones()) {
            // js tables are skipped here because their cells hold one half-width value, not an
            // upper/lower pair; the js test below checks them.
            if (letters == "js") continue;
            SCOPED_TRACE(std::string(kind) + "_" + letters);
            const ToleranceTable t = Load(kind, letters);
            for (const auto& [grade, rows] : t.rowsByGrade) {
                for (const ToleranceRowEntry& r : rows) {
                    const int m = MainRangeOf(r.lowerSize, r.upperSize);
                    ASSERT_GE(m, 0);
                    // For example, hole h7 at 18–30 stores 21/0, and 21 − 0 equals kIt[4][6] = 21.
                    // A shifted zone must keep the same width; for example, shaft g6 at 25 has −7
                    // − (−20) = 13 = IT6.
                    EXPECT_DOUBLE_EQ(r.upperDeviation - r.lowerDeviation, kIt[m][grade - 1])
                        << "grade " << grade << " at " << r.lowerSize << " - " << r.upperSize;
                }
            }
        }
    }
}

// js and JS: half of IT; odd IT7..IT11 first rounded down to the even value below.
TEST(Iso286Tables, JsCellsAreHalfTheStandardTolerance) {
    for (const char* kind : {"hole", "shaft"}) {
        SCOPED_TRACE(kind);
        const ToleranceTable t = Load(kind, "js");
        for (const auto& [grade, rows] : t.rowsByGrade) {
            // js rows are never split, so there is one row for each of the 13 main ranges.
            EXPECT_EQ(rows.size(), 13u);
            for (const ToleranceRowEntry& r : rows) {
                const int m = MainRangeOf(r.lowerSize, r.upperSize);
                ASSERT_GE(m, 0);
                double it = kIt[m][grade - 1];
                // An odd IT7..IT11 value drops by one before halving. For example, IT7 at 18–30 is
                // 21, which becomes 20 and gives ±10; IT6 there is 13, outside 7..11, so it gives
                // ±6.5. Both match the published js values at 25 mm.
                if (grade >= 7 && grade <= 11 && std::fmod(it, 2) == 1) it -= 1;
                // A single-value cell reads with an upper deviation of 0 and stores the positive
                // half-width as its lower deviation.
                EXPECT_DOUBLE_EQ(r.upperDeviation, 0);
                EXPECT_DOUBLE_EQ(r.lowerDeviation, it / 2) << "grade " << grade << " at " << r.upperSize;
            }
        }
    }
}

// General rule of ISO 286-1: EI of A..H is -es of a..h.
TEST(Iso286Tables, HoleLowerDeviationsMirrorShaftUpperDeviations) {
    // Only the letters a..h are checked, because that is as far as the ISO 286-1 mirror rule shown
    // above reaches.
    for (const char* letters : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        SCOPED_TRACE(letters);
        const ToleranceTable holes = Load("hole", letters);
        const ToleranceTable shafts = Load("shaft", letters);
        EXPECT_EQ(holes.grades, shafts.grades);
        for (const auto& [grade, rows] : holes.rowsByGrade) {
            for (const ToleranceRowEntry& r : rows) {
                ToleranceRowEntry s;
                // The hole row's midpoint finds the matching shaft row without landing on a shared
                // bound.
                const double mid = (r.lowerSize + r.upperSize) / 2;
                ASSERT_TRUE(shafts.Find(mid, grade, &s)) << grade << " " << mid;
                // The same bounds mean that hole and shaft tables split the sizes at the same
                // places.
                EXPECT_DOUBLE_EQ(s.lowerSize, r.lowerSize);
                EXPECT_DOUBLE_EQ(s.upperSize, r.upperSize);
                // For example, hole G at 25 mm has a lower deviation of 7, and shaft g has an
                // upper deviation of −7.
                EXPECT_DOUBLE_EQ(r.lowerDeviation, -s.upperDeviation) << "grade " << grade << " at " << mid;
            }
        }
    }
}

// One published cell, in micrometres. For js, upper holds the half-width v and lower holds −v.
struct Published {
    const char* kind;
    const char* letters;
    int grade;
    double size;
    double upper, lower;  // js: +v/-v
};

// Limit deviations (micrometres) as published in ISO 286-2.
const Published kPublished[] = {
    // holes
    {"hole", "h", 7, 25, 21, 0},       {"hole", "h", 7, 2, 10, 0},        {"hole", "h", 7, 5, 12, 0},
    {"hole", "h", 7, 8, 15, 0},        {"hole", "h", 7, 15, 18, 0},       {"hole", "h", 7, 40, 25, 0},
    {"hole", "h", 7, 60, 30, 0},       {"hole", "h", 7, 100, 35, 0},      {"hole", "h", 7, 150, 40, 0},
    {"hole", "h", 7, 200, 46, 0},      {"hole", "h", 7, 300, 52, 0},      {"hole", "h", 7, 350, 57, 0},
    {"hole", "h", 7, 450, 63, 0},      {"hole", "h", 8, 25, 33, 0},       {"hole", "h", 9, 25, 52, 0},
    {"hole", "h", 11, 25, 130, 0},     {"hole", "h", 11, 100, 220, 0},    {"hole", "h", 12, 25, 210, 0},
    {"hole", "h", 13, 25, 330, 0},     {"hole", "h", 1, 2, 0.8, 0},       {"hole", "h", 5, 25, 9, 0},
    {"hole", "h", 6, 400, 36, 0},      {"hole", "g", 7, 25, 28, 7},       {"hole", "g", 6, 25, 20, 7},
    {"hole", "g", 7, 10, 20, 5},       {"hole", "g", 7, 100, 47, 12},     {"hole", "f", 8, 25, 53, 20},
    {"hole", "f", 7, 40, 50, 25},      {"hole", "f", 8, 60, 76, 30},      {"hole", "f", 7, 5, 22, 10},
    {"hole", "e", 9, 25, 92, 40},      {"hole", "e", 8, 40, 89, 50},      {"hole", "d", 9, 25, 117, 65},
    {"hole", "d", 10, 25, 149, 65},    {"hole", "d", 11, 60, 290, 100},   {"hole", "c", 11, 25, 240, 110},
    {"hole", "c", 11, 35, 280, 120},   {"hole", "c", 11, 45, 290, 130},   {"hole", "c", 11, 5, 145, 70},
    {"hole", "b", 11, 25, 290, 160},   {"hole", "b", 11, 2, 200, 140},    {"hole", "a", 11, 25, 430, 300},
    {"hole", "a", 11, 2, 330, 270},    {"hole", "a", 11, 170, 830, 580},  {"hole", "k", 7, 25, 6, -15},
    {"hole", "k", 6, 25, 2, -11},      {"hole", "k", 7, 40, 7, -18},      {"hole", "k", 7, 100, 10, -25},
    {"hole", "k", 7, 60, 9, -21},      {"hole", "k", 8, 25, 10, -23},     {"hole", "k", 7, 2, 0, -10},
    {"hole", "k", 4, 5, 0.5, -3.5},    {"hole", "k", 6, 5, 2, -6},        {"hole", "m", 7, 25, 0, -21},
    {"hole", "m", 6, 25, -4, -17},     {"hole", "m", 7, 5, 0, -12},       {"hole", "m", 6, 300, -9, -41},
    {"hole", "m", 8, 25, 4, -29},      {"hole", "m", 4, 5, -2.5, -6.5},   {"hole", "m", 6, 5, -1, -9},
    {"hole", "n", 7, 25, -7, -28},     {"hole", "n", 6, 25, -11, -24},    {"hole", "n", 9, 25, 0, -52},
    {"hole", "n", 9, 2, -4, -29},      {"hole", "n", 7, 2, -4, -14},      {"hole", "n", 8, 25, -3, -36},
    {"hole", "n", 7, 5, -4, -16},      {"hole", "p", 7, 25, -14, -35},    {"hole", "p", 7, 40, -17, -42},
    {"hole", "p", 9, 25, -22, -74},    {"hole", "p", 6, 25, -18, -31},    {"hole", "p", 7, 5, -8, -20},
    {"hole", "p", 7, 100, -24, -59},   {"hole", "r", 7, 25, -20, -41},    {"hole", "r", 7, 60, -30, -60},
    {"hole", "r", 7, 70, -32, -62},    {"hole", "s", 7, 25, -27, -48},    {"hole", "s", 7, 40, -34, -59},
    {"hole", "s", 7, 60, -42, -72},    {"hole", "s", 7, 70, -48, -78},    {"hole", "s", 7, 90, -58, -93},
    {"hole", "s", 7, 15, -21, -39},    {"hole", "t", 7, 25, -33, -54},    {"hole", "t", 7, 35, -39, -64},
    {"hole", "t", 7, 45, -45, -70},    {"hole", "u", 7, 20, -33, -54},    {"hole", "u", 7, 25, -40, -61},
    {"hole", "u", 7, 35, -51, -76},    {"hole", "u", 7, 45, -61, -86},    {"hole", "u", 7, 60, -76, -106},
    {"hole", "u", 7, 70, -91, -121},   {"hole", "j", 7, 25, 12, -9},      {"hole", "j", 8, 25, 20, -13},
    {"hole", "j", 6, 25, 8, -5},       {"hole", "j", 7, 40, 14, -11},     {"hole", "j", 6, 2, 2, -4},
    {"hole", "js", 7, 25, 10, -10},    {"hole", "js", 7, 40, 12, -12},    {"hole", "js", 6, 25, 6.5, -6.5},
    {"hole", "js", 8, 15, 13, -13},
    // shafts
    {"shaft", "h", 6, 25, 0, -13},     {"shaft", "h", 7, 25, 0, -21},     {"shaft", "h", 9, 25, 0, -52},
    {"shaft", "h", 11, 25, 0, -130},   {"shaft", "h", 6, 2, 0, -6},       {"shaft", "h", 6, 100, 0, -22},
    {"shaft", "g", 6, 25, -7, -20},    {"shaft", "g", 6, 40, -9, -25},    {"shaft", "g", 6, 5, -4, -12},
    {"shaft", "g", 6, 2, -2, -8},      {"shaft", "g", 6, 100, -12, -34},  {"shaft", "f", 7, 25, -20, -41},
    {"shaft", "f", 7, 40, -25, -50},   {"shaft", "f", 6, 25, -20, -33},   {"shaft", "f", 8, 25, -20, -53},
    {"shaft", "f", 7, 100, -36, -71},  {"shaft", "e", 8, 25, -40, -73},   {"shaft", "e", 9, 25, -40, -92},
    {"shaft", "d", 9, 25, -65, -117},  {"shaft", "d", 10, 25, -65, -149}, {"shaft", "d", 11, 25, -65, -195},
    {"shaft", "c", 11, 25, -110, -240}, {"shaft", "c", 11, 35, -120, -280}, {"shaft", "c", 11, 45, -130, -290},
    {"shaft", "c", 11, 90, -170, -390}, {"shaft", "b", 11, 25, -160, -290}, {"shaft", "b", 11, 2, -140, -200},
    {"shaft", "a", 11, 25, -300, -430}, {"shaft", "a", 11, 2, -270, -330}, {"shaft", "k", 6, 25, 15, 2},
    {"shaft", "k", 6, 40, 18, 2},      {"shaft", "k", 6, 5, 9, 1},        {"shaft", "k", 6, 2, 6, 0},
    {"shaft", "k", 7, 25, 23, 2},      {"shaft", "k", 6, 100, 25, 3},     {"shaft", "k", 8, 25, 33, 0},
    {"shaft", "m", 6, 25, 21, 8},      {"shaft", "m", 6, 40, 25, 9},      {"shaft", "n", 6, 25, 28, 15},
    {"shaft", "n", 6, 40, 33, 17},     {"shaft", "p", 6, 25, 35, 22},     {"shaft", "p", 6, 40, 42, 26},
    {"shaft", "p", 6, 100, 59, 37},    {"shaft", "r", 6, 25, 41, 28},     {"shaft", "r", 6, 60, 60, 41},
    {"shaft", "r", 6, 70, 62, 43},     {"shaft", "s", 6, 25, 48, 35},     {"shaft", "s", 6, 40, 59, 43},
    {"shaft", "s", 6, 60, 72, 53},     {"shaft", "s", 6, 70, 78, 59},     {"shaft", "t", 6, 25, 54, 41},
    {"shaft", "t", 6, 35, 64, 48},     {"shaft", "t", 6, 45, 70, 54},     {"shaft", "u", 6, 20, 54, 41},
    {"shaft", "u", 6, 25, 61, 48},     {"shaft", "u", 6, 35, 76, 60},     {"shaft", "u", 6, 45, 86, 70},
    {"shaft", "v", 6, 16, 50, 39},     {"shaft", "x", 6, 20, 67, 54},     {"shaft", "z", 6, 20, 86, 73},
    {"shaft", "j", 6, 25, 9, -4},      {"shaft", "j", 7, 25, 13, -8},     {"shaft", "j", 6, 40, 11, -5},
    {"shaft", "j", 6, 2, 4, -2},       {"shaft", "j", 8, 2, 8, -6},       {"shaft", "j", 6, 300, 16, -16},
    {"shaft", "js", 6, 40, 8, -8},     {"shaft", "js", 6, 25, 6.5, -6.5}, {"shaft", "js", 5, 40, 5.5, -5.5},
    {"shaft", "js", 7, 40, 12, -12},   {"shaft", "js", 9, 25, 26, -26},   {"shaft", "js", 11, 5, 37, -37},
    {"shaft", "js", 13, 12, 135, -135}, {"shaft", "js", 7, 100, 17, -17},
    // large sizes, the delta and its limits, the split intermediate ranges and the first rows of
    // t, v, x, y, z
    {"hole", "a", 11, 475, 2050, 1650}, {"hole", "a", 9, 2, 295, 270},    {"hole", "b", 11, 470, 1240, 840},
    {"hole", "c", 11, 430, 840, 440},  {"hole", "c", 11, 240, 570, 280},  {"hole", "d", 10, 450, 480, 230},
    {"hole", "e", 9, 200, 215, 100},   {"hole", "f", 8, 300, 137, 56},    {"hole", "g", 6, 450, 60, 20},
    {"hole", "h", 13, 450, 970, 0},    {"hole", "j", 8, 450, 66, -31},    {"hole", "j", 6, 350, 29, -7},
    {"hole", "j", 7, 300, 36, -16},    {"hole", "k", 8, 5, 5, -13},       {"hole", "k", 6, 350, 7, -29},
    {"hole", "k", 7, 450, 18, -45},    {"hole", "k", 8, 450, 29, -68},    {"hole", "k", 5, 25, 1, -8},
    {"hole", "m", 8, 450, 11, -86},    {"hole", "m", 6, 350, -10, -46},   {"hole", "m", 6, 200, -8, -37},
    {"hole", "n", 8, 5, -2, -20},      {"hole", "n", 6, 300, -25, -57},   {"hole", "n", 9, 450, 0, -155},
    {"hole", "p", 8, 25, -22, -55},    {"hole", "p", 6, 450, -55, -95},   {"hole", "p", 5, 25, -19, -28},
    {"hole", "r", 7, 470, -109, -172}, {"hole", "r", 8, 25, -28, -61},    {"hole", "s", 7, 240, -123, -169},
    {"hole", "s", 6, 25, -31, -44},    {"hole", "t", 7, 470, -337, -400}, {"hole", "t", 6, 25, -37, -50},
    {"hole", "u", 7, 470, -517, -580}, {"hole", "u", 8, 25, -48, -81},    {"hole", "v", 7, 16, -32, -50},
    {"hole", "x", 7, 12, -33, -51},    {"hole", "x", 7, 16, -38, -56},    {"hole", "y", 7, 20, -55, -76},
    {"hole", "z", 7, 12, -43, -61},    {"hole", "z", 7, 16, -53, -71},    {"hole", "js", 9, 200, 57, -57},
    {"hole", "js", 1, 150, 1.75, -1.75},
    {"shaft", "a", 11, 475, -1650, -2050}, {"shaft", "b", 11, 430, -760, -1160}, {"shaft", "c", 11, 240, -280, -570},
    {"shaft", "c", 11, 130, -200, -450}, {"shaft", "d", 9, 450, -230, -385}, {"shaft", "e", 8, 300, -110, -191},
    {"shaft", "f", 7, 450, -68, -131}, {"shaft", "g", 6, 300, -17, -49},  {"shaft", "j", 7, 450, 31, -32},
    {"shaft", "j", 7, 350, 29, -28},   {"shaft", "j", 6, 450, 20, -20},   {"shaft", "k", 4, 2, 3, 0},
    {"shaft", "k", 8, 450, 97, 0},     {"shaft", "k", 6, 450, 45, 5},     {"shaft", "k", 5, 25, 11, 2},
    {"shaft", "m", 6, 450, 63, 23},    {"shaft", "n", 6, 300, 66, 34},    {"shaft", "p", 6, 450, 108, 68},
    {"shaft", "r", 6, 240, 113, 84},   {"shaft", "r", 6, 470, 172, 132},  {"shaft", "s", 6, 240, 169, 140},
    {"shaft", "s", 6, 470, 292, 252},  {"shaft", "t", 6, 470, 400, 360},  {"shaft", "u", 6, 470, 580, 540},
    {"shaft", "v", 6, 20, 60, 47},     {"shaft", "x", 6, 12, 51, 40},     {"shaft", "x", 6, 16, 56, 45},
    {"shaft", "y", 6, 20, 76, 63},     {"shaft", "y", 6, 28, 88, 75},     {"shaft", "z", 6, 12, 61, 50},
    {"shaft", "z", 6, 28, 101, 88},    {"shaft", "js", 7, 25, 10, -10},   {"shaft", "js", 8, 25, 16, -16},
    {"shaft", "js", 10, 200, 92, -92},
    // grade 5 of f and t, offered by the fit buttons H6/f5 and H6/t5
    {"shaft", "f", 5, 2, -6, -10},     {"shaft", "f", 5, 25, -20, -29},   {"shaft", "f", 5, 100, -36, -51},
    {"shaft", "t", 5, 25, 50, 41},     {"shaft", "t", 5, 35, 59, 48},     {"shaft", "t", 5, 60, 79, 66},
    {"hole", "f", 5, 25, 29, 20},      {"hole", "t", 5, 25, -38, -47},    {"hole", "t", 5, 35, -44, -55},
};
// clang-format on

TEST(Iso286Tables, PublishedValues) {
  // Each entry opens its table by path, so hole and shaft of the same letters are read from
  // different files.
  for (const Published& p : kPublished) {
    SCOPED_TRACE(std::string(p.kind) + " " + p.letters + std::to_string(p.grade) + " at " + std::to_string(p.size));
    ToleranceRowEntry e;
    ASSERT_TRUE(LookupTolerance(TablePath(p.kind, p.letters).c_str(), p.size, p.grade, &e));
    if (std::string(p.letters) == "js") {
      // A js cell reads with its half-width in lowerDeviation. For example, js7 at 25 reads 10,
      // which is compared with +10 and, negated, with −10.
      EXPECT_DOUBLE_EQ(e.lowerDeviation, p.upper);
      EXPECT_DOUBLE_EQ(-e.lowerDeviation, p.lower);
    } else {
      EXPECT_DOUBLE_EQ(e.upperDeviation, p.upper);
      EXPECT_DOUBLE_EQ(e.lowerDeviation, p.lower);
    }
  }
}

// Where ISO 286-2 gives no value there is no entry.
TEST(Iso286Tables, NoValueWhereTheStandardGivesNone) {
  // A zone, grade and size that ISO 286-2 leaves blank, or that lies past 500 mm.
  struct Missing {
    const char* kind;
    const char* letters;
    int grade;
    double size;
  } missing[] = {
      {"shaft", "a", 11, 0.5}, {"hole", "b", 9, 0.9}, {"shaft", "t", 6, 20}, {"hole", "t", 7, 23},
      {"shaft", "v", 6, 12},   {"hole", "y", 7, 15},  {"shaft", "j", 8, 5},  {"hole", "h", 7, 501},
      {"shaft", "y", 6, 16},   {"hole", "v", 7, 12},  {"shaft", "t", 7, 22}, {"shaft", "j", 8, 450},
      {"shaft", "t", 5, 23},   {"hole", "t", 5, 20},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(std::string(m.kind) + " " + m.letters + std::to_string(m.grade) + " at " + std::to_string(m.size));
    ToleranceRowEntry e;
    // Each of these lookups must fail; a found entry would mean the table fills a gap that the
    // standard leaves open.
    EXPECT_FALSE(LookupTolerance(TablePath(m.kind, m.letters).c_str(), m.size, m.grade, &e));
  }
  // a and b begin above 1 mm.
  ToleranceRowEntry e;
  // b9 at 0.9 mm is missing (see above), while at 2 mm it is found in a row starting at 1, so the
  // first row is 1–3 and not 0–3.
  ASSERT_TRUE(LookupTolerance(TablePath("hole", "b").c_str(), 2, 9, &e));
  EXPECT_DOUBLE_EQ(e.lowerSize, 1);
}

// Sizes where ISO 286-2 gives every zone of the dialogs (j8 shafts only up to 3 mm).
std::vector<double> SizesOf(const char* kind, const ZoneCode& z) {
  // Shaft j8 is given only up to 3 mm, so it is tried at 1, 2 and 3.
  if (std::string(kind) == "shaft" && z.letters == "j" && z.grade == 8) return {1, 2, 3};
  // The four sizes fall in four different main ranges: 18–30, 30–50, 80–120 and 400–500.
  return {25, 40, 100, 450};
}

// What a zone dialog does on OK: the table of the lower-case letters and the grade digits.
TEST(Iso286Tables, EveryZoneButtonIsFound) {
  for (const ToleranceButton& b : orsel::kZoneButtons) {
    for (const char* kind : {"hole", "shaft"}) {
      // The split does the same as the dialog: "JS7" opens hole_js.ttl or shaft_js.ttl and looks
      // up grade 7.
      const ZoneCode z = SplitCode(b.caption);
      for (double size : SizesOf(kind, z)) {
        SCOPED_TRACE(std::string(kind) + " " + b.caption + " at " + std::to_string(size));
        ToleranceRowEntry e;
        EXPECT_TRUE(LookupTolerance(TablePath(kind, z.letters).c_str(), size, z.grade, &e));
      }
    }
  }
}

// Every fit of the fit buttons, as a dimension text the rewrite recomputes from the shipped
// tables (the codes keep the case of the caption: holes upper, shafts lower).
TEST(Iso286Tables, EveryFitButtonIsRewritten) {
  for (const ToleranceButton& b : FitButtons()) {
    const std::string caption = b.caption;
    const std::string hole = caption.substr(0, caption.find('/'));
    const std::string shaft = caption.substr(caption.find('/') + 1);
    // The hole code and shaft code keep their caption case, and each is followed by a pair of zero
    // deviations in the text format that GC_UPDATE rewrites.
    const std::string line = hole + "(@++0.000@#@-+0.000@#)/" + shaft + "(@++0.000@#@-+0.000@#)";
    for (double size : {25.0, 40.0, 100.0, 450.0}) {
      SCOPED_TRACE(std::to_string(b.control) + " " + caption + " at " + std::to_string(size));
      CString out;
      // GC_UPDATE reads the tables from the ISO folder and recomputes both deviation pairs for the
      // given size.
      ASSERT_TRUE(GC_UPDATE(IsoFolder().c_str(), size, line.c_str(), &out));
      const std::string text = static_cast<LPCTSTR>(out);
      // rfind with position 0 tests whether the text starts with the hole code. Here the test only
      // checks that both codes survive the rewrite; values are checked below.
      EXPECT_EQ(text.rfind(hole + "(@+", 0), 0u) << text;
      EXPECT_NE(text.find(")/" + shaft + "(@+"), std::string::npos) << text;
    }
  }
  // The two fits the tables lacked, against ISO 286-2.
  const struct {
    const char* line;
    const char* result;
  } published[] = {
      {"H6(@++0.000@#@-+0.000@#)/f5(@++0.000@#@-+0.000@#)", "H6(@++0.013@#@-+0.000@#)/f5(@+-0.020@#@--0.029@#)"},
      {"H6(@++0.000@#@-+0.000@#)/t5(@++0.000@#@-+0.000@#)", "H6(@++0.013@#@-+0.000@#)/t5(@++0.050@#@-+0.041@#)"},
  };
  // At 25 mm, H6 gives +0.013/0 (IT6 = 13 µm in 18–30). f5 gives −0.020/−0.029 and t5 gives
  // +0.050/+0.041, the published micrometre values written in millimetres with three decimals.
  for (const auto& p : published) {
    CString out;
    ASSERT_TRUE(GC_UPDATE(IsoFolder().c_str(), 25, p.line, &out));
    EXPECT_STREQ(out, p.result);
  }
}

// The button tables themselves: as many buttons as the dialogs bind, each control number once.
TEST(ZoneFitButtons, CountsAndControls) {
  const struct {
    const char* name;
    const ToleranceButton* begin;
    std::size_t size;
    std::size_t expected;
  } tables[] = {
      {"zone", std::begin(orsel::kZoneButtons), std::size(orsel::kZoneButtons), 105},
      {"hole basis", std::begin(orsel::kHoleBasisFitButtons), std::size(orsel::kHoleBasisFitButtons), 59},
      {"shaft basis", std::begin(orsel::kShaftBasisFitButtons), std::size(orsel::kShaftBasisFitButtons), 47},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    // The counts must equal the number of buttons the dialogs bind.
    EXPECT_EQ(t.size, t.expected);
    std::set<int> controls;
    for (std::size_t i = 0; i < t.size; ++i) {
      // The first check reports a repeated control number by name.
      EXPECT_TRUE(controls.insert(t.begin[i].control).second) << t.begin[i].control;
      // The second check makes the control numbers strictly ascending in table order.
      EXPECT_TRUE(i == 0 || t.begin[i].control > t.begin[i - 1].control) << t.begin[i].control;
    }
  }
}

// Returns the sorted names only, without the folder, so two folders compare by file set whatever
// order readdir gives. A folder that cannot be opened gives an empty list.
std::vector<std::string> TtlFiles(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      // The size > 4 check keeps a bare ".ttl" name out of the list.
      if (n.size() > 4 && n.compare(n.size() - 4, 4, ".ttl") == 0) names.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Iso286Tables, GeneratorReproducesTheShippedFiles) {
  // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array, and its
  // result names a new empty folder.
  char pattern[] = "/tmp/orsel_iso_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string out = pattern;
  // The generator script from the source tree writes its tables into the temporary folder.
  const std::string cmd =
      "/usr/bin/python3 '" + std::string(SUITE_SOURCE_DIR) + "/scripts/iso286/gen_iso286.py' '" + out + "'";
  // A nonzero status from the shell stops the test before any files are compared.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::vector<std::string> generated = TtlFiles(out);
  // Both folders must hold the same file names.
  EXPECT_EQ(generated, TtlFiles(IsoFolder()));
  // The file count is fixed at 44.
  EXPECT_EQ(generated.size(), 44u);
  for (const std::string& name : generated) {
    // Each file must match the shipped file byte for byte, so any difference in formatting also
    // fails.
    EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(IsoFolder() + "/" + name)) << name;
  }
  // This cleanup is reached only when the assertions above have passed.
  EXPECT_EQ(std::system(("rm -rf '" + out + "'").c_str()), 0);
}

}  // namespace
