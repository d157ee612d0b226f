// A PC as the main window shows it, shared by the report tests.
#pragma once

#include "report/report.h"

namespace rigmeter {

// Three parameters, each with its value and its percentage at the same index. The fixed drives'
// free byte counts are the same as drives C and E of the PC in the window test.
inline ReportSource SamplePc() {
    ReportSource s;
    s.computerName = "DESK-42";
    s.dateText = "12/12/2026";
    s.resultCaption = "This PC runs Tintarel well.";
    s.finalPercentage = 78;
    // The three parameter names reappear as the second field of the three ParameterAdvice entries
    // in SampleAdvice, so report rows and advice rows can meet on the same text.
    s.parameters = {"Operating system", "Total memory", "Calculated speed of the hard disk"};
    s.parameterValues = {"Windows 10", "16384", "55"};
    s.percentages = {" 100 ", "80", "65"};
    s.systemInformation = {{{"Operating system", "Windows 10 build 19045"},
                            {"OS language", "English"},
                            {"Processor", "Intel Core i5"},
                            {"Number of cores", "8"},
                            {"Total memory", "16384 MB"},
                            {"Available memory", "9000 MB"},
                            {"Allocated memory", "3.25 GB"},
                            {"Display mode", "1920 x 1080"},
                            {"Windows user rights", "User has administrator rights"}}};
    s.freeHardDiskSpaceCaption = "Free hard disk space";
    s.fixedDrives = {{'C', 132559870623ull}, {'E', 1325534281728ull}};  // 123.456 GB and 1234.5 GB
    // Labels and scores alternate, a label followed by its score: two pairs in four entries.
    s.performanceIndexLabels = {"Windows experience index - base score", "5.9", "Memory speed index", "7.2"};
    s.antiVirus = {"Guardwell 4.1"};
    // Anti-spyware has two products, while the firewall list holds the "No information found" line
    // as its only entry, the way the window shows a category with no product.
    s.antiSpyware = {"Guardwell 4.1", "Sweeper"};
    s.firewall = {"No information found"};
    return s;
}

// What held that PC back, with a remedy of each kind of unit.
inline Advice SampleAdvice() {
    Advice advice;
    advice.rating = 40;
    // The caption matches SamplePc's resultCaption.
    advice.nextVerdict = NextVerdict{3, "This PC runs Tintarel well.", 64};
    // Each remedy below names one of these three parameters by the same key. RAM and HARDDISKSPEED
    // carry a second number and Reach::alone; OperatingSys has none and is unclaimed.
    ParameterAdvice memory{"RAM", "Total memory", 25, 12, Reach::alone, std::nullopt};
    ParameterAdvice disk{"HARDDISKSPEED", "Calculated speed of the hard disk", 30, 23, Reach::alone, std::nullopt};
    ParameterAdvice system{"OperatingSys", "Operating system", 40.5, std::nullopt, Reach::unclaimed, std::nullopt};
    advice.parameters = {memory, disk, system};
    // Memory must rise, from 8028 MB to 12288.4 MB. The disk time must fall, from 7.4 s to 3 s.
    Remedy more{"RAM", RemedyKind::hardware, "MB", 8028, 12288.4, "", "", "memory of at least 12 GB (now 8 GB)"};
    Remedy faster{"HARDDISKSPEED", RemedyKind::hardware, "s", 7.4, 3, "", "", "a disk test within 3.0 s (now 7.4 s)"};
    // The Windows remedy carries no numbers, only the version it has and the version it needs.
    Remedy windows{"OperatingSys", RemedyKind::windows,         "", 0, 0, "Windows 7",
                   "Windows 10",   "Windows 10 (now Windows 7)"};
    advice.remedies = {more, faster, windows};
    return advice;
}

}  // namespace rigmeter
