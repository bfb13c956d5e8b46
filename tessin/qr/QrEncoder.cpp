// QR Code model 2 encoder, ISO/IEC 18004: level L, automatic version and mask.
#include "QrEncoder.h"

#include <cstdlib>
#include <cstring>

namespace {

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
static const uint8_t kExp[256] = {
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
const int kGroupFirst[3] = {1, 10, 27};
const int kGroupLast[3] = {9, 26, 40};

const uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
const uint8_t kAlignRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// Module flags while the symbol is built.
const uint8_t kFunction = 0x20;
const uint8_t kFunctionDark = 0x10;
const uint8_t kDataDark = 0x02;
const uint8_t kMaskedDark = 0x01;

inline bool IsDark(uint8_t m) { return (m & (kFunctionDark | kMaskedDark)) != 0; }

bool IsAlphanumeric(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' || c == '*' ||
           c == '+' || c == '-' || c == '.' || c == '/' || c == ':';
}

int AlphanumericValue(uint8_t c)
{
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
bool IsKanjiPair(const uint8_t* p, int32_t remaining)
{
    if (remaining < 2) return false;
    uint8_t lead = p[0], trail = p[1];
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEB))) return false;
    if (trail < 0x40) return false;
    if (lead == 0x9F && trail > 0xFC) return false;
    if (lead == 0xEB && trail > 0xBF) return false;
    return true;
}

int32_t ModeBits(int mode, int32_t n, int group)
{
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

bool MaskCondition(int mask, int i, int j)  // i = row, j = column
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

}  // namespace

QrEncoder::QrEncoder()
{
    Reset();
}

void QrEncoder::Reset()
{
    m_level = kLevelL;
    m_version = 0;
    m_mask = -1;
    m_size = 0;
    m_segment_count = 0;
    m_bit_count = 0;
    m_total_codewords = 0;
    std::memset(m_segment_modes, 0, sizeof m_segment_modes);
    std::memset(m_segment_lengths, 0, sizeof m_segment_lengths);
    std::memset(m_data_codewords, 0, sizeof m_data_codewords);
    std::memset(m_all_codewords, 0, sizeof m_all_codewords);
    std::memset(m_work, 0, sizeof m_work);
    std::memset(m_modules, 0, sizeof m_modules);
}

int QrEncoder::DataCodewords(int version, int level)
{
    if (version < 1 || version > 40 || level < 0 || level > 3) return 0;
    return kVersionTable[version][kColData + level];
}

int QrEncoder::FormatBits(int level, int mask)
{
    static const int kLevelBits[4] = {1, 0, 3, 2};  // L 01, M 00, Q 11, H 10
    const int data = (kLevelBits[level & 3] << 3) | (mask & 7);
    int rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ (((rem >> 9) & 1) * 0x537);
    return ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
}

int QrEncoder::VersionBits(int version)
{
    int rem = version;
    for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ (((rem >> 11) & 1) * 0x1F25);
    return (version << 12) | (rem & 0xFFF);
}

void QrEncoder::ComputeEcc(const uint8_t* data, int data_count, int ecc_count)
{
    std::memset(m_work, 0, sizeof m_work);
    if (ecc_count < 7 || ecc_count > 30) return;  // no generator of that degree is used
    const uint8_t* gen = kGenerator[ecc_count - 7];
    // m_work holds the running remainder, highest degree first.
    for (int k = 0; k < data_count; ++k) {
        const uint8_t factor = data[k] ^ m_work[0];
        std::memmove(m_work, m_work + 1, ecc_count - 1);
        m_work[ecc_count - 1] = 0;
        if (factor == 0) continue;
        const int lf = kLog[factor];
        for (int e = 0; e < ecc_count; ++e) m_work[e] ^= kExp[(gen[e] + lf) % 255];
    }
}

// ---- segmentation ----

void QrEncoder::RemoveSegment(int index)
{
    const int tail = m_segment_count - index - 1;
    if (tail > 0) {
        std::memmove(m_segment_modes + index, m_segment_modes + index + 1, tail * sizeof m_segment_modes[0]);
        std::memmove(m_segment_lengths + index, m_segment_lengths + index + 1, tail * sizeof m_segment_lengths[0]);
    }
    --m_segment_count;
}

