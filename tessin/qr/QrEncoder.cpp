// QR Code model 2 encoder, ISO/IEC 18004: level L, automatic version and mask.
#include "QrEncoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// The tables are laid out by hand, one row a line.
// clang-format off
// Version table: version; total codewords; data codewords L, M, Q, H; count of alignment centre
// coordinates other than 6 and up to six of them; first block group (blocks, codewords, data codewords)
// for L, M, Q, H; second block group in the same form.
static const int32_t kVersionTable[41][37] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 26, 19, 16, 13, 9, 0, 0, 0, 0, 0, 0, 0, 1, 26, 19, 1, 26, 16, 1, 26, 13, 1, 26, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 44, 34, 28, 22, 16, 1, 18, 0, 0, 0, 0, 0, 1, 44, 34, 1, 44, 28, 1, 44, 22, 1, 44, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3, 70, 55, 44, 34, 26, 1, 22, 0, 0, 0, 0, 0, 1, 70, 55, 1, 70, 44, 2, 35, 17, 2, 35, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 100, 80, 64, 48, 36, 1, 26, 0, 0, 0, 0, 0, 1, 100, 80, 2, 50, 32, 2, 50, 24, 4, 25, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {5, 134, 108, 86, 62, 46, 1, 30, 0, 0, 0, 0, 0, 1, 134, 108, 2, 67, 43, 2, 33, 15, 2, 33, 11, 0, 0, 0, 0, 0, 0, 2, 34, 16, 2, 34, 12},
    {6, 172, 136, 108, 76, 60, 1, 34, 0, 0, 0, 0, 0, 2, 86, 68, 4, 43, 27, 4, 43, 19, 4, 43, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 196, 156, 124, 88, 66, 2, 22, 38, 0, 0, 0, 0, 2, 98, 78, 4, 49, 31, 2, 32, 14, 4, 39, 13, 0, 0, 0, 0, 0, 0, 4, 33, 15, 1, 40, 14},
    {8, 242, 194, 154, 110, 86, 2, 24, 42, 0, 0, 0, 0, 2, 121, 97, 2, 60, 38, 4, 40, 18, 4, 40, 14, 0, 0, 0, 2, 61, 39, 2, 41, 19, 2, 41, 15},
    {9, 292, 232, 182, 132, 100, 2, 26, 46, 0, 0, 0, 0, 2, 146, 116, 3, 58, 36, 4, 36, 16, 4, 36, 12, 0, 0, 0, 2, 59, 37, 4, 37, 17, 4, 37, 13},
    {10, 346, 274, 216, 154, 122, 2, 28, 50, 0, 0, 0, 0, 2, 86, 68, 4, 69, 43, 6, 43, 19, 6, 43, 15, 2, 87, 69, 1, 70, 44, 2, 44, 20, 2, 44, 16},
    {11, 404, 324, 254, 180, 140, 2, 30, 54, 0, 0, 0, 0, 4, 101, 81, 1, 80, 50, 4, 50, 22, 3, 36, 12, 0, 0, 0, 4, 81, 51, 4, 51, 23, 8, 37, 13},
    {12, 466, 370, 290, 206, 158, 2, 32, 58, 0, 0, 0, 0, 2, 116, 92, 6, 58, 36, 4, 46, 20, 7, 42, 14, 2, 117, 93, 2, 59, 37, 6, 47, 21, 4, 43, 15},
    {13, 532, 428, 334, 244, 180, 2, 34, 62, 0, 0, 0, 0, 4, 133, 107, 8, 59, 37, 8, 44, 20, 12, 33, 11, 0, 0, 0, 1, 60, 38, 4, 45, 21, 4, 34, 12},
    {14, 581, 461, 365, 261, 197, 3, 26, 46, 66, 0, 0, 0, 3, 145, 115, 4, 64, 40, 11, 36, 16, 11, 36, 12, 1, 146, 116, 5, 65, 41, 5, 37, 17, 5, 37, 13},
    {15, 655, 523, 415, 295, 223, 3, 26, 48, 70, 0, 0, 0, 5, 109, 87, 5, 65, 41, 5, 54, 24, 11, 36, 12, 1, 110, 88, 5, 66, 42, 7, 55, 25, 7, 37, 13},
    {16, 733, 589, 453, 325, 253, 3, 26, 50, 74, 0, 0, 0, 5, 122, 98, 7, 73, 45, 15, 43, 19, 3, 45, 15, 1, 123, 99, 3, 74, 46, 2, 44, 20, 13, 46, 16},
    {17, 815, 647, 507, 367, 283, 3, 30, 54, 78, 0, 0, 0, 1, 135, 107, 10, 74, 46, 1, 50, 22, 2, 42, 14, 5, 136, 108, 1, 75, 47, 15, 51, 23, 17, 43, 15},
    {18, 901, 721, 563, 397, 313, 3, 30, 56, 82, 0, 0, 0, 5, 150, 120, 9, 69, 43, 17, 50, 22, 2, 42, 14, 1, 151, 121, 4, 70, 44, 1, 51, 23, 19, 43, 15},
    {19, 991, 795, 627, 445, 341, 3, 30, 58, 86, 0, 0, 0, 3, 141, 113, 3, 70, 44, 17, 47, 21, 9, 39, 13, 4, 142, 114, 11, 71, 45, 4, 48, 22, 16, 40, 14},
    {20, 1085, 861, 669, 485, 385, 3, 34, 62, 90, 0, 0, 0, 3, 135, 107, 3, 67, 41, 15, 54, 24, 15, 43, 15, 5, 136, 108, 13, 68, 42, 5, 55, 25, 10, 44, 16},
    {21, 1156, 932, 714, 512, 406, 4, 28, 50, 72, 94, 0, 0, 4, 144, 116, 17, 68, 42, 17, 50, 22, 19, 46, 16, 4, 145, 117, 0, 0, 0, 6, 51, 23, 6, 47, 17},
    {22, 1258, 1006, 782, 568, 442, 4, 26, 50, 74, 98, 0, 0, 2, 139, 111, 17, 74, 46, 7, 54, 24, 34, 37, 13, 7, 140, 112, 0, 0, 0, 16, 55, 25, 0, 0, 0},
    {23, 1364, 1094, 860, 614, 464, 4, 30, 54, 78, 102, 0, 0, 4, 151, 121, 4, 75, 47, 11, 54, 24, 16, 45, 15, 5, 152, 122, 14, 76, 48, 14, 55, 25, 14, 46, 16},
    {24, 1474, 1174, 914, 664, 514, 4, 28, 54, 80, 106, 0, 0, 6, 147, 117, 6, 73, 45, 11, 54, 24, 30, 46, 16, 4, 148, 118, 14, 74, 46, 16, 55, 25, 2, 47, 17},
    {25, 1588, 1276, 1000, 718, 538, 4, 32, 58, 84, 110, 0, 0, 8, 132, 106, 8, 75, 47, 7, 54, 24, 22, 45, 15, 4, 133, 107, 13, 76, 48, 22, 55, 25, 13, 46, 16},
    {26, 1706, 1370, 1062, 754, 596, 4, 30, 58, 86, 114, 0, 0, 10, 142, 114, 19, 74, 46, 28, 50, 22, 33, 46, 16, 2, 143, 115, 4, 75, 47, 6, 51, 23, 4, 47, 17},
    {27, 1828, 1468, 1128, 808, 628, 4, 34, 62, 90, 118, 0, 0, 8, 152, 122, 22, 73, 45, 8, 53, 23, 12, 45, 15, 4, 153, 123, 3, 74, 46, 26, 54, 24, 28, 46, 16},
    {28, 1921, 1531, 1193, 871, 661, 5, 26, 50, 74, 98, 122, 0, 3, 147, 117, 3, 73, 45, 4, 54, 24, 11, 45, 15, 10, 148, 118, 23, 74, 46, 31, 55, 25, 31, 46, 16},
    {29, 2051, 1631, 1267, 911, 701, 5, 30, 54, 78, 102, 126, 0, 7, 146, 116, 21, 73, 45, 1, 53, 23, 19, 45, 15, 7, 147, 117, 7, 74, 46, 37, 54, 24, 26, 46, 16},
    {30, 2185, 1735, 1373, 985, 745, 5, 26, 52, 78, 104, 130, 0, 5, 145, 115, 19, 75, 47, 15, 54, 24, 23, 45, 15, 10, 146, 116, 10, 76, 48, 25, 55, 25, 25, 46, 16},
    {31, 2323, 1843, 1455, 1033, 793, 5, 30, 56, 82, 108, 134, 0, 13, 145, 115, 2, 74, 46, 42, 54, 24, 23, 45, 15, 3, 146, 116, 29, 75, 47, 1, 55, 25, 28, 46, 16},
    {32, 2465, 1955, 1541, 1115, 845, 5, 34, 60, 86, 112, 138, 0, 17, 145, 115, 10, 74, 46, 10, 54, 24, 19, 45, 15, 0, 0, 0, 23, 75, 47, 35, 55, 25, 35, 46, 16},
    {33, 2611, 2071, 1631, 1171, 901, 5, 30, 58, 86, 114, 142, 0, 17, 145, 115, 14, 74, 46, 29, 54, 24, 11, 45, 15, 1, 146, 116, 21, 75, 47, 19, 55, 25, 46, 46, 16},
    {34, 2761, 2191, 1725, 1231, 961, 5, 34, 62, 90, 118, 146, 0, 13, 145, 115, 14, 74, 46, 44, 54, 24, 59, 46, 16, 6, 146, 116, 23, 75, 47, 7, 55, 25, 1, 47, 17},
    {35, 2876, 2306, 1812, 1286, 986, 6, 30, 54, 78, 102, 126, 150, 12, 151, 121, 12, 75, 47, 39, 54, 24, 22, 45, 15, 7, 152, 122, 26, 76, 48, 14, 55, 25, 41, 46, 16},
    {36, 3034, 2434, 1914, 1354, 1054, 6, 24, 50, 76, 102, 128, 154, 6, 151, 121, 6, 75, 47, 46, 54, 24, 2, 45, 15, 14, 152, 122, 34, 76, 48, 10, 55, 25, 64, 46, 16},
    {37, 3196, 2566, 1992, 1426, 1096, 6, 28, 54, 80, 106, 132, 158, 17, 152, 122, 29, 74, 46, 49, 54, 24, 24, 45, 15, 4, 153, 123, 14, 75, 47, 10, 55, 25, 46, 46, 16},
    {38, 3362, 2702, 2102, 1502, 1142, 6, 32, 58, 84, 110, 136, 162, 4, 152, 122, 13, 74, 46, 48, 54, 24, 42, 45, 15, 18, 153, 123, 32, 75, 47, 14, 55, 25, 32, 46, 16},
    {39, 3532, 2812, 2216, 1582, 1222, 6, 26, 54, 82, 110, 138, 166, 20, 147, 117, 40, 75, 47, 43, 54, 24, 10, 45, 15, 4, 148, 118, 7, 76, 48, 22, 55, 25, 67, 46, 16},
    {40, 3706, 2956, 2334, 1666, 1276, 6, 30, 58, 86, 114, 142, 170, 19, 148, 118, 18, 75, 47, 34, 54, 24, 20, 45, 15, 6, 149, 119, 31, 76, 48, 34, 55, 25, 61, 46, 16},
};

