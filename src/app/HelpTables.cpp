/*
 * Maps dialog controls to help topics and topics back to dialogs. The arrays list pairs of control
 * id and topic, and kTables joins them to a class name and a dialog resource id. A dialog gets its
 * pairs by class name and looks up a control in them; the help service goes the other way, from a
 * topic to the table and its dialog id. The searches run in order and take the first match, so the
 * order of entries matters.
 */
#include "app/HelpTables.h"

#include <cstring>

namespace {

constexpr HelpIdPair kFontNamePage[] = {{1051, 201}, {1053, 202}, {1052, 203}, {1054, 204}, {1055, 205}};
constexpr HelpIdPair kFontAscentDescentPage[] = {{1106, 301}, {1107, 302}};
// kNoHelp marks a control that is known to have no topic, which is different from a control that
// is not listed.
constexpr HelpIdPair kNewFontKindPage[] = {{1124, 3401}, {1125, 3402}, {1126, 3403}, {1132, kNoHelp}};
// Control ids repeat between dialogs: 1126 is topic 3501 here and 3403 on the page above, so a
// control can be looked up only within its own dialog's pairs.
constexpr HelpIdPair kNewFontWidthPage[] = {{1126, 3501}, {1083, 3502}, {1132, kNoHelp}};
constexpr HelpIdPair kOptionVertPage[] = {{1120, 401}, {1231, kNoHelp}};
// Several controls may share a topic: 1072 and 1073 both lead to 502.
constexpr HelpIdPair kGridPage[] = {{1071, 501}, {1072, 502}, {1073, 502}};
constexpr HelpIdPair kSetHmtxPage[] = {{1016, 601}, {1110, 602}, {1115, 603}, {1117, 604}, {1146, 605}, {1145, 606}};
constexpr HelpIdPair kSetVmtxPage[] = {{1105, 701}, {1106, 702}, {1107, 703}, {1110, 704},
                                       {1111, 705}, {1112, 706}, {1146, 707}, {1119, 708}};
// Control 57670 leads to topic 101 here and in many other tables, so 101 does not identify one
// dialog.
constexpr HelpIdPair kBatchCopyDlg[] = {
    {2000, 901},  {1003, 902},  {1046, 903},  {1002, 904},  {1004, 905},  {1198, 906},  {1082, 907},
    {1083, 909},  {1085, 910},  {1106, 911},  {1107, 912},  {1131, 913},  {1200, 914},  {1201, 915},
    {1100, 916},  {2001, 917},  {1011, 918},  {1012, 919},  {1008, 920},  {1009, 921},  {1013, 922},
    {1010, 923},  {1005, 924},  {1006, 925},  {1007, 926},  {57670, 101}, {1135, kNoHelp},
    {1136, kNoHelp}, {1137, kNoHelp}, {1138, kNoHelp}, {1139, kNoHelp}, {1140, kNoHelp}};
constexpr HelpIdPair kInstalledFontDlg[] = {{1044, 801}, {1062, 804}, {1063, 805}};
constexpr HelpIdPair kAddPointDlg[] = {{1066, 1001}, {1067, 1002}, {1068, 1003}, {1069, 1004},
                                       {1070, 1005}, {57670, 101}, {1135, kNoHelp}, {1136, kNoHelp}};
constexpr HelpIdPair kNumInputDlg[] = {{1068, 1101}, {1069, 1102}, {57670, 101}, {1135, kNoHelp}};
constexpr HelpIdPair kCharSpecifyDlg[] = {{1000, 1601}, {1037, 1602}, {1141, 1603}, {1005, 1604},
                                          {1002, 1605}, {1003, 1606}, {1004, 1607}, {57670, 101}};
constexpr HelpIdPair kCollectionFontDlg[] = {{1007, 1701}};
constexpr HelpIdPair kSideBearingDlg[] = {{1148, 2301}, {1151, 2302}, {1152, 2303}, {57670, 101}};
constexpr HelpIdPair kAddSideBearingDlg[] = {{1152, 2401}, {1153, 2402}, {57670, 101}};
constexpr HelpIdPair kFilterSelectDlg[] = {{1199, 2801}, {57670, 101}};
constexpr HelpIdPair kOptionLimtDataPage[] = {{1206, 2901}, {1207, 2901}, {1203, 2902}, {1208, 2902},
                                              {1205, 2903}, {1210, 2903}, {1204, 2904}, {1209, 2904}};
constexpr HelpIdPair kOptionBoundingBoxPage[] = {{1224, 3001}, {1226, 3001}, {1225, 3002}, {1227, 3002},
                                                 {1222, 3003}, {1228, 3003}, {1223, 3004}, {1229, 3004},
                                                 {1230, 3005}, {1231, kNoHelp}};
constexpr HelpIdPair kOptionSelectPage[] = {{1233, 3101}};
constexpr HelpIdPair kMacroDlg[] = {{1236, 3201}, {1, 3202},    {2, 3203},    {1237, 3204}, {1238, 3205},
                                    {1243, 3206}, {1239, 3207}, {1240, 3208}, {57670, 101}};
constexpr HelpIdPair kMacroSettingsDlg[] = {{1241, 3301}, {1242, 3302}, {1245, 3303}, {1244, 3304}, {57670, 101}};
constexpr HelpIdPair kChrTblSettingsDlg[] = {{1074, 1901}, {1079, 1901}, {1142, 1902}, {1076, 1903},
                                             {1077, 1904}, {1078, 1905}, {1221, 1906}, {1002, 1907},
                                             {1215, 1908}, {1080, 1909}, {1212, 1910}, {57670, 101},
                                             {1135, kNoHelp}};
constexpr HelpIdPair kCodeSelectDlg[] = {{1186, 2701}, {1185, 2701}, {1188, 2702}, {1194, 2703}, {1047, 2703},
                                         {1191, 2703}, {1195, 2704}, {1189, 2704}, {1192, 2704}, {1196, 2705},
                                         {1190, 2705}, {1193, 2705}, {1198, 2706}, {1219, 2706}, {1197, 2706},
                                         {1232, 2707}, {57670, 101},  {1184, kNoHelp}};
constexpr HelpIdPair kTraceOptionDlg[] = {{1170, 2501}, {1172, 2501}, {1171, 2502}, {1173, 2502}, {1210, 2503},
                                         {1209, 2504}, {1211, 2505}, {1220, 2506}, {3, 2507},    {57670, 101}};

// Control 1210 has no topic in this dialog but leads to 2503 in kTraceOptionDlg and to 2903 in
// kOptionLimtDataPage.
constexpr HelpIdPair kGuideLineDlg[] = {{1168, 2201}, {1088, 2201}, {1086, 2202}, {1087, 2202},
                                        {57670, 101}, {1210, kNoHelp}, {1211, kNoHelp}};
constexpr HelpIdPair kTransformCenterDlg[] = {
    {1090, 1201}, {1091, 1202}, {1092, 1203}, {1093, 1204}, {1094, 1205}, {1095, 1206}, {1096, 1207},
    {1097, 1208}, {1098, 1209}, {1099, 1210}, {1144, 1210}, {1068, 1211}, {1088, 1211}, {1069, 1212},
    {1089, 1212}, {57670, 101}};
// The rotate and the two slant dialogs use the same control ids 1086 and 1087, but with separate
// topics, 1301, 1401 and 1501, so that a topic leads back to one dialog's page.
constexpr HelpIdPair kRotateDlg[] = {{1086, 1301}, {1087, 1301}, {57670, 101}, {1135, kNoHelp}};
constexpr HelpIdPair kVertSlantDlg[] = {{1086, 1401}, {1087, 1401}, {57670, 101}, {1135, kNoHelp}};
constexpr HelpIdPair kHorzSlantDlg[] = {{1086, 1501}, {1087, 1501}, {57670, 101}, {1135, kNoHelp}};
constexpr HelpIdPair kMoveDlg[] = {{1159, 2101}, {1165, 2101}, {1160, 2102}, {1166, 2102},
                                   {1167, 2103}, {1168, 2104}, {57670, 101}};
constexpr HelpIdPair kScaleDlg[] = {{1153, 2001}, {1157, 2002}, {1164, 2002}, {1159, 2003},
                                    {1165, 2003}, {1160, 2004}, {1166, 2004}, {57670, 101}};
constexpr HelpIdPair kEudcLinkDlg[] = {{1177, 2601}, {1180, 2602}, {1197, 2602}, {1178, 2603}, {1044, 2604},
                                      {3, 2605},    {4, 2606},    {57670, 101}, {1135, kNoHelp}};

// The pairs of a row are a view of an array above. Two arrays are used twice, so their topics are
// found in the first row that has them: 201 gives dialog 241, not 239, and 301 gives 240, not 238.
// Moving the wizard rows ahead would send these topics to other help pages.
constexpr HelpTable kTables[] = {
    {"CFontNamePage", 241, kFontNamePage},
    {"CFontAscentDescentPage", 240, kFontAscentDescentPage},
    // The new-font wizard's pages; its name and metric fields are the sheet's.
    {"CNewFontKindPage", 236, kNewFontKindPage},
    {"CNewFontWidthPage", 237, kNewFontWidthPage},
    {"CNewFontBaseLinePage", 238, kFontAscentDescentPage},
    {"CNewFontNamePage", 239, kFontNamePage},
    {"COptionVertPage", 229, kOptionVertPage},
    {"CGridPage", 194, kGridPage},
    {"CSetHmtxPage", 148, kSetHmtxPage},
    {"CSetVmtxPage", 226, kSetVmtxPage},
    {"CBatchCopyDlg", 102, kBatchCopyDlg},
    {"CInstalledFontDlg", 168, kInstalledFontDlg},
    {"CAddPointDlg", 193, kAddPointDlg},
    {"CNumInputDlg", 195, kNumInputDlg},
    {"CCharSpecifyDlg", 130, kCharSpecifyDlg},
    {"CCollectionFontDlg", 139, kCollectionFontDlg},
    {"CEudcLinkDlg", 253, kEudcLinkDlg},
    {"CSideBearingDlg", 243, kSideBearingDlg},
    {"CAddSideBearingDlg", 244, kAddSideBearingDlg},
    {"CFilterSelectDlg", 257, kFilterSelectDlg},
    {"COptionLimtDataPage", 258, kOptionLimtDataPage},
    {"COptionBoundingBoxPage", 260, kOptionBoundingBoxPage},
    {"COptionSelectPage", 281, kOptionSelectPage},
    {"CMacroDlg", 282, kMacroDlg},
    {"CMacroSettingsDlg", 283, kMacroSettingsDlg},
    {"CChrTblSettingsDlg", 202, kChrTblSettingsDlg},
    {"CCodeSelectDlg", 255, kCodeSelectDlg},
    {"CTraceOptionDlg", 249, kTraceOptionDlg},
    {"CGuideLineDlg", 248, kGuideLineDlg},
    {"CTransformCenterDlg", 222, kTransformCenterDlg},
    {"CRotateDlg", 221, kRotateDlg},
    {"CVertSlantDlg", 223, kVertSlantDlg},
    {"CHorzSlantDlg", 224, kHorzSlantDlg},
    {"CMoveDlg", 247, kMoveDlg},
    {"CScaleDlg", 245, kScaleDlg},
    // The sheets' own buttons and tabs have no topics.
    {"CFontInfoSheet", 0, {}},
    {"COptionSheet", 0, {}},
    {"CSetCharInfoSheet", 0, {}},
};

} // namespace