void QrEncoder::Absorb(int into, int from)
{
    m_segment_lengths[into] += m_segment_lengths[from];
    RemoveSegment(from);
}

int32_t QrEncoder::SegmentBits(int index, int group) const
{
    return ModeBits(m_segment_modes[index], m_segment_lengths[index], group);
}

bool QrEncoder::Segment(const uint8_t* text, int32_t length, int group)
{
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
            if (m_segment_count == kMaxSegments) return false;  // the segment table is full
            m_segment_modes[m_segment_count] = static_cast<uint8_t>(mode);
            m_segment_lengths[m_segment_count] = step;
            ++m_segment_count;
        }
        pos += step;
    }
    MergeNumericAlphanumeric(group);
    MergeBytes(group);
    return true;
}

void QrEncoder::MergeNumericAlphanumeric(int group)
{
    int i = 0;
    while (i < m_segment_count - 1) {
        const int a = m_segment_modes[i], b = m_segment_modes[i + 1];
        if (!((a == kNumeric && b == kAlphanumeric) || (a == kAlphanumeric && b == kNumeric))) {
            ++i;
            continue;
        }
        const int32_t s = SegmentBits(i, group) + SegmentBits(i + 1, group);
        const int32_t alnum = ModeBits(kAlphanumeric, m_segment_lengths[i] + m_segment_lengths[i + 1], group);
        if (s <= alnum) {
            ++i;
            continue;
        }
        int32_t front = 0, behind = 0;
        if (i > 0 && m_segment_modes[i - 1] == kByte) {
            front = ModeBits(kByte, m_segment_lengths[i - 1] + m_segment_lengths[i], group) + SegmentBits(i + 1, group);
            if (front > alnum + ModeBits(kByte, m_segment_lengths[i - 1], group)) front = 0;
        }
        if (i + 2 < m_segment_count && m_segment_modes[i + 2] == kByte) {
            behind = SegmentBits(i, group) +
                     ModeBits(kByte, m_segment_lengths[i + 1] + m_segment_lengths[i + 2], group);
            if (behind > alnum + ModeBits(kByte, m_segment_lengths[i + 2], group)) behind = 0;
        }
        if (front != 0 && (behind == 0 || front < behind)) {
            Absorb(i - 1, i);
        } else if (behind != 0) {
            m_segment_modes[i + 1] = kByte;
            Absorb(i + 1, i + 2);
        } else {
            if (i + 2 < m_segment_count && m_segment_modes[i + 2] == kAlphanumeric) Absorb(i + 1, i + 2);
            m_segment_modes[i] = kAlphanumeric;
            Absorb(i, i + 1);
            if (i > 0 && m_segment_modes[i - 1] == kAlphanumeric) Absorb(i - 1, i);
        }
    }
}

void QrEncoder::MergeBytes(int group)
{
    const int32_t header = 4 + kCountWidth[group][kByte];
    int i = 0;
    while (i < m_segment_count - 1) {
        const int32_t s = SegmentBits(i, group) + SegmentBits(i + 1, group);
        int32_t merged = ModeBits(kByte, m_segment_lengths[i] + m_segment_lengths[i + 1], group);
        if (i > 0 && m_segment_modes[i - 1] == kByte) merged -= header;
        if (i + 2 < m_segment_count && m_segment_modes[i + 2] == kByte) merged -= header;
        if (s <= merged) {
            ++i;
            continue;
        }
        if (i > 0 && m_segment_modes[i - 1] == kByte) {
            Absorb(i - 1, i);
            --i;
        }
        if (i + 2 < m_segment_count && m_segment_modes[i + 2] == kByte) Absorb(i + 1, i + 2);
        m_segment_modes[i] = kByte;
        Absorb(i, i + 1);
        if (i > 0) --i;
    }
}

// ---- bit stream ----

void QrEncoder::PutBits(uint32_t value, int count)
{
    if (m_bit_count < 0) return;
    if (m_bit_count + count > kMaxDataBits) {
        m_bit_count = -1;
        return;
    }
    for (int k = count - 1; k >= 0; --k) {
        if ((value >> k) & 1) m_data_codewords[m_bit_count >> 3] |= static_cast<uint8_t>(0x80 >> (m_bit_count & 7));
        ++m_bit_count;
    }
}