// GF(256) antilogarithms and logarithms for x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t kExp[256] = {
    1, 2, 4, 8, 16, 32, 64, 128, 29, 58, 116, 232, 205, 135, 19, 38,
    76, 152, 45, 90, 180, 117, 234, 201, 143, 3, 6, 12, 24, 48, 96, 192,
    157, 39, 78, 156, 37, 74, 148, 53, 106, 212, 181, 119, 238, 193, 159, 35,
    70, 140, 5, 10, 20, 40, 80, 160, 93, 186, 105, 210, 185, 111, 222, 161,
    95, 190, 97, 194, 153, 47, 94, 188, 101, 202, 137, 15, 30, 60, 120, 240,
    253, 231, 211, 187, 107, 214, 177, 127, 254, 225, 223, 163, 91, 182, 113, 226,
    217, 175, 67, 134, 17, 34, 68, 136, 13, 26, 52, 104, 208, 189, 103, 206,
    129, 31, 62, 124, 248, 237, 199, 147, 59, 118, 236, 197, 151, 51, 102, 204,
    133, 23, 46, 92, 184, 109, 218, 169, 79, 158, 33, 66, 132, 21, 42, 84,
    168, 77, 154, 41, 82, 164, 85, 170, 73, 146, 57, 114, 228, 213, 183, 115,
    230, 209, 191, 99, 198, 145, 63, 126, 252, 229, 215, 179, 123, 246, 241, 255,
    227, 219, 171, 75, 150, 49, 98, 196, 149, 55, 110, 220, 165, 87, 174, 65,
    130, 25, 50, 100, 200, 141, 7, 14, 28, 56, 112, 224, 221, 167, 83, 166,
    81, 162, 89, 178, 121, 242, 249, 239, 195, 155, 43, 86, 172, 69, 138, 9,
    18, 36, 72, 144, 61, 122, 244, 245, 247, 243, 251, 235, 203, 139, 11, 22,
    44, 88, 176, 125, 250, 233, 207, 131, 27, 54, 108, 216, 173, 71, 142, 1,
};
static const uint8_t kLog[256] = {
    0, 0, 1, 25, 2, 50, 26, 198, 3, 223, 51, 238, 27, 104, 199, 75,
    4, 100, 224, 14, 52, 141, 239, 129, 28, 193, 105, 248, 200, 8, 76, 113,
    5, 138, 101, 47, 225, 36, 15, 33, 53, 147, 142, 218, 240, 18, 130, 69,
    29, 181, 194, 125, 106, 39, 249, 185, 201, 154, 9, 120, 77, 228, 114, 166,
    6, 191, 139, 98, 102, 221, 48, 253, 226, 152, 37, 179, 16, 145, 34, 136,
    54, 208, 148, 206, 143, 150, 219, 189, 241, 210, 19, 92, 131, 56, 70, 64,
    30, 66, 182, 163, 195, 72, 126, 110, 107, 58, 40, 84, 250, 133, 186, 61,
    202, 94, 155, 159, 10, 21, 121, 43, 78, 212, 229, 172, 115, 243, 167, 87,
    7, 112, 192, 247, 140, 128, 99, 13, 103, 74, 222, 237, 49, 197, 254, 24,
    227, 165, 153, 119, 38, 184, 180, 124, 17, 68, 146, 217, 35, 32, 137, 46,
    55, 63, 209, 91, 149, 188, 207, 205, 144, 135, 151, 178, 220, 252, 190, 97,
    242, 86, 211, 171, 20, 42, 93, 158, 132, 60, 57, 83, 71, 109, 65, 162,
    31, 45, 67, 216, 183, 123, 164, 118, 196, 23, 73, 236, 127, 12, 111, 246,
    108, 161, 59, 82, 41, 157, 85, 170, 251, 96, 134, 177, 187, 204, 62, 90,
    203, 89, 95, 176, 156, 169, 160, 81, 11, 245, 22, 235, 122, 117, 44, 215,
    79, 174, 213, 233, 230, 231, 173, 232, 116, 214, 244, 234, 168, 80, 88, 175,
};

