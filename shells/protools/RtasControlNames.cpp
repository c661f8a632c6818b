#include "shells/protools/RtasControlNames.h"

// Long name, 4-character name and 3-character name of each parameter's host control.
const char* const gRtasControlNames[kRtasControlNameCount] = {
    "EQ1 Enable\nE1En\nE1e",         // 0
    "EQ1 Type\nE1Ty\nE1t",           // 1
    "EQ1 Freq\nE1Fq\nE1f",           // 2
    "EQ1 Width\nE1Wd\nE1w",          // 3
    "EQ1 Height\nE1Ht\nE1h",         // 4
    "EQ2 Enable\nE2En\nE2e",         // 5
    "EQ2 Type\nE2Ty\nE2t",           // 6
    "EQ2 Freq\nE2Fq\nE2f",           // 7
    "EQ2 Width\nE2Wd\nE2w",          // 8
    "EQ2 Height\nE2Ht\nE2h",         // 9
    "EQ3 Enable\nE3En\nE3e",         // 10
    "EQ3 Type\nE3Ty\nE3t",           // 11
    "EQ3 Freq\nE3Fq\nE3f",           // 12
    "EQ3 Width\nE3Wd\nE3w",          // 13
    "EQ3 Height\nE3Ht\nE3h",         // 14
    "EQ4 Enable\nE4En\nE4e",         // 15
    "EQ4 Type\nE4Ty\nE4t",           // 16
    "EQ4 Freq\nE4Fq\nE4f",           // 17
    "EQ4 Width\nE4Wd\nE4w",          // 18
    "EQ4 Height\nE4Ht\nE4h",         // 19
    "EQ5 Enable\nE5En\nE5e",         // 20
    "EQ5 Type\nE5Ty\nE5t",           // 21
    "EQ5 Freq\nE5Fq\nE5f",           // 22
    "EQ5 Width\nE5Wd\nE5w",          // 23
    "EQ5 Height\nE5Ht\nE5h",         // 24
    "EQ6 Enable\nE6En\nE6e",         // 25
    "EQ6 Type\nE6Ty\nE6t",           // 26
    "EQ6 Freq\nE6Fq\nE6f",           // 27
    "EQ6 Width\nE6Wd\nE6w",          // 28
    "EQ6 Height\nE6Ht\nE6h",         // 29
    "EQ7 Enable\nE7En\nE7e",         // 30
    "EQ7 Type\nE7Ty\nE7t",           // 31
    "EQ7 Freq\nE7Fq\nE7f",           // 32
    "EQ7 Width\nE7Wd\nE7w",          // 33
    "EQ7 Height\nE7Ht\nE7h",         // 34
    "EQ8 Enable\nE8En\nE8e",         // 35
    "EQ8 Type\nE8Ty\nE8t",           // 36
    "EQ8 Freq\nE8Fq\nE8f",           // 37
    "EQ8 Width\nE8Wd\nE8w",          // 38
    "EQ8 Height\nE8Ht\nE8h",         // 39
    "EQ9 Enable\nE9En\nE9e",         // 40
    "EQ9 Type\nE9Ty\nE9t",           // 41
    "EQ9 Freq\nE9Fq\nE9f",           // 42
    "EQ9 Width\nE9Wd\nE9w",          // 43
    "EQ9 Height\nE9Ht\nE9h",         // 44
    "EQ10 Enable\nEXEn\nEXe",        // 45
    "EQ10 Type\nEXTy\nEXt",          // 46
    "EQ10 Freq\nEXFq\nEXf",          // 47
    "EQ10 Width\nEXWd\nEXw",         // 48
    "EQ10 Height\nEXHt\nEXh",        // 49
    "Gate Enable\nGtEn\nGtE",        // 50
    "Gate Knee\nGtKn\nGtK",          // 51
    "Gate Thresh\nGtTh\nGtT",        // 52
    "Gate Ratio\nGtRt\nGtR",         // 53
    "Gate Gain\nGtGn\nGGn",          // 54
    "Gate Attack\nGtAt\nGtA",        // 55
    "Gate Release\nGtRl\nGRl",       // 56
    "Gate Mode\nGtMd\nGMd",          // 57
    "Gate Look\nGtLk\nGLl",          // 58
    "Gate SC Mode\nGSMd\nGSd",       // 59
    "Gate SC Mon\nGSMn\nGSm",        // 60
    "Gate SC EQ Type\nGSEt\nGSt",    // 61
    "Gate SC EQ Freq\nGSEf\nGSf",    // 62
    "Gate SC EQ Width\nGSEw\nGSw",   // 63
    "Comp1 Enable\nC1En\nC1E",       // 64
    "Comp1 Knee\nC1Kn\nC1K",         // 65
    "Comp1 Thresh\nC1Th\nC1T",       // 66
    "Comp1 Ratio\nC1Rt\nC1R",        // 67
    "Comp1 Gain\nC1Gn\nC1G",         // 68
    "Comp1 Attack\nC1At\nC1A",       // 69
    "Comp1 Release\nC1Rl\nC1l",      // 70
    "Comp1 Mode\nC1Md\nC1d",         // 71
    "Comp1 Look\nC1Lk\nC1k",         // 72
    "Comp1 SC Mode\nC1SM\n1Sd",      // 73
    "Comp1 SC Mon\nC1Mn\n1Sm",       // 74
    "Comp1 SC EQ Type\nS1Et\n1St",   // 75
    "Comp1 SC EQ Freq\nS1Ef\n1Sf",   // 76
    "Comp1 SC EQ Width\nS1Ew\n1Sw",  // 77
    "Comp2 Enable\nC2En\nC2E",       // 78
    "Comp2 Knee\nC2Kn\nC2K",         // 79
    "Comp2 Thresh\nC2Th\nC2T",       // 80
    "Comp2 Ratio\nC2Rt\nC2R",        // 81
    "Comp2 Gain\nC2Gn\nC2G",         // 82
    "Comp2 Attack\nC2At\nC2A",       // 83
    "Comp2 Release\nC2Rl\nC2l",      // 84
    "Comp2 Mode\nC2Md\nC2d",         // 85
    "Comp2 Look\nC2Lk\nC2k",         // 86
    "Comp2 SC Mode\nC2SM\n2Sd",      // 87
    "Comp2 SC Mon\nC2Mn\n2Sm",       // 88
    "Comp2 SC EQ Type\nS2Et\n2St",   // 89
    "Comp2 SC EQ Freq\nS2Ef\n2Sf",   // 90
    "Comp2 SC EQ Width\nS2Ew\n2Sw",  // 91
    "EQ Pre/Post\nPrPp\nPrP",        // 92
    "EQ Gain\nEQGn\nEGn",            // 93
    "EQ Enable\nEqEn\nEqE",          // 94
    "BW Lo Enable\nBLEn\nBLe",       // 95
    "BW Lo Freq\nBLFq\nBLf",         // 96
    "BW Hi Enable\nBHEn\nBHe",       // 97
    "BW Hi Freq\nBHFq\nBHf",         // 98
    "Kelva Output\nKeOt\nKeO",       // 99
    "Kelva Enable\nKeEn\nKeE",       // 100
    "Limit Enable\nLmEn\nLmE",       // 101
    "MAS SC\nMASS\nMAS",             // 102
};