void QrEncoder::WriteBitStream(const uint8_t* text, int group)
{
    std::memset(m_data_codewords, 0, sizeof m_data_codewords);
    m_bit_count = 0;
    int32_t pos = 0;
    for (int s = 0; s < m_segment_count && m_bit_count >= 0; ++s) {
        const int mode = m_segment_modes[s];
        const int32_t n = m_segment_lengths[s];
        const uint8_t* p = text + pos;
        const int width = kCountWidth[group][mode];
        switch (mode) {
        case kNumeric: {
            PutBits(1, 4);
            PutBits(static_cast<uint32_t>(n), width);
            int32_t k = 0;
            for (; k + 3 <= n; k += 3) PutBits((p[k] - '0') * 100 + (p[k + 1] - '0') * 10 + (p[k + 2] - '0'), 10);
            if (n - k == 2) PutBits((p[k] - '0') * 10 + (p[k + 1] - '0'), 7);
            else if (n - k == 1) PutBits(p[k] - '0', 4);
            break;
        }
        case kAlphanumeric: {
            PutBits(2, 4);
            PutBits(static_cast<uint32_t>(n), width);
            int32_t k = 0;
            for (; k + 2 <= n; k += 2) PutBits(45 * AlphanumericValue(p[k]) + AlphanumericValue(p[k + 1]), 11);
            if (k < n) PutBits(AlphanumericValue(p[k]), 6);
            break;
        }
        case kByte:
            PutBits(4, 4);
            PutBits(static_cast<uint32_t>(n), width);
            for (int32_t k = 0; k < n && m_bit_count >= 0; ++k) PutBits(p[k], 8);
            break;
        default:
            PutBits(8, 4);
            PutBits(static_cast<uint32_t>(n / 2), width);
            for (int32_t k = 0; k + 1 < n && m_bit_count >= 0; k += 2) {
                int v = (p[k] << 8) | p[k + 1];
                v = (v - 0x8140 >= 0 && v - 0x8140 <= 0x1EBC) ? v - 0x8140 : v - 0xC140;
                PutBits(static_cast<uint32_t>((v >> 8) * 0xC0 + (v & 0xFF)), 13);
            }
            break;
        }
        pos += n;
    }
}

void QrEncoder::CompleteDataCodewords(int data_codewords)
{
    // Terminator: up to four zero bits. They are counted, so the pad codewords start after them.
    const int32_t room = 8 * data_codewords - m_bit_count;
    const int32_t terminator = room > 4 ? 4 : (room > 0 ? room : 0);
    m_bit_count += terminator;  // the codewords were cleared: the zero bits are already there
    uint8_t pad = 0xEC;
    for (int32_t k = (m_bit_count + 7) / 8; k < data_codewords; ++k) {
        m_data_codewords[k] = pad;
        pad = pad == 0xEC ? 0x11 : 0xEC;
    }
}