// Generator polynomials for 7..30 error-correction codewords: exponents of the coefficients below the
// leading one, highest degree first.
static const uint8_t kGenerator[24][30] = {
    {87, 229, 146, 149, 238, 102, 21},  // 7
    {175, 238, 208, 249, 215, 252, 196, 28},  // 8
    {95, 246, 137, 231, 235, 149, 11, 123, 36},  // 9
    {251, 67, 46, 61, 118, 70, 64, 94, 32, 45},  // 10
    {220, 192, 91, 194, 172, 177, 209, 116, 227, 10, 55},  // 11
    {102, 43, 98, 121, 187, 113, 198, 143, 131, 87, 157, 66},  // 12
    {74, 152, 176, 100, 86, 100, 106, 104, 130, 218, 206, 140, 78},  // 13
    {199, 249, 155, 48, 190, 124, 218, 137, 216, 87, 207, 59, 22, 91},  // 14
    {8, 183, 61, 91, 202, 37, 51, 58, 58, 237, 140, 124, 5, 99, 105},  // 15
    {120, 104, 107, 109, 102, 161, 76, 3, 91, 191, 147, 169, 182, 194, 225, 120},  // 16
    {43, 139, 206, 78, 43, 239, 123, 206, 214, 147, 24, 99, 150, 39, 243, 163, 136},  // 17
    {215, 234, 158, 94, 184, 97, 118, 170, 79, 187, 152, 148, 252, 179, 5, 98, 96, 153},  // 18
    {67, 3, 105, 153, 52, 90, 83, 17, 150, 159, 44, 128, 153, 133, 252, 222, 138, 220, 171},  // 19
    {17, 60, 79, 50, 61, 163, 26, 187, 202, 180, 221, 225, 83, 239, 156, 164, 212, 212, 188, 190},  // 20
    {240, 233, 104, 247, 181, 140, 67, 98, 85, 200, 210, 115, 148, 137, 230, 36, 122, 254, 148, 175, 210},  // 21
    {210, 171, 247, 242, 93, 230, 14, 109, 221, 53, 200, 74, 8, 172, 98, 80, 219, 134, 160, 105, 165, 231},  // 22
    {171, 102, 146, 91, 49, 103, 65, 17, 193, 150, 14, 25, 183, 248, 94, 164, 224, 192, 1, 78, 56, 147, 253},  // 23
    {229, 121, 135, 48, 211, 117, 251, 126, 159, 180, 169, 152, 192, 226, 228, 218, 111, 0, 117, 232, 87, 96, 227, 21},  // 24
    {231, 181, 156, 39, 170, 26, 12, 59, 15, 148, 201, 54, 66, 237, 208, 99, 167, 144, 182, 95, 243, 129, 178, 252, 45},  // 25
    {173, 125, 158, 2, 103, 182, 118, 17, 145, 201, 111, 28, 165, 53, 161, 21, 245, 142, 13, 102, 48, 227, 153, 145, 218, 70},  // 26
    {79, 228, 8, 165, 227, 21, 180, 29, 9, 237, 70, 99, 45, 58, 138, 135, 73, 126, 172, 94, 216, 193, 157, 26, 17, 149, 96},  // 27
    {168, 223, 200, 104, 224, 234, 108, 180, 110, 190, 195, 147, 205, 27, 232, 201, 21, 43, 245, 87, 42, 195, 212, 119, 242, 37, 9, 123},  // 28
    {156, 45, 183, 29, 151, 219, 54, 96, 249, 24, 136, 5, 241, 175, 189, 28, 75, 234, 150, 148, 23, 9, 202, 162, 68, 250, 140, 24, 151},  // 29
    {41, 173, 145, 152, 216, 31, 179, 182, 50, 48, 110, 86, 239, 96, 222, 125, 42, 173, 226, 193, 224, 130, 156, 37, 251, 216, 238, 40, 192, 180},  // 30
};

// Columns of the version table.
enum {
    kColTotal = 1,
    kColData = 2,        // + level
    kColAlignCount = 6,
    kColAlign = 7,       // up to six coordinates
    kColGroup1 = 13,     // + 3 x level: blocks, codewords, data codewords
    kColGroup2 = 25,
};