std::span<const HelpTable> AllHelpTables() { return kTables; }

// The name must match exactly, case included, and must not be null. CFilterSelectDlg uses the
// result without a test, so its row has to keep this name.
const HelpTable *FindHelpTable(const char *className)
{
    for (const HelpTable &table : kTables)
        if (std::strcmp(table.className, className) == 0)
            return &table;
    return nullptr;
}

// Finds the dialog whose help page holds a topic. For 2801 the scan ends at the row of
// CFilterSelectDlg, whose dialog id 257 the help service turns into dlg257.html.
const HelpTable *FindHelpTableOfTopic(uint32_t topic)
{
    // 0 is what FindHelpTopic gives for an unlisted control, so its result can be passed on
    // directly. kNoHelp stands in many tables and would otherwise match the first of them, the
    // new-font kind page.
    if (topic == kHelpButtonTopic || topic == kNoHelp || topic == 0)
        return nullptr;
    for (const HelpTable &table : kTables)
        for (const HelpIdPair &pair : table.pairs)
            if (pair.topic == topic)
                return &table;
    return nullptr;
}

// 0 means that the control is not listed, while kNoHelp is returned like any other topic for a
// control listed without one. If a control were listed twice, the first pair would win.
uint32_t FindHelpTopic(std::span<const HelpIdPair> pairs, uint32_t controlId)
{
    for (const HelpIdPair &pair : pairs)
        if (pair.control == controlId)
            return pair.topic;
    return 0;
}