void QrEncoder::BuildCodewords()
{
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

void QrEncoder::PlaceFunctionPatterns()
{
    const int n = m_size;
    std::memset(m_modules, 0, sizeof m_modules);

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

void QrEncoder::PlaceData()
{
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

void QrEncoder::ApplyMask(int mask)
{
    for (int x = 0; x < m_size; ++x) {
        for (int y = 0; y < m_size; ++y) {
            uint8_t& m = m_modules[x][y];
            if (m & kFunction) continue;
            const bool dark = ((m & kDataDark) != 0) != MaskCondition(mask, y, x);
            m = static_cast<uint8_t>(dark ? (m | kMaskedDark) : (m & ~kMaskedDark));
        }
    }
    WriteFormat(mask);
}

void QrEncoder::WriteFormat(int mask)
{
    const int n = m_size;
    const int bits = FormatBits(m_level, mask);
    auto set = [this](int x, int y, bool dark) {
        m_modules[x][y] = dark ? (kFunction | kFunctionDark) : kFunction;
    };
    for (int k = 0; k < 15; ++k) {
        const bool dark = (bits >> k) & 1;
        // Copy beside the upper-left finder.
        if (k < 6) set(8, k, dark);
        else if (k == 6) set(8, 7, dark);
        else if (k == 7) set(8, 8, dark);
        else if (k == 8) set(7, 8, dark);
        else set(14 - k, 8, dark);
        // Copy split between the upper-right and lower-left finders.
        if (k < 8) set(n - 1 - k, 8, dark);
        else set(8, n - 15 + k, dark);
    }
    set(8, n - 8, true);
}

namespace {

// Runs of five or more and finder-like patterns along one line of modules (1 dark, 0 light).
int LinePenalty(const uint8_t* line, int n)
{
    int penalty = 0;
    int run = 1;
    unsigned window = line[0];
    for (int b = 1; b < n; ++b) {
        if (line[b] == line[b - 1]) {
            ++run;
        } else {
            if (run >= 5) penalty += run - 2;
            run = 1;
        }
        window = ((window << 1) | line[b]) & 0x7F;
        if (window != 0x5D || b < 6) continue;
        // Modules l..l+6 read dark, light, dark, dark, dark, light, dark with l = b - 6: light (or outside)
        // next to both ends, and three more light on one side.
        const int l = b - 6;
        auto light = [&](int k) { return k < 0 || k >= n || !line[k]; };
        if (!light(l - 1) || !light(l + 7)) continue;
        if ((light(l - 2) && light(l - 3) && light(l - 4)) || (light(l + 8) && light(l + 9) && light(l + 10)))
            penalty += 40;
    }
    if (run >= 5) penalty += run - 2;
    return penalty;
}

}  // namespace

int QrEncoder::Penalty() const
{
    const int n = m_size;
    int penalty = 0;
    int light_count = 0;
    uint8_t line[kMaxSize], previous[kMaxSize];
    // Columns, with the 2 x 2 blocks of one colour formed with the previous column.
    for (int x = 0; x < n; ++x) {
        const uint8_t* column = m_modules[x];
        for (int y = 0; y < n; ++y) {
            line[y] = IsDark(column[y]) ? 1 : 0;
            light_count += 1 - line[y];
        }
        penalty += LinePenalty(line, n);
        if (x > 0) {
            int blocks = 0;
            for (int y = 0; y + 1 < n; ++y) {
                const int sum = line[y] + line[y + 1] + previous[y] + previous[y + 1];
                blocks += (sum & 3) == 0;  // 0 or 4: one colour
            }
            penalty += 3 * blocks;
        }
        std::memcpy(previous, line, n);
    }
    // Rows.
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) line[x] = IsDark(m_modules[x][y]) ? 1 : 0;
        penalty += LinePenalty(line, n);
    }
    // Balance of dark and light.
    const int p = light_count * 100 / (n * n);
    penalty += std::abs(50 - p) / 5 * 10;
    return penalty;
}

void QrEncoder::Finish()
{
    for (int x = 0; x < m_size; ++x)
        for (int y = 0; y < m_size; ++y) m_modules[x][y] = IsDark(m_modules[x][y]) ? 1 : 0;
}

// ---- encoding ----

bool QrEncoder::Encode(const char* text)
{
    Reset();
    if (text == nullptr) return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    const size_t length = std::strlen(text);
    if (length == 0 || length > 0x7FFFFFFF) return false;

    int version = 0;
    for (int group = 0; group < 3 && version == 0; ++group) {
        if (!Segment(bytes, static_cast<int32_t>(length), group)) {
            Reset();
            return false;
        }
        WriteBitStream(bytes, group);
        if (m_bit_count < 0) continue;
        const int needed = (m_bit_count + 7) / 8;
        // A group without a version big enough leaves the search to the next group.
        for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v) {
            if (kVersionTable[v][kColData + m_level] >= needed) {
                version = v;
                break;
            }
        }
    }
    if (version == 0) {
        Reset();
        return false;
    }

    m_version = version;
    m_size = 4 * version + 17;
    CompleteDataCodewords(kVersionTable[version][kColData + m_level]);
    BuildCodewords();
    PlaceFunctionPatterns();
    PlaceData();

    int best_mask = 0, best_penalty = 0;
    for (int mask = 0; mask < 8; ++mask) {
        ApplyMask(mask);
        const int penalty = Penalty();
        if (mask == 0 || penalty < best_penalty) {
            best_mask = mask;
            best_penalty = penalty;
        }
    }
    m_mask = best_mask;
    ApplyMask(best_mask);
    Finish();
    return true;
}