// Count-indicator widths by version group (1-9, 10-26, 27-40) and mode.
const int kCountWidth[3][4] = {
    {10, 9, 8, 8},
    {12, 11, 16, 10},
    {14, 13, 16, 12},
};
// clang-format on
const int kGroupFirst[3] = {1, 10, 27};
const int kGroupLast[3] = {9, 26, 40};

const uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
const uint8_t kAlignRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// Module flags while the symbol is placed; the masks then work on lines of bits built from them.
const uint8_t kFunction = 0x20;
const uint8_t kFunctionDark = 0x10;
const uint8_t kDataDark = 0x02;

bool IsAlphanumeric(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' ||
         c == '-' || c == '.' || c == '/' || c == ':';
}

int AlphanumericValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  switch (c) {
    case ' ': return 36;
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    default: return 44;  // ':'
  }
}

// A lead byte 0x81..0x9F or 0xE0..0xEB with a following byte 0x40 or above (at most 0xFC after 0x9F,
// at most 0xBF after 0xEB) forms one double-byte character of the kanji mode.
bool IsKanjiPair(const uint8_t* p, int32_t remaining) {
  if (remaining < 2) return false;
  uint8_t lead = p[0], trail = p[1];
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB))) return false;
  if (trail < 0x40) return false;
  if (lead == 0x9F && trail > 0xFC) return false;
  if (lead == 0xEB && trail > 0xBF) return false;
  return true;
}

int32_t ModeBits(int mode, int32_t n, int group) {
  const int32_t c = kCountWidth[group][mode];
  switch (mode) {
    case QrEncoder::kNumeric: {
      static const int32_t tail[3] = {0, 4, 7};
      return 4 + c + 10 * (n / 3) + tail[n % 3];
    }
    case QrEncoder::kAlphanumeric: return 4 + c + 11 * (n / 2) + 6 * (n % 2);
    case QrEncoder::kByte: return 4 + c + 8 * n;
    default: return 4 + c + 13 * (n / 2);
  }
}

constexpr bool MaskCondition(int mask, int i, int j)  // i = row, j = column
{
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
  }
}

// Antilogarithms over two periods, so that a sum of two logarithms needs no reduction.
struct ExpTable {
  uint8_t value[510];
};
constexpr ExpTable MakeExpTable() {
  ExpTable t{};
  for (int i = 0; i < 510; ++i) t.value[i] = kExp[i % 255];
  return t;
}
constexpr ExpTable kExp2 = MakeExpTable();

// ---- lines of modules as bits ----

constexpr int kPad = 4;  // light bits before module 0 of a line

// A line of up to 192 bits in three words ...
struct Bits {
  uint64_t w0, w1, w2;
  static Bits Load(const uint64_t* p) { return {p[0], p[1], p[2]}; }
  static Bits From(Bits b) { return b; }
};
// ... and of up to 64 bits in one word, enough for symbols up to 56 modules wide (versions 1 to 9).
struct Bits64 {
  uint64_t w0;
  static Bits64 Load(const uint64_t* p) { return {p[0]}; }
  static Bits64 From(Bits b) { return {b.w0}; }
};
constexpr int kMaxSize64 = 64 - 2 * kPad;

inline Bits operator&(Bits a, Bits b) { return {a.w0 & b.w0, a.w1 & b.w1, a.w2 & b.w2}; }
inline Bits operator|(Bits a, Bits b) { return {a.w0 | b.w0, a.w1 | b.w1, a.w2 | b.w2}; }
inline Bits operator^(Bits a, Bits b) { return {a.w0 ^ b.w0, a.w1 ^ b.w1, a.w2 ^ b.w2}; }
inline Bits operator~(Bits a) { return {~a.w0, ~a.w1, ~a.w2}; }
inline bool Any(Bits a) { return (a.w0 | a.w1 | a.w2) != 0; }
inline Bits64 operator&(Bits64 a, Bits64 b) { return {a.w0 & b.w0}; }
inline Bits64 operator|(Bits64 a, Bits64 b) { return {a.w0 | b.w0}; }
inline Bits64 operator^(Bits64 a, Bits64 b) { return {a.w0 ^ b.w0}; }
inline Bits64 operator~(Bits64 a) { return {~a.w0}; }
inline bool Any(Bits64 a) { return a.w0 != 0; }

// Bit q takes bit q + s (Down) or bit q - s (Up); bits shifted in are 0.
template <int s>
inline Bits Down(Bits a) {
  return {(a.w0 >> s) | (a.w1 << (64 - s)), (a.w1 >> s) | (a.w2 << (64 - s)), a.w2 >> s};
}
template <int s>
inline Bits Up(Bits a) {
  return {a.w0 << s, (a.w1 << s) | (a.w0 >> (64 - s)), (a.w2 << s) | (a.w1 >> (64 - s))};
}
template <int s>
inline Bits64 Down(Bits64 a) {
  return {a.w0 >> s};
}
template <int s>
inline Bits64 Up(Bits64 a) {
  return {a.w0 << s};
}

// Bits set, counted by bytes (the build targets processors without a population-count instruction).
inline uint64_t ByteCounts(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}
inline int SumOfBytes(uint64_t x) { return static_cast<int>((x * 0x0101010101010101ull) >> 56); }
inline int Count(Bits a) { return SumOfBytes(ByteCounts(a.w0) + ByteCounts(a.w1) + ByteCounts(a.w2)); }
inline int Count(Bits64 a) { return SumOfBytes(ByteCounts(a.w0)); }

// Bits first .. last set.
constexpr Bits Range(int first, int last) {
  Bits b{0, 0, 0};
  for (int q = first; q <= last; ++q) {
    if (q < 64)
      b.w0 |= 1ull << q;
    else if (q < 128)
      b.w1 |= 1ull << (q - 64);
    else
      b.w2 |= 1ull << (q - 128);
  }
  return b;
}

// Mask conditions along rows and columns. Every condition repeats every 12 rows and every 12 columns, so row i
// takes rows[mask][i % 12] (bit j + kPad for column j) and column j takes columns[mask][j % 12] (bit i + kPad).
struct MaskLines {
  Bits rows[8][12];
  Bits columns[8][12];
};
constexpr MaskLines MakeMaskLines() {
  MaskLines t{};
  for (int mask = 0; mask < 8; ++mask)
    for (int a = 0; a < 12; ++a) {
      Bits row{0, 0, 0}, column{0, 0, 0};
      for (int b = 0; b + kPad < 192; ++b) {
        const int q = b + kPad;
        uint64_t* rw = q < 64 ? &row.w0 : q < 128 ? &row.w1 : &row.w2;
        uint64_t* cw = q < 64 ? &column.w0 : q < 128 ? &column.w1 : &column.w2;
        if (MaskCondition(mask, a, b)) *rw |= 1ull << (q % 64);
        if (MaskCondition(mask, b, a)) *cw |= 1ull << (q % 64);
      }
      t.rows[mask][a] = row;
      t.columns[mask][a] = column;
    }
  return t;
}
constexpr MaskLines kMaskLines = MakeMaskLines();

// Penalty of the runs of five or more modules of one colour in a line, from equal: bit q set when modules q and
// q + 1 (bits) are inside the symbol and of one colour. A run of length L >= 5 has L - 4 windows of five equal
// modules and adds L - 2: its windows, and 2 for the first of them.
template <typename Line>
inline int RunPenalty(Line equal) {
  Line w = equal & Down<1>(equal);
  w = w & Down<2>(w);
  return Count(w) + 2 * Count(w & ~Up<1>(w));
}

// Penalty of the finder-like patterns in a line (dark bits; outside the symbol is light): dark, light, dark, dark,
// dark, light, dark with light on both sides and four light modules on at least one side.
template <typename Line>
inline int FinderPenalty(Line dark) {
  const Line light = ~dark;
  Line core = dark & Down<2>(dark) & Down<3>(dark) & Down<4>(dark) & Down<6>(dark) & Down<1>(light) & Down<5>(light);
  if (!Any(core)) return 0;
  core = core & Up<1>(light) & Down<7>(light);
  const Line before = Up<2>(light) & Up<3>(light) & Up<4>(light);
  const Line after = Down<8>(light) & Down<9>(light) & Down<10>(light);
  return 40 * Count(core & (before | after));
}

// Runs, blocks and finder-like patterns of the symbol (rows and columns as lines, the mask applied to the
// maskable modules), and its dark modules.
template <typename Line>
int LinesPenalty(int n, const uint64_t (*row_modules)[3], const uint64_t (*row_maskable)[3], const Bits* row_mask,
                 const uint64_t (*column_modules)[3], const uint64_t (*column_maskable)[3], const Bits* column_mask,
                 int* dark) {
  const Line inside_pairs = Line::From(Range(kPad, kPad + n - 2));  // module q and q + 1 both inside
  int penalty = 0;
  *dark = 0;
  // Rows, with the 2 x 2 blocks of one colour formed with the previous row.
  Line previous{}, previous_equal{};
  for (int y = 0; y < n; ++y) {
    const Line row = Line::Load(row_modules[y]) ^ (Line::From(row_mask[y % 12]) & Line::Load(row_maskable[y]));
    const Line equal = ~(row ^ Down<1>(row)) & inside_pairs;
    *dark += Count(row);
    penalty += RunPenalty(equal) + FinderPenalty(row);
    if (y > 0) penalty += 3 * Count(equal & previous_equal & ~(row ^ previous));
    previous = row;
    previous_equal = equal;
  }
  // Columns.
  for (int x = 0; x < n; ++x) {
    const Line column =
        Line::Load(column_modules[x]) ^ (Line::From(column_mask[x % 12]) & Line::Load(column_maskable[x]));
    penalty += RunPenalty(~(column ^ Down<1>(column)) & inside_pairs) + FinderPenalty(column);
  }
  return penalty;
}

}  // namespace

QrEncoder::QrEncoder() { Clear(); }

// The scalars of a fresh encoding; the buffers are written before they are read.
void QrEncoder::Reset() {
  m_level = kLevelL;
  m_version = 0;
  m_mask = -1;
  m_size = 0;
  m_segment_count = 0;
  m_segment_first = -1;
  m_bit_count = 0;
  m_total_codewords = 0;
}

// No symbol: every buffer cleared.
void QrEncoder::Clear() {
  Reset();
  std::memset(m_segment_modes, 0, sizeof m_segment_modes);
  std::memset(m_segment_lengths, 0, sizeof m_segment_lengths);
  std::memset(m_data_codewords, 0, sizeof m_data_codewords);
  std::memset(m_all_codewords, 0, sizeof m_all_codewords);
  std::memset(m_work, 0, sizeof m_work);
  std::memset(m_modules, 0, sizeof m_modules);
}

int QrEncoder::DataCodewords(int version, int level) {
  if (version < 1 || version > 40 || level < 0 || level > 3) return 0;
  return kVersionTable[version][kColData + level];
}

int QrEncoder::FormatBits(int level, int mask) {
  static const int kLevelBits[4] = {1, 0, 3, 2};  // L 01, M 00, Q 11, H 10
  const int data = (kLevelBits[level & 3] << 3) | (mask & 7);
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ (((rem >> 9) & 1) * 0x537);
  return ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
}

int QrEncoder::VersionBits(int version) {
  int rem = version;
  for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ (((rem >> 11) & 1) * 0x1F25);
  return (version << 12) | (rem & 0xFFF);
}

void QrEncoder::ComputeEcc(const uint8_t* data, int data_count, int ecc_count) {
  std::memset(m_work, 0, sizeof m_work);
  if (ecc_count < 7 || ecc_count > 30) return;  // no generator of that degree is used
  const uint8_t* gen = kGenerator[ecc_count - 7];
  const int last = ecc_count - 1;
  // m_work holds the running remainder, highest degree first: each step shifts it by one and adds the
  // generator times the leading factor.
  for (int k = 0; k < data_count; ++k) {
    const uint8_t factor = data[k] ^ m_work[0];
    if (factor == 0) {
      std::memmove(m_work, m_work + 1, last);
      m_work[last] = 0;
      continue;
    }
    const uint8_t* exp = kExp2.value + kLog[factor];
    for (int e = 0; e < last; ++e) m_work[e] = m_work[e + 1] ^ exp[gen[e]];
    m_work[last] = exp[gen[last]];
  }
}

// ---- segmentation ----

// While the passes merge, the segments form a list linked through m_segment_next and m_segment_prev (-1 for
// none), so that a merge removes a segment without moving the others; Segment compacts the table afterwards.
void QrEncoder::Unlink(int index) {
  const int prev = m_segment_prev[index], next = m_segment_next[index];
  if (prev >= 0)
    m_segment_next[prev] = static_cast<int16_t>(next);
  else
    m_segment_first = next;
  if (next >= 0) m_segment_prev[next] = static_cast<int16_t>(prev);
  --m_segment_count;
}

void QrEncoder::Absorb(int into, int from) {
  m_segment_lengths[into] += m_segment_lengths[from];
  Unlink(from);
}

int32_t QrEncoder::SegmentBits(int index, int group) const {
  return ModeBits(m_segment_modes[index], m_segment_lengths[index], group);
}

bool QrEncoder::Segment(const uint8_t* text, int32_t length, int group) {
  m_segment_count = 0;
  int32_t pos = 0;
  while (pos < length) {
    int mode;
    int32_t step = 1;
    if (IsKanjiPair(text + pos, length - pos)) {
      mode = kKanji;
      step = 2;
    } else if (text[pos] >= '0' && text[pos] <= '9') {
      mode = kNumeric;
    } else if (IsAlphanumeric(text[pos])) {
      mode = kAlphanumeric;
    } else {
      mode = kByte;
    }
    if (m_segment_count > 0 && m_segment_modes[m_segment_count - 1] == mode) {
      m_segment_lengths[m_segment_count - 1] += step;
    } else {
      if (m_segment_count == kMaxSegments) return false;  // never: one segment per byte at most
      m_segment_modes[m_segment_count] = static_cast<uint8_t>(mode);
      m_segment_lengths[m_segment_count] = step;
      ++m_segment_count;
    }
    pos += step;
  }
  const int count = m_segment_count;
  for (int i = 0; i < count; ++i) {
    m_segment_prev[i] = static_cast<int16_t>(i - 1);
    m_segment_next[i] = static_cast<int16_t>(i + 1 < count ? i + 1 : -1);
  }
  m_segment_first = count > 0 ? 0 : -1;
  MergeNumericAlphanumeric(group);
  MergeBytes(group);
  // The list keeps the table's order, so it compacts in place.
  int k = 0;
  for (int i = m_segment_first; i >= 0; i = m_segment_next[i], ++k) {
    m_segment_modes[k] = m_segment_modes[i];
    m_segment_lengths[k] = m_segment_lengths[i];
  }
  return true;
}

// Both passes examine a segment and the one after it; "before" and "after" below are neighbours in the list.
void QrEncoder::MergeNumericAlphanumeric(int group) {
  int i = m_segment_first;
  while (i >= 0 && m_segment_next[i] >= 0) {
    const int next = m_segment_next[i], before = m_segment_prev[i], after = m_segment_next[next];
    const int a = m_segment_modes[i], b = m_segment_modes[next];
    if (!((a == kNumeric && b == kAlphanumeric) || (a == kAlphanumeric && b == kNumeric))) {
      i = next;
      continue;
    }
    const int32_t s = SegmentBits(i, group) + SegmentBits(next, group);
    const int32_t alnum = ModeBits(kAlphanumeric, m_segment_lengths[i] + m_segment_lengths[next], group);
    if (s <= alnum) {
      i = next;
      continue;
    }
    int32_t front = 0, behind = 0;
    if (before >= 0 && m_segment_modes[before] == kByte) {
      front = ModeBits(kByte, m_segment_lengths[before] + m_segment_lengths[i], group) + SegmentBits(next, group);
      if (front > alnum + ModeBits(kByte, m_segment_lengths[before], group)) front = 0;
    }
    if (after >= 0 && m_segment_modes[after] == kByte) {
      behind = SegmentBits(i, group) + ModeBits(kByte, m_segment_lengths[next] + m_segment_lengths[after], group);
      if (behind > alnum + ModeBits(kByte, m_segment_lengths[after], group)) behind = 0;
    }
    // After a merge the segment now in i's place is examined again.
    if (front != 0 && (behind == 0 || front < behind)) {
      Absorb(before, i);
      i = next;
    } else if (behind != 0) {
      m_segment_modes[next] = kByte;
      Absorb(next, after);
    } else {
      if (after >= 0 && m_segment_modes[after] == kAlphanumeric) Absorb(next, after);
      m_segment_modes[i] = kAlphanumeric;
      Absorb(i, next);
      if (before >= 0 && m_segment_modes[before] == kAlphanumeric) {
        const int follower = m_segment_next[i];
        Absorb(before, i);
        i = follower;
      }
    }
  }
}

void QrEncoder::MergeBytes(int group) {
  const int32_t header = 4 + kCountWidth[group][kByte];
  int i = m_segment_first;
  while (i >= 0 && m_segment_next[i] >= 0) {
    const int next = m_segment_next[i], before = m_segment_prev[i], after = m_segment_next[next];
    const bool byte_before = before >= 0 && m_segment_modes[before] == kByte;
    const bool byte_after = after >= 0 && m_segment_modes[after] == kByte;
    const int32_t s = SegmentBits(i, group) + SegmentBits(next, group);
    int32_t merged = ModeBits(kByte, m_segment_lengths[i] + m_segment_lengths[next], group);
    if (byte_before) merged -= header;
    if (byte_after) merged -= header;
    if (s <= merged) {
      i = next;
      continue;
    }
    if (byte_before) {
      Absorb(before, i);
      i = before;
    }
    if (byte_after) Absorb(next, after);
    m_segment_modes[i] = kByte;
    Absorb(i, next);
    // Back to the segment before, when there is one.
    if (m_segment_prev[i] >= 0) i = m_segment_prev[i];
  }
}

// ---- bit stream ----

int64_t QrEncoder::StreamBits(int group) const {
  int64_t bits = 0;
  for (int s = 0; s < m_segment_count; ++s) bits += SegmentBits(s, group);
  return bits;
}

namespace {

// Writes bits most significant first into bytes that need no clearing beforehand.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : m_out(out) {}

  void Put(uint32_t value, int count)  // count <= 16
  {
    m_acc = (m_acc << count) | (value & ((1u << count) - 1));
    m_pending += count;
    while (m_pending >= 8) {
      m_pending -= 8;
      m_out[m_bytes++] = static_cast<uint8_t>(m_acc >> m_pending);
    }
  }

  // Writes the last partial byte with zero bits; answers the bytes written.
  int32_t Flush() {
    if (m_pending > 0) m_out[m_bytes++] = static_cast<uint8_t>(m_acc << (8 - m_pending));
    m_pending = 0;
    return m_bytes;
  }

 private:
  uint8_t* m_out;
  uint64_t m_acc = 0;
  int m_pending = 0;
  int32_t m_bytes = 0;
};

}  // namespace

void QrEncoder::WriteBitStream(const uint8_t* text, int group) {
  const int64_t bits = StreamBits(group);
  if (bits > kMaxDataBits) {
    m_bit_count = -1;
    return;
  }
  BitWriter out(m_data_codewords);
  int32_t pos = 0;
  for (int s = 0; s < m_segment_count; ++s) {
    const int mode = m_segment_modes[s];
    const int32_t n = m_segment_lengths[s];
    const uint8_t* p = text + pos;
    const int width = kCountWidth[group][mode];
    switch (mode) {
      case kNumeric: {
        out.Put(1, 4);
        out.Put(static_cast<uint32_t>(n), width);
        int32_t k = 0;
        for (; k + 3 <= n; k += 3) out.Put((p[k] - '0') * 100 + (p[k + 1] - '0') * 10 + (p[k + 2] - '0'), 10);
        if (n - k == 2)
          out.Put((p[k] - '0') * 10 + (p[k + 1] - '0'), 7);
        else if (n - k == 1)
          out.Put(p[k] - '0', 4);
        break;
      }
      case kAlphanumeric: {
        out.Put(2, 4);
        out.Put(static_cast<uint32_t>(n), width);
        int32_t k = 0;
        for (; k + 2 <= n; k += 2) out.Put(45 * AlphanumericValue(p[k]) + AlphanumericValue(p[k + 1]), 11);
        if (k < n) out.Put(AlphanumericValue(p[k]), 6);
        break;
      }
      case kByte:
        out.Put(4, 4);
        out.Put(static_cast<uint32_t>(n), width);
        for (int32_t k = 0; k < n; ++k) out.Put(p[k], 8);
        break;
      default:
        out.Put(8, 4);
        out.Put(static_cast<uint32_t>(n / 2), width);
        for (int32_t k = 0; k + 1 < n; k += 2) {
          int v = (p[k] << 8) | p[k + 1];
          v = (v - 0x8140 >= 0 && v - 0x8140 <= 0x1EBC) ? v - 0x8140 : v - 0xC140;
          out.Put(static_cast<uint32_t>((v >> 8) * 0xC0 + (v & 0xFF)), 13);
        }
        break;
    }
    pos += n;
  }
  out.Flush();
  m_bit_count = static_cast<int32_t>(bits);
}

void QrEncoder::CompleteDataCodewords(int data_codewords) {
  // Terminator: up to four zero bits. They are counted, so the pad codewords start after them.
  const int32_t written = (m_bit_count + 7) / 8;  // the last of them ends in zero bits
  const int32_t room = 8 * data_codewords - m_bit_count;
  m_bit_count += room > 4 ? 4 : (room > 0 ? room : 0);
  const int32_t pad_from = (m_bit_count + 7) / 8;
  if (pad_from > written) std::memset(m_data_codewords + written, 0, pad_from - written);
  uint8_t pad = 0xEC;
  for (int32_t k = pad_from; k < data_codewords; ++k) {
    m_data_codewords[k] = pad;
    pad = pad == 0xEC ? 0x11 : 0xEC;
  }
}

void QrEncoder::BuildCodewords() {
  const int32_t* row = kVersionTable[m_version];
  const int data_total = row[kColData + m_level];
  const int n1 = row[kColGroup1 + 3 * m_level], c1 = row[kColGroup1 + 3 * m_level + 1],
            d1 = row[kColGroup1 + 3 * m_level + 2];
  const int n2 = row[kColGroup2 + 3 * m_level], d2 = row[kColGroup2 + 3 * m_level + 2];
  const int blocks = n1 + n2;
  const int ecc = c1 - d1;
  m_total_codewords = row[kColTotal];

  int src = 0;
  for (int b = 0; b < blocks; ++b) {
    const int d = b < n1 ? d1 : d2;
    const uint8_t* block = m_data_codewords + src;
    for (int j = 0; j < d1; ++j) m_all_codewords[j * blocks + b] = block[j];
    if (d > d1) m_all_codewords[d1 * blocks + (b - n1)] = block[d1];
    ComputeEcc(block, d, ecc);
    for (int j = 0; j < ecc; ++j) m_all_codewords[data_total + j * blocks + b] = m_work[j];
    src += d;
  }
}

// ---- module placement ----

void QrEncoder::PlaceFunctionPatterns() {
  const int n = m_size;
  for (int x = 0; x < n; ++x) std::memset(m_modules[x], 0, n);

  // Finder patterns with their light separators.
  const int corners[3][2] = {{0, 0}, {n - 7, 0}, {0, n - 7}};
  for (const auto& c : corners) {
    for (int dx = -1; dx <= 7; ++dx) {
      for (int dy = -1; dy <= 7; ++dy) {
        const int x = c[0] + dx, y = c[1] + dy;
        if (x < 0 || y < 0 || x >= n || y >= n) continue;
        bool dark = dx >= 0 && dx < 7 && dy >= 0 && dy < 7 && ((kFinderRows[dy] >> (6 - dx)) & 1);
        m_modules[x][y] = dark ? (kFunction | kFunctionDark) : kFunction;
      }
    }
  }

  // Format-information areas, light for now; the dark module beside the lower-left finder.
  for (int k = 0; k <= 8; ++k) {
    m_modules[8][k] = kFunction;
    m_modules[k][8] = kFunction;
  }
  for (int k = 0; k < 8; ++k) {
    m_modules[n - 1 - k][8] = kFunction;
    m_modules[8][n - 1 - k] = kFunction;
  }
  m_modules[8][n - 8] = kFunction | kFunctionDark;

  // Version information, 6 x 3 beside the upper-right finder and 3 x 6 beside the lower-left one.
  if (m_version >= 7) {
    const int bits = VersionBits(m_version);
    for (int k = 0; k < 18; ++k) {
      const uint8_t m = ((bits >> k) & 1) ? (kFunction | kFunctionDark) : kFunction;
      const int a = n - 11 + k % 3, b = k / 3;
      m_modules[a][b] = m;
      m_modules[b][a] = m;
    }
  }

  // Alignment patterns.
  const int32_t* row = kVersionTable[m_version];
  int coords[7];
  int count = 0;
  if (row[kColAlignCount] > 0) {
    coords[count++] = 6;
    for (int k = 0; k < row[kColAlignCount]; ++k) coords[count++] = row[kColAlign + k];
  }
  for (int a = 0; a < count; ++a) {
    for (int b = 0; b < count; ++b) {
      const int cx = coords[a], cy = coords[b];
      if (cx == 6 && cy == 6) continue;
      if (m_modules[cx][cy] & kFunction) continue;
      for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
          const bool dark = (kAlignRows[dy + 2] >> (2 - dx)) & 1;
          m_modules[cx + dx][cy + dy] = dark ? (kFunction | kFunctionDark) : kFunction;
        }
    }
  }

  // Timing patterns.
  for (int k = 8; k <= n - 9; ++k) {
    const uint8_t m = (k % 2 == 0) ? (kFunction | kFunctionDark) : kFunction;
    m_modules[k][6] = m;
    m_modules[6][k] = m;
  }
}

void QrEncoder::PlaceData() {
  const int n = m_size;
  const int32_t total_bits = m_total_codewords * 8;
  int32_t bit = 0;
  bool upward = true;
  for (int right = n - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing pattern
    for (int v = 0; v < n; ++v) {
      const int y = upward ? n - 1 - v : v;
      for (int dx = 0; dx < 2; ++dx) {
        const int x = right - dx;
        if (m_modules[x][y] & kFunction) continue;
        if (bit < total_bits && ((m_all_codewords[bit >> 3] >> (7 - (bit & 7))) & 1)) m_modules[x][y] = kDataDark;
        ++bit;  // modules past the last codeword keep data bit 0
      }
    }
    upward = !upward;
  }
}

// ---- masking ----

void QrEncoder::BuildLines() {
  const int n = m_size;
  std::memset(m_row_modules, 0, n * sizeof m_row_modules[0]);
  std::memset(m_row_maskable, 0, n * sizeof m_row_maskable[0]);
  for (int x = 0; x < n; ++x) {
    const uint8_t* column = m_modules[x];
    uint64_t* column_modules = m_column_modules[x];
    uint64_t* column_maskable = m_column_maskable[x];
    for (int w = 0; w < kLineWords; ++w) column_modules[w] = column_maskable[w] = 0;
    const int xq = x + kPad;
    const uint64_t x_bit = 1ull << (xq & 63);
    for (int y = 0; y < n; ++y) {
      const uint8_t m = column[y];
      const bool function = (m & kFunction) != 0;
      const bool dark = function ? (m & kFunctionDark) != 0 : (m & kDataDark) != 0;
      const int yq = y + kPad;
      if (dark) {
        column_modules[yq >> 6] |= 1ull << (yq & 63);
        m_row_modules[y][xq >> 6] |= x_bit;
      }
      if (!function) {
        column_maskable[yq >> 6] |= 1ull << (yq & 63);
        m_row_maskable[y][xq >> 6] |= x_bit;
      }
    }
  }
}

void QrEncoder::SetLineModule(int x, int y, bool dark) {
  const int xq = x + kPad, yq = y + kPad;
  uint64_t& row = m_row_modules[y][xq >> 6];
  uint64_t& column = m_column_modules[x][yq >> 6];
  const uint64_t x_bit = 1ull << (xq & 63), y_bit = 1ull << (yq & 63);
  row = dark ? (row | x_bit) : (row & ~x_bit);
  column = dark ? (column | y_bit) : (column & ~y_bit);
}

// Format information of a mask, in both copies beside the finders (function modules: no mask changes them).
void QrEncoder::WriteFormat(int mask) {
  const int n = m_size;
  const int bits = FormatBits(m_level, mask);
  for (int k = 0; k < 15; ++k) {
    const bool dark = (bits >> k) & 1;
    // Copy beside the upper-left finder.
    if (k < 6)
      SetLineModule(8, k, dark);
    else if (k == 6)
      SetLineModule(8, 7, dark);
    else if (k == 7)
      SetLineModule(8, 8, dark);
    else if (k == 8)
      SetLineModule(7, 8, dark);
    else
      SetLineModule(14 - k, 8, dark);
    // Copy split between the upper-right and lower-left finders.
    if (k < 8)
      SetLineModule(n - 1 - k, 8, dark);
    else
      SetLineModule(8, n - 15 + k, dark);
  }
  SetLineModule(8, n - 8, true);
}

// Penalty of the symbol under a mask whose format information is written: every masked module is its data bit
// XOR the mask condition, recomputed line by line.
int QrEncoder::Penalty(int mask) const {
  const int n = m_size;
  int dark = 0;
  const int penalty = n <= kMaxSize64
                          ? LinesPenalty<Bits64>(n, m_row_modules, m_row_maskable, kMaskLines.rows[mask],
                                                 m_column_modules, m_column_maskable, kMaskLines.columns[mask], &dark)
                          : LinesPenalty<Bits>(n, m_row_modules, m_row_maskable, kMaskLines.rows[mask],
                                               m_column_modules, m_column_maskable, kMaskLines.columns[mask], &dark);
  // Balance of dark and light.
  const int p = (n * n - dark) * 100 / (n * n);
  return penalty + std::abs(50 - p) / 5 * 10;
}

// The symbol under the chosen mask: every module 1 (dark) or 0 (light).
void QrEncoder::Finish(int mask) {
  const int n = m_size;
  WriteFormat(mask);
  for (int x = 0; x < n; ++x) {
    const Bits c =
        Bits::Load(m_column_modules[x]) ^ (kMaskLines.columns[mask][x % 12] & Bits::Load(m_column_maskable[x]));
    const uint64_t words[3] = {c.w0, c.w1, c.w2};
    uint8_t* column = m_modules[x];
    for (int y = 0; y < n; ++y) {
      const int q = y + kPad;
      column[y] = static_cast<uint8_t>((words[q >> 6] >> (q & 63)) & 1);
    }
  }
}

// ---- encoding ----

bool QrEncoder::Encode(const char* text) {
  Reset();
  if (text == nullptr) {
    Clear();
    return false;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
  // No text longer than version 40-L's 7,089 digits fits, whatever its segments.
  const size_t length = strnlen(text, kMaxTextLength + 1);
  if (length == 0 || length > kMaxTextLength) {
    Clear();
    return false;
  }

  int version = 0;
  for (int group = 0; group < 3 && version == 0; ++group) {
    if (!Segment(bytes, static_cast<int32_t>(length), group)) {
      Clear();
      return false;
    }
    const int64_t bits = StreamBits(group);
    if (bits > kMaxDataBits) continue;
    const int needed = static_cast<int>((bits + 7) / 8);
    // A group without a version big enough leaves the search to the next group.
    for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v) {
      if (kVersionTable[v][kColData + m_level] >= needed) {
        version = v;
        WriteBitStream(bytes, group);
        break;
      }
    }
  }
  if (version == 0) {
    Clear();
    return false;
  }

  m_version = version;
  m_size = 4 * version + 17;
  CompleteDataCodewords(kVersionTable[version][kColData + m_level]);
  BuildCodewords();
  PlaceFunctionPatterns();
  PlaceData();
  BuildLines();

  int best_mask = 0, best_penalty = 0;
  for (int mask = 0; mask < 8; ++mask) {
    WriteFormat(mask);
    const int penalty = Penalty(mask);
    if (mask == 0 || penalty < best_penalty) {
      best_mask = mask;
      best_penalty = penalty;
    }
  }
  m_mask = best_mask;
  Finish(best_mask);
  return true;
}
